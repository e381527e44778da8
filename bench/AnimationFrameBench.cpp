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

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Report(const char* what, std::vector<double> samples) {
    if (samples.empty()) {
        std::printf("%-44s no samples\n", what);
        return;
    }
    std::sort(samples.begin(), samples.end());
    std::printf("%-44s median %6.2f ms   p90 %6.2f ms   max %6.2f ms   (%zu frames)\n", what,
                samples[samples.size() / 2], samples[samples.size() * 9 / 10], samples.back(), samples.size());
}

void PumpMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1) g_runs = std::max(1, _wtoi(argv[1]));
    ApplySkinSetChoice(ChooseSkinSet(0, 0, true));
    ApplyDpiRate(ApplyDpiRateSwitch(1.0f, 0));
    CGdiplusSession gdiplus;
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);

    const int width = ScaleLayout(1100);
    const int height = ScaleLayout(619);
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    HMODULE skin = ::LoadLibraryExW((std::wstring(path) + L"\\Tapforge.exe").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    CBitmapDC picture;
    if (!skin || !LoadSkinImageToDC(skin, L"MAIN_BG", g_tszSkinSet.c_str(), 1.0f, picture)) {
        std::printf("MAIN_BG of the %ls set not loaded (Tapforge.exe beside this program?)\n", g_tszSkinSet.c_str());
        return 1;
    }
    CBitmapDC background;
    if (!CreateMemoryDC(width, height, background, TRUE)) return 1;
    auto* pixels = static_cast<uint32_t*>(background.Bits());
    std::fill(pixels, pixels + width * height, 0xFF303036u);

    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Tapforge Animation Bench";
    RegisterWindowClass(windowClass, L"Tapforge Animation Bench");
    HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                    nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!window) return 1;
    CAnimatedWnd animated;
    if (!animated.Create(window, RECT{0, 0, width, height}, nullptr)) return 1;
    ::ShowWindow(animated.GetSafeHwnd(), SW_SHOWNA);
    PumpMessages();
    std::printf("skin set %ls, window picture %d x %d, screen %d x %d\n", g_tszSkinSet.c_str(), width, height,
                ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));

    CManualAnimationHeartbeat heartbeat;
    CAnimationHeartbeatScope scope(heartbeat);
    std::vector<double> frames;
    for (int run = 0; run < g_runs; ++run) {
        // The start-up zoom's values: 0.8 to 1.0, with a fade from 0, over 0.2 s.
        CPictureZoomAnimation zoom(animated, background.Dc(), picture.Dc(), picture.Width(), picture.Height(),
                                   CLinerConfiguration(0, 0, 255, 0.2), AnimationRect{0, 0, width, height},
                                   CLinerConfiguration(0.8, 0, 1.0, 0.2));
        if (FAILED(zoom.Initialize()) || FAILED(zoom.Start())) return 1;
        while (heartbeat.IsRunning()) {
            LARGE_INTEGER before{}, after{};
            ::QueryPerformanceCounter(&before);
            heartbeat.Advance(kFrame);
            ::QueryPerformanceCounter(&after);
            frames.push_back(Milliseconds(before, after, frequency));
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
        LARGE_INTEGER start{}, composed{}, presented{};
        ::QueryPerformanceCounter(&start);
        ComposeZoomFrame(DibRowsOf(animated.GetPictureDC()), DibRowsOf(background.Dc()), DibRowsOf(picture.Dc()), rect,
                         static_cast<BYTE>(255 * (i % 12) / 11));
        ::QueryPerformanceCounter(&composed);
        inMemory.push_back(Milliseconds(start, composed, frequency));
        ::QueryPerformanceCounter(&start);
        DrawZoomFrame(animated.GetPictureDC(), background.Dc(), width, height, picture.Dc(), picture.Width(),
                      picture.Height(), rect, static_cast<BYTE>(255 * (i % 12) / 11));
        ::QueryPerformanceCounter(&composed);
        animated.Redraw();
        ::QueryPerformanceCounter(&presented);
        compose.push_back(Milliseconds(start, composed, frequency));
        present.push_back(Milliseconds(composed, presented, frequency));
        PumpMessages();
    }
    std::vector<double> copies, stretches;
    for (int i = 0; i < g_runs * 4; ++i) {
        LARGE_INTEGER start{}, copied{}, stretched{};
        HDC dc = ::GetDC(animated.GetSafeHwnd());
        ::QueryPerformanceCounter(&start);
        ::BitBlt(dc, 0, 0, width, height, animated.GetPictureDC(), 0, 0, SRCCOPY);
        ::GdiFlush();
        ::QueryPerformanceCounter(&copied);
        ::ReleaseDC(animated.GetSafeHwnd(), dc);
        ::StretchBlt(animated.GetPictureDC(), 100, 100, width * 9 / 10, height * 9 / 10, picture.Dc(), 0, 0,
                     picture.Width(), picture.Height(), SRCCOPY);
        ::QueryPerformanceCounter(&stretched);
        copies.push_back(Milliseconds(start, copied, frequency));
        stretches.push_back(Milliseconds(copied, stretched, frequency));
    }
    Report("whole frame (tick: values, hooks, draw, paint)", frames);
    Report("composition in memory alone", inMemory);
    Report("for comparison: BitBlt of the picture to screen", copies);
    Report("for comparison: StretchBlt of the picture", stretches);
    Report("same frame through GDI AlphaBlend (fallback)", compose);
    Report("repaint of the helper window (opaque copy)", present);
    animated.Destroy();
    ::DestroyWindow(window);
    ::FreeLibrary(skin);
    return 0;
}
