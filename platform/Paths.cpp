/*
 * Splits a path at its last slash or backslash; "C:\a\b.txt" gives "C:\a".
 */
#include "platform/Folders.h"

namespace platform {

std::wstring FolderOfPath(const std::wstring& path) {
    size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

}  // namespace platform
