/*
 * A skinned vertical scroll bar child. Create composes the track over the parent's background and
 * sets up the model (CScrollModel), which owns the line range and the thumb's size and position.
 * BuildThumb tiles the three thumb pictures (normal, hover, pressed) to the thumb's height.
 * DrawBar restores the track and draws the thumb into m_hBufferDC, then copies the changed band to
 * the window; a state change cross-fades over kFadeFrames timer ticks. Mouse presses drag the
 * thumb or page with keyboard-style repeat, and each change of first line is posted to the parent
 * as WM_ACTION_SCROLLCHANGE.
 */
#include "ui/toolkit/win32/ScrollWnd.h"

#include <windowsx.h>

#include <algorithm>

#include "core/log/Log.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/ControlMessages.h"
#include "ui/toolkit/win32/OffscreenDraw.h"

namespace {

constexpr wchar_t kScrollBarClass[] = L"Tapforge Scroll Bar";
// Indexed by thumb state 0 to 2; DrawThumbPicture clamps the state into that range.
const wchar_t* const kThumbPictures[3] = {L"SCROLL_NORMAL", L"SCROLL_HOVER", L"SCROLL_CLICK"};
// A cross-fade shows the new picture at 255/4 = 63 in DrawThumbPicture, then at 127 and 191 on
// timer steps 2 and 3, and fully on step 4.
constexpr int kFadeFrames = 4;

// The source is read from its origin at the same size. perPixel uses the source's premultiplied
// alpha; otherwise only the constant alpha applies.
void Blend(HDC target, int x, int y, int width, int height, HDC source, BYTE alpha, bool perPixel) {
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, static_cast<BYTE>(perPixel ? AC_SRC_ALPHA : 0)};
    ::AlphaBlend(target, x, y, width, height, source, 0, 0, width, height, blend);
}

// A screen-compatible picture of part of a DC.
CBitmapDC CopyArea(HDC source, int x, int y, int width, int height) {
    // Comes back empty when the memory DC cannot be made; every caller checks it before use.
    CBitmapDC copy;
    if (CreateMemoryDC(width, height, copy, FALSE)) ::BitBlt(copy.Dc(), 0, 0, width, height, source, x, y, SRCCOPY);
    return copy;
}

}  // namespace

CScrollWnd::~CScrollWnd() { Release(); }

RECT CScrollWnd::ThumbRect() const {
    return RECT{m_nThumbX, m_Model.ThumbY(), m_nThumbX + m_Model.ThumbWidth(),
                m_Model.ThumbY() + m_Model.ThumbHeight()};
}

BOOL CScrollWnd::Create(HWND parent, HDC backDC, int kind, int x, int y) {
    constexpr const wchar_t* kPlace = L"CScrollWnd::Create";
    const ScrollBarKind* look = ScrollBarKindOf(kind);
    // An unknown kind, or a bar already created, fails without creating anything.
    if (!look || m_bCreated) return FALSE;
    if (!CreateControlWindow(kScrollBarClass, parent, WS_CLIPSIBLINGS, x, y, ScaleLayout(kScrollBarDesignWidth),
                             ScaleLayout(look->length), kPlace)) {
        return FALSE;
    }
    CreateMemoryDC(m_nWidth, m_nHeight, m_hBufferDC, FALSE);
    CreateMemoryDC(m_nWidth, m_nHeight, m_hTrackDC, FALSE);
    if (m_hTrackDC) {
        // The track starts as the parent's background at the bar's position, so the skin's
        // transparent parts show what is behind the bar. The track picture is then scaled for DPI
        // and centred; for example, a bar 12 wide with a track 8 wide draws it at x 2.
        if (backDC) ::BitBlt(m_hTrackDC.Dc(), 0, 0, m_nWidth, m_nHeight, backDC, x, y, SRCCOPY);
        if (std::unique_ptr<Gdiplus::Bitmap> track = LoadControlSkin(look->track)) {
            const int width = ScaledExtent(static_cast<int>(track->GetWidth()), g_fDpiRateX);
            const int height = ScaledExtent(static_cast<int>(track->GetHeight()), g_fDpiRateX);
            Gdiplus::Graphics graphics(m_hTrackDC.Dc());
            graphics.DrawImage(track.get(), (m_nWidth - width) / 2, (m_nHeight - height) / 2, width, height);
        }
        if (m_hBufferDC) ::BitBlt(m_hBufferDC.Dc(), 0, 0, m_nWidth, m_nHeight, m_hTrackDC.Dc(), 0, 0, SRCCOPY);
    }
    // The thumb width is 0 until BuildThumb has loaded the pictures and set the real width.
    m_Model = CScrollModel();
    m_Model.SetGeometry(m_nHeight, 0);
    BuildThumb(true, 0);
    DrawBar(-1);
    // One hit area covers the whole bar, so a hit index of 0 means the cursor is over the bar.
    const HitAreaF bar{0, 0, static_cast<float>(m_nWidth), static_cast<float>(m_nHeight)};
    m_MouseCtrl.m_hWnd = m_hWnd;
    m_MouseCtrl.m_nWidth = m_nWidth;
    m_MouseCtrl.m_nHeight = m_nHeight;
    m_MouseCtrl.SetAreas(&bar, 1);
    m_bCreated = TRUE;
    return TRUE;
}

