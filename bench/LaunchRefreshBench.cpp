// Cost of the application chooser at the 4k size under Wine: a refresh of 400 applications (both lists
// read, the visible tiles rendered into the strip and shown; then, in the background, every other row and,
// from the icon worker, every shell icon) and one scroll step (the visible rows blended back from the strip
// and copied to the window). The desktop applications are the programs of the system folder, in turn.
// The chooser stands at its place on a stand-in for the main window (BenchWindowHost.h). Prints medians,
// 90th percentiles and maxima in milliseconds.
//
// Run under Wine on a display of at least 2750 x 1548 (scripts/bench.sh starts a 3840 x 2160 one).
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchWindowHost.h"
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
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CBenchDialogHost host;
    if (!host.Start(L"Tapforge Launch Bench")) return 1;
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = text::Format(L"%lsTapforge launch bench %lu", temp, ::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    if (!WriteLists(folder)) return 1;

    // The chooser at its place on the main window.
    const int width = ScaleLayout(kAppWndWidth), height = ScaleLayout(kAppWndHeight);
    CLaunchappWnd chooser;
    if (!chooser.Create(host.Dialog(), host.Background(), ScaleLayout(352), ScaleLayout(173), width, height)) return 1;
    chooser.SetIniDir(folder);
    PumpMessages();
    std::printf("skin set %ls, chooser %d x %d, %d applications\n", g_tszSkinSet.c_str(), width, height, kApps);

    std::vector<double> refresh, whole, icons, scroll;
    for (int run = 0; run < refreshes; ++run) {
        const double before = BenchNow();
        ::SendMessageW(chooser.GetSafeHwnd(), WM_REFRESHLIST, 0, 0);
        ::GdiFlush();
        refresh.push_back(BenchNow() - before);
        // The other rows are drawn a row per timer tick while the window stays responsive.
        while (!chooser.StripComplete()) {
            MSG msg;
            if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
            ::DispatchMessageW(&msg);
        }
        whole.push_back(BenchNow() - before);
        while (!chooser.IconsComplete()) {
            MSG msg;
            if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) break;
            ::DispatchMessageW(&msg);
        }
        icons.push_back(BenchNow() - before);
        if (chooser.AppList().size() != static_cast<size_t>(kApps)) {
            std::printf("the chooser holds %zu applications\n", chooser.AppList().size());
            return 1;
        }
        const int lastRow = GridRowCount(kApps) - kGridVisibleRows;
        for (int step = 1; step <= 2 * lastRow; ++step) {
            const int row = step <= lastRow ? step : 2 * lastRow - step;
            const double start = BenchNow();
            ::SendMessageW(chooser.GetSafeHwnd(), WM_ACTION_SCROLLCHANGE, 0, row);
            ::GdiFlush();
            scroll.push_back(BenchNow() - start);
        }
        PumpMessages();
    }
    BenchReport("refresh of 400 applications, first rows shown", refresh);
    BenchReport("... until every row of the strip is drawn", whole);
    BenchReport("... until every icon is drawn", icons);
    BenchReport("one scroll step (blend the rows back, show them)", scroll);
    chooser.Release();
    ::DeleteFileW((folder + L"\\Desktoplist.ini").c_str());
    ::DeleteFileW((folder + L"\\AppList.ini").c_str());
    ::RemoveDirectoryW(folder.c_str());
    return 0;
}
