// The profile management window's animation frames at the 4k size (the editor's window 2750 x 1548 pixels),
// under Wine: the opening's arrow-turn frame (the dialog's background under the arrow, the arrow drawn
// rotated, presented), the blurred backdrop (capture, the 0.3-size copy, 10 box-blur passes on the worker,
// stretched back, the window composed over it) and its one fade frame (backdrop, window picture at alpha 200,
// presented over the whole window), and a deletion: the delete click's pause before its question shows (the
// question's blurred backdrop and the window's picture for the animation, both from one snapshot of the
// dialog), the one-off making of the set after the answer, and its frames (the row shrinking, the rows below
// sliding up; the slide's first frame also apart). Prints the median, the 90th percentile and the worst of
// each, in milliseconds; a frame must stay inside 16 ms.
//
// Run under Wine on a display of at least 2750 x 1548 (scripts/bench.sh starts a 3840 x 2160 one), with
// Tapforge.exe and Tapforge.ini beside this program.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchWindowHost.h"
#include "core/profile/ProfileCommit.h"
#include "ui/main/ProfileWndRules.h"
#include "ui/main/win32/ProfileWnd.h"
#include "ui/main/win32/ProfileWndAnimations.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/AnimatedWnd.h"
#include "ui/toolkit/win32/BlurBackdrop.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/TransparentButton.h"

