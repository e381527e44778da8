/*
 * Named events are files in XDG_RUNTIME_DIR or /tmp, one per user and name, and an event exists
 * while some handle holds a lock on its file. Create and Open both end holding a shared lock kept
 * until Close; before that, a non-blocking exclusive lock attempt tells whether any other handle
 * holds one.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Errors.h"
#include "platform/NamedEvent.h"
#include "platform/posix/PosixPath.h"

namespace platform {

namespace {

// Example: name L"a\\b" with uid 1000 and no XDG_RUNTIME_DIR gives /tmp/tapforge-event-1000-a_b;
// slashes become underscores so the name stays one file in the folder.
std::string EventFilePath(const std::wstring& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime && *runtime ? runtime : "/tmp";
    std::string file = posix::NativePath(name);
    for (char& c : file) {
        if (c == '/') c = '_';
    }
    return folder + "/tapforge-event-" + std::to_string(getuid()) + "-" + file;
}

}  // namespace

// The creator holds a shared lock for the life of the handle; the event "exists" while anyone holds one.
bool NamedEvent::Create(const std::wstring& name, bool& alreadyExisted) {
    Close();
    alreadyExisted = false;
    // The file is made if missing, readable and writable by its user only; an existing file is
    // reused.
    int fd = ::open(EventFilePath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        posix::SetLastErrorFromErrno(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) alreadyExisted = true;  // another holder exists
    ::flock(fd, LOCK_SH);
    m_handle = fd;
    SetLastErrorCode(alreadyExisted ? kErrorAlreadyExists : kErrorSuccess);
    return true;
}

// Unlike Create, a missing file fails here with the errno code and nothing is made.
bool NamedEvent::Open(const std::wstring& name) {
    Close();
    int fd = ::open(EventFilePath(name).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        posix::SetLastErrorFromErrno(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {  // nobody holds it: the event does not exist
        ::close(fd);
        SetLastErrorCode(kErrorFileNotFound);
        return false;
    }
    ::flock(fd, LOCK_SH);
    m_handle = fd;
    return true;
}

bool NamedEvent::Signal() {
    if (m_handle == -1) {
        SetLastErrorCode(kErrorInvalidHandle);
        return false;
    }
    return true;
}

void NamedEvent::Close() {
    // Closing the descriptor drops its lock, so the event stops existing once its last handle
    // closes.
    if (m_handle != -1) ::close(static_cast<int>(m_handle));
    m_handle = -1;
}

}  // namespace platform
