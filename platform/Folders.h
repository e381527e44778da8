// Special folders and the running module's own path.
#pragma once

#include <optional>
#include <string>

namespace platform {

enum class SpecialFolder {
    LocalAppData,    // the user's local application data (POSIX: $XDG_DATA_HOME or ~/.local/share)
    CommonAppData,   // all users' application data (POSIX: the first folder of $XDG_DATA_DIRS)
    CommonPrograms,  // all users' Start-menu programs (POSIX: <common application data>/applications)
    Programs,        // the current user's Start-menu programs (POSIX: <local application data>/applications)
    Windows,         // the Windows folder (POSIX: none)
};

// The folder's path without a trailing separator, or nothing (last error set) when the system has none.
std::optional<std::wstring> GetSpecialFolderPath(SpecialFolder folder);

// Full path of the executable or library this code is linked into.
std::wstring GetRunningModulePath();

// Full path of the running process's executable (for a library: its host program's).
std::wstring GetProcessExecutablePath();

// The folder part of a path (everything before the last separator), or empty when there is none.
std::wstring FolderOfPath(const std::wstring& path);

}  // namespace platform
