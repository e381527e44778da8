/*
 * Folder security cannot be set on POSIX; each call reports not supported.
 */
#include "platform/Errors.h"
#include "platform/Security.h"

namespace platform {

bool SetFolderSecurity(const std::wstring&, const std::wstring&) {
    SetLastErrorCode(kErrorNotSupported);
    return false;
}

}  // namespace platform
