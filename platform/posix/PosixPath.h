// Helpers of the POSIX side: Windows-style wide paths to native UTF-8 paths, errno to Windows error codes.
#pragma once

#include <string>

namespace platform::posix {

// Backslashes become slashes; the text is encoded as UTF-8.
std::string NativePath(const std::wstring& path);
// Sets the thread's last error to the Windows code nearest to errnoValue.
void SetLastErrorFromErrno(int errnoValue);
uint32_t ErrorCodeFromErrno(int errnoValue);

}  // namespace platform::posix
