// The time from leaving the website editor's URL box to the new site's icon shown on its button, against
// the tests' loopback web server (tests/wine/website_server.py): page read, icon downloaded and typed, the
// result handed to the window, favicon.ini written and the buttons redrawn. Run under Wine on a display
// (scripts/bench.sh); prints the median and the spread of many additions.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/launch/win32/WebsiteWnd.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/ControlMessages.h"
#include "ui/toolkit/win32/OffscreenDraw.h"

namespace {

// With 25 samples the report reads the median at ms[12], the 10th percentile at ms[2] and the 90th
// at ms[22].
constexpr int kAdditions = 25;

// Starts the Python loopback server through the Z: drive and returns its port. It returns 0 when
// the process cannot start or no port appears within 15 s. The process handle is set only on
// success.
int StartServer(HANDLE& process) {
    // The process id in the name keeps concurrent runs from reading each other's port file.
    const std::wstring portFile = L"/tmp/tapforge-bench-ports-" + std::to_wstring(::GetCurrentProcessId());
    ::DeleteFileW((L"Z:" + portFile).c_str());
    // Drops the first two characters of TF_SOURCE_ROOT, giving the path in the form handed to the
    // Linux python3.
    const std::wstring script = std::wstring(TF_SOURCE_ROOT).substr(2) + L"/tests/wine/website_server.py";
    std::wstring commandLine = L"/usr/bin/python3 \"" + script + L"\" \"" + portFile + L"\" 120";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(L"Z:\\usr\\bin\\python3", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info)) {
        return 0;
    }
    process = info.hProcess;
    ::CloseHandle(info.hThread);
    // Polls every 50 ms. The unsigned subtraction keeps the 15 s limit correct across a
    // GetTickCount wrap.
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 15000; ::Sleep(50)) {
        std::ifstream in(std::filesystem::path(L"Z:" + portFile));
        int port = 0;
        // The read succeeds only once the server has written a number. The stream is closed before
        // the file is deleted.
        if (in >> port) {
            in.close();
            ::DeleteFileW((L"Z:" + portFile).c_str());
            return port;
        }
    }
    return 0;
}

// Asks the server to exit through its /quit page. The response is ignored, and each handle is
// closed only if it was opened.
void StopServer(int port) {
    HINTERNET session = ::InternetOpenW(L"bench", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    const std::wstring quit = L"http://127.0.0.1:" + std::to_wstring(port) + L"/quit";
    HINTERNET request = ::InternetOpenUrlW(session, quit.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
    if (request) ::InternetCloseHandle(request);
    if (session) ::InternetCloseHandle(session);
}

}  // namespace

int wmain() {
    ApplySkinSetChoice(ChooseSkinSet(0, 0, false));
    ApplyDpiRate(1.0f);
    CGdiplusSession gdiplus;
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    // Tapforge.exe is loaded only as a data and image resource, as the skin module that supplies
    // the skin images.
    HMODULE skin = ::LoadLibraryExW((std::wstring(path) + L"\\Tapforge.exe").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    SetSkinModule(skin);
    HANDLE server = nullptr;
    const int port = StartServer(server);
    if (port == 0) {
        std::printf("website icon bench: the loopback web server did not start\n");
        return 1;
    }
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // Any earlier favicon.ini in the temp folder is deleted so every run starts from the same
    // state.
    const std::wstring folder = std::wstring(temp) + L"tapforge-website-bench";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ::DeleteFileW((folder + L"\\favicon.ini").c_str());

    HWND host = ::CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1100, 619,
                                  nullptr, nullptr, nullptr, nullptr);
    CBitmapDC background;
    CreateMemoryDC(1100, 619, background, FALSE);
    std::vector<double> ms;
    {
        CWebsiteWnd window;
        window.m_tszIniDir = folder;
        window.Create(host, background.Dc(), 352, 173, 701, 348);
        window.LoadWebSiteInfo();
        for (int i = 0; i < kAdditions; ++i) {
            // The query number makes each URL a different site.
            const std::wstring url =
                L"http://127.0.0.1:" + std::to_wstring(port) + L"/icon-relative/?n=" + std::to_wstring(i);
            window.m_UrlEdit.m_PopupEdit.SetText(url.c_str());
            const auto start = std::chrono::steady_clock::now();
            // What the URL box sends when the user leaves it.
            ::SendMessageW(window.GetSafeHwnd(), WM_ACTION_EDITDONE, 0, 0);
            MSG msg;
            // Pumps messages until the first listed site has an icon, because the result reaches
            // the window as messages. After 15 s the loop gives up, and the wait is still
            // recorded.
            while (window.Sites().Items().empty() || window.Sites().Items()[0].szIcon.empty()) {
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(15)) break;
                while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
            }
            const double elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            ms.push_back(elapsed);
        }
        ::DestroyWindow(window.GetSafeHwnd());
    }
    // Sorted so that the percentiles below are simple index lookups.
    std::sort(ms.begin(), ms.end());
    std::printf(
        "website icon, leaving the URL box to the icon shown (loopback server, %d additions): median %.1f ms, "
        "10th %.1f ms, 90th %.1f ms\n",
        kAdditions, ms[ms.size() / 2], ms[ms.size() / 10], ms[ms.size() * 9 / 10]);
    StopServer(port);
    // Waits up to 5 s for the server to exit after /quit before closing its handle.
    if (server) {
        ::WaitForSingleObject(server, 5000);
        ::CloseHandle(server);
    }
    ::DestroyWindow(host);
    SetSkinModule(nullptr);
    return 0;
}
