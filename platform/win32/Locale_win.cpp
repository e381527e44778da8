/*
 * Returns the user's default user-interface language identifier from the system.
 */
#include <windows.h>

#include "platform/Locale.h"

namespace platform {

uint16_t UserDefaultUiLanguage() { return ::GetUserDefaultUILanguage(); }

}  // namespace platform
