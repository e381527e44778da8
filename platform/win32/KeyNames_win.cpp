/*
 * Returns the system's display name for the key described by a keyboard message's lParam, or an
 * empty string.
 */
#include <windows.h>

#include "platform/KeyNames.h"

namespace platform {

std::wstring KeyNameText(int32_t lParam) {
    wchar_t name[50] = {};
    int length = ::GetKeyNameTextW(static_cast<LONG>(lParam), name, static_cast<int>(std::size(name)));
    return std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace platform
