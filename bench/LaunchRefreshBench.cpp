// Cost of the application chooser at the 4k size under Wine: a refresh of 400 applications (both lists
// read, the visible tiles rendered into the strip and shown; then, in the background, every other row and,
// from the icon worker, every shell icon) and one scroll step (the visible rows blended back from the strip
// and copied to the window). The desktop applications are the programs of the system folder, in turn.
// Prints medians and maxima in milliseconds.
//
// Run under Wine on a display of at least 1752 x 870 (scripts/bench.sh starts a 3840 x 2160 one).
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/ini/IniFile.h"
#include "text/WideText.h"
#include "ui/launch/LaunchMessages.h"
#include "ui/launch/win32/LaunchappWnd.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/ControlMessages.h"
#include "ui/toolkit/win32/OffscreenDraw.h"

namespace {

constexpr int kApps = 400;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Report(const char* what, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    std::printf("%-48s median %7.2f ms   max %7.2f ms   (%zu samples)\n", what, samples[samples.size() / 2],
                samples.back(), samples.size());
}

void PumpMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// The system folder's programs, in turn, as kApps desktop applications.
bool WriteLists(const std::wstring& folder) {
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    std::vector<std::wstring> programs;
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileW((std::wstring(system) + L"\\*.exe").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    do {
        programs.push_back(std::wstring(system) + L"\\" + data.cFileName);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    std::printf("%zu programs in the system folder\n", programs.size());
    CIniFile desktop, store;
    desktop.SetString(L"Desktop App", L"Count", text::Format(L"%d", kApps));
    for (int n = 1; n <= kApps; ++n) {
        const std::wstring& program = programs[static_cast<size_t>(n - 1) % programs.size()];
        desktop.SetString(L"Desktop App", text::Format(L"%d_Path", n), program);
        desktop.SetString(L"Desktop App", text::Format(L"%d_DisplayName", n), text::Format(L"Application %d", n));
    }
    store.SetString(L"Metro App", L"Count", L"0");
    return desktop.Save(folder + L"\\Desktoplist.ini", CIniFile::Encoding::Utf16LE) &&
           store.Save(folder + L"\\AppList.ini", CIniFile::Encoding::Utf16LE);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int refreshes = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    ApplySkinSetChoice(ChooseSkinSet(0, 0, true));
    ApplyDpiRate(ApplyDpiRateSwitch(1.0f, 0));
    g_wLangID = 0x409;
    g_nLanguageIndex = 1;
    CGdiplusSession gdiplus;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);

    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    HMODULE skin = ::LoadLibraryExW((std::wstring(path) + L"\\Tapforge.exe").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!skin) {
        std::printf("Tapforge.exe is not beside this program\n");
        return 1;
    }
    SetSkinModule(skin);
    RegisterButtonClickMessage();
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = text::Format(L"%lsTapforge launch bench %lu", temp, ::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    if (!WriteLists(folder)) return 1;

    const int width = ScaleLayout(kAppWndWidth), height = ScaleLayout(kAppWndHeight);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Tapforge Launch Bench";
    ::RegisterClassExW(&windowClass);
    HWND host = ::CreateWindowExW(0, windowClass.lpszClassName, L"bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                  width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    CBitmapDC background;
    if (!host || !CreateMemoryDC(width, height, background, TRUE)) return 1;
    CLaunchappWnd chooser;
    if (!chooser.Create(host, background.Dc(), 0, 0, width, height)) return 1;
    chooser.SetIniDir(folder);
    PumpMessages();
    std::printf("skin set %ls, chooser %d x %d, %d applications\n", g_tszSkinSet.c_str(), width, height, kApps);

    std::vector<double> refresh, whole, icons, scroll;
    for (int run = 0; run < refreshes; ++run) {
        LARGE_INTEGER before{}, after{};
        ::QueryPerformanceCounter(&before);
        ::SendMessageW(chooser.GetSafeHwnd(), WM_REFRESHLIST, 0, 0);
        ::GdiFlush();
        ::QueryPerformanceCounter(&after);
        refresh.push_back(Milliseconds(before, after, frequency));
        // The other rows are drawn a row per timer tick while the window stays responsive.
        while (!chooser.StripComplete()) {
            MSG msg;
            if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
            ::DispatchMessageW(&msg);
        }
        ::QueryPerformanceCounter(&after);
        whole.push_back(Milliseconds(before, after, frequency));
        while (!chooser.IconsComplete()) {
            MSG msg;
            if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
            ::DispatchMessageW(&msg);
        }
        ::QueryPerformanceCounter(&after);
        icons.push_back(Milliseconds(before, after, frequency));
        if (chooser.AppList().size() != static_cast<size_t>(kApps)) {
            std::printf("the chooser holds %zu applications\n", chooser.AppList().size());
            return 1;
        }
        const int lastRow = GridRowCount(kApps) - kGridVisibleRows;
        for (int step = 1; step <= 2 * lastRow; ++step) {
            const int row = step <= lastRow ? step : 2 * lastRow - step;
            ::QueryPerformanceCounter(&before);
            ::SendMessageW(chooser.GetSafeHwnd(), WM_ACTION_SCROLLCHANGE, 0, row);
            ::GdiFlush();
            ::QueryPerformanceCounter(&after);
            scroll.push_back(Milliseconds(before, after, frequency));
        }
        PumpMessages();
    }
    Report("refresh of 400 applications, first rows shown", refresh);
    Report("... until every row of the strip is drawn", whole);
    Report("... until every icon is drawn", icons);
    Report("one scroll step (blend the rows back, show them)", scroll);
    chooser.Release();
    ::DestroyWindow(host);
    ::DeleteFileW((folder + L"\\Desktoplist.ini").c_str());
    ::DeleteFileW((folder + L"\\AppList.ini").c_str());
    ::RemoveDirectoryW(folder.c_str());
    ::FreeLibrary(skin);
    return 0;
}
