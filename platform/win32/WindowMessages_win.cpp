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
};

}  // namespace

IWindowMessages& SystemWindowMessages() {
    static WinWindowMessages windows;
    return windows;
}

}  // namespace platform
