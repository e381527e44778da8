/*
 * Implements the file-system calls on POSIX with the results and error codes of their Windows
 * counterparts: paths are turned into UTF-8 slash paths by NativePath, and failures leave a
 * Windows-numbered last error. File keeps an open descriptor in m_handle, -1 when closed.
 * DirectoryListing reads a whole folder in Start and then hands out the matching entries one by
 * one through Next. Read-only is modelled as the owner's write bit being clear.
 */
#include <dirent.h>
#include <time.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "text/WideText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/posix/PosixPath.h"

namespace platform {

namespace posix {

// Turns every backslash into a slash and encodes as UTF-8, so L"logs\\a.txt" becomes "logs/a.txt";
// nothing else changes.
std::string NativePath(const std::wstring& path) {
    std::wstring slashed = path;
    for (wchar_t& c : slashed) {
        if (c == L'\\') c = L'/';
    }
    return text::EncodeUtf8(slashed);
}

}  // namespace posix

using posix::NativePath;
using posix::SetLastErrorFromErrno;

namespace {

// Must run right after the failing call, before anything else can change errno.
bool Fail() {
    SetLastErrorFromErrno(errno);
    return false;
}

bool StatPath(const std::wstring& path, struct stat& info) { return ::stat(NativePath(path).c_str(), &info) == 0; }

}  // namespace

bool PathExists(const std::wstring& path) {
    struct stat info {};
    return StatPath(path, info);
}

// tm_year counts from 1900 and tm_mon from 0, so both are shifted; the fields are in UTC.
std::optional<FileTimeFields> FileLastWriteTime(const std::wstring& path) {
    struct stat info {};
    if (!StatPath(path, info)) return std::nullopt;
    struct tm parts {};
    if (!gmtime_r(&info.st_mtime, &parts)) return std::nullopt;
    return FileTimeFields{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

bool IsFolder(const std::wstring& path) {
    struct stat info {};
    return StatPath(path, info) && S_ISDIR(info.st_mode);
}

bool IsLink(const std::wstring& path) {
    struct stat info {};
    return ::lstat(NativePath(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool CreateFolder(const std::wstring& path) {
    if (::mkdir(NativePath(path).c_str(), 0755) == 0) return true;
    // A folder that is already there counts as success; a file of that name fails with the
    // already-exists code.
    if (errno == EEXIST && IsFolder(path)) return true;
    return Fail();
}

bool RemoveFolder(const std::wstring& path) { return ::rmdir(NativePath(path).c_str()) == 0 || Fail(); }

bool CopyFileTo(const std::wstring& source, const std::wstring& target, bool failIfExists) {
    int in = ::open(NativePath(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Fail();
    struct stat info {};
    if (::fstat(in, &info) != 0 || S_ISDIR(info.st_mode)) {
        int error = S_ISDIR(info.st_mode) ? EACCES : errno;
        ::close(in);
        SetLastErrorFromErrno(error);
        return false;
    }
    // failIfExists makes an existing target fail (O_EXCL); otherwise an existing target is cut to
    // zero length and overwritten.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC);
    // A new target gets the source's permission bits less the umask; fchmod below sets them
    // exactly, also on an existing target.
    int out = ::open(NativePath(target).c_str(), flags, info.st_mode & 0777);
    if (out < 0) {
        int error = errno;
        ::close(in);
        // CopyFileW reports an existing target as ERROR_FILE_EXISTS.
        SetLastErrorCode(error == EEXIST ? kErrorFileExists : posix::ErrorCodeFromErrno(error));
        return false;
    }
    char buffer[65536];
    bool ok = true;
    int error = 0;
    for (;;) {
        ssize_t got = ::read(in, buffer, sizeof(buffer));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false, error = errno;
            break;
        }
        // write may take fewer bytes than asked, so the loop continues from where it stopped;
        // EINTR retries the same piece.
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                ok = false, error = errno;
                break;
            }
            done += put;
        }
        if (!ok) break;
    }
    ::fchmod(out, info.st_mode & 0777);
    // An error on close can report a delayed write failure, so it counts unless an earlier error
    // is already kept.
    if (::close(out) != 0 && ok) ok = false, error = errno;
    ::close(in);
    // Only the first error is reported; the target is left in place even when the copy stopped
    // partway.
    if (!ok) SetLastErrorFromErrno(error);
    return ok;
}

bool DeleteFileAt(const std::wstring& path) {
    struct stat info {};
    if (!StatPath(path, info)) return Fail();
    // DeleteFileW refuses read-only files; keep that rule so callers behave the same everywhere.
    if (!(info.st_mode & S_IWUSR)) {
        SetLastErrorCode(kErrorAccessDenied);
        return false;
    }
    return ::unlink(NativePath(path).c_str()) == 0 || Fail();
}

// Adds the owner's write bit and keeps all other permission bits, undoing SetReadOnly for the
// owner.
bool SetFileAttributesNormal(const std::wstring& path) {
    struct stat info {};
    if (!StatPath(path, info)) return Fail();
    return ::chmod(NativePath(path).c_str(), (info.st_mode & 07777) | S_IWUSR) == 0 || Fail();
}

bool IsReadOnly(const std::wstring& path) {
    struct stat info {};
    return StatPath(path, info) && !(info.st_mode & S_IWUSR);
}

// Masking with 07555 clears every write bit and keeps the rest: 0644 becomes 0444, 0755 becomes
// 0555.
bool SetReadOnly(const std::wstring& path) {
    struct stat info {};
    if (!StatPath(path, info)) return Fail();
    return ::chmod(NativePath(path).c_str(), info.st_mode & 07555) == 0 || Fail();
}

bool ReplaceFile(const std::wstring& source, const std::wstring& target) {
    std::string nativeTarget = NativePath(target);
    // rename replaces an existing target in one step, so readers see either the old file or the
    // new one.
    if (::rename(NativePath(source).c_str(), nativeTarget.c_str()) != 0) return Fail();
    // Like write-through on Windows: the new name reaches the disk before we return.
    size_t slash = nativeTarget.find_last_of('/');
    // The target's folder: "logs/a" gives "logs", "/a" gives "/", and "a" gives the current folder
    // "."; failing to open or sync it is not reported.
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : nativeTarget.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

bool DirectoryListing::Start(const std::wstring& searchPath) {
    Close();
    // searchPath is a folder plus a wildcard pattern: L"logs\\*.txt" gives folder "logs" and
    // pattern "*.txt"; no separator searches the current folder, and a leading one leaves the
    // folder empty, which becomes the root.
    size_t separator = searchPath.find_last_of(L"\\/");
    std::wstring folder = separator == std::wstring::npos ? L"." : searchPath.substr(0, separator);
    std::wstring pattern = separator == std::wstring::npos ? searchPath : searchPath.substr(separator + 1);
    if (folder.empty()) folder = L"/";
    DIR* dir = ::opendir(NativePath(folder).c_str());
    if (!dir) {
        SetLastErrorCode(errno == ENOENT || errno == ENOTDIR ? kErrorPathNotFound : posix::ErrorCodeFromErrno(errno));
        return false;
    }
    std::string base = NativePath(folder) + "/";
    // All entries are read now, so later changes to the folder do not show in Next; "." and ".."
    // are kept when the pattern matches them.
    while (dirent* entry = ::readdir(dir)) {
        std::wstring name = text::DecodeUtf8(entry->d_name);
        if (!text::MatchesWildcard(name, pattern)) continue;
        std::string native = base + entry->d_name;
        struct stat info {};
        // isFolder follows a link to its target and isLink looks at the entry itself, so a link to
        // a folder has both set.
        bool isFolder = ::stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        bool isLink = ::lstat(native.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        m_pending.push_back(DirectoryEntry{name, isFolder, isLink});
    }
    ::closedir(dir);
    // No match fails with file-not-found and the listing stays closed; 0 in m_handle marks it
    // started for Next.
    if (m_pending.empty()) {
        SetLastErrorCode(kErrorFileNotFound);
        return false;
    }
    m_handle = 0;
    return true;
}

bool DirectoryListing::Next(DirectoryEntry& entry) {
    if (m_handle == -1) {
        SetLastErrorCode(kErrorInvalidHandle);
        return false;
    }
    if (m_nextIndex >= m_pending.size()) {
        SetLastErrorCode(kErrorNoMoreFiles);
        return false;
    }
    entry = m_pending[m_nextIndex++];
    return true;
}

void DirectoryListing::Close() {
    m_handle = -1;
    m_pending.clear();
    m_nextIndex = 0;
}

bool File::Open(const std::wstring& path, Mode mode) {
    Close();
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::ReadExisting: flags |= O_RDONLY; break;
        case Mode::ReadWriteExisting: flags |= O_RDWR; break;
        case Mode::AppendOrCreate: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
        case Mode::CreateAlways: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
        // CreateNew fails on an existing name (O_EXCL) and, through O_NOFOLLOW, also on a symbolic
        // link in its place.
        case Mode::CreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW; break;
        // O_NONBLOCK keeps opening a FIFO from waiting for a writer; O_NOFOLLOW refuses a symbolic
        // link as the last component.
        case Mode::ReadEntry: flags |= O_RDONLY | O_NOFOLLOW | O_NONBLOCK; break;
    }
    // 0644 applies only to a file this open creates, and the umask can clear bits from it.
    int fd = ::open(NativePath(path).c_str(), flags, 0644);
    if (fd < 0) return Fail();
    m_handle = fd;
    return true;
}

// One read call, retried on EINTR; it may return fewer bytes than asked, and true with bytesRead 0
// at the end of the file.
bool File::Read(void* buffer, size_t size, size_t& bytesRead) {
    bytesRead = 0;
    for (;;) {
        ssize_t got = ::read(static_cast<int>(m_handle), buffer, size);
        if (got >= 0) {
            bytesRead = static_cast<size_t>(got);
            return true;
        }
        if (errno != EINTR) return Fail();
    }
}

bool File::Write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t put = ::write(static_cast<int>(m_handle), bytes, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return Fail();
        }
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool File::SizeOf(uint64_t& size) {
    struct stat info {};
    if (::fstat(static_cast<int>(m_handle), &info) != 0) return Fail();
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool File::GetFacts(Facts& facts) {
    struct stat info {};
    if (::fstat(static_cast<int>(m_handle), &info) != 0) return Fail();
    facts.regular = S_ISREG(info.st_mode);
    facts.linkCount = static_cast<uint32_t>(info.st_nlink);
    facts.size = static_cast<uint64_t>(info.st_size);
    return true;
}

// Asks the kernel which path the descriptor refers to through /proc/self/fd; a result filling the
// whole 4096-byte buffer may be cut short, so it counts as failure.
std::wstring File::FinalPath() {
    char link[64];
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", static_cast<int>(m_handle));
    std::string target(4096, '\0');
    ssize_t length = ::readlink(link, target.data(), target.size());
    if (length < 0 || static_cast<size_t>(length) >= target.size()) {
        Fail();
        return std::wstring();
    }
    target.resize(static_cast<size_t>(length));
    return text::DecodeUtf8(target);
}

std::wstring File::OwnerSid() {
    struct stat info {};
    if (::fstat(static_cast<int>(m_handle), &info) != 0) {
        Fail();
        return std::wstring();
    }
    // A SID-shaped text ending in the owner's numeric user id: uid 1000 gives L"S-1-22-1-1000".
    return text::Format(L"S-1-22-1-%lu", static_cast<unsigned long>(info.st_uid));
}

std::optional<std::wstring> FinalPathOf(const std::wstring& path) {
    // realpath resolves every link and . or .. component and needs the path to exist; its result
    // is heap memory, freed below.
    char* resolved = ::realpath(NativePath(path).c_str(), nullptr);
    if (!resolved) {
        Fail();
        return std::nullopt;
    }
    std::wstring result = text::DecodeUtf8(resolved);
    std::free(resolved);
    return result;
}

// Fills the whole buffer from /dev/urandom, reading again until no byte is left; a read of zero
// bytes counts as failure.
bool RandomBytes(void* buffer, size_t size) {
    File source;
    if (!source.Open(L"/dev/urandom", File::Mode::ReadExisting)) return false;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        size_t got = 0;
        if (!source.Read(bytes, size, got) || got == 0) return false;
        bytes += got;
        size -= got;
    }
    return true;
}

bool File::Flush() { return ::fsync(static_cast<int>(m_handle)) == 0 || Fail(); }

void File::Close() {
    if (m_handle != -1) ::close(static_cast<int>(m_handle));
    m_handle = -1;
}

}  // namespace platform
