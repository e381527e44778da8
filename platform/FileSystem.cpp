// The parts of the file layer that are the same on every platform.
#include "platform/FileSystem.h"

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/ProcessInfo.h"
#include "text/WideText.h"

namespace platform {

bool CreateFolderChain(const std::wstring& path) {
    if (path.empty()) {
        SetLastErrorCode(kErrorPathNotFound);
        return false;
    }
    if (IsFolder(path)) return true;
    // Skip the root part that cannot be created: "C:", "\\server\share", or the leading "\" of POSIX paths.
    size_t start = 0;
    if (path.size() >= 2 && path[1] == L':') {
        start = 2;
    } else if (path.rfind(L"\\\\", 0) == 0) {
        size_t server = path.find(L'\\', 2);
        start = server == std::wstring::npos ? path.size() : path.find(L'\\', server + 1);
        if (start == std::wstring::npos) start = path.size();
    }
    for (size_t at = path.find_first_of(L"\\/", start + 1); at != std::wstring::npos;
         at = path.find_first_of(L"\\/", at + 1)) {
        std::wstring parent = path.substr(0, at);
        if (!IsFolder(parent) && !CreateFolder(parent)) return false;
    }
    return CreateFolder(path);
}

DirectoryListing::~DirectoryListing() { Close(); }

File::~File() { Close(); }

File::File(File&& other) noexcept : m_handle(other.m_handle) { other.m_handle = -1; }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        m_handle = other.m_handle;
        other.m_handle = -1;
    }
    return *this;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFileInto(path, bytes)) return std::nullopt;
    return bytes;
}

bool ReadWholeFileInto(const std::wstring& path, std::vector<uint8_t>& bytes, uint64_t maxBytes) {
    bytes.clear();
    File file;
    if (!file.Open(path, File::Mode::ReadExisting)) return false;
    return ReadOpenFile(file, bytes, maxBytes);
}

bool ReadOpenFile(File& file, std::vector<uint8_t>& bytes, uint64_t maxBytes) {
    bytes.clear();
    uint64_t size = 0;
    if (file.SizeOf(size)) {
        if (size > maxBytes) {
            SetLastErrorCode(kErrorFileTooLarge);
            return false;
        }
        bytes.resize(static_cast<size_t>(size) + 1);  // one more byte tells the end
    }
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() + 65536);  // the file grew meanwhile
        size_t got = 0;
        if (!file.Read(bytes.data() + filled, bytes.size() - filled, got)) return false;
        if (got == 0) break;
        filled += got;
        if (filled > maxBytes) {
            SetLastErrorCode(kErrorFileTooLarge);
            return false;
        }
    }
    bytes.resize(filled);
    return true;
}

namespace {
// The path as compared: backslashes, the system's long-path prefixes and trailing separators dropped.
std::wstring ComparablePath(const std::wstring& path) {
    std::wstring result = path;
    for (wchar_t& c : result) {
        if (c == L'/') c = L'\\';
    }
    if (result.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        result = L"\\\\" + result.substr(8);
    } else if (result.rfind(L"\\\\?\\", 0) == 0) {
        result = result.substr(4);
    }
    while (result.size() > 1 && result.back() == L'\\') result.pop_back();
    return result;
}
}  // namespace

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return text::EqualsIgnoreCase(ComparablePath(a), ComparablePath(b));
}

std::wstring UnguessableName(const std::wstring& prefix, const std::wstring& suffix) {
    uint8_t random[8] = {};
    if (!RandomBytes(random, sizeof(random))) {
        // Never a predictable name: fall back on the address of a stack value and the clock's ticks mixed,
        // which callers still create exclusively.
        uint64_t mixed = reinterpret_cast<uintptr_t>(&random) ^ (static_cast<uint64_t>(TickCount()) << 21) ^
                         (static_cast<uint64_t>(CurrentProcessId()) << 43);
        for (uint8_t& byte : random) byte = static_cast<uint8_t>(mixed >>= 8);
    }
    std::wstring name = prefix;
    constexpr wchar_t kHex[] = L"0123456789abcdef";
    for (uint8_t byte : random) {
        name += kHex[byte >> 4];
        name += kHex[byte & 15];
    }
    return name + suffix;
}

}  // namespace platform
