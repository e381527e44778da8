// The main window's editor switch to a macro key of 20 records at the 4k size: the macro editor's program
// code (its slot in the main window) in a stand-in for the main window, switched again and again. A manual
// heartbeat steps the switch at 60 frames a second without waiting, so each measured tick is a whole frame:
// values, hooks, drawing and the synchronous repaint. Three figures:
// - the switch's set-up: the shown editor's picture, the key loaded, the new editor's pictures (and, on their
//   own, the pictures the rows fade between); the first switch, which makes the pictures the later ones
//   fill again, on its own;
// - a frame of the fade-out (the whole editor's picture blended over the main window's);
// - a frame of the rows' fade-in (only the rows whose alpha changed, with the scroll bar and the counter).
// Prints medians, 90th percentiles and maxima in milliseconds.
//
// Run under Wine on a 3840 x 2160 display (scripts/bench.sh) with Tapforge.exe and Tapforge.ini beside it.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "app/KeyEditors.h"
#include "app/TapforgeDlgSwitchAnimations.h"
#include "core/profile/KeyRecord.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/animation/UIAnimation.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/Wnd.h"

namespace {

int g_runs = 10;  // switches; the first argument can change it
constexpr double kFrame = 1.0 / 60;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Report(const char* what, std::vector<double> samples, const char* unit) {
    if (samples.empty()) {
        std::printf("%-52s no samples\n", what);
        return;
    }
    std::sort(samples.begin(), samples.end());
    std::printf("%-52s median %6.2f ms   p90 %6.2f ms   max %6.2f ms   (%zu %s)\n", what, samples[samples.size() / 2],
                samples[samples.size() * 9 / 10], samples.back(), samples.size(), unit);
}

void PumpMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

KEY_ASSIGNMENT MacroKey(int records) {
    KEY_ASSIGNMENT key;
    key.nKeyType = KEYTYPE_MACRO;
    for (int i = 0; i < records; ++i) {
        KEY_RECORD record;
        record.nVirtualKey = 'A' + (i / 2) % 26;
        record.nUsbKeyId = UsageFromVirtualKey(record.nVirtualKey).value_or(0);
        record.bPress = i % 2 == 0;
        record.nDelay = 100 + 10 * i;
        BuildKeyTexts(record);
        key.vtKeyRecord.push_back(record);
    }
    return key;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1) g_runs = std::max(1, _wtoi(argv[1]));
    ApplySkinSetChoice(ChooseSkinSet(0, 0, true));
    ApplyDpiRate(ApplyDpiRateSwitch(1.0f, 0));
    g_wLangID = 0x409;
    g_nLanguageIndex = 1;
    CGdiplusSession gdiplus;
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);

    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    g_tszINIPath = std::wstring(path) + L"\\Tapforge.ini";
    HMODULE skin = ::LoadLibraryExW((std::wstring(path) + L"\\Tapforge.exe").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!skin) {
        std::printf("Tapforge.exe not found beside this program\n");
        return 1;
    }
    SetSkinModule(skin);

    const int width = ScaleLayout(1100), height = ScaleLayout(619);
    CBitmapDC background;
    if (!CreateMemoryDC(width, height, background, TRUE)) return 1;
    auto* pixels = static_cast<uint32_t*>(background.Bits());
    std::fill(pixels, pixels + width * height, 0xFF303036u);
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Tapforge Editor Switch Bench";
    RegisterWindowClass(windowClass, L"Tapforge Editor Switch Bench");
    HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                    0, width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) return 1;
    // Where the main window places its editors.
    const RECT editorRect{ScaleLayout(352), ScaleLayout(173), ScaleLayout(352) + ScaleLayout(701),
                          ScaleLayout(173) + ScaleLayout(348)};
    std::unique_ptr<IKeyEditor> editor = MakeMacroEditor();
    if (!editor->Create(window, background.Dc(), editorRect)) return 1;
    ::ShowWindow(editor->Window(), SW_SHOWNA);  // made hidden: shown as the main window shows it
    const KEY_ASSIGNMENT key = MacroKey(20);
    editor->Load(key);
    PumpMessages();
    std::printf("skin set %ls, editor %ld x %ld, screen %d x %d\n", g_tszSkinSet.c_str(),
                editorRect.right - editorRect.left, editorRect.bottom - editorRect.top, ::GetSystemMetrics(SM_CXSCREEN),
                ::GetSystemMetrics(SM_CYSCREEN));

    CManualAnimationHeartbeat heartbeat;
    CAnimationHeartbeatScope scope(heartbeat);
    std::vector<double> setups, fadeOut, rows;
    EditorSwitchPictures pictures;  // kept from switch to switch, as the main window keeps them
    for (int run = 0; run < g_runs; ++run) {
        EditorSwitchView view;
        view.pictures = &pictures;
        view.dialog = window;
        view.background = background.Dc();
        view.editorRect = editorRect;
        view.editors[0] = editor.get();
        view.loadKey = [&] { editor->Load(key); };
        LARGE_INTEGER before{}, after{};
        ::QueryPerformanceCounter(&before);
        PlayTapforgeDlgWndSwitch(std::move(view));
        ::QueryPerformanceCounter(&after);
        setups.push_back(Milliseconds(before, after, frequency));
        // 0.05 s wait, 0.05 s fade-out, 0.05 s of the editor's frame, then the rows.
        const double start = heartbeat.Now();
        while (heartbeat.IsRunning()) {
            const double at = heartbeat.Now() - start + kFrame;
            ::QueryPerformanceCounter(&before);
            heartbeat.Advance(kFrame);
            ::QueryPerformanceCounter(&after);
            if (at > 0.05 + 1e-6 && at <= 0.10 + 1e-6) fadeOut.push_back(Milliseconds(before, after, frequency));
            if (at > 0.15 + kFrame) rows.push_back(Milliseconds(before, after, frequency));
            PumpMessages();
        }
    }
    // The rows' own pictures among the set-up: the list background and the rows read from the strip.
    std::vector<double> rowPictures;
    for (int run = 0; run < g_runs; ++run) {
        KeyEditorFadeRows fade;
        LARGE_INTEGER before{}, after{};
        ::QueryPerformanceCounter(&before);
        editor->TakeFadeRows(fade);
        ::QueryPerformanceCounter(&after);
        rowPictures.push_back(Milliseconds(before, after, frequency));
    }
    if (!setups.empty()) std::printf("%-52s %6.2f ms\n", "first switch's set-up (pictures made)", setups.front());
    Report("later switches' set-up (pictures taken, key loaded)",
           std::vector<double>(setups.begin() + (setups.size() > 1 ? 1 : 0), setups.end()), "switches");
    Report("  of which the rows' pictures", rowPictures, "switches");
    Report("fade-out frame (the whole editor)", fadeOut, "frames");
    Report("rows' fade-in frame (changed rows only)", rows, "frames");
    editor->Release();
    ::DestroyWindow(window);
    SetSkinModule(nullptr);
    ::FreeLibrary(skin);
    return 0;
}
