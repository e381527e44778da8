// The base of the program's own window classes: one window procedure ties each window to its object from
// WM_NCCREATE (the object is the window's creation parameter) to WM_NCDESTROY, and hands every message in
// between to the object's WindowProc. Derived classes answer what they handle and pass the rest on to
// CWnd::WindowProc (DefWindowProc).
#pragma once

#include <windows.h>

// Registers a window class: cbSize is filled in, and hInstance when null (this program's module). A class
// that is already registered counts as registered. A failure is logged under place unless place is null,
// and leaves the system's error as the last error.
bool RegisterWindowClass(WNDCLASSEXW windowClass, const wchar_t* place);

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }

protected:
    // The window procedure to register for such a class; windows of it are created with their object as
    // lpParam of CreateWindowEx.
    static LRESULT CALLBACK BaseWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
};
