// Named events (auto-reset, initially not signalled, no security attributes). Move-only owner of the handle.
//
// POSIX has no such objects: there a named event is an advisory lock on a file in the run-time folder
// ($XDG_RUNTIME_DIR or /tmp), which gives the "already exists" answer the single-instance rule needs and
// lets Open find an existing event. Nobody can wait on a POSIX event, so Signal only checks the handle.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class NamedEvent {
public:
    NamedEvent() = default;
    ~NamedEvent();
    NamedEvent(NamedEvent&& other) noexcept;
    NamedEvent& operator=(NamedEvent&& other) noexcept;
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    // Creates the event, or opens it when it exists; alreadyExisted tells which (ERROR_ALREADY_EXISTS).
    bool Create(const std::wstring& name, bool& alreadyExisted);
    // Opens an existing event with the rights to wait on it and to signal it.
    bool Open(const std::wstring& name);
    bool Signal();
    bool IsOpen() const { return m_handle != -1; }
    // The system's handle value, for log lines.
    intptr_t NativeHandle() const { return m_handle; }
    void Close();

private:
    intptr_t m_handle = -1;
};

}  // namespace platform