namespace {

// The opening's turning arrow, one frame at a chosen angle.
class ArrowProbe : public CTransparentButtonRotationAnimation {
public:
    using CTransparentButtonRotationAnimation::CTransparentButtonRotationAnimation;
    void Frame(double angle) {
        OnRotationChanged(angle, 0, 180);
        ::GdiFlush();
    }
};

std::vector<PROFILE_MANAGEMENT_ITEM> Items() {
    std::vector<PROFILE_MANAGEMENT_ITEM> items;
    for (int i = 0; i < 12; ++i) {
        PROFILE_MANAGEMENT_ITEM item;
        item.tszName = L"Profile " + std::to_wstring(i + 1);
        item.bApply = i == 0;
        item.dwID = i + 1;
        items.push_back(item);
    }
    return items;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? std::max(3, _wtoi(argv[1])) : 15;
    CBenchDialogHost host;
    if (!host.Start(L"Tapforge Profiles Bench")) return 1;
    HWND dialog = host.Dialog();
    const int width = host.Width(), height = host.Height();

    CTransparentButton downArrow;
    downArrow.Create({.parent = dialog,
                      .background = host.Background(),
                      .x = ScaleLayout(profile_wnd::kUpArrowX),
                      .y = ScaleLayout(profile_wnd::kUpArrowY),
                      .width = ScaleLayout(profile_wnd::kIconWidth),
                      .height = ScaleLayout(profile_wnd::kIconHeight),
                      .skinNames = {L"DOWN_ARROW_NORMAL", L"DOWN_ARROW_HOVER", L"DOWN_ARROW_CLICK"},
                      .skinSet = g_tszSkinSet.c_str(),
                      .rate = g_fDpiRateX});
    CProfileStore store;
    CProfileWnd window;
    if (!window.Create(dialog, host.Background(), width, height, &store)) return 1;
    window.m_pDialogDownArrow = &downArrow;
    PumpMessages();

    // The arrow's frames over a half turn.
    std::vector<double> arrow;
    {
        ArrowProbe probe(downArrow, CLinerConfiguration(0, 0, 180, 0.3));
        for (int run = 0; run < runs; ++run) {
            for (int step = 1; step <= 18; ++step) {
                const double start = BenchNow();
                probe.Frame(step * 10.0);
                arrow.push_back(BenchNow() - start);
            }
            PumpMessages();
        }
    }

    // The blurred backdrop and the fade's frame.
    std::vector<double> capture, blur, compose, stretch, redraw, fade;
    CAnimatedWnd animated;
    const RECT whole{0, 0, width, height};
    CBitmapDC backdrop, picture;
    CreateMemoryDC(width, height, backdrop, TRUE);
    CreateMemoryDC(width, height, picture, TRUE);
    window.SetItems(Items(), 3);
    window.Relayout();
    for (int run = 0; run < runs; ++run) {
        double start = BenchNow();
        CaptureBackdropSnapshot(dialog);
        ::BitBlt(backdrop.Dc(), 0, 0, width, height, BackdropSnapshotDC(), 0, 0, SRCCOPY);
        BlurJob job;
        TakeBlurSource(backdrop, &job);
        capture.push_back(BenchNow() - start);
        start = BenchNow();
        RunBlurJob(job);
        blur.push_back(BenchNow() - start);
        start = BenchNow();
        PutBlurResult(job, backdrop);
        const double stretched = BenchNow();
        window.RedrawOverBackdrop(backdrop.Dc());
        ::GdiFlush();
        const double redrawn = BenchNow();
        window.DrawWindowTo(picture.Dc());
        ::GdiFlush();
        compose.push_back(BenchNow() - start);
        stretch.push_back(stretched - start);
        redraw.push_back(redrawn - stretched);
        if (!animated.GetSafeHwnd()) {
            animated.Create(dialog, whole, backdrop.Dc());
            animated.m_bOpaque = TRUE;
            ::ShowWindow(animated.GetSafeHwnd(), SW_SHOWNA);
        }
        // The frame at alpha 200 is composed when the fade starts; the frame copies and presents it.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
        ::AlphaBlend(backdrop.Dc(), 0, 0, width, height, picture.Dc(), 0, 0, width, height, blend);
        ::GdiFlush();
        start = BenchNow();
        HDC frame = animated.GetPictureDC();
        ::BitBlt(frame, 0, 0, width, height, backdrop.Dc(), 0, 0, SRCCOPY);
        animated.Redraw();
        ::GdiFlush();
        fade.push_back(BenchNow() - start);
        PumpMessages();
    }
    animated.Destroy();

    // A deletion: the click's pause before the question (the question's backdrop and the window's picture
    // for the animation), the making of the set, then its frames as the player draws them: the row
    // shrinking, then the rows sliding. The slide's first frame is reported apart as well.
    std::vector<double> click, screenRead, making, shrink, slide, slideFirst;
    ::SetWindowPos(window.GetSafeHwnd(), HWND_TOP, 0, 0, width, height, SWP_NOMOVE | SWP_SHOWWINDOW);
    for (int run = 0; run < runs; ++run) {
        window.SetItems(Items(), 3);
        window.Relayout();
        ::SetWindowPos(window.GetSafeHwnd(), HWND_TOP, 0, 0, width, height, SWP_NOMOVE | SWP_SHOWWINDOW);
        ::RedrawWindow(window.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpMessages();
        double start = BenchNow();
        window.CaptureForDeletion();
        ::GdiFlush();
        click.push_back(BenchNow() - start);
        if (run < 3) {
            // What the click took before: the window read back from the screen.
            start = BenchNow();
            CaptureScreenBehind(picture.Dc(), window.GetSafeHwnd());
            ::GdiFlush();
            screenRead.push_back(BenchNow() - start);
        }
        window.m_nKeySelectIndex = 2;
        start = BenchNow();
        CProfileWndItemDeletionAnimationSet set(window, 2);
        ::GdiFlush();
        making.push_back(BenchNow() - start);
        PumpMessages();
        for (int step = 1; step <= 6; ++step) {
            start = BenchNow();
            set.DrawShrinkFrame(1.0 - step / 6.0);
            ::GdiFlush();
            shrink.push_back(BenchNow() - start);
        }
        for (int step = 1; step <= 12; ++step) {
            start = BenchNow();
            set.DrawSlideFrame(step / 12.0);
            ::GdiFlush();
            (step == 1 ? slideFirst : slide).push_back(BenchNow() - start);
        }
        PumpMessages();
        ::EnableWindow(dialog, TRUE);
        ::EnableWindow(window.GetSafeHwnd(), TRUE);
    }

    BenchReport("opening: arrow-turn frame", arrow);
    BenchReport("opening: capture and pixel copy (UI thread)", capture);
    BenchReport("opening: shrink, 10 passes, stretch (worker thread)", blur);
    BenchReport("opening: backdrop stretched, window composed (UI)", compose);
    BenchReport("  of which the blurred pixels copied back", stretch);
    BenchReport("  of which the window's background and controls", redraw);
    BenchReport("opening: fade frame over the whole window", fade);
    BenchReport("deletion: click to the question (backdrop, window copy)", click);
    BenchReport("  for comparison: the window read from the screen", screenRead);
    BenchReport("deletion: the set made (one-off, after the answer)", making);
    BenchReport("deletion: row-shrink frame", shrink);
    BenchReport("deletion: rows-slide frame, first", slideFirst);
    BenchReport("deletion: rows-slide frame, the others", slide);
    std::vector<double> frames = shrink;
    frames.insert(frames.end(), slideFirst.begin(), slideFirst.end());
    frames.insert(frames.end(), slide.begin(), slide.end());
    BenchReport("deletion: every frame", frames);

    window.Release();
    downArrow.ReleaseButton();
    return 0;
}
