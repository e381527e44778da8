#include "app/TapforgeDlg.h"

#include "app/ProgramKeyboard.h"
#include "app/StartupState.h"
#include "app/UnattendedHandlers.h"
#include "core/log/CallGuarded.h"
#include "core/device/BiosSwitch.h"
#include "core/log/Log.h"
#include "core/profile/IniSync.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "resources/resource.h"

INT_PTR CTapforgeDlg::DoModal(HINSTANCE instance) {
    return ::DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_TAPFORGE_DIALOG), nullptr, &CTapforgeDlg::DialogProc,
                             reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CTapforgeDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallGuarded(L"CTapforgeDlg::DialogProc", INT_PTR{FALSE}, [&]() -> INT_PTR {
        if (message == WM_INITDIALOG) {
            auto* dialog = reinterpret_cast<CTapforgeDlg*>(lParam);
            ::SetWindowLongPtrW(window, DWLP_USER, lParam);
            dialog->m_hWnd = window;
            return dialog->OnInitDialog();
        }
        auto* dialog = reinterpret_cast<CTapforgeDlg*>(::GetWindowLongPtrW(window, DWLP_USER));
        if (!dialog) return FALSE;
        switch (message) {
            case WM_COMMAND:
                if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {  // Esc, Alt+F4 and the close box
                    dialog->CancelProgram();
                    return TRUE;
                }
                break;
            case WM_CLOSE: dialog->CancelProgram(); return TRUE;
            case WM_ACTION_UNINSTALL:
                // The suite is being removed: quit at once, without the exit steps.
                LogMessage(L"WM_ACTION_UNINSTALL", L"CTapforgeDlg::WindowProc", true);
                ::EndDialog(window, IDCANCEL);
                return TRUE;
            default: break;
        }
        return FALSE;
    });
}

BOOL CTapforgeDlg::OnInitDialog() {
    constexpr const wchar_t* kPlace = L"CTapforgeDlg::OnInitDialog";
    LogMessage(L"I am called", kPlace, true);

    CheckIfWriteLog();
    CheckIfWriteFile();
    StartProgramLogFile();

    if (InitializeZEPACPIDevice()) {
        LogMessage(L"InitializeZEPACPIDevice succeed", kPlace, true);
    } else {
        LogMessage(L"InitializeZEPACPIDevice failed !!", kPlace, false);
    }

    // The unattended jobs end the dialog from inside its initialisation, so the window is never shown.
    if (g_bInit || g_bUninit || g_bApply) {
        const UnattendedSeams seams = SystemUnattendedSeams();
        if (g_bInit) {
            InstallHandler(seams);
        } else if (g_bUninit) {
            UninstallHandler(reinterpret_cast<uintptr_t>(m_hWnd), seams);
        } else {
            m_nJobExitCode = ApplyHandler(g_dwApplyIndex, seams);
        }
        ::EndDialog(m_hWnd, IDCANCEL);
        return TRUE;
    }

    InitializeInteractive();
    return TRUE;
}

// The ACPI device that carries the BIOS macro-key switch (the simulated one when the simulated keyboard is
// selected); it stays open for the life of the dialog.
bool CTapforgeDlg::InitializeZEPACPIDevice() {
    DetectAcpiType(ProgramKeyboard());
    return OpenAcpiDevice(ProgramKeyboard());
}

void CTapforgeDlg::InitializeInteractive() {
    m_tszIniDir = SystemIniFolders().user;
    OpenCopyIniEvent(g_hCopyIniEvent, L"CTapforgeDlg::OnInitDialog");

    ::SetWindowTextW(m_hWnd, kAppWindowTitle);
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
}

void CTapforgeDlg::CancelProgram() {
    // Tell the service whose INI folder to mirror, then wake it.
    std::wstring globalIniDir = SystemIniFolders().global;
    platform::CreateFolderChain(globalIniDir);
    WriteUserIniPath(globalIniDir, m_tszIniDir, L"CancelProgram");
    LogMessage(g_tszUserPathIni, L"g_tszUserPathIni @ CancelProgram", true);
    LogMessage(m_tszIniDir, L"m_tszIniDir @ CancelProgram", true);
    if (g_hCopyIniEvent.IsOpen()) {
        g_hCopyIniEvent.Signal();
        LogMessage(L"g_hCopyIniEvent done !!", L"CancelProgram", true);
        g_hCopyIniEvent.Close();
    } else {
        LogMessage(L"g_hCopyIniEvent NULL!!", L"CancelProgram", true);
    }

    // The ACPI device, when it was opened.
    if (!CloseAcpiDevice(ProgramKeyboard()))
        LogMessage(L"UninitializeZEPACPIDevice failed !!", L"CancelProgram", false);

    ::EndDialog(m_hWnd, IDCANCEL);
}
