// What the skinned overlays (the recording mask, the key-type menu, the message box, the progress display,
// the drag picture, the main window's exit fade) share to show their frames: the push of a picture as a
// layered window's content, the frame of a plain window made over what lies under it, and the window timer
// that paces their fades.
//
// Two presentation modes: where g_bLayeredChild is set the overlays are layered windows whose frames are
// pushed with UpdateLayeredWindow; otherwise each paints an opaque back buffer in WM_PAINT
// (CSkinnedChildWnd::PaintOverlay).
#pragma once

#include <windows.h>

#include "platform/win32/Win32Owners.h"

// Pushes a picture of width x height as a layered window's content with per-pixel alpha and the constant
// alpha; false (logged with place) when the system refuses. Nothing (false) without a window or a picture.
bool PresentLayered(HWND window, HDC picture, int width, int height, BYTE alpha, const wchar_t* place);
// Shows an overlay's frame (a DIB of the window's size) in the presentation mode in force: pushed as a
// layered window's content at the constant alpha, or painted now from the window's back buffer (frame)
// through WM_PAINT.
void PresentOverlayFrame(HWND window, const CBitmapDC& frame, BYTE alpha, const wchar_t* place);
// A plain window's frame: what lies under the window (under, its whole size; black without one) with the
// premultiplied picture (pictureWidth x pictureHeight, stretched to the frame) blended over it at alpha, made
// opaque. Nothing without a frame.
void ComposeOverUnder(const CBitmapDC& frame, const CBitmapDC& under, HDC picture, int pictureWidth, int pictureHeight,
                      BYTE alpha);

// A window's frame timer: one id and one interval. Start restarts it (a failure is logged under the place
// given at construction); it stops at Stop, when its owner goes, or when the window is destroyed.
class CFrameTimer {
public:
    CFrameTimer(UINT_PTR id, UINT intervalMs, const wchar_t* place)
        : m_id(id), m_intervalMs(intervalMs), m_place(place) {}
    ~CFrameTimer() { Stop(); }
    CFrameTimer(const CFrameTimer&) = delete;
    CFrameTimer& operator=(const CFrameTimer&) = delete;

    bool Start(HWND window);
    void Stop();
    bool Running() const { return m_window != nullptr; }
    // Whether a WM_TIMER's wParam is this timer's tick.
    bool IsTick(WPARAM timerId) const { return timerId == m_id; }

private:
    UINT_PTR m_id;
    UINT m_intervalMs;
    const wchar_t* m_place;
    HWND m_window = nullptr;  // the window it runs on; null while stopped
};
