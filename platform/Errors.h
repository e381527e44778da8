// The system error codes the core reasons about, and the thread's last error.
//
// The core speaks Windows error codes on every platform: the log prints them, and rules such as
// "the listing ended with something other than no-more-files" compare against them. The POSIX side
// translates errno into the nearest of these codes, so one core logic serves both platforms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

inline constexpr uint32_t kErrorSuccess = 0;
inline constexpr uint32_t kErrorFileNotFound = 2;
inline constexpr uint32_t kErrorPathNotFound = 3;
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorNotEnoughMemory = 8;
inline constexpr uint32_t kErrorNoMoreFiles = 18;
inline constexpr uint32_t kErrorSharingViolation = 32;
inline constexpr uint32_t kErrorNotSupported = 50;
inline constexpr uint32_t kErrorFileExists = 80;
inline constexpr uint32_t kErrorInvalidParameter = 87;
inline constexpr uint32_t kErrorDiskFull = 112;
inline constexpr uint32_t kErrorDirNotEmpty = 145;
inline constexpr uint32_t kErrorFileTooLarge = 223;
inline constexpr uint32_t kErrorAlreadyExists = 183;
inline constexpr uint32_t kErrorMoreData = 234;
inline constexpr uint32_t kWaitTimeoutCode = 258;

// The calling thread's last error (GetLastError on Windows; a thread-local value fed from errno on POSIX).
uint32_t GetLastErrorCode();
void SetLastErrorCode(uint32_t code);

// The system's message text for an error code, as the system gives it (Windows texts end with CR LF).
// Empty when the system has no text for the code.
std::optional<std::wstring> SystemErrorText(uint32_t code);

}  // namespace platform
