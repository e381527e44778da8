/*
 * Reads one environment variable, sizing the buffer by a first query.
 */
#include <windows.h>

#include <vector>

#include "platform/Environment.h"

namespace platform {

std::optional<std::wstring> EnvironmentValue(const std::wstring& name) {
    DWORD needed = ::GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::vector<wchar_t> buffer(needed);
    DWORD length = ::GetEnvironmentVariableW(name.c_str(), buffer.data(), needed);
    // A second result at or above the buffer size means the value grew between the calls.
    if (length == 0 || length >= needed) return std::nullopt;
    return std::wstring(buffer.data(), length);
}

}  // namespace platform
