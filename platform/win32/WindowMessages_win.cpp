/*
 * Implements the platform's window-message interface on the Win32 API. It can post to a window
 * found by class and title, list the top-level windows of a class, post to a known handle, or
 * broadcast a registered message. Handles cross the interface as uintptr_t and are cast back to
 * HWND for each call.
 */
#include <windows.h>

#include "platform/WindowMessages.h"

namespace platform {

namespace {

class WinWindowMessages final : public IWindowMessages {
public:
    bool PostToWindow(const std::wstring& windowClass, const std::wstring& title, uint32_t message, uintptr_t wParam,
                      intptr_t lParam) override {
        HWND window = ::FindWindowW(windowClass.c_str(), title.c_str());
        if (!window) {
            ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        return ::PostMessageW(window, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)) != FALSE;
    }

    std::vector<uintptr_t> WindowsOfClass(const std::wstring& windowClass) override {
        std::vector<uintptr_t> windows;
        HWND window = nullptr;
        // Each search resumes after the previous hit, starting from null, until FindWindowExW
        // returns null.
        while ((window = ::FindWindowExW(nullptr, window, windowClass.c_str(), nullptr)) != nullptr) {
            windows.push_back(reinterpret_cast<uintptr_t>(window));
        }
        return windows;
    }

    bool PostToHandle(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        return ::PostMessageW(reinterpret_cast<HWND>(window), message, static_cast<WPARAM>(wParam),
                              static_cast<LPARAM>(lParam)) != FALSE;
    }

    bool BroadcastRegistered(const std::wstring& messageName, uintptr_t wParam, intptr_t lParam) override {
        UINT message = ::RegisterWindowMessageW(messageName.c_str());
        // A zero message number means registration failed, so nothing is posted.
        if (message == 0) return false;
        return ::PostMessageW(HWND_BROADCAST, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)) !=
               FALSE;
    }
};

}  // namespace

IWindowMessages& SystemWindowMessages() {
    // One function-local instance serves every caller.
    static WinWindowMessages windows;
    return windows;
}

}  // namespace platform
