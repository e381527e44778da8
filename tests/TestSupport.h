// Small helpers for tests: a scratch folder removed afterwards, file reading and writing, locating the
// helper programs beside the test binary, and capturing the program's log.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A fresh empty folder under the system's temporary folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

// The platform's own form of a path (slashes on Linux), for std::filesystem calls in tests.
std::filesystem::path NativePath(const std::wstring& path);
// Removes a folder with everything in it; nothing when it is missing.
void RemoveTree(const std::wstring& path);
// Sends the program's log lines to a file of its own for the life of the object (the debugger output is
// unaffected) and gives them back, time stamps included.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::wstring Text() const;
    bool Contains(const std::wstring& part) const { return Text().find(part) != std::wstring::npos; }

private:
    ScratchFolder m_folder;
    bool m_savedWriteFile;
    std::wstring m_savedPath;
};

void WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::wstring& path);  // empty when missing
// Path of a program built beside the test binary ("arg_echo", "Tapforge"), with ".exe" on Windows.
std::wstring ProgramBesideTests(const std::wstring& name);
// Sets an environment variable of this process (inherited by the programs it starts).
void SetEnvironment(const std::string& name, const std::wstring& value);

}  // namespace testing_support
