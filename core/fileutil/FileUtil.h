// Folder copy and removal by wildcard pattern, and starting another program without a window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Process.h"

// Copies the files of source that match pattern into target (created with its parents). Subfolders whose
// names match the pattern are copied the same way. Failures are logged and the copy goes on.
void CopyFiles(const std::wstring& source, const std::wstring& pattern, const std::wstring& target, bool failIfExists);

// Deletes the files of folder that match pattern, read-only ones too. With recurse, matching subfolders are
// processed the same way and the folder itself is removed afterwards. Failures are logged and ignored.
void RemoveFiles(const std::wstring& folder, const std::wstring& pattern, bool recurse);

// Starts path with the argument text as its arguments and waits up to minutes (0: no wait). True only when
// the program started and, if waited for, ended within the time.
bool CreateNormalProcess(const wchar_t* path, const wchar_t* arguments, uint32_t minutes,
                         platform::IProcessStarter& starter = platform::SystemProcessStarter());

// The library's form: as above, and minutes = kWaitForever waits without a time limit.
inline constexpr uint32_t kWaitForever = 0xFFFFFFFFu;
bool CreateNormalProcessForLibrary(const wchar_t* path, const wchar_t* arguments, uint32_t minutes,
                                   platform::IProcessStarter& starter = platform::SystemProcessStarter());
