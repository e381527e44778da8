/*
 * Shows a prepared picture in a child STATIC window. The picture is either the object's own memory
 * DC, copied from a source DC or left blank, or a DC the caller keeps. Create and CreateOver
 * destroy any earlier window and then call CreateWindowAt, which places the window and subclasses
 * it with this object as the data. SubclassProc then routes painting to OnPaint, and Redraw forces
 * an immediate repaint after the picture changes.
 */
#include "ui/toolkit/win32/AnimatedWnd.h"

#include <commctrl.h>

#include "core/log/CallGuarded.h"
#include "core/log/Log.h"

namespace {

constexpr UINT_PTR kSubclassId = 0x12345;

}  // namespace

// Destroying the window here keeps SubclassProc from using this object after it is gone.
CAnimatedWnd::~CAnimatedWnd() { Destroy(); }

BOOL CAnimatedWnd::Create(HWND parent, const RECT& rect, HDC sourceDC) {
    Destroy();
    if (sourceDC) {
        m_memDC.CopyFrom(sourceDC, rect);
    } else {
        m_memDC.CreateBlank(rect.right - rect.left, rect.bottom - rect.top);
    }
    if (!m_memDC.m_bValid) LogMessage(L"picture not made", L"CAnimatedWnd::Create", false);
    // The window is still created when the picture failed, and it stays after the FALSE result.
    return CreateWindowAt(parent, rect) && m_memDC.m_bValid;
}

BOOL CAnimatedWnd::CreateOver(HWND parent, const RECT& rect, HDC picture) {
    Destroy();
    // The own memory DC is released, so only the caller's picture counts as valid.
    m_memDC.Release();
    m_hPicture = picture;
    if (!picture) LogMessage(L"picture not made", L"CAnimatedWnd::Create", false);
    return CreateWindowAt(parent, rect) && picture;
}

BOOL CAnimatedWnd::CreateWindowAt(HWND parent, const RECT& rect) {
    constexpr const wchar_t* kPlace = L"CAnimatedWnd::Create";
    m_nX = rect.left;
    m_nY = rect.top;
    m_nWidth = rect.right - rect.left;
    m_nHeight = rect.bottom - rect.top;
    m_hWnd = ::CreateWindowExW(0, L"STATIC", L"AnimatedWnd", WS_CHILD, m_nX, m_nY, m_nWidth, m_nHeight, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kControlId)), ::GetModuleHandleW(nullptr),
                               nullptr);
    if (!m_hWnd) {
        LogMessage(L"CreateWindowEx failed", kPlace, false);
        return FALSE;
    }
    if (!::SetWindowSubclass(m_hWnd, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
        LogMessage(L"SetWindowSubclass failed", kPlace, false);
        // Destroy also forgets the caller's picture, so a failed CreateOver leaves nothing to
        // draw.
        Destroy();
        return FALSE;
    }
    return TRUE;
}

void CAnimatedWnd::Destroy() {
    m_hPicture = nullptr;  // the caller's, not to be drawn into once the window is gone
    if (m_hWnd) {
        ::RemoveWindowSubclass(m_hWnd, SubclassProc, kSubclassId);
        ::DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
}

void CAnimatedWnd::Redraw(BOOL erase) {
    if (!m_hWnd) return;
    ::InvalidateRect(m_hWnd, nullptr, erase);
    ::UpdateWindow(m_hWnd);
}

void CAnimatedWnd::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    HDC picture = GetPictureDC();
    const bool valid = m_hPicture || m_memDC.m_bValid;
    // Only what needs painting: an animation frame usually changes a part of the window.
    RECT part{0, 0, m_nWidth, m_nHeight};
    ::IntersectRect(&part, &part, &paint.rcPaint);
    const int x = part.left, y = part.top, w = part.right - part.left, h = part.bottom - part.top;
    // Opaque pictures are copied. Otherwise AlphaBlend with AC_SRC_ALPHA blends per pixel and
    // expects premultiplied alpha.
    if (dc && valid && w > 0 && h > 0 && m_bOpaque) {
        ::BitBlt(dc, x, y, w, h, picture, x, y, SRCCOPY);
    } else if (dc && valid && w > 0 && h > 0) {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::AlphaBlend(dc, x, y, w, h, picture, x, y, w, h, blend);
    }
    ::EndPaint(m_hWnd, &paint);
}

LRESULT CALLBACK CAnimatedWnd::SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR data) {
    return CallGuarded(L"CAnimatedWnd::SubclassProc", LRESULT{0}, [&]() -> LRESULT {
        auto* self = reinterpret_cast<CAnimatedWnd*>(data);
        switch (message) {
            case WM_PAINT: self->OnPaint(); return 0;
            // Reporting the background as erased avoids a fill before the picture is drawn.
            case WM_ERASEBKGND: return 1;  // the picture covers the whole window
            case WM_NCDESTROY:
                ::RemoveWindowSubclass(hWnd, SubclassProc, kSubclassId);
                // Clearing the handle keeps a later Destroy from acting on a window that is
                // already gone.
                self->m_hWnd = nullptr;
                break;
            default: break;
        }
        return ::DefSubclassProc(hWnd, message, wParam, lParam);
    });
}
