/*
 * Registers window classes and routes messages to CWnd objects. The object is linked through the
 * window's user data from WM_NCCREATE to WM_NCDESTROY, and each call runs under CallGuarded.
 */
#include "ui/toolkit/win32/Wnd.h"

#include "core/log/CallGuarded.h"
#include "core/log/Log.h"

bool RegisterWindowClass(WNDCLASSEXW windowClass, const wchar_t* place) {
    windowClass.cbSize = sizeof(windowClass);
    if (!windowClass.hInstance) windowClass.hInstance = ::GetModuleHandleW(nullptr);
    // GetLastError is read only when RegisterClassExW fails, so a stale error never counts as
    // already registered.
    if (::RegisterClassExW(&windowClass) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return true;
    const DWORD error = ::GetLastError();
    if (place) LogMessage(L"RegisterClassEx failed", place, false, error);
    ::SetLastError(error);
    return false;
}

LRESULT CALLBACK CWnd::BaseWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallGuarded(L"CWnd::BaseWindowProc", LRESULT{0}, [&]() -> LRESULT {
        if (message == WM_NCCREATE) {
            auto* self = static_cast<CWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            if (self) self->m_hWnd = window;
        }
        auto* self = reinterpret_cast<CWnd*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        // Messages that arrive before WM_NCCREATE, and windows made without an object, go to
        // DefWindowProc.
        if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            self->m_hWnd = nullptr;
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        return self->WindowProc(message, wParam, lParam);
    });
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}
