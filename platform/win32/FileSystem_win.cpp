/*
 * Path functions mostly wrap one Win32 call each and report its success, leaving the last error
 * for callers. DirectoryListing and File keep their Win32 handle as an intptr_t with -1 meaning
 * none, and each Start or Open closes what was open before. DirectoryListing buffers the first
 * entry FindFirstFileW yields so that Next returns it before calling FindNextFileW. File's read,
 * write, size, facts, final path and owner methods all act on the handle Open set. Functions a
 * system may lack are looked up at run time through SystemFunction.
 */
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
// The system header maps this name to ReplaceFileW; ours is the seam function of the same name.
#undef ReplaceFile

#include "platform/FileSystem.h"
#include "platform/win32/SystemFunction.h"
#include "platform/win32/Win32Owners.h"

namespace platform {

namespace {
HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
constexpr intptr_t kNoHandle = -1;  // INVALID_HANDLE_VALUE

// Only the name and the folder and reparse-point bits are kept from the find data.
DirectoryEntry EntryOf(const WIN32_FIND_DATAW& data) {
    return DirectoryEntry{data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                          (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0};
}
}  // namespace

// Any failure to read attributes, not only a missing path, counts as absent.
bool PathExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The fields are in UTC, as FileTimeToSystemTime does no time zone conversion.
std::optional<FileTimeFields> FileLastWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    SYSTEMTIME time{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        !::FileTimeToSystemTime(&data.ftLastWriteTime, &time)) {
        return std::nullopt;
    }
    return FileTimeFields{time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

bool IsFolder(const std::wstring& path) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsLink(const std::wstring& path) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A folder that already exists counts as success; a file at that path fails with its original
// error.
bool CreateFolder(const std::wstring& path) {
    if (::CreateDirectoryW(path.c_str(), nullptr)) return true;
    DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS && IsFolder(path)) return true;
    ::SetLastError(error);
    return false;
}

bool RemoveFolder(const std::wstring& path) { return ::RemoveDirectoryW(path.c_str()) != FALSE; }

bool CopyFileTo(const std::wstring& source, const std::wstring& target, bool failIfExists) {
    return ::CopyFileW(source.c_str(), target.c_str(), failIfExists) != FALSE;
}

bool DeleteFileAt(const std::wstring& path) { return ::DeleteFileW(path.c_str()) != FALSE; }

bool SetFileAttributesNormal(const std::wstring& path) {
    return ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE;
}

bool IsReadOnly(const std::wstring& path) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// Other attributes are kept; only the read-only bit is added.
bool SetReadOnly(const std::wstring& path) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    return ::SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY) != FALSE;
}

// Replaces an existing target by moving over it; write-through makes the call return only after
// the move reaches the disk. Without MOVEFILE_COPY_ALLOWED a move across volumes fails.
bool ReplaceFile(const std::wstring& source, const std::wstring& target) {
    return ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

// The entry FindFirstFileW returns goes into m_pending so that Next can hand it out before asking
// the system for more.
bool DirectoryListing::Start(const std::wstring& searchPath) {
    Close();
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileW(searchPath.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    m_handle = reinterpret_cast<intptr_t>(find);
    m_pending.push_back(EntryOf(data));
    return true;
}

// At the end FindNextFileW fails and leaves ERROR_NO_MORE_FILES as the last error, which lets
// callers tell the end from a failure.
bool DirectoryListing::Next(DirectoryEntry& entry) {
    if (m_handle == kNoHandle) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (m_nextIndex < m_pending.size()) {  // the entry FindFirstFileW already returned
        entry = m_pending[m_nextIndex++];
        return true;
    }
    WIN32_FIND_DATAW data{};
    if (!::FindNextFileW(AsHandle(m_handle), &data)) return false;
    entry = EntryOf(data);
    return true;
}

void DirectoryListing::Close() {
    if (m_handle != kNoHandle) ::FindClose(AsHandle(m_handle));
    m_handle = kNoHandle;
    // Clearing the buffered entry and its index lets Start be called again on the same object.
    m_pending.clear();
    m_nextIndex = 0;
}

bool File::Open(const std::wstring& path, Mode mode) {
    Close();
    DWORD access = 0;
    DWORD disposition = 0;
    switch (mode) {
        case Mode::ReadExisting: access = GENERIC_READ, disposition = OPEN_EXISTING; break;
        case Mode::ReadWriteExisting: access = GENERIC_READ | GENERIC_WRITE, disposition = OPEN_EXISTING; break;
        // FILE_APPEND_DATA without write-data access makes every write land at the end of the
        // file.
        case Mode::AppendOrCreate: access = FILE_APPEND_DATA, disposition = OPEN_ALWAYS; break;
        case Mode::CreateAlways: access = GENERIC_WRITE, disposition = CREATE_ALWAYS; break;
        case Mode::CreateNew: access = GENERIC_WRITE, disposition = CREATE_NEW; break;
        // READ_CONTROL lets OwnerSid read the owner; with FILE_FLAG_OPEN_REPARSE_POINT below, a
        // link itself is opened, not its target.
        case Mode::ReadEntry: access = GENERIC_READ | READ_CONTROL, disposition = OPEN_EXISTING; break;
    }
    // Readers also share deletion, so that a file saved by replacement can be replaced while it is read.
    const bool reader = mode == Mode::ReadExisting || mode == Mode::ReadEntry;
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | (reader ? FILE_SHARE_DELETE : 0);
    DWORD flags = FILE_ATTRIBUTE_NORMAL | (mode == Mode::ReadEntry ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE file = ::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    m_handle = reinterpret_cast<intptr_t>(file);
    return true;
}

bool File::Read(void* buffer, size_t size, size_t& bytesRead) {
    DWORD got = 0;
    // One ReadFile call of at most 0x40000000 bytes, since its length is a DWORD; a caller wanting
    // more calls again, and success with 0 bytes read means end of file.
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    bool ok = ::ReadFile(AsHandle(m_handle), buffer, chunk, &got, nullptr) != FALSE;
    bytesRead = got;
    return ok;
}

bool File::Write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    // WriteFile may write less than asked, so the loop advances by what was written; three times
    // 0x40000000 bytes go out as three full chunks.
    while (size > 0) {
        DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD put = 0;
        if (!::WriteFile(AsHandle(m_handle), bytes, chunk, &put, nullptr)) return false;
        bytes += put;
        size -= put;
    }
    return true;
}

bool File::SizeOf(uint64_t& size) {
    LARGE_INTEGER value{};
    if (!::GetFileSizeEx(AsHandle(m_handle), &value)) return false;
    size = static_cast<uint64_t>(value.QuadPart);
    return true;
}

bool File::GetFacts(Facts& facts) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(AsHandle(m_handle), &info)) return false;
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    // A file counts as regular only when it is neither folder, reparse point nor device and its
    // type is a disk file, so pipes and consoles are excluded.
    facts.regular = (info.dwFileAttributes & kNotPlain) == 0 && ::GetFileType(AsHandle(m_handle)) == FILE_TYPE_DISK;
    facts.linkCount = info.nNumberOfLinks;
    // The size arrives as two 32-bit halves joined into one 64-bit value.
    facts.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return true;
}

