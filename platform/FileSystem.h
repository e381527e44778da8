// Files and folders. Paths are Windows-style wide strings (backslash separators) on every platform; the
// POSIX side maps backslashes to slashes and encodes names as UTF-8.
//
// Every call that can fail returns false (or an empty result) and leaves the reason in the thread's last
// error (platform::GetLastErrorCode), exactly like the Win32 calls it wraps, so the caller logs it on the
// next line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

bool PathExists(const std::wstring& path);
bool IsFolder(const std::wstring& path);
// True for a symbolic link, junction or other reparse point (the link itself, not what it points to).
bool IsLink(const std::wstring& path);

// Creates one folder; succeeds when it already exists as a folder.
bool CreateFolder(const std::wstring& path);
bool RemoveFolder(const std::wstring& path);  // fails unless empty
// Creates a folder with all missing parent folders; succeeds when it already exists.
bool CreateFolderChain(const std::wstring& path);

bool CopyFileTo(const std::wstring& source, const std::wstring& target, bool failIfExists);
bool DeleteFileAt(const std::wstring& path);
// Clears read-only and other attributes so the file can be deleted (FILE_ATTRIBUTE_NORMAL).
bool SetFileAttributesNormal(const std::wstring& path);
bool IsReadOnly(const std::wstring& path);
// A file's last-write time in UTC as calendar fields (FileTimeToSystemTime, no time-zone conversion);
// nothing (last error set) when it cannot be read.
struct FileTimeFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::optional<FileTimeFields> FileLastWriteTime(const std::wstring& path);
bool SetReadOnly(const std::wstring& path);
// Replaces target with source in one step (MoveFileExW replace-existing + write-through; rename on POSIX).
bool ReplaceFile(const std::wstring& source, const std::wstring& target);

struct DirectoryEntry {
    std::wstring name;
    bool isFolder = false;
    bool isLink = false;  // a symbolic link, junction or other reparse point
};

// Lists the entries of one folder whose names match a wildcard pattern, as FindFirstFileW/FindNextFileW
// do with "folder\pattern": '*' and '?' wildcards, no regard to case, "." and ".." included when they
// match, a trailing ".*" also matching names without an extension.
class DirectoryListing {
public:
    // Starts the listing; false when it cannot (folder missing: ERROR_PATH_NOT_FOUND, nothing matches:
    // ERROR_FILE_NOT_FOUND).
    bool Start(const std::wstring& searchPath);
    // The next entry; false at the end with the last error ERROR_NO_MORE_FILES, or another error.
    bool Next(DirectoryEntry& entry);
    void Close();
    ~DirectoryListing();
    DirectoryListing() = default;
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

private:
    intptr_t m_handle = -1;                 // the find handle on Windows
    std::vector<DirectoryEntry> m_pending;  // entries not yet returned (POSIX reads the folder at once)
    size_t m_nextIndex = 0;
};

// A binary file. Move-only owner of the open handle.
class File {
public:
    enum class Mode {
        ReadExisting,       // read; others may read, write, and replace or delete the file
        ReadWriteExisting,  // read and write an existing file; others may read and write
        AppendOrCreate,     // every write goes to the end; created when missing
        CreateAlways,       // write, created or truncated
        CreateNew,          // write, created only where no entry of that name exists (a dangling link counts):
                            // never opens or truncates what someone else put there
        ReadEntry,          // read the directory entry itself: a symbolic link, junction or other reparse
                            // point is opened as itself (or refused), never followed; a pipe never blocks
    };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const std::wstring& path, Mode mode);
    bool IsOpen() const { return m_handle != -1; }
    // Reads up to size bytes; bytesRead is 0 at the end of the file.
    bool Read(void* buffer, size_t size, size_t& bytesRead);
    bool Write(const void* data, size_t size);
    bool SizeOf(uint64_t& size);
    bool Flush();  // to the disk, not only to the system's cache
    void Close();

    // What the open handle is: checked on the handle, so nothing can swap the file between check and use.
    struct Facts {
        bool regular = false;    // an ordinary file: no folder, link, reparse point, pipe or device
        uint32_t linkCount = 0;  // the names the file has (more than one: hard links)
        uint64_t size = 0;
    };
    bool GetFacts(Facts& facts);
    // The path the system reached through the handle, every link on the way resolved ("\\?\C:\..." on
    // Windows); empty (last error set) when it cannot be told.
    std::wstring FinalPath();
    // The owner of the open file as a SID string ("S-1-5-18"); on POSIX the owning user as "S-1-22-1-<uid>".
    // Empty (last error set) when it cannot be read.
    std::wstring OwnerSid();

private:
    intptr_t m_handle = -1;
};

// Reads a whole file. Nothing (last error set) when it cannot be read.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::wstring& path);
// The same into a caller's buffer, which keeps its capacity: a caller reading many files into one buffer
// avoids a large allocation per file. false (last error set, bytes unspecified) when it cannot be read, and
// with kErrorFileTooLarge, before anything is read, when the file holds more than maxBytes.
inline constexpr uint64_t kNoSizeLimit = UINT64_MAX;
bool ReadWholeFileInto(const std::wstring& path, std::vector<uint8_t>& bytes, uint64_t maxBytes = kNoSizeLimit);
// The rest of an open file, at most maxBytes (kErrorFileTooLarge when it holds more).
bool ReadOpenFile(File& file, std::vector<uint8_t>& bytes, uint64_t maxBytes);

// The path a file or folder resolves to, every link on the way followed; nothing (last error set) when it
// cannot be opened or told.
std::optional<std::wstring> FinalPathOf(const std::wstring& path);
// Whether two paths name the same place as written: either separator, no regard to case, the system's
// "\\?\" and "\\?\UNC\" prefixes and a trailing separator ignored.
bool SamePath(const std::wstring& a, const std::wstring& b);

// Temporary files of an atomic save are named prefix + random hexadecimal digits + suffix: no pattern of a
// copied file set ("profile*.*", "favicon*.*") matches them, and leftovers of a killed save are told by it.
inline constexpr wchar_t kSaveTemporaryPrefix[] = L"~tapforge-";
inline constexpr wchar_t kSaveTemporarySuffix[] = L".tmp";

// Fills buffer with bytes of the system's cryptographic random generator.
bool RandomBytes(void* buffer, size_t size);
// A name for a temporary file no one can guess: prefix, 16 random hexadecimal digits, suffix.
std::wstring UnguessableName(const std::wstring& prefix, const std::wstring& suffix);

}  // namespace platform
