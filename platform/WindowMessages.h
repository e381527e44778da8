// Messages to top-level windows of other programs. An interface so that code which closes another
// program's window can be tested with a recording fake; SystemWindowMessages() is the real one (POSIX has
// no windows: nothing is ever found there).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

inline constexpr uint32_t kWmClose = 0x0010;            // WM_CLOSE
inline constexpr uint32_t kErrorWindowNotFound = 1400;  // ERROR_INVALID_WINDOW_HANDLE

class IWindowMessages {
public:
    virtual ~IWindowMessages() = default;
    // Posts the message to the first top-level window whose class and title both match. false when there
    // is no such window (last error kErrorWindowNotFound) or the post failed.
    virtual bool PostToWindow(const std::wstring& windowClass, const std::wstring& title, uint32_t message,
                              uintptr_t wParam, intptr_t lParam) = 0;
    // The top-level windows of a class (any title), in the system's order, as handle values.
    virtual std::vector<uintptr_t> WindowsOfClass(const std::wstring& windowClass) = 0;
    // Posts to one window by handle value; false when it is gone or the post failed.
    virtual bool PostToHandle(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    // Registers the message name (or finds it registered) and posts it to every top-level window.
    virtual bool BroadcastRegistered(const std::wstring& messageName, uintptr_t wParam, intptr_t lParam) = 0;
};

IWindowMessages& SystemWindowMessages();

}  // namespace platform
