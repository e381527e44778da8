// The two standard file dialogs of the profile management window, behind a seam: import asks for a file
// to open, export for a file to save. The system's dialogs are used unless the environment variable
// TAPFORGE_FILE_DIALOG_ANSWERS names a folder; then every question is written as a line to "asked.txt" in
// that folder ("open|<start folder>" or "save|<start folder>|<file name>") and answered with the first line
// of "answers.txt" there (taken off the file; an empty line or no line is a cancel). Tests answer through it.
#pragma once

#include <windows.h>

#include <string>

class IProfileFileDialogs {
public:
    virtual ~IProfileFileDialogs() = default;
    // The file to import, starting in folder; false when the user cancels.
    virtual bool ChooseImportFile(HWND owner, const std::wstring& folder, std::wstring* path) = 0;
    // Where to export, starting in folder with fileName offered; false when the user cancels.
    virtual bool ChooseExportFile(HWND owner, const std::wstring& folder, const std::wstring& fileName,
                                  std::wstring* path) = 0;
};

// The standard open and save dialogs ("INI File(*.ini)" and "All Files(*.*)", default extension "ini").
IProfileFileDialogs& StandardProfileFileDialogs();
// The dialogs the program uses: the scripted answers when the variable is set, else the standard ones.
IProfileFileDialogs& ProgramProfileFileDialogs();

// The user's Documents folder (empty when the system has none).
std::wstring DocumentsFolder();