void CScrollWnd::BuildThumb(bool loadPictures, int requestedLine) {
    // Only pictures not yet held are loaded. The normal picture's width, scaled for DPI, sets the
    // thumb width in the model.
    if (loadPictures) {
        for (int i = 0; i < 3; ++i) {
            if (!m_pThumbImage[i]) m_pThumbImage[i] = LoadControlSkin(kThumbPictures[i]);
        }
        const int pictureWidth = m_pThumbImage[0] ? static_cast<int>(m_pThumbImage[0]->GetWidth()) : 0;
        m_Model.SetGeometry(m_nHeight, ScaledExtent(pictureWidth, g_fDpiRateX));
    }
    // The old thumb pictures are always dropped; when the model has no thumb they stay empty.
    for (CBitmapDC& thumb : m_hThumbDC) thumb.Reset();
    m_Model.RebuildThumb(requestedLine);
    if (!m_Model.HasThumb()) return;
    const int width = m_Model.ThumbWidth();
    const int height = m_Model.ThumbHeight();
    // Centred across the bar; for example, a bar 20 wide with a thumb 10 wide puts the thumb at x
    // 5.
    m_nThumbX = (m_nWidth - width) / 2;
    for (int i = 0; i < 3; ++i) {
        // A fresh DIB section is transparent black; the copies keep their per-pixel alpha.
        if (!CreateMemoryDC(width, height, m_hThumbDC[i], TRUE) || !m_pThumbImage[i]) continue;
        const int pictureHeight = static_cast<int>(m_pThumbImage[i]->GetHeight());
        CBitmapDC tile = PictureToAlphaDC(m_pThumbImage[i].get(), width, pictureHeight);
        if (!tile) continue;
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        // The picture is scaled to the thumb's width at its own height, then stacked down the
        // thumb at the offsets ThumbTiles gives.
        for (const ThumbTile& row : ThumbTiles(pictureHeight, height)) {
            ::AlphaBlend(m_hThumbDC[i].Dc(), 0, row.y, width, row.height, tile.Dc(), 0, 0, width, pictureHeight, blend);
        }
    }
}

