/*
 * Applies an SDDL string to a file-system path. The string is parsed into a security descriptor,
 * its owner, DACL and protection flag are read out, and these are set on the path. On failure,
 * false is returned with the last error set.
 */
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "platform/Security.h"
#include "platform/win32/Win32Owners.h"

namespace platform {

bool SetFolderSecurity(const std::wstring& path, const std::wstring& sddl) {
    CLocalMemory<void> descriptor;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, descriptor.Put(),
                                                                nullptr)) {
        return false;
    }
    PSID owner = nullptr;
    PACL dacl = nullptr;
    BOOL ownerDefaulted = FALSE, daclPresent = FALSE, daclDefaulted = FALSE;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!::GetSecurityDescriptorOwner(descriptor.Get(), &owner, &ownerDefaulted) ||
        !::GetSecurityDescriptorDacl(descriptor.Get(), &daclPresent, &dacl, &daclDefaulted) ||
        !::GetSecurityDescriptorControl(descriptor.Get(), &control, &revision)) {
        return false;
    }
    SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION;
    // The owner is written only when the SDDL names one; the group and SACL are never set.
    if (owner) what |= OWNER_SECURITY_INFORMATION;
    what |= (control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION;
    // SetNamedSecurityInfoW returns its error instead of setting it, so the result is copied into
    // the last error.
    DWORD result = ::SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT, what, owner, nullptr,
                                           dacl, nullptr);
    ::SetLastError(result);
    return result == ERROR_SUCCESS;
}

}  // namespace platform
