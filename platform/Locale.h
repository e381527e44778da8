// The user's interface language.
#pragma once

#include <cstdint>

namespace platform {

// The user's default user-interface language id (GetUserDefaultUILanguage); POSIX has no such setting and
// answers 0x409, English (United States).
uint16_t UserDefaultUiLanguage();

}  // namespace platform