void CScrollWnd::DrawThumbPicture(int thumbX, int thumbY) {
    const int width = m_Model.ThumbWidth();
    const int height = m_Model.ThumbHeight();
    HDC buffer = m_hBufferDC.Dc();
    const int state = std::clamp(m_nThumbState, 0, 2);
    const bool visible = ::IsWindowVisible(m_hWnd) != FALSE;
    // A hidden bar, or an unchanged state with no fade running, draws the state's picture directly
    // and records the result as what is shown.
    if (!visible || (!m_bFading && state == m_nShownState)) {
        if (m_hThumbDC[state]) Blend(buffer, thumbX, thumbY, width, height, m_hThumbDC[state].Dc(), 255, true);
        m_hThumbNowDC = CopyArea(buffer, thumbX, thumbY, width, height);
        m_nShownState = state;
        return;
    }
    // During a fade with no new change, the current fade frame is put back, for example after
    // DrawBar restored the track under a moved thumb.
    if (m_bFading && state == m_nShownState) {
        if (m_hThumbNowDC) ::BitBlt(buffer, thumbX, thumbY, width, height, m_hThumbNowDC.Dc(), 0, 0, SRCCOPY);
        return;
    }
    // The state changed: cross-fade from the thumb as now shown to the new picture.
    if (m_bFading && m_hThumbNowDC) {
        m_hFadeOldDC = std::move(m_hThumbNowDC);
    } else {
        // DrawBar has just restored the track here, so the old frame is the track with the old
        // state's picture over it.
        m_hFadeOldDC = CopyArea(buffer, thumbX, thumbY, width, height);
        if (m_hFadeOldDC && m_hThumbDC[m_nShownState]) {
            Blend(m_hFadeOldDC.Dc(), 0, 0, width, height, m_hThumbDC[m_nShownState].Dc(), 255, true);
        }
    }
    // Both ends are opaque copies of track plus picture, so constant-alpha blending between them
    // needs no per-pixel alpha.
    m_hFadeNewDC = CopyArea(buffer, thumbX, thumbY, width, height);
    if (m_hFadeNewDC && m_hThumbDC[state]) {
        Blend(m_hFadeNewDC.Dc(), 0, 0, width, height, m_hThumbDC[state].Dc(), 255, true);
    }
    if (m_hFadeOldDC) ::BitBlt(buffer, thumbX, thumbY, width, height, m_hFadeOldDC.Dc(), 0, 0, SRCCOPY);
    if (m_hFadeNewDC) Blend(buffer, thumbX, thumbY, width, height, m_hFadeNewDC.Dc(), 255 / kFadeFrames, false);
    m_hThumbNowDC = CopyArea(buffer, thumbX, thumbY, width, height);
    // Frame 1 has just been drawn; the timer continues from step 2, every 30 ms.
    m_nFadeStep = 2;
    m_bFading = TRUE;
    ::SetTimer(m_hWnd, kScrollFadeTimer, 30, nullptr);
    m_nShownState = state;
}

