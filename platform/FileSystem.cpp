// The parts of the file layer that are the same on every platform.
#include "platform/FileSystem.h"

#include "platform/Errors.h"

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

bool ReadWholeFileInto(const std::wstring& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    File file;
    if (!file.Open(path, File::Mode::ReadExisting)) return false;
    uint64_t size = 0;
    if (file.SizeOf(size)) bytes.resize(static_cast<size_t>(size) + 1);  // one more byte tells the end
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() + 65536);  // the file grew meanwhile
        size_t got = 0;
        if (!file.Read(bytes.data() + filled, bytes.size() - filled, got)) return false;
        if (got == 0) break;
        filled += got;
    }
    bytes.resize(filled);
    return true;
}

}  // namespace platform
