// TapforgeSrv: the Windows service that mirrors the INI files of the user who last worked with the
// program into the machine-wide folder, whenever the program signals the copy event, when the service
// stops and when the console session disconnects.
#include <windows.h>
#include <wtsapi32.h>

#include "core/ini/IniFile.h"
#include "core/log/CallGuarded.h"
#include "core/log/Log.h"
#include "core/profile/IniSync.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/win32/Win32Owners.h"
#include "service/ServiceControlTable.h"
#include "service/UserIniCopy.h"
#include "service/UserIniFolders_win.h"

namespace {

constexpr wchar_t kDispatchName[] = L"Halvern Tavik Tapforge Service";
constexpr wchar_t kServiceLogFile[] = L"C:\\TapforgeSrv.log";

SERVICE_STATUS_HANDLE g_statusHandle = nullptr;
HANDLE terminateEvent = nullptr;
HANDLE g_hCopyIniEvent = nullptr;
std::wstring g_globalIniDir;
SystemUserIniFolders g_userFolders;

void StopService() {
    if (terminateEvent) ::SetEvent(terminateEvent);
}

bool SendStatusToSCM(DWORD state, DWORD waitHint, DWORD checkPoint, DWORD exitCode) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted =
        state == SERVICE_START_PENDING
            ? 0
            : SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_POWEREVENT | SERVICE_ACCEPT_SESSIONCHANGE;
    status.dwWin32ExitCode = exitCode;
    status.dwServiceSpecificExitCode = 0;
    status.dwCheckPoint = checkPoint;
    status.dwWaitHint = waitHint;
    if (::SetServiceStatus(g_statusHandle, &status)) return true;
    // Callers end the service with the error of this call: logging and signalling must not replace it.
    const DWORD error = ::GetLastError();
    LogMessage(L"SetServiceStatus", L"SendStatusToSCM", false, error);
    StopService();
    ::SetLastError(error);
    return false;
}

void Terminate(DWORD exitCode) {
    if (g_statusHandle) SendStatusToSCM(SERVICE_STOPPED, 0, 0, exitCode);
}

bool IsUserAlreadyLogged() {
    WTS_CONNECTSTATE_CLASS* state = nullptr;
    DWORD bytes = 0;
    if (!::WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, 1, WTSConnectState, reinterpret_cast<LPWSTR*>(&state),
                                       &bytes)) {
        return false;
    }
    bool active = state && *state == WTSActive;
    ::WTSFreeMemory(state);
    return active;
}

DWORD HandleControl(DWORD control, DWORD eventType, LPVOID eventData) {
    constexpr const wchar_t* kPlace = L"ServiceCtrlHandler";
    ServiceControlResponse response = DecideServiceControl(control, eventType);
    if (control == SERVICE_CONTROL_SESSIONCHANGE && eventData) {
        auto* notification = static_cast<WTSSESSION_NOTIFICATION*>(eventData);
        LogMessage(text::Format(L"SessionID is %d", static_cast<int>(notification->dwSessionId)), kPlace, true);
    }
    LogMessage(response.logText, kPlace, true);
    for (const ServiceStatusReport& report : response.reports) {
        SendStatusToSCM(report.state, report.waitHintMs, report.checkPoint, NO_ERROR);
    }
    if (response.copyUserIni) CopyUserIni(g_globalIniDir, g_userFolders);
    if (response.stopService) StopService();
    return response.result;
}

DWORD WINAPI ServiceCtrlHandler(DWORD control, DWORD eventType, LPVOID eventData, LPVOID) {
    return CallGuarded(L"ServiceCtrlHandler", static_cast<DWORD>(ERROR_EXCEPTION_IN_SERVICE),
                       [&] { return HandleControl(control, eventType, eventData); });
}

// The copy event: every account may open, wait on and signal it.
HANDLE CreateCopyIniEvent() {
    SECURITY_DESCRIPTOR descriptor{};
    ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    ::SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), &descriptor, TRUE};
    HANDLE event = ::CreateEventW(&attributes, FALSE, FALSE, kCopyIniEventName);
    DWORD error = ::GetLastError();
    if (!event) {
        LogMessage(L"CreateEvent failed (g_hCopyIniEvent) !!", L"ServiceMain", false, error);
    } else if (error == ERROR_ALREADY_EXISTS) {
        LogMessage(L"Event already exist (g_hCopyIniEvent) !!", L"ServiceMain", false, error);
    }
    return event;
}

