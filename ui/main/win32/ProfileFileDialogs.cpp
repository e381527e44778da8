/*
 * Decides how the profile window's import and export questions are answered: by the system's open
 * and save dialogs, or by a scripted implementation when an environment variable names a folder.
 * RunFileDialog fills one OPENFILENAMEW for both system dialogs, which differ only in the dialog
 * function and the extra flags. The scripted one appends each question to a file in the folder and
 * consumes one answer line per question from another. Both accessors return function-local
 * statics, so each implementation is built on first use and lives until exit. DocumentsFolder
 * supplies the start folder.
 */
#include "ui/main/win32/ProfileFileDialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/log/Log.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "text/WideText.h"

namespace {

// Read once by ProgramProfileFileDialogs; when the variable is absent, the system dialogs are
// used.
constexpr wchar_t kAnswersVariable[] = L"TAPFORGE_FILE_DIALOG_ANSWERS";
// The filter "INI File(*.ini)|*.ini|All Files(*.*)|*.*||" in the dialogs' own form.
constexpr wchar_t kFilter[] = L"INI File(*.ini)\0*.ini\0All Files(*.*)\0*.*\0";

// Runs the standard open or save dialog over an INI filter, starting in folder with fileName filled in. A
// cancel returns false quietly; a dialog that could not be shown is logged as well.
bool RunFileDialog(BOOL(WINAPI* dialog)(LPOPENFILENAMEW), DWORD flags, HWND owner, const std::wstring& folder,
                   const std::wstring& fileName, std::wstring* path) {
    // The buffer receives the chosen path, and nMaxFile tells the dialog its size. Copying at most
    // size - 1 characters keeps the last element zero, so an over-long fileName is cut but stays
    // terminated.
    std::vector<wchar_t> buffer(32768, L'\0');
    fileName.copy(buffer.data(), std::min(fileName.size(), buffer.size() - 1));
    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner;
    request.lpstrFilter = kFilter;
    request.nFilterIndex = 1;
    request.lpstrFile = buffer.data();
    request.nMaxFile = static_cast<DWORD>(buffer.size());
    // An empty folder is passed as null, and the dialog then picks its own start folder.
    request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    request.lpstrDefExt = L"ini";
    request.Flags = flags | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (!dialog(&request)) {
        // CommDlgExtendedError gives zero for a plain cancel, so only real failures reach the log.
        if (const DWORD error = ::CommDlgExtendedError()) {
            LogMessage(text::Format(L"file dialog failed, error 0x%lX", error), L"RunFileDialog", true);
        }
        return false;
    }
    *path = buffer.data();
    return true;
}

class CStandardDialogs : public IProfileFileDialogs {
public:
    bool ChooseImportFile(HWND owner, const std::wstring& folder, std::wstring* path) override {
        return RunFileDialog(::GetOpenFileNameW, OFN_FILEMUSTEXIST, owner, folder, std::wstring(), path);
    }
    bool ChooseExportFile(HWND owner, const std::wstring& folder, const std::wstring& fileName,
                          std::wstring* path) override {
        return RunFileDialog(::GetSaveFileNameW, OFN_OVERWRITEPROMPT, owner, folder, fileName, path);
    }
};

// Answers from a folder of text files (UTF-8, one answer a line).
class CScriptedDialogs : public IProfileFileDialogs {
public:
    // m_folder holds the folder named by the variable; both text files are looked up in it on
    // every question.
    explicit CScriptedDialogs(std::wstring folder) : m_folder(std::move(folder)) {}

    bool ChooseImportFile(HWND, const std::wstring& folder, std::wstring* path) override {
        Record(L"open|" + folder);
        return NextAnswer(path);
    }
    bool ChooseExportFile(HWND, const std::wstring& folder, const std::wstring& fileName, std::wstring* path) override {
        Record(L"save|" + folder + L"|" + fileName);
        return NextAnswer(path);
    }

private:
    // Reads all of asked.txt, appends the line and rewrites the file, so questions pile up in call
    // order. For example, an import from C:\Docs and then an export leave "open|C:\Docs" and then
    // "save|C:\Docs|x.ini".
    void Record(const std::wstring& line) {
        const std::wstring file = m_folder + L"\\asked.txt";
        std::string bytes;
        if (auto old = platform::ReadWholeFile(file)) bytes.assign(old->begin(), old->end());
        bytes += text::EncodeUtf8(line) + "\n";
        WriteText(file, bytes);
    }
    // Consumes the first line of answers.txt. For "a.ini\r\n\nb.ini": the first call returns a.ini
    // and leaves "\nb.ini", the second is a cancel and leaves "b.ini", and the third returns b.ini
    // and leaves an empty file. A missing file is written empty and counts as a cancel.
    bool NextAnswer(std::wstring* path) {
        const std::wstring file = m_folder + L"\\answers.txt";
        std::string bytes;
        if (auto all = platform::ReadWholeFile(file)) bytes.assign(all->begin(), all->end());
        const size_t end = bytes.find('\n');
        std::string line = bytes.substr(0, end);
        WriteText(file, end == std::string::npos ? std::string() : bytes.substr(end + 1));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) return false;
        *path = text::DecodeUtf8(line);
        return true;
    }
    // CREATE_ALWAYS truncates before writing. Open and write failures are dropped without a
    // report.
    static void WriteText(const std::wstring& file, const std::string& bytes) {
        HANDLE handle =
            ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return;
        DWORD written = 0;
        ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(handle);
    }

    std::wstring m_folder;
};

}  // namespace

IProfileFileDialogs& StandardProfileFileDialogs() {
    static CStandardDialogs dialogs;
    return dialogs;
}

IProfileFileDialogs& ProgramProfileFileDialogs() {
    // Static, so the variable is read once per process; later changes to it are not seen.
    static const std::optional<std::wstring> folder = platform::EnvironmentValue(kAnswersVariable);
    if (!folder) return StandardProfileFileDialogs();
    static CScriptedDialogs scripted(*folder);
    // Logged on every call, not only the first.
    LogMessage(L"file dialogs answered from " + *folder, L"ProgramProfileFileDialogs", true);
    return scripted;
}

std::wstring DocumentsFolder() {
    wchar_t path[MAX_PATH] = {};
    // On failure the result is empty, which RunFileDialog turns into a null start folder.
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}
