/*
 * The progress overlay. Create builds a window-sized buffer and a blurred picture of the parent
 * (black when none can be had), then starts the veil fade. Each fade step blends the veil over the
 * blur, saves the area behind the bar picture, and draws the bar and text on top. UpdateProgress
 * compares the current percentage with the one shown and redraws either the text alone or the
 * picture and text, copying only that area to the window. All drawing goes to m_hBufferDC, from
 * which WM_PAINT repaints.
 */
#include "ui/toolkit/win32/ProgressWnd.h"

#include <algorithm>

#include "core/log/Log.h"
#include "ui/toolkit/Language.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/StyledText.h"

namespace {

constexpr wchar_t kProgressClass[] = L"Tapforge Progress";

// For example, {x 10, y 20, width 30, height 40} becomes {10, 20, 40, 60}, with right and bottom
// exclusive.
RECT ToRect(const PixelRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

CProgressWnd::~CProgressWnd() { Release(); }

BOOL CProgressWnd::Create(HWND parent, HDC veilDC, int width, int height) {
    constexpr const wchar_t* kPlace = L"CProgressWnd::Create";
    // Unlike the pop-up editor, a second Create fails instead of reporting success.
    if (m_bCreated) return FALSE;
    if (!CreateControlWindow(kProgressClass, parent, WS_CLIPSIBLINGS, 0, 0, width, height, kPlace)) return FALSE;
    m_fDpiRate = g_fDpiRateX;
    m_hVeilDC = veilDC;
    m_rcWnd = RECT{0, 0, width, height};
    // If the buffer cannot be made, m_hBufferDC stays empty, and every drawing routine below
    // checks for that and draws nothing.
    CreateMemoryDC(width, height, m_hBufferDC, FALSE);
    // A blurred picture is captured only when none is held yet. When the source fails, black
    // stands under the veil.
    if (!m_hBlurDC && CreateMemoryDC(width, height, m_hBlurDC, FALSE)) {
        if (!m_blurSource || !m_blurSource(parent, m_hBlurDC.Dc(), width, height)) {
            LogMessage(L"no blurred picture of the window", kPlace, false);
            ::PatBlt(m_hBlurDC.Dc(), 0, 0, width, height, BLACKNESS);
        }
    }
    m_rcPicture = ToRect(ProgressPictureRect(width));
    m_rcText = ToRect(ProgressTextRect());
    // This copy holds what lies behind the bar picture, so later redraws can erase the old picture
    // and text without rebuilding the veil.
    CreateMemoryDC(Width(m_rcPicture), Height(m_rcPicture), m_hPictureBackDC, FALSE);

    // The first frame is drawn at once with fromTimer false, so it can never end the fade. Each
    // tick then draws the next step.
    m_bFading = TRUE;
    m_nFadeStep = 1;
    m_fadeTimer.Start(m_hWnd);
    DrawFadeFrame(false);

    m_nShownPercent = 0;
    DrawProgress(0, true, true);
    CopyToWindow(m_rcWnd);
    // Set before the window is shown, so UpdateProgress and Release act from here on.
    m_bCreated = TRUE;
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return TRUE;
}

void CProgressWnd::DrawFadeFrame(bool fromTimer) {
    // The tick that finds the step at kVeilFadeSteps or beyond stops the timer but still draws
    // that step. Steps 1 to kVeilFadeSteps are therefore each drawn once.
    if (fromTimer && m_nFadeStep >= kVeilFadeSteps) {
        m_fadeTimer.Stop();
        m_bFading = FALSE;
    }
    if (!m_hBufferDC) return;
    HDC buffer = m_hBufferDC.Dc();
    if (m_hBlurDC) ::BitBlt(buffer, 0, 0, Width(m_rcWnd), Height(m_rcWnd), m_hBlurDC.Dc(), 0, 0, SRCCOPY);
    if (m_hVeilDC) {
        // The veil is blended with its own per-pixel alpha scaled by the step's constant alpha,
        // over a fresh copy of the blur, so the frames never build up.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(VeilAlphaForStep(m_nFadeStep)), AC_SRC_ALPHA};
        ::AlphaBlend(buffer, 0, 0, Width(m_rcWnd), Height(m_rcWnd), m_hVeilDC, 0, 0, Width(m_rcWnd), Height(m_rcWnd),
                     blend);
    }
    ++m_nFadeStep;
    // The veiled background under the picture is saved after every frame. Once the fade ends it
    // holds the final veil.
    if (m_hPictureBackDC) {
        ::BitBlt(m_hPictureBackDC.Dc(), 0, 0, Width(m_rcPicture), Height(m_rcPicture), buffer, m_rcPicture.left,
                 m_rcPicture.top, SRCCOPY);
    }
    // After the last step the blur is no longer needed.
    if (!m_bFading) m_hBlurDC.Reset();
}

// Draws on top of whatever the buffer holds, so callers restore the background first:
// UpdateProgress restores the picture area, and a fade frame rewrites the whole buffer. The text
// is drawn on every call.
void CProgressWnd::DrawProgress(int percent, bool drawPicture, bool reloadPicture) {
    if (!m_hBufferDC) return;
    Gdiplus::Graphics graphics(m_hBufferDC.Dc());
    if (drawPicture) {
        // Loading is counted in m_nPictureReloads, so text-only redraws can be checked to load
        // nothing.
        if (reloadPicture) {
            m_pPicture = LoadControlSkin(ProgressPictureName(percent).c_str());
            ++m_nPictureReloads;
        }
        if (m_pPicture) {
            graphics.DrawImage(m_pPicture.get(), Gdiplus::Rect(m_rcPicture.left, m_rcPicture.top, Width(m_rcPicture),
                                                               Height(m_rcPicture)));
        }
    }
    std::wstring label;
    ReadLanguageText(L"IDS_PROGRESS", &label);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetTextContrast(0);
    DrawStyledText(graphics, ProgressText(label, percent).c_str(),
                   Gdiplus::Rect(m_rcText.left, m_rcText.top, Width(m_rcText), Height(m_rcText)), 3, 57);
}

void CProgressWnd::CopyToWindow(const RECT& rect) {
    // The buffer matches the window pixel for pixel, so the same rectangle is used on both sides.
    if (!m_hWndDC.Get() || !m_hBufferDC) return;
    ::BitBlt(m_hWndDC.Get(), rect.left, rect.top, Width(rect), Height(rect), m_hBufferDC.Dc(), rect.left, rect.top,
             SRCCOPY);
}

void CProgressWnd::UpdateProgress() {
    if (!m_bCreated) return;
    const int percent = CurrentPercent();
    const ProgressRedraw redraw = ProgressRedrawFor(m_nShownPercent, percent);
    if (redraw == ProgressRedraw::None) return;
    HDC buffer = m_hBufferDC.Dc();
    // The picture background copy starts at m_rcPicture's corner, so the text area is read at its
    // offset from it. For example, a text left of 80 with a picture left of 50 reads from x 30;
    // the text rectangle must lie inside the picture rectangle.
    if (redraw == ProgressRedraw::TextOnly) {
        if (buffer && m_hPictureBackDC) {
            ::BitBlt(buffer, m_rcText.left, m_rcText.top, Width(m_rcText), Height(m_rcText), m_hPictureBackDC.Dc(),
                     m_rcText.left - m_rcPicture.left, m_rcText.top - m_rcPicture.top, SRCCOPY);
        }
        DrawProgress(percent, false, false);
        CopyToWindow(m_rcText);
    } else {
        if (buffer && m_hPictureBackDC) {
            ::BitBlt(buffer, m_rcPicture.left, m_rcPicture.top, Width(m_rcPicture), Height(m_rcPicture),
                     m_hPictureBackDC.Dc(), 0, 0, SRCCOPY);
        }
        DrawProgress(percent, true, true);
        CopyToWindow(m_rcPicture);
    }
    // Recorded even when the buffer was missing, so the same change is not handled twice.
    m_nShownPercent = percent;
}

LRESULT CProgressWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: PaintFromBuffer(m_hBufferDC); return 0;
        case WM_TIMER:
            // A fade tick rewrites the whole buffer, so the bar is drawn again at the shown
            // percentage, from the loaded picture and without reloading it.
            if (m_fadeTimer.IsTick(wParam) && m_bFading) {
                DrawFadeFrame(true);
                DrawProgress(m_nShownPercent, true, false);
                CopyToWindow(m_rcWnd);
            }
            return 0;
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CProgressWnd::Release() {
    // Does nothing unless Create succeeded. The timer is stopped before the buffers it draws into
    // are dropped, and the window is destroyed last.
    if (!m_bCreated) return;
    m_fadeTimer.Stop();
    m_pPicture.reset();
    m_hBlurDC.Reset();
    m_hPictureBackDC.Reset();
    m_hBufferDC.Reset();
    m_hWndDC.Reset();
    m_hVeilDC = nullptr;
    m_bFading = FALSE;
    m_nShownPercent = 0;
    m_bCreated = FALSE;
    DestroyChild();
}