void RunService() {
    constexpr const wchar_t* kPlace = L"ServiceMain";
    g_statusHandle = ::RegisterServiceCtrlHandlerExW(kDispatchName, ServiceCtrlHandler, nullptr);
    if (!g_statusHandle) {
        const DWORD error = ::GetLastError();
        LogMessage(L"RegisterServiceCtrlHandlerEx failed", kPlace, false, error);
        Terminate(error);
        return;
    }
    if (!SendStatusToSCM(SERVICE_START_PENDING, 5000, 1, NO_ERROR)) return Terminate(::GetLastError());
    CKernelHandle terminateOwner(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    terminateEvent = terminateOwner.Get();
    if (!terminateEvent) {
        const DWORD error = ::GetLastError();
        LogMessage(L"CreateEvent failed (terminateEvent)", kPlace, false, error);
        return Terminate(error);
    }
    if (!SendStatusToSCM(SERVICE_START_PENDING, 5000, 2, NO_ERROR)) return Terminate(::GetLastError());
    LogMessage(L"InitService", kPlace, true);
    if (!SendStatusToSCM(SERVICE_RUNNING, 0, 0, NO_ERROR)) return Terminate(::GetLastError());

    LogMessage(text::Format(L"IsUserAlreadyLogged(): %d,  WTSGetActiveConsoleSessionId: %d, terminateEvent: 0x%08X",
                            IsUserAlreadyLogged() ? 1 : 0, static_cast<int>(::WTSGetActiveConsoleSessionId()),
                            static_cast<unsigned>(reinterpret_cast<uintptr_t>(terminateEvent))),
               kPlace, true);
    CKernelHandle copyIniOwner(CreateCopyIniEvent());
    g_hCopyIniEvent = copyIniOwner.Get();

    HANDLE events[2] = {terminateEvent, g_hCopyIniEvent};
    DWORD exitCode = NO_ERROR;
    for (;;) {
        DWORD result = ::WaitForMultipleObjects(g_hCopyIniEvent ? 2 : 1, events, FALSE, INFINITE);
        if (result == WAIT_FAILED) {
            // Not a stop request: the service ends with the wait's error.
            exitCode = ::GetLastError();
            LogMessage(L"WaitForMultipleObjects failed", kPlace, false, exitCode);
            break;
        }
        if (result != WAIT_OBJECT_0 + 1) {
            LogMessage(L"terminateEvent !!", kPlace, true);
            break;
        }
        LogMessage(L"g_hCopyIniEvent !!", kPlace, true);
        CopyUserIni(g_globalIniDir, g_userFolders);
    }
    LogMessage(L"Exit...", kPlace, true);
    Terminate(exitCode);
    terminateEvent = nullptr;
    g_hCopyIniEvent = nullptr;
}

void WINAPI ServiceMain(DWORD, LPWSTR*) {
    if (!CallGuardedVoid(L"ServiceMain", RunService)) {
        terminateEvent = nullptr;  // its owner is gone with the unwound frame
        g_hCopyIniEvent = nullptr;
        Terminate(ERROR_EXCEPTION_IN_SERVICE);
    }
}

// Marks the machine-wide profile store as older than any user's, so the first copy after a start mirrors
// the user's profiles.
void ResetGlobalProfileStamp() {
    std::wstring profileIni = g_globalIniDir + L"\\Profile.ini";
    if (!platform::IsFolder(g_globalIniDir)) return;
    if (!CIniFile::Modify(profileIni, [](CIniFile& ini) { ini.SetString(L"Profile", L"Timestamp", L"1"); })) {
        LogMessage(profileIni, L"Timestamp @ InitInstance", false);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    SetLogDeliverable(LogDeliverable::Service);
    CheckIfWriteLog();
    CheckIfWriteFile();
    WriteServiceLogBanner(kServiceLogFile);

    if (std::optional<std::wstring> common = platform::GetSpecialFolderPath(platform::SpecialFolder::CommonAppData)) {
        g_globalIniDir = *common + kIniSubFolder;
    }
    ResetGlobalProfileStamp();

    wchar_t name[] = L"Halvern Tavik Tapforge Service";
    SERVICE_TABLE_ENTRYW table[] = {{name, ServiceMain}, {nullptr, nullptr}};
    if (!::StartServiceCtrlDispatcherW(table)) {
        DWORD error = ::GetLastError();
        LogMessage(L"StartServiceCtrlDispatcher", L"InitInstance", false, error);
        ::ExitProcess(error);
    }
    return 0;
}
