/*
 * Keeps a per-thread last-error code in Windows numbering, maps errno values onto those codes, and
 * gives codes the English text Windows shows for them. Code that calls the system sets the last
 * error through SetLastErrorFromErrno right after a failed call, so errno is read before anything
 * else changes it.
 */
#include <cerrno>
#include <cstdint>

#include "platform/Errors.h"
#include "platform/posix/PosixPath.h"

namespace platform {

namespace {
// One value per thread, so a failure on one thread never overwrites the code another thread is
// about to read.
thread_local uint32_t t_lastError = 0;

struct ErrorText {
    uint32_t code;
    const wchar_t* text;
};

// The system texts of the codes this side produces, as Windows words them (English).
constexpr ErrorText kErrorTexts[] = {
    {kErrorSuccess, L"The operation completed successfully.\r\n"},
    {kErrorFileNotFound, L"The system cannot find the file specified.\r\n"},
    {kErrorPathNotFound, L"The system cannot find the path specified.\r\n"},
    {kErrorAccessDenied, L"Access is denied.\r\n"},
    {kErrorInvalidHandle, L"The handle is invalid.\r\n"},
    {kErrorNotEnoughMemory, L"Not enough memory resources are available to process this command.\r\n"},
    {kErrorNoMoreFiles, L"There are no more files.\r\n"},
    {kErrorSharingViolation, L"The process cannot access the file because it is being used by another process.\r\n"},
    {kErrorNotSupported, L"The request is not supported.\r\n"},
    {kErrorFileExists, L"The file exists.\r\n"},
    {kErrorInvalidParameter, L"The parameter is incorrect.\r\n"},
    {kErrorDiskFull, L"There is not enough space on the disk.\r\n"},
    {kErrorDirNotEmpty, L"The directory is not empty.\r\n"},
    {kErrorAlreadyExists, L"Cannot create a file when that file already exists.\r\n"},
    {kErrorMoreData, L"More data is available.\r\n"},
    {kWaitTimeoutCode, L"The wait operation timed out.\r\n"},
};
}  // namespace

uint32_t GetLastErrorCode() { return t_lastError; }
void SetLastErrorCode(uint32_t code) { t_lastError = code; }

std::optional<std::wstring> SystemErrorText(uint32_t code) {
    // A linear search; a code without an entry gives nothing rather than a made-up text.
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == code) return std::wstring(entry.text);
    }
    return std::nullopt;
}

namespace posix {

// Several errno values share one code, e.g. EROFS and EISDIR both become access denied; any value
// not listed becomes invalid parameter.
uint32_t ErrorCodeFromErrno(int errnoValue) {
    switch (errnoValue) {
        case 0: return kErrorSuccess;
        case ENOENT: return kErrorFileNotFound;
        case ENOTDIR: return kErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return kErrorAccessDenied;
        case EBADF: return kErrorInvalidHandle;
        case ENOMEM: return kErrorNotEnoughMemory;
        case EBUSY:
        case ETXTBSY:
        // A busy file or a call that would block is reported the way Windows reports a file held
        // by another process.
        case EWOULDBLOCK: return kErrorSharingViolation;
        case ENOSYS:
        case EOPNOTSUPP: return kErrorNotSupported;
        case EEXIST: return kErrorAlreadyExists;
        case ENOSPC: return kErrorDiskFull;
        case ENOTEMPTY: return kErrorDirNotEmpty;
        case ETIMEDOUT: return kWaitTimeoutCode;
        default: return kErrorInvalidParameter;
    }
}

void SetLastErrorFromErrno(int errnoValue) { SetLastErrorCode(ErrorCodeFromErrno(errnoValue)); }

}  // namespace posix
}  // namespace platform
