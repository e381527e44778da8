// The handle ownership of a named event, the same on every platform.
#include "platform/NamedEvent.h"

namespace platform {

NamedEvent::~NamedEvent() { Close(); }

NamedEvent::NamedEvent(NamedEvent&& other) noexcept : m_handle(other.m_handle) { other.m_handle = -1; }

NamedEvent& NamedEvent::operator=(NamedEvent&& other) noexcept {
    if (this != &other) {
        Close();
        m_handle = other.m_handle;
        other.m_handle = -1;
    }
    return *this;
}

}  // namespace platform
