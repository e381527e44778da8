/*
 * Implements the test helpers: scratch folders under the temporary folder, byte-level file reading
 * and writing, locating built programs, setting environment variables, and a log capture that
 * points the program's log globals at a scratch folder. Paths move between the helpers in the
 * core's backslash form; NativePath turns them into the platform form just before each
 * std::filesystem call, and CorePath does the reverse for a folder just created. LogCapture saves
 * the log globals when built and puts them back when destroyed.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Folders.h"
#include "platform/ProcessInfo.h"

namespace testing_support {

std::filesystem::path NativePath(const std::wstring& path) {
    std::wstring copy = path;
    // On Windows the separator is already a backslash and the text passes unchanged; elsewhere
    // each backslash becomes a slash, e.g. L"a\\b" becomes "a/b".
    if (std::filesystem::path::preferred_separator == L'/') {
        for (wchar_t& c : copy) {
            if (c == L'\\') c = L'/';
        }
    }
    return std::filesystem::path(copy);
}

namespace {

std::wstring CorePath(const std::filesystem::path& path) {
    std::wstring text = path.wstring();
    for (wchar_t& c : text) {
        if (c == L'/') c = L'\\';
    }
    return text;
}
}  // namespace

ScratchFolder::ScratchFolder() {
    // The counter together with the process id gives each folder its own name within a run and
    // across test processes running side by side.
    static std::atomic<int> counter{0};
    std::filesystem::path base =
        std::filesystem::temp_directory_path() /
        ("tapforge-test-" + std::to_string(platform::CurrentProcessId()) + "-" + std::to_string(counter++));
    // A folder of the same name left over from an earlier run is removed first, so the folder
    // always starts empty.
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    m_path = CorePath(base);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Read-only files must become writable before Windows lets them go.
    for (auto& entry : std::filesystem::recursive_directory_iterator(NativePath(m_path), ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
    }
    // Errors are collected into the ignored code rather than thrown, so a failed cleanup cannot
    // throw out of the destructor.
    std::filesystem::remove_all(NativePath(m_path), ignored);
}

void RemoveTree(const std::wstring& path) {
    std::error_code ignored;
    std::filesystem::remove_all(NativePath(path), ignored);
}

LogCapture::LogCapture() : m_savedWriteFile(g_bWriteFile), m_savedPath(g_tszLogPath) {
    SetLogDeliverable(LogDeliverable::Program);
    g_tszLogPath = m_folder / L"Tapforge.log";
    CreateLogFile(g_tszLogPath);
    CheckUnicodeFile(g_tszLogPath);
    // Writing to the file is switched on only after the file has been created at the new path.
    g_bWriteFile = true;
}

LogCapture::~LogCapture() {
    g_bWriteFile = m_savedWriteFile;
    g_tszLogPath = m_savedPath;
}

std::wstring LogCapture::Text() const {
    std::string bytes = ReadBytes(m_folder / L"Tapforge.log");
    // The first two bytes are dropped before decoding as UTF-16LE; a file of two bytes or fewer
    // gives an empty text.
    return text::DecodeUtf16LE(bytes.size() > 2 ? std::string_view(bytes).substr(2) : std::string_view());
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::filesystem::create_directories(NativePath(path).parent_path());
    std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // ASSERT_TRUE in a void helper returns only from this helper on failure; the calling test goes
    // on unless it checks for a fatal failure.
    ASSERT_TRUE(out.good()) << "cannot write " << text::EncodeUtf8(path);
}

std::string ReadBytes(const std::wstring& path) {
    std::ifstream in(NativePath(path), std::ios::binary);
    // A missing file leaves the stream failed, so the iterator range is empty and an empty string
    // is returned.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring ProgramBesideTests(const std::wstring& name) {
    std::wstring folder = platform::FolderOfPath(platform::GetRunningModulePath());
#ifdef _WIN32
    return folder + L"\\" + name + L".exe";
#else
    // The path keeps the backslash form the other helpers use; NativePath converts it wherever a
    // file call needs it.
    return folder + L"\\" + name;
#endif
}

void SetEnvironment(const std::string& name, const std::wstring& value) {
#ifdef _WIN32
    _wputenv_s(text::DecodeUtf8(name).c_str(), value.c_str());
#else
    // The last argument 1 replaces any value the variable already has.
    setenv(name.c_str(), text::EncodeUtf8(value).c_str(), 1);
#endif
}

}  // namespace testing_support
