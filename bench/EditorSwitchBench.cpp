// The main window's editor switch to a macro key of 20 records at the 4k size: the macro editor's program
// code (its slot in the main window) in a stand-in for the main window (BenchWindowHost.h), switched again and again. A
// manual heartbeat steps the switch at 60 frames a second without waiting, so each measured tick is a whole frame:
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

#include "BenchWindowHost.h"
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
    CBenchDialogHost host;
    if (!host.Start(L"Tapforge Editor Switch Bench")) return 1;
    HWND window = host.Dialog();
    // Where the main window places its editors.
    const RECT editorRect{ScaleLayout(352), ScaleLayout(173), ScaleLayout(352) + ScaleLayout(701),
                          ScaleLayout(173) + ScaleLayout(348)};
    std::unique_ptr<IKeyEditor> editor = MakeMacroEditor();
    if (!editor->Create(window, host.Background(), editorRect)) return 1;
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
        view.background = host.Background();
        view.editorRect = editorRect;
        view.editors[0] = editor.get();
        view.loadKey = [&] { editor->Load(key); };
        const double before = BenchNow();
        PlayTapforgeDlgWndSwitch(std::move(view));
        setups.push_back(BenchNow() - before);
        // 0.05 s wait, 0.05 s fade-out, 0.05 s of the editor's frame, then the rows.
        const double start = heartbeat.Now();
        while (heartbeat.IsRunning()) {
            const double at = heartbeat.Now() - start + kFrame;
            const double frameStart = BenchNow();
            heartbeat.Advance(kFrame);
            const double frame = BenchNow() - frameStart;
            if (at > 0.05 + 1e-6 && at <= 0.10 + 1e-6) fadeOut.push_back(frame);
            if (at > 0.15 + kFrame) rows.push_back(frame);
            PumpMessages();
        }
    }
    // The rows' own pictures among the set-up: the list background and the rows read from the strip.
    std::vector<double> rowPictures;
    for (int run = 0; run < g_runs; ++run) {
        KeyEditorFadeRows fade;
        const double before = BenchNow();
        editor->TakeFadeRows(fade);
        rowPictures.push_back(BenchNow() - before);
    }
    if (!setups.empty()) std::printf("%-52s %6.2f ms\n", "first switch's set-up (pictures made)", setups.front());
    BenchReport("later switches' set-up (pictures taken, key loaded)",
                std::vector<double>(setups.begin() + (setups.size() > 1 ? 1 : 0), setups.end()));
    BenchReport("  of which the rows' pictures", rowPictures);
    BenchReport("fade-out frame (the whole editor)", fadeOut);
    BenchReport("rows' fade-in frame (changed rows only)", rows);
    editor->Release();
    return 0;
}