void CScrollWnd::DrawBar(int previousY) {
    if (!m_hBufferDC) return;
    const int width = m_Model.ThumbWidth();
    const int height = m_Model.ThumbHeight();
    const int y = m_Model.ThumbY();
    if (m_Model.HasThumb()) {
        // A negative previousY asks for the whole track; otherwise only the thumb-sized band at
        // the old position is restored, since the thumb's size has not changed.
        if (previousY < 0 || !m_hTrackDC) {
            if (m_hTrackDC) ::BitBlt(m_hBufferDC.Dc(), 0, 0, m_nWidth, m_nHeight, m_hTrackDC.Dc(), 0, 0, SRCCOPY);
        } else {
            ::BitBlt(m_hBufferDC.Dc(), m_nThumbX, previousY, width, height, m_hTrackDC.Dc(), m_nThumbX, previousY,
                     SRCCOPY);
        }
        DrawThumbPicture(m_nThumbX, y);
    } else if (m_hTrackDC) {
        ::BitBlt(m_hBufferDC.Dc(), 0, 0, m_nWidth, m_nHeight, m_hTrackDC.Dc(), 0, 0, SRCCOPY);
    }
    if (m_hWndDC.Get()) {
        if (previousY < 0) {
            ::BitBlt(m_hWndDC.Get(), 0, 0, m_nWidth, m_nHeight, m_hBufferDC.Dc(), 0, 0, SRCCOPY);
        } else {
            // Only the band covering both thumb positions reaches the window. For example,
            // previousY 40, y 55 and height 20 copy rows 40 to 74.
            const int top = std::min(previousY, y);
            const int bottom = std::max(previousY, y) + height;
            ::BitBlt(m_hWndDC.Get(), 0, top, m_nWidth, bottom - top, m_hBufferDC.Dc(), 0, top, SRCCOPY);
        }
    }
    const bool visible = ::IsWindowVisible(m_hWnd) != FALSE;
    // The bar is visible exactly while the model has a thumb.
    if (m_Model.HasThumb() && !visible) {
        ::ShowWindow(m_hWnd, SW_SHOW);
    } else if (!m_Model.HasThumb() && visible) {
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

void CScrollWnd::OnFadeTimer() {
    const int width = m_Model.ThumbWidth();
    const int height = m_Model.ThumbHeight();
    const int y = m_Model.ThumbY();
    HDC buffer = m_hBufferDC.Dc();
    if (!buffer) return;
    // The last step draws the new picture fully and keeps it as the shown thumb; the fade copies
    // are then released.
    if (m_nFadeStep >= kFadeFrames) {
        ::KillTimer(m_hWnd, kScrollFadeTimer);
        m_bFading = FALSE;
        if (m_hFadeNewDC) ::BitBlt(buffer, m_nThumbX, y, width, height, m_hFadeNewDC.Dc(), 0, 0, SRCCOPY);
        m_hThumbNowDC = std::move(m_hFadeNewDC);
        m_hFadeOldDC.Reset();
        m_hFadeNewDC.Reset();
    } else {
        if (m_hFadeOldDC) ::BitBlt(buffer, m_nThumbX, y, width, height, m_hFadeOldDC.Dc(), 0, 0, SRCCOPY);
        if (m_hFadeNewDC) {
            // Each step starts from the old frame and blends the new one at step x 255 / 4, so the
            // frames do not build up.
            Blend(buffer, m_nThumbX, y, width, height, m_hFadeNewDC.Dc(),
                  static_cast<BYTE>(m_nFadeStep * 255 / kFadeFrames), false);
        }
        m_hThumbNowDC = CopyArea(buffer, m_nThumbX, y, width, height);
        ++m_nFadeStep;
    }
    // Only the thumb area changes, so only it is copied to the window.
    if (m_hWndDC.Get()) ::BitBlt(m_hWndDC.Get(), m_nThumbX, y, width, height, buffer, m_nThumbX, y, SRCCOPY);
}

void CScrollWnd::SetRange(int visibleLines, int totalLines, int firstLine) {
    if (!m_bCreated) return;
    // The model reports no change when nothing moved or resized, and then nothing is redrawn.
    if (!m_Model.SetRange(visibleLines, totalLines, firstLine)) return;
    BuildThumb(false, firstLine);
    DrawBar(-1);
}

void CScrollWnd::SetPosition(int firstLine) {
    if (!m_bCreated) return;
    const int oldY = m_Model.ThumbY();
    if (!m_Model.SetPosition(firstLine)) return;
    // The thumb moved under a still cursor, so the hover state is worked out again unless a press
    // owns the state.
    if (m_nPressPart == kPressNone) {
        POINT point{};
        const bool over = MouseOverBar(&point);
        m_nThumbState = m_Model.HoverStateAt(over, point.y);
    }
    DrawBar(oldY);
}

bool CScrollWnd::MouseOverBar(POINT* client) const {
    POINT point{};
    ::GetCursorPos(&point);
    ::ScreenToClient(m_hWnd, &point);
    if (client) *client = point;
    // True only when the window under the cursor is this bar (nothing covers it) and the point
    // lies inside its client area.
    return ::WindowFromPoint([&] {
               POINT screen = point;
               ::ClientToScreen(m_hWnd, &screen);
               return screen;
           }()) == m_hWnd &&
           point.x >= 0 && point.y >= 0 && point.x < m_nWidth && point.y < m_nHeight;
}

void CScrollWnd::SetThumbState(int state) {
    if (state == m_nThumbState) return;
    m_nThumbState = state;
    // Passing the current y as the previous position restores and copies only the thumb band.
    DrawBar(m_Model.ThumbY());
}

void CScrollWnd::PostScrollChange() {
    ::PostMessageW(::GetParent(m_hWnd), WM_ACTION_SCROLLCHANGE, reinterpret_cast<WPARAM>(m_hWnd), m_Model.FirstLine());
}

void CScrollWnd::PageOnce() {
    POINT point{};
    const bool over = MouseOverBar(&point);
    const int oldY = m_Model.ThumbY();
    const int oldLine = m_Model.FirstLine();
    // The model pages towards the cursor for the pressed part. The thumb is redrawn only if it
    // moved, and the parent is told only if the first line changed.
    m_Model.PageOnce(static_cast<ScrollPressPart>(m_nPressPart), over, point.y);
    if (m_nPressPart == kPressNone) m_nThumbState = m_Model.HoverStateAt(over, point.y);
    if (m_Model.ThumbY() != oldY) DrawBar(oldY);
    if (m_Model.FirstLine() != oldLine) PostScrollChange();
}

void CScrollWnd::StopRepeat() {
    if (m_nRepeatTimer) ::KillTimer(m_hWnd, m_nRepeatTimer);
    m_nRepeatTimer = 0;
}

void CScrollWnd::OnMouseMove(int x, int y) {
    m_MouseCtrl.RequestLeaveTracking();
    const int hover = m_MouseCtrl.HitTest(x, y);
    // While dragging, the thumb follows y and keeps the pressed state; the hover index is still
    // tracked for the button-up.
    if (m_nPressPart == kPressThumb) {
        m_MouseCtrl.m_nHoverIndex = hover;
        const int oldY = m_Model.ThumbY();
        const bool lineChanged = m_Model.DragTo(y);
        if (m_Model.ThumbY() != oldY) DrawBar(oldY);
        if (lineChanged) PostScrollChange();
    } else if (hover != m_MouseCtrl.m_nHoverIndex) {
        m_MouseCtrl.m_nHoverIndex = hover;
        // Otherwise the state changes only when the cursor enters or leaves the bar.
        if (m_nPressPart == kPressNone) SetThumbState(m_Model.HoverStateAt(hover == 0, y));
    }
}

void CScrollWnd::OnLButtonDown(LPARAM lParam, int y) {
    if (m_MouseCtrl.OnButtonDown(lParam) != 0 || !m_Model.HasThumb()) return;
    const ScrollPressPart part = m_Model.PartAt(y);
    // A press on the thumb starts a drag with the mouse captured, without any timer.
    if (part == kPressThumb) {
        m_nPressPart = kPressThumb;
        m_Model.BeginDrag(y);
        m_nThumbState = kThumbPressed;
        DrawBar(m_Model.ThumbY());
        ::SetCapture(m_hWnd);
        return;
    }
    int delay = 0;
    DWORD speed = 0;
    // A paging press repeats like a held key. A keyboard delay that cannot be read counts as 0,
    // and the speed is clamped to its 0 to 31 range before RepeatTimingFromKeyboard turns both
    // into milliseconds.
    if (!::SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay, 0)) delay = 0;
    const bool speedRead = ::SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0) != FALSE;
    const RepeatTiming timing = RepeatTimingFromKeyboard(
        delay, speedRead ? std::optional<int>(static_cast<int>(std::min<DWORD>(speed, 31))) : std::nullopt);
    m_nRepeatDelay = timing.delayMs;
    m_nRepeatInterval = timing.intervalMs;
    m_nPressPart = part;
    m_nRepeatTimer = kScrollDelayTimer;
    ::SetTimer(m_hWnd, kScrollDelayTimer, static_cast<UINT>(m_nRepeatDelay), nullptr);
    ::SetCapture(m_hWnd);
    // The first page happens at once; the delay timer then hands over to the repeat timer.
    PageOnce();
}

