// Where a frame of the editor's start-up zoom goes at the 4k size under Wine: the window's picture
// (2750 x 1547) at the current scale about the window's centre, the window cut to the picture's rectangle
// by a window region so the desktop shows around it. Each run shows a fresh window (as the editor's is at
// start-up: the system's picture of a window is new memory) at 0.8 and steps the scale to 1.0 in 12 frames,
// timing apart the composition in memory, the region change, the copy to the window and the message pump
// after it (where the system sends the window's changed pixels to the X server).
// Ways of presenting a frame, chosen by the second argument (all by default):
//   blend    - the picture blended into the rectangle of a frame buffer (ComposeZoomFrame), BitBlt to the window
//   copy     - the picture copied scaled into the frame buffer (CScaledPictureCopy), BitBlt to the window; the
//              last frame, at the picture's own size, straight from the picture (the zoom's way)
//   noregion - as copy, the window's region left as it was at the first frame
//   direct   - StretchDIBits of the window's picture straight to the window (nearest sample), no frame buffer
// Prints medians, 90th percentiles and maxima in milliseconds.
//
// Run under Wine on a 3840 x 2160 display (scripts/bench.sh).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "BenchWindowHost.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/ZoomFrame.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/PictureZoomAnimation.h"

namespace {

constexpr wchar_t kZoomClass[] = L"Tapforge Zoom Frame Bench";
constexpr int kFrames = 12;

struct Timings {
    std::vector<double> compose, region, copy, pump, whole;
};

AnimationRect RectAt(double scale, int width, int height) {
    const int w = static_cast<int>(width * scale + 0.5);
    const int h = static_cast<int>(height * scale + 0.5);
    return AnimationRect{(width - w) / 2, (height - h) / 2, w, h};
}

void Cut(HWND window, const AnimationRect& rect) {
    HRGN region = ::CreateRectRgn(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
    if (region && !::SetWindowRgn(window, region, FALSE)) ::DeleteObject(region);
}

void RunVariant(const std::string& variant, const CBenchDialogHost& host, int runs, Timings& timings) {
    const int width = host.Width(), height = host.Height();
    const PixelRows source = DibRowsOf(host.Background());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    CScaledPictureCopy copy;
    for (int run = 0; run < runs; ++run) {
        // A new frame buffer and a new window each run, as at each start-up.
        CBitmapDC frame;
        CreateMemoryDC(width, height, frame, TRUE);
        const PixelRows target = DibRowsOf(frame.Dc());
        HWND window = ::CreateWindowExW(0, kZoomClass, L"zoom", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr);
        if (!window) return;
        bool whole = false;
        const auto compose = [&](const AnimationRect& rect) {
            whole = variant != "blend" && rect.x == 0 && rect.y == 0 && rect.width == width && rect.height == height;
            if (variant == "blend") {
                ComposeZoomFrame(target, PixelRows{}, source, rect, 255);
            } else if (variant != "direct" && !whole) {
                copy.Prepare(target, source, rect);
                copy.CopyRows(copy.Top(), copy.Bottom());
            }
        };
        const auto present = [&](const AnimationRect& at) {
            const CWindowDC owner(window);
            HDC dc = owner.Get();
            if (variant == "direct") {
                ::SetStretchBltMode(dc, COLORONCOLOR);
                ::StretchDIBits(dc, at.x, at.y, at.width, at.height, 0, 0, width, height, source.bits, &info,
                                DIB_RGB_COLORS, SRCCOPY);
            } else {
                ::BitBlt(dc, at.x, at.y, at.width, at.height, whole ? host.Background() : frame.Dc(), at.x, at.y,
                         SRCCOPY);
            }
            ::GdiFlush();
        };
        AnimationRect rect = RectAt(0.8, width, height);
        compose(rect);
        Cut(window, rect);
        ::ShowWindow(window, SW_SHOW);
        present(rect);
        PumpMessages();
        for (int i = 1; i <= kFrames; ++i) {
            rect = RectAt(0.8 + 0.2 * i / kFrames, width, height);
            const double start = BenchNow();
            compose(rect);
            const double composed = BenchNow();
            if (variant != "noregion") Cut(window, rect);
            const double cut = BenchNow();
            present(rect);
            const double copied = BenchNow();
            PumpMessages();
            const double pumped = BenchNow();
            timings.compose.push_back(composed - start);
            timings.region.push_back(cut - composed);
            timings.copy.push_back(copied - cut);
            timings.pump.push_back(pumped - copied);
            timings.whole.push_back(pumped - start);
            ::Sleep(10);
            PumpMessages();
        }
        ::DestroyWindow(window);
        PumpMessages();
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    std::vector<std::string> variants{"blend", "copy", "noregion", "direct"};
    if (argc > 2) {
        const std::wstring chosen(argv[2]);
        variants = {std::string(chosen.begin(), chosen.end())};
    }
    CBenchDialogHost host;
    if (!host.Start(L"Tapforge Zoom Frame Bench Host")) return 1;
    ::ShowWindow(host.Dialog(), SW_HIDE);
    PumpMessages();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kZoomClass;
    ::RegisterClassExW(&windowClass);
    for (const std::string& variant : variants) {
        Timings timings;
        RunVariant(variant, host, runs, timings);
        std::printf("== %s\n", variant.c_str());
        BenchReport("composition in memory", timings.compose);
        BenchReport("window region", timings.region);
        BenchReport("copy to the window", timings.copy);
        BenchReport("message pump after the frame (to X)", timings.pump);
        BenchReport("whole frame", timings.whole);
        std::fflush(stdout);
    }
    return 0;
}
