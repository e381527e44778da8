// The main dialog of the program: dispatches the unattended modes at the start of its initialisation and
// otherwise is the editor's top-level window of class "Tavik Tapforge App Class".
#pragma once

#include <windows.h>

#include <string>

class CTapforgeDlg {
public:
    CTapforgeDlg() = default;
    CTapforgeDlg(const CTapforgeDlg&) = delete;
    CTapforgeDlg& operator=(const CTapforgeDlg&) = delete;

    // Runs the dialog modally; returns when it has ended.
    INT_PTR DoModal(HINSTANCE instance);
    // The unattended job's exit code (0 for the editor and for a job that did its work).
    int JobExitCode() const { return m_nJobExitCode; }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnInitDialog();
    bool InitializeZEPACPIDevice();
    void InitializeInteractive();
    void CancelProgram();

    HWND m_hWnd = nullptr;
    std::wstring m_tszIniDir;
    int m_nJobExitCode = 0;
};
