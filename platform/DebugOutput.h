// The debugger output channel (OutputDebugStringW on Windows, standard error as UTF-8 on POSIX).
#pragma once

#include <string_view>

namespace platform {

void WriteDebugOutput(std::wstring_view text);

}  // namespace platform
