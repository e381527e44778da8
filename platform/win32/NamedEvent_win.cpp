/*
 * Wraps a named auto-reset Windows event whose handle is kept as an integer, where -1 means no
 * handle. Create and Open each close any held handle first, Signal sets the event, and Close
 * releases the handle.
 */
#include <windows.h>

#include "platform/NamedEvent.h"

namespace platform {

namespace {
HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
}  // namespace

bool NamedEvent::Create(const std::wstring& name, bool& alreadyExisted) {
    Close();
    HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, name.c_str());
    DWORD error = ::GetLastError();
    alreadyExisted = event && error == ERROR_ALREADY_EXISTS;
    if (!event) return false;
    // The saved error is put back after the handle is stored, so a caller can still read
    // ERROR_ALREADY_EXISTS from the last error.
    m_handle = reinterpret_cast<intptr_t>(event);
    ::SetLastError(error);
    return true;
}

bool NamedEvent::Open(const std::wstring& name) {
    Close();
    HANDLE event = ::OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, name.c_str());
    if (!event) return false;
    m_handle = reinterpret_cast<intptr_t>(event);
    return true;
}

bool NamedEvent::Signal() {
    if (m_handle == -1) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return ::SetEvent(AsHandle(m_handle)) != FALSE;
}

void NamedEvent::Close() {
    if (m_handle != -1) ::CloseHandle(AsHandle(m_handle));
    m_handle = -1;
}

}  // namespace platform
