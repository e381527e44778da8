/*
 * Implements how overlay frames reach the screen and how their timer runs. PresentLayered pushes a
 * picture through UpdateLayeredWindow. PresentOverlayFrame chooses that or an immediate repaint
 * according to g_bLayeredChild. ComposeOverUnder builds the opaque frame used on the repaint path.
 * CFrameTimer remembers the window its timer runs on so that Stop knows what to kill.
 */
#include "ui/toolkit/win32/OverlayFrame.h"

#include "core/log/Log.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/TransparentButton.h"  // g_bLayeredChild
#include "ui/toolkit/win32/WindowPictures.h"

bool PresentLayered(HWND window, HDC picture, int width, int height, BYTE alpha, const wchar_t* place) {
    if (!window || !picture) return false;
    SIZE size{width, height};
    // With source (0, 0) the whole picture from its top-left becomes the content, and the null
    // position leaves the window where it is.
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    if (!::UpdateLayeredWindow(window, nullptr, nullptr, &size, picture, &source, 0, &blend, ULW_ALPHA)) {
        LogMessage(L"UpdateLayeredWindow failed", place, false, ::GetLastError());
        return false;
    }
    return true;
}

void PresentOverlayFrame(HWND window, const CBitmapDC& frame, BYTE alpha, const wchar_t* place) {
    if (!window || !frame) return;
    // Otherwise the window is invalidated and UpdateWindow sends WM_PAINT at once, so the frame is
    // on screen before this returns.
    if (g_bLayeredChild) {
        PresentLayered(window, frame.Dc(), frame.Width(), frame.Height(), alpha, place);
        return;
    }
    ::InvalidateRect(window, nullptr, FALSE);
    ::UpdateWindow(window);
}

void ComposeOverUnder(const CBitmapDC& frame, const CBitmapDC& under, HDC picture, int pictureWidth, int pictureHeight,
                      BYTE alpha) {
    if (!frame) return;
    const int width = frame.Width();
    const int height = frame.Height();
    if (under) {
        ::BitBlt(frame.Dc(), 0, 0, width, height, under.Dc(), 0, 0, SRCCOPY);
    } else {
        ::PatBlt(frame.Dc(), 0, 0, width, height, BLACKNESS);
    }
    BlendPicture(frame.Dc(), 0, 0, width, height, picture, 0, 0, pictureWidth, pictureHeight, alpha);
    // The frame's alpha bytes are then set to 255, whatever the copy and the blend left in them.
    MakeDibOpaque(frame);
}

bool CFrameTimer::Start(HWND window) {
    // Stopping first means a restart also kills a timer still set on an earlier window.
    Stop();
    if (!window) return false;
    if (!::SetTimer(window, m_id, m_intervalMs, nullptr)) {
        LogMessage(L"SetTimer failed", m_place, false, ::GetLastError());
        return false;
    }
    m_window = window;
    return true;
}

void CFrameTimer::Stop() {
    HWND window = m_window;
    // The window is cleared before the kill, so Running is false afterwards whether or not
    // KillTimer is reached.
    m_window = nullptr;
    // A window destroyed meanwhile took its timers with it.
    if (window && ::IsWindow(window)) ::KillTimer(window, m_id);
}
