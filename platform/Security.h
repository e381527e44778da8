// Security descriptors of files and folders. Windows only: POSIX has no such thing, and there the calls fail
// with kErrorNotSupported.
#pragma once

#include <string>

namespace platform {

// Gives a folder the owner and the DACL of sddl (a security descriptor in the system's string form, "O:..D:.."),
// protected from what its parent would pass down when the DACL is marked "P"; inheritable entries reach
// the folder's children. false, last error set, when it cannot.
bool SetFolderSecurity(const std::wstring& path, const std::wstring& sddl);

}  // namespace platform
