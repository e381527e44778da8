// The service's one job: bring the machine-wide INI folder up to date from the folder of the user who
// last worked with the program, as named in UserIniPath.ini. The profile store ("profile*.*") and the
// website store ("favicon*.*") are each copied whole when the user's copy is newer.
//
// The service runs as LocalSystem while UserIniPath.ini can be written by any user, so the named folder is
// accepted only when it is the Tapforge INI folder of a real user of this machine, and links are never
// followed or copied.
#pragma once

#include <string>
#include <vector>

// The INI folders of the real users of this machine, the active console user's first.
class IUserIniFolders {
public:
    virtual ~IUserIniFolders() = default;
    virtual std::vector<std::wstring> KnownUserIniFolders() = 0;
};

// The folder named in UserIniPath.ini when it may be mirrored: it equals one of the known folders
// (without regard to case or a trailing separator) and neither it nor a folder above it up to the user's
// application data is a link or junction. Empty, with the reason logged, otherwise.
std::wstring AcceptUserIniFolder(const std::wstring& named, const std::vector<std::wstring>& knownFolders);

// Runs one copy into globalDir. Two callers (the service thread and the control handler) never interleave:
// the second waits for the first.
void CopyUserIni(const std::wstring& globalDir, IUserIniFolders& users);
