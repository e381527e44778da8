/*
 * Shows a page window in which a skin picture fades in and zooms inside an animated child window,
 * driven by the UI-thread heartbeat, and pauses the animation half-way so its state can be read
 * off the screen. RunAnimationPage builds the canvas, picture and backdrop into a Page, publishes
 * it through g_page so PageProc can reach it, creates the window and the animation, and runs the
 * message loop. The frame callback counts frames and, once half of kDuration has passed on the
 * heartbeat clock, posts kPauseMessage. PageProc then pauses, writes the status and, 300 ms later,
 * writes the ready file. Timer 1 fires every 200 ms and ends the page when PageTimeIsUp says so.
 */
#include "GalleryAnimationPage.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>

#include "core/log/CallGuarded.h"
#include "text/WideText.h"
#include "tests/gallery/GallerySupport.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/AnimatedWnd.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/PictureZoomAnimation.h"
#include "ui/toolkit/win32/StyledText.h"
#include "ui/toolkit/win32/UIAnimationTimer.h"
#include "ui/toolkit/win32/Wnd.h"

namespace {

// Posted by the frame callback and handled by PageProc; only the first one to arrive pauses the
// animation.
constexpr UINT kPauseMessage = WM_APP + 1;
// The same length is used for the alpha and the scale settings, and half of it (0.5 s) is the
// pause point.
constexpr double kDuration = 1.0;  // long enough for the UI-thread timer to land mid-way

// Lives on RunAnimationPage's stack and is shared with PageProc through g_page and with the frame
// callback by reference.
struct Page {
    AnimationPageOptions options;
    HWND window = nullptr;
    CBitmapDC canvas;      // the whole page
    CBitmapDC background;  // what the animated window shows behind the picture
    CBitmapDC picture;     // MAIN_BG at the editor's size
    CAnimatedWnd animated;
    std::unique_ptr<CPictureZoomAnimation> animation;
    CAnimationHeartbeat* heartbeat = nullptr;
    double startTime = 0;
    // -1 means still running; once paused, it holds the seconds since startTime and blocks any
    // further pause.
    double pausedAt = -1;
    BYTE alpha = 0;
    AnimationRect rect;
    int frames = 0;
    DWORD started = 0;
};

// Null outside RunAnimationPage, so PageProc checks it before each use.
Page* g_page = nullptr;

void WriteStatus(Page& page) {
    // Layout scales with the page height: at height 1080 the unit is 1, so the band starts 8 px
    // below the animated window.
    const float unit = static_cast<float>(page.options.height) / 1080.0f;
    const int top = page.animated.m_nY + page.animated.m_nHeight + static_cast<int>(8 * unit);
    CBitmapDC& canvas = page.canvas;
    // Clear the status band, then write the values the paused frame shows.
    auto* pixels = static_cast<uint32_t*>(canvas.Bits());
    for (int y = top; y < canvas.Height(); ++y) {
        // The row index is flipped (Height - 1 - y), treating the canvas bits as rows stored
        // bottom-up.
        for (int x = 0; x < canvas.Width(); ++x) pixels[(canvas.Height() - 1 - y) * canvas.Width() + x] = kPageColour;
    }
    const std::wstring status =
        page.pausedAt < 0 ? text::Format(L"running: %d frames", page.frames)
                          : text::Format(
                                L"paused mid-way at %.3f s of %.1f s after %d frames:  alpha %d,  rectangle "
                                L"x %d y %d  %d x %d  (full %d x %d)",
                                page.pausedAt, kDuration, page.frames, page.alpha, page.rect.x, page.rect.y,
                                page.rect.width, page.rect.height, page.animated.m_nWidth, page.animated.m_nHeight);
    Label(canvas.Dc(), status, 8, static_cast<float>(top), static_cast<float>(canvas.Width()) - 16, 30 * unit,
          18 * unit);
    Label(canvas.Dc(),
          L"CPictureZoomAnimation: MAIN_BG in a CAnimatedWnd, \"Alpha\" 0 -> 255 and \"ScaleX\"/\"ScaleY\" 0.5 -> 1.0 "
          L"linear about the centre, driven by the UI-thread heartbeat",
          8, top + 30 * unit, static_cast<float>(canvas.Width()) - 16, 30 * unit, 18 * unit);
    // Only the status band is repainted, and FALSE skips erasing, so the animated area is left
    // alone.
    RECT band{0, top, canvas.Width(), canvas.Height()};
    ::InvalidateRect(page.window, &band, FALSE);
}

LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallGuarded(L"PageProc", LRESULT{0}, [&]() -> LRESULT {
        Page* page = g_page;
        switch (message) {
            case WM_PAINT:
                if (!page) return ::DefWindowProcW(window, message, wParam, lParam);
                PaintPage(window, page->canvas);
                return 0;
            case kPauseMessage:
                // The callback posts once per frame until this runs, so the pausedAt check makes
                // the later copies do nothing.
                if (page && page->animation && page->pausedAt < 0) {
                    page->animation->Pause();
                    // Read from the same heartbeat clock the callback tested, so the value is at
                    // least kDuration / 2.
                    page->pausedAt = page->heartbeat->Now() - page->startTime;
                    WriteStatus(*page);
                    ::UpdateWindow(window);
                    ::SetTimer(window, 2, 300, nullptr);  // ready once the status is on screen
                }
                return 0;
            case WM_TIMER:
                if (!page) return 0;
                // Timer 2 is the one-shot ready signal; timer 1 only runs the time-up check below,
                // which both timers reach.
                if (wParam == 2) {
                    ::KillTimer(window, 2);
                    WriteReadyFile(page->options.readyFile);
                }
                if (PageTimeIsUp(page->options.readyFile, page->started, page->options.seconds))
                    ::DestroyWindow(window);
                return 0;
            case WM_KEYDOWN:
                if (wParam == VK_ESCAPE) ::DestroyWindow(window);
                return 0;
            case WM_DESTROY: ::PostQuitMessage(0); return 0;
            default: return ::DefWindowProcW(window, message, wParam, lParam);
        }
    });
}

}  // namespace

