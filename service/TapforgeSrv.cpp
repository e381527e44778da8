// TapforgeSrv: the Windows service that mirrors the INI files of the user who last worked with the
// program into the machine-wide folder, whenever the program signals the copy event, when the service
// stops and when the console session disconnects.
#include <windows.h>
#include <sddl.h>
#include <wtsapi32.h>

#include "core/ini/IniFile.h"
#include "core/log/CallGuarded.h"
#include "core/log/Log.h"
#include "core/profile/IniSync.h"
#include "core/profile/ProfileIndex.h"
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
// At most one copy per this many milliseconds, however often the event is signalled.
constexpr DWORD kPauseAfterCopyMs = 250;

SERVICE_STATUS_HANDLE g_statusHandle = nullptr;
HANDLE terminateEvent = nullptr;
HANDLE g_hCopyIniEvent = nullptr;
std::wstring g_globalIniDir;
SystemUserIniFolders g_userFolders;

// A request that throws ends that copy, never the service.
void GuardedCopyUserIni() {
    CallGuardedVoid(L"CopyUserIni", [] { CopyUserIni(g_globalIniDir, g_userFolders); });
}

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
    if (response.copyUserIni) GuardedCopyUserIni();
    if (response.stopService) StopService();
    return response.result;
}

DWORD WINAPI ServiceCtrlHandler(DWORD control, DWORD eventType, LPVOID eventData, LPVOID) {
    return CallGuarded(L"ServiceCtrlHandler", static_cast<DWORD>(ERROR_EXCEPTION_IN_SERVICE),
                       [&] { return HandleControl(control, eventType, eventData); });
}

// The copy event: every account may open it to wait on it and signal it (SYNCHRONIZE | EVENT_MODIFY_STATE),
// only the system and the administrators may change it or its security.
HANDLE CreateCopyIniEvent() {
    CLocalMemory<void> descriptor;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(kCopyIniEventSecurity, SDDL_REVISION_1,
                                                                descriptor.Put(), nullptr)) {
        LogMessage(L"ConvertStringSecurityDescriptorToSecurityDescriptor failed (g_hCopyIniEvent)", L"ServiceMain",
                   false);
        return nullptr;
    }
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor.Get(), TRUE};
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
        GuardedCopyUserIni();
        // Signals that arrive meanwhile are remembered once by the auto-reset event; the pause bounds how
        // many copies a flood of signals can cost.
        if (::WaitForSingleObject(terminateEvent, kPauseAfterCopyMs) == WAIT_OBJECT_0) {
            LogMessage(L"terminateEvent !!", kPlace, true);
            break;
        }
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

// Marks the machine-wide stores as older than any user's, so the first copy after a start mirrors the
// user's sets: their stamps may come from an earlier boot's tick count, and a user's edits since the
// reboot must not lose to them. The website store is marked only when it exists.
void ResetGlobalStoreStamps() {
    if (!platform::IsFolder(g_globalIniDir)) return;
    const std::wstring profileIni = ProfileIndexPath(g_globalIniDir);
    if (!CIniFile::Modify(profileIni,
                          [](CIniFile& ini) { ini.SetString(kProfileIndexSection, kIndexTimestampKey, L"1"); })) {
        LogMessage(profileIni, L"Timestamp @ InitInstance", false);
    }
    const std::wstring faviconIni = g_globalIniDir + L"\\favicon.ini";
    if (!platform::PathExists(faviconIni)) return;
    if (!CIniFile::Modify(faviconIni, [](CIniFile& ini) { ini.SetString(L"Website", kIndexTimestampKey, L"1"); })) {
        LogMessage(faviconIni, L"Timestamp @ InitInstance", false);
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
    CallGuardedVoid(L"InitInstance", ResetGlobalStoreStamps);

    wchar_t name[] = L"Halvern Tavik Tapforge Service";
    SERVICE_TABLE_ENTRYW table[] = {{name, ServiceMain}, {nullptr, nullptr}};
    if (!::StartServiceCtrlDispatcherW(table)) {
        DWORD error = ::GetLastError();
        LogMessage(L"StartServiceCtrlDispatcher", L"InitInstance", false, error);
        ::ExitProcess(error);
    }
    return 0;
}
