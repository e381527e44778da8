// Environment variables of the running process.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The variable's value; nothing when it is not set (an empty value counts as not set).
std::optional<std::wstring> EnvironmentValue(const std::wstring& name);

}  // namespace platform