int RunAnimationPage(const AnimationPageOptions& options) {
    CWin32AnimationHeartbeat heartbeat;
    // Kept for the whole function because page.heartbeat and the animation's timing use this
    // object.
    CAnimationHeartbeatScope scope(heartbeat);
    Page page;
    page.options = options;
    page.heartbeat = &heartbeat;
    page.started = ::GetTickCount();
    const PageLayout layout = LayoutPage(options.height);
    const int header = layout.header;
    if (!DrawPageCanvas(page.canvas, options.width, options.height,
                        options.heading + L"   animation core: a running alpha/scale animation")) {
        return 1;
    }

    // The picture stands in for the editor's whole window.
    const int width = layout.dialogWidth;
    const int height = layout.dialogHeight;
    const CProgramResources skin;
    // If the resources are not available, page.picture stays empty and only the backdrop is
    // animated.
    if (skin.Get()) LoadSkinImageToDC(skin.Get(), L"MAIN_BG", g_tszSkinSet.c_str(), g_fDpiRateX, page.picture);
    if (CreateMemoryDC(width, height, page.background, TRUE)) {
        // A dark backdrop with a lighter frame, so the zoom's edges are easy to see.
        auto* pixels = static_cast<uint32_t*>(page.background.Bits());
        const int border = ScaleLayout(4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool edge = x < border || y < border || x >= width - border || y >= height - border;
                pixels[y * width + x] = edge ? 0xFF7A7A80 : 0xFF303036;
            }
        }
    }

    // Set before the window exists so that messages sent during creation already find the page.
    g_page = &page;
    page.window =
        CreatePageWindow(options.instance, L"Tapforge Gallery Animation", PageProc, options.width, options.height);
    if (!page.window) return 1;
    ::SetForegroundWindow(page.window);

    RECT area{0, header, width, header + height};
    page.animated.Create(page.window, area, nullptr);
    WriteStatus(page);
    // Alpha runs linearly from 0 to 255 and the scale from 0.5 to 1.0, both over kDuration, with
    // the full dialog-sized rectangle as the target.
    page.animation = std::make_unique<CPictureZoomAnimation>(
        page.animated, page.background.Dc(), page.picture.Dc(), page.picture.Width(), page.picture.Height(),
        CLinerConfiguration(0, 0, 255, kDuration), AnimationRect{0, 0, width, height},
        CLinerConfiguration(0.5, 0, 1.0, kDuration));
    // Captures page by reference, which is valid because the animation is reset before page leaves
    // scope.
    page.animation->m_onFrame = [&page](BYTE alpha, const AnimationRect& rect) {
        page.alpha = alpha;
        page.rect = rect;
        ++page.frames;
        if (page.pausedAt < 0 && page.heartbeat->Now() - page.startTime >= kDuration / 2) {
            ::PostMessageW(page.window, kPauseMessage, 0, 0);
        }
    };
    // Taken just before Start so that elapsed times in the callback and the pause count from the
    // animation's start.
    page.startTime = heartbeat.Now();
    // If Initialize fails, no frames arrive, the page never pauses or writes the ready file, and
    // it ends only when its time is up.
    if (SUCCEEDED(page.animation->Initialize())) page.animation->Start();
    ::SetTimer(page.window, 1, 200, nullptr);

    RunMessageLoop();
    // The animation refers to page.animated and to the DCs, so it is destroyed first, then the
    // window; g_page is cleared last.
    page.animation.reset();
    page.animated.Destroy();
    g_page = nullptr;
    return 0;
}
