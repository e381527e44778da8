// A helper window that shows a picture in place of a window while that window is animated: the
// animations draw each frame into its picture and redraw it. A child window of the system class "STATIC"
// (subclassed for its painting) titled "AnimatedWnd", control id 0x12345, created hidden.
#pragma once

#include <windows.h>

#include "ui/toolkit/win32/OffscreenDraw.h"

class CAnimatedWnd {
public:
    static constexpr UINT kControlId = 0x12345;  // 74565

    CAnimatedWnd() = default;
    ~CAnimatedWnd();
    CAnimatedWnd(const CAnimatedWnd&) = delete;
    CAnimatedWnd& operator=(const CAnimatedWnd&) = delete;

    // Creates the window at the rectangle (in the parent's client coordinates). Its picture is a copy of
    // that rectangle of sourceDC (copied with per-pixel alpha), or an empty picture of that size when
    // sourceDC is null. FALSE, logged, when the window or the picture cannot be made.
    BOOL Create(HWND parent, const RECT& rect, HDC sourceDC);
    // Creates the window at the rectangle showing picture, a DC its caller keeps (at least the rectangle's
    // size) while the window lives: no picture is made, and what is drawn there shows at the next redraw.
    // For animations played again and again, whose caller keeps its pictures from one to the next.
    BOOL CreateOver(HWND parent, const RECT& rect, HDC picture);
    void Destroy();

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The picture frames are drawn into (32 bits a pixel with alpha, as WM_PAINT blends it).
    HDC GetPictureDC() const { return m_hPicture ? m_hPicture : m_memDC.GetSafeHdc(); }
    // Repaints the window now from its picture.
    void Redraw(BOOL erase = FALSE);

    // Set by a drawer whose frames give every pixel alpha 255: WM_PAINT then copies the picture instead of
    // blending it, the same pixels at a fraction of the cost (under Wine a blend onto a window reads the
    // window back first).
    BOOL m_bOpaque = FALSE;
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CMemoryDC m_memDC;

private:
    static LRESULT CALLBACK SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR data);
    BOOL CreateWindowAt(HWND parent, const RECT& rect);
    void OnPaint();

    HWND m_hWnd = nullptr;
    HDC m_hPicture = nullptr;  // the caller's picture (CreateOver), else m_memDC
};