namespace {
// GetFinalPathNameByHandleW arrived with Vista's kernel32; looked up so an older or partial system still runs.
std::wstring FinalPathOfHandle(HANDLE handle) {
    using Function = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
    // The function is looked up once, on the first call, and kept for the process.
    static const auto finalPath = SystemFunction<Function>(L"kernel32.dll", "GetFinalPathNameByHandleW");
    if (!finalPath) {
        ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return std::wstring();
    }
    std::wstring path(MAX_PATH, L'\0');
    // When the buffer is too small the function returns the size needed with the terminator, so
    // one retry at that size suffices; for a 300-character path the first call returns 301, the
    // buffer grows to 302, and the second returns 300.
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD length = finalPath(handle, path.data(), static_cast<DWORD>(path.size()), 0);
        if (length == 0) return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return std::wstring();
}
}  // namespace

std::wstring File::FinalPath() { return FinalPathOfHandle(AsHandle(m_handle)); }

// owner points into the security descriptor that descriptor holds, so it is used only while
// descriptor lives; the SID comes back in its string form.
std::wstring File::OwnerSid() {
    PSID owner = nullptr;
    CLocalMemory<void> descriptor;
    DWORD result = ::GetSecurityInfo(AsHandle(m_handle), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                     nullptr, nullptr, descriptor.Put());
    // GetSecurityInfo returns its error instead of setting it, so it is set here for callers.
    if (result != ERROR_SUCCESS) {
        ::SetLastError(result);
        return std::wstring();
    }
    CLocalMemory<wchar_t> sid;
    if (!owner || !::ConvertSidToStringSidW(owner, sid.Put())) return std::wstring();
    return sid.Get();
}

// Opens the entry only to read attributes; FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened, and
// without the reparse-point flag a link resolves to its target.
std::optional<std::wstring> FinalPathOf(const std::wstring& path) {
    CKernelHandle entry(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!entry) return std::nullopt;
    std::wstring final = FinalPathOfHandle(entry.Get());
    if (final.empty()) return std::nullopt;
    return final;
}

bool RandomBytes(void* buffer, size_t size) {
    // RtlGenRandom, exported by advapi32 under this name since XP.
    using Function = BOOLEAN(WINAPI*)(PVOID, ULONG);
    static const auto generate = SystemFunction<Function>(::LoadLibraryW(L"advapi32.dll"), "SystemFunction036");
    if (!generate) {
        ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return false;
    }
    return generate(buffer, static_cast<ULONG>(size)) != FALSE;
}

bool File::Flush() { return ::FlushFileBuffers(AsHandle(m_handle)) != FALSE; }

void File::Close() {
    // Resetting to -1 makes a second Close do nothing.
    if (m_handle != kNoHandle) ::CloseHandle(AsHandle(m_handle));
    m_handle = kNoHandle;
}

}  // namespace platform
