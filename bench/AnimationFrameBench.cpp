// Cost of one animation frame of a full-window picture at the 4k size: the editor's whole window
// (1100 x 619 design units at the 4K skin rate, 2750 x 1548 pixels) fading in and zooming about its centre
// through CPictureZoomAnimation, which each frame composes the background and the window picture scaled
// into the current rectangle in memory (ComposeZoomFrame), and repaints the helper window at once. The
// same frame drawn with the system's stretching AlphaBlend (the fallback for pictures that are not DIB
// sections) is timed too.
// A manual heartbeat steps the animation at 60 frames a second without waiting, so each measured tick is
// the whole frame: interpolation, hooks, composition and the synchronous repaint. The composition and the
// repaint are also timed on their own. Prints medians, 90th percentiles and maxima in milliseconds.
//
// Run under Wine on a display of at least 2750 x 1600 (scripts/bench.sh starts a 3840 x 2160 one), so that
// the repaint covers the whole picture.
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
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/AnimatedWnd.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/PictureZoomAnimation.h"
#include "ui/toolkit/win32/Wnd.h"

namespace {

int g_runs = 20;  // zoom runs of 12 frames each; the first argument can lower it
constexpr double kFrame = 1.0 / 60;

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1) g_runs = std::max(1, _wtoi(argv[1]));
    // The stand-in main window; its picture ("MAIN_BG") is the one that zooms, over a plain background.
    CBenchDialogHost host;
    if (!host.Start(L"Tapforge Animation Bench")) return 1;
    const int width = host.Width();
    const int height = host.Height();
    HDC picture = host.Background();
    const SIZE pictureSize = PictureSize(picture);
    CBitmapDC background;
    if (!CreateMemoryDC(width, height, background, TRUE)) return 1;
    auto* pixels = static_cast<uint32_t*>(background.Bits());
    std::fill(pixels, pixels + width * height, 0xFF303036u);

    CAnimatedWnd animated;
    if (!animated.Create(host.Dialog(), RECT{0, 0, width, height}, nullptr)) return 1;
    ::ShowWindow(animated.GetSafeHwnd(), SW_SHOWNA);
    PumpMessages();
    std::printf("skin set %ls, window picture %d x %d, screen %d x %d\n", g_tszSkinSet.c_str(), width, height,
                ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));

    CManualAnimationHeartbeat heartbeat;
    CAnimationHeartbeatScope scope(heartbeat);
    std::vector<double> frames;
    for (int run = 0; run < g_runs; ++run) {
        // The start-up zoom's values: 0.8 to 1.0, with a fade from 0, over 0.2 s.
        CPictureZoomAnimation zoom(animated, background.Dc(), picture, pictureSize.cx, pictureSize.cy,
                                   CLinerConfiguration(0, 0, 255, 0.2), AnimationRect{0, 0, width, height},
                                   CLinerConfiguration(0.8, 0, 1.0, 0.2));
        if (FAILED(zoom.Initialize()) || FAILED(zoom.Start())) return 1;
        while (heartbeat.IsRunning()) {
            const double before = BenchNow();
            heartbeat.Advance(kFrame);
            frames.push_back(BenchNow() - before);
            PumpMessages();
        }
        std::printf("run %d: %zu frames so far, last %.2f ms\n", run + 1, frames.size(),
                    frames.empty() ? 0.0 : frames.back());
        std::fflush(stdout);
    }

    std::vector<double> inMemory, compose, present;
    for (int i = 0; i < g_runs * 12; ++i) {
        const double scale = 0.8 + 0.2 * (i % 12) / 11.0;
        const AnimationRect rect{static_cast<int>(width * (1 - scale) / 2), static_cast<int>(height * (1 - scale) / 2),
                                 static_cast<int>(width * scale), static_cast<int>(height * scale)};
        const double inMemoryStart = BenchNow();
        ComposeZoomFrame(DibRowsOf(animated.GetPictureDC()), DibRowsOf(background.Dc()), DibRowsOf(picture), rect,
                         static_cast<BYTE>(255 * (i % 12) / 11));
        inMemory.push_back(BenchNow() - inMemoryStart);
        const double start = BenchNow();
        DrawZoomFrame(animated.GetPictureDC(), background.Dc(), width, height, picture, pictureSize.cx, pictureSize.cy,
                      rect, static_cast<BYTE>(255 * (i % 12) / 11));
        const double composed = BenchNow();
        animated.Redraw();
        const double presented = BenchNow();
        compose.push_back(composed - start);
        present.push_back(presented - composed);
        PumpMessages();
    }
    std::vector<double> copies, stretches;
    for (int i = 0; i < g_runs * 4; ++i) {
        double start = 0, copied = 0;
        {
            const CWindowDC dc(animated.GetSafeHwnd());
            start = BenchNow();
            ::BitBlt(dc.Get(), 0, 0, width, height, animated.GetPictureDC(), 0, 0, SRCCOPY);
            ::GdiFlush();
            copied = BenchNow();
        }
        ::StretchBlt(animated.GetPictureDC(), 100, 100, width * 9 / 10, height * 9 / 10, picture, 0, 0, pictureSize.cx,
                     pictureSize.cy, SRCCOPY);
        const double stretched = BenchNow();
        copies.push_back(copied - start);
        stretches.push_back(stretched - copied);
    }
    BenchReport("whole frame (tick: values, hooks, draw, paint)", frames);
    BenchReport("composition in memory alone", inMemory);
    BenchReport("for comparison: BitBlt of the picture to screen", copies);
    BenchReport("for comparison: StretchBlt of the picture", stretches);
    BenchReport("same frame through GDI AlphaBlend (fallback)", compose);
    BenchReport("repaint of the helper window (opaque copy)", present);
    animated.Destroy();
    return 0;
}
