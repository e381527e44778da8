/*
 * Reports one fixed user interface language, whatever the user's settings.
 */
#include "platform/Locale.h"

namespace platform {

uint16_t UserDefaultUiLanguage() { return 0x409; }

}  // namespace platform
