// Identifiers of the running process and thread, and of the active console session.
#pragma once

#include <cstdint>

namespace platform {

uint32_t CurrentProcessId();
uint32_t CurrentThreadId();
// The session attached to the physical console (WTSGetActiveConsoleSessionId); 0 on POSIX.
uint32_t ActiveConsoleSessionId();

}  // namespace platform
