// Display names of keyboard keys.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The name the system gives a key for a key message's lParam (scan code in bits 16 to 23, extended-key
// flag in bit 24), at most 49 UTF-16 units; empty when the system has none. GetKeyNameTextW on Windows
// (the user's layout); the US layout's names on POSIX.
std::wstring KeyNameText(int32_t lParam);

}  // namespace platform
