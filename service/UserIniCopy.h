// The service's one job: bring the machine-wide INI folder up to date from the folder of the user who
// last worked with the program, as named in UserIniPath.ini. The profile store ("profile*.*") and the
// website store ("favicon*.*") are each copied whole when the user's copy is newer.
//
// The service runs as LocalSystem while any user can write UserIniPath.ini into the machine-wide folder, so
// a request is bound to its writer: the folder it names is accepted only when it is the Tapforge INI folder
// of the account that owns the pointer file, and only files that account (or the system and the
// administrators) owns are read from it, each a regular file with one name reached by its own path. The
// pointer file is size-checked, read and deleted before it is parsed, so no request can be met twice, and
// nothing in it can stop the service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The accounts of this machine's real users.
class IUserIniFolders {
public:
    virtual ~IUserIniFolders() = default;
    // The places the INI folder of the account with this SID can be (below its local application data);
    // empty when the account is no real user of this machine.
    virtual std::vector<std::wstring> IniFoldersOfAccount(const std::wstring& sid) = 0;
};

// The copy event's security: the system and the administrators have every right, everyone else may only
// wait on it and signal it (SYNCHRONIZE | EVENT_MODIFY_STATE), never change it or its security.
inline constexpr wchar_t kCopyIniEventSecurity[] = L"D:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x00100002;;;WD)";

// UserIniPath.ini names one folder in a line: a larger file is no request of the program's.
inline constexpr uint64_t kMaxUserIniPathBytes = 64 * 1024;

// The owners whose files in a requester's INI folder may be mirrored: the requester itself, the system
// and the administrators (an elevated installation writes the first profiles).
bool IsTrustedSourceOwner(const std::wstring& ownerSid, const std::wstring& requesterSid);

// The folder named in UserIniPath.ini when it may be mirrored: it equals one of the known folders
// (without regard to case or a trailing separator) and neither it nor a folder above it up to the user's
// application data is a link or junction. Empty, with the reason logged, otherwise.
std::wstring AcceptUserIniFolder(const std::wstring& named, const std::vector<std::wstring>& knownFolders);

// Runs one copy into globalDir. Two callers (the service thread and the control handler) never interleave:
// the second waits for the first.
void CopyUserIni(const std::wstring& globalDir, IUserIniFolders& users);
