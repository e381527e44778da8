// The program's entry: parse the command line, start the log, open the ACPI device, then either run one
// unattended job (no window is ever made for it) or enforce a single interactive editor, register the main
// window class and run the main dialog.
#include <windows.h>

#include "app/ProgramKeyboard.h"
#include "app/StartupState.h"
#include "app/TapforgeDlg.h"
#include "app/UnattendedHandlers.h"
#include "core/device/BiosSwitch.h"
#include "core/log/Log.h"
#include "platform/CommandLine.h"
#include "ui/toolkit/win32/Wnd.h"

class CTapforgeApp {
public:
    explicit CTapforgeApp(HINSTANCE instance) : m_hInstance(instance) {}
    BOOL InitInstance();
    int ExitInstance();

private:
    bool RegisterMainWindowClass();
    static void OpenProgramAcpiDevice();
    HINSTANCE m_hInstance;
    int m_nExitCode = 0;  // an unattended job's result (0 done, 1 not done), or 1 when no dialog could be made
};

BOOL CTapforgeApp::InitInstance() {
    std::vector<std::wstring> arguments;
    StartupSwitches switches;
    if (platform::SplitCommandLine(::GetCommandLineW(), arguments)) switches = ParseStartupSwitches(arguments);
    ApplyStartupSwitches(switches);

    if (!switches.IsUnattended()) {
        bool alreadyExisted = false;
        g_hAppEvent.Create(kAppEventName, alreadyExisted);
        if (alreadyExisted) {
            // Another editor runs: bring it forward and end quietly.
            if (HWND other = ::FindWindowW(kAppWindowClass, nullptr)) {
                if (::IsIconic(other)) ::PostMessageW(other, WM_SYSCOMMAND, SC_RESTORE, 0);
                ::SetForegroundWindow(other);
            }
            return FALSE;
        }
    }

    CheckIfWriteLog();
    CheckIfWriteFile();
    StartProgramLogFile();
    OpenProgramAcpiDevice();

    if (switches.IsUnattended()) {
        m_nExitCode = RunUnattendedJob(switches, SystemUnattendedSeams());
        CKeyboardDevice& keyboard = ProgramKeyboard();
        if (keyboard.g_bAcpiInit && !CloseAcpiDevice(keyboard))
            LogMessage(L"UninitializeZEPACPIDevice failed !!", L"CTapforgeApp::InitInstance", false);
        return FALSE;
    }

    if (!RegisterMainWindowClass()) LogMessage(kAppWindowClass, L"RegisterClass @ InitInstance", false);

    // The dialog ends here, before ExitInstance and the statics: a running apply is stopped and waited for
    // by its runner when the dialog goes.
    CTapforgeDlg dialog;
    if (dialog.DoModal(m_hInstance) == -1) {
        LogMessage(L"CreateDialogParamW failed", L"InitInstance", false);
        m_nExitCode = 1;
    }
    return FALSE;
}

// The ACPI device carries the BIOS macro-key switch (the simulated one when the simulated keyboard is
// selected); every mode may need it, since an apply may have to switch the macro keys on first. It stays open
// for the life of the process.
void CTapforgeApp::OpenProgramAcpiDevice() {
    constexpr const wchar_t* kPlace = L"CTapforgeApp::InitInstance";
    DetectAcpiType(ProgramKeyboard());
    if (OpenAcpiDevice(ProgramKeyboard())) {
        LogMessage(L"InitializeZEPACPIDevice succeed", kPlace, true);
    } else {
        LogMessage(L"InitializeZEPACPIDevice failed !!", kPlace, false);
    }
}

int CTapforgeApp::ExitInstance() {
    g_hAppEvent.Close();
    return m_nExitCode;
}

// A copy of the system dialog class under the editor's own name, so other programs can find the editor.
bool CTapforgeApp::RegisterMainWindowClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    if (!::GetClassInfoExW(nullptr, L"#32770", &windowClass)) return false;
    windowClass.hInstance = m_hInstance;
    windowClass.lpszClassName = kAppWindowClass;
    windowClass.hIconSm = nullptr;                     // taken from the class icon
    return RegisterWindowClass(windowClass, nullptr);  // the caller logs a failure
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    SetLogDeliverable(LogDeliverable::Program);
    CTapforgeApp app(instance);
    app.InitInstance();
    return app.ExitInstance();
}