void CScrollWnd::OnTimer(WPARAM wParam) {
    // GetAsyncKeyState reads the physical button, so with swapped buttons the primary button is
    // VK_RBUTTON.
    const bool held = (::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0;
    const bool paging = m_nPressPart == kPressAbove || m_nPressPart == kPressBelow;
    if (wParam == kScrollFadeTimer) {
        OnFadeTimer();
    } else if (wParam == kScrollDelayTimer) {
        ::KillTimer(m_hWnd, kScrollDelayTimer);
        m_nRepeatTimer = 0;
        if (paging && held) {
            PageOnce();
            m_nRepeatTimer = kScrollRepeatTimer;
            ::SetTimer(m_hWnd, kScrollRepeatTimer, static_cast<UINT>(m_nRepeatInterval), nullptr);
        }
    } else if (wParam == kScrollRepeatTimer) {
        if (paging && held) {
            PageOnce();
        } else {
            // A release that never reached this window, such as one lost with the capture, ends
            // the repeat here.
            StopRepeat();
        }
    }
}

LRESULT CScrollWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Meaningful only for the mouse messages that use them.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
        case WM_PAINT: PaintFromBuffer(m_hBufferDC); return 0;
        case WM_MOUSEMOVE: OnMouseMove(x, y); return 0;
        case WM_LBUTTONDOWN: OnLButtonDown(lParam, y); return 0;
        case WM_LBUTTONUP:
            m_MouseCtrl.m_nPressIndex = -1;
            // Ending a drag sets the state from where the button was released. Ending a paging
            // press stops the repeat.
            if (m_nPressPart == kPressThumb) {
                m_nPressPart = kPressNone;
                const bool over = m_MouseCtrl.HitTest(x, y) == 0;
                SetThumbState(m_Model.HoverStateAt(over, y));
                ::ReleaseCapture();
            } else if (m_nPressPart != kPressNone) {
                m_nPressPart = kPressNone;
                StopRepeat();
                ::ReleaseCapture();
            }
            return 0;
        case WM_MOUSELEAVE: {
            const bool wasOver = m_MouseCtrl.m_nHoverIndex == 0;
            m_MouseCtrl.OnMouseLeave();
            // Returns to normal only if no press is running and the cursor was over the bar.
            if (m_nPressPart == kPressNone && wasOver) SetThumbState(kThumbNormal);
            return 0;
        }
        case WM_TIMER: OnTimer(wParam); return 0;
        case WM_CAPTURECHANGED:
            // Losing the capture (another window took it) ends the press as a button-up would.
            if (reinterpret_cast<HWND>(lParam) != m_hWnd && m_nPressPart != kPressNone) {
                const bool dragging = m_nPressPart == kPressThumb;
                m_nPressPart = kPressNone;
                StopRepeat();
                if (dragging) SetThumbState(kThumbNormal);
            }
            return 0;
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CScrollWnd::Release() {
    // Does nothing unless Create succeeded. The timers are killed before the pictures they draw
    // from are released, and the window is destroyed last.
    if (!m_bCreated) return;
    if (m_hWnd) {
        ::KillTimer(m_hWnd, kScrollDelayTimer);
        ::KillTimer(m_hWnd, kScrollRepeatTimer);
        ::KillTimer(m_hWnd, kScrollFadeTimer);
    }
    m_nRepeatTimer = 0;
    m_bFading = FALSE;
    m_nPressPart = kPressNone;
    m_nThumbState = m_nShownState = kThumbNormal;
    for (int i = 0; i < 3; ++i) {
        m_hThumbDC[i].Reset();
        m_pThumbImage[i].reset();
    }
    m_hFadeOldDC.Reset();
    m_hFadeNewDC.Reset();
    m_hThumbNowDC.Reset();
    m_hTrackDC.Reset();
    m_hBufferDC.Reset();
    m_hWndDC.Reset();
    m_MouseCtrl.SetAreas(nullptr, 0);
    m_MouseCtrl.OnMouseLeave();
    m_MouseCtrl.m_nPressIndex = -1;
    m_bCreated = FALSE;
    DestroyChild();
}
