/*
 * Installs, starts, stops and removes one service through the injected service control manager.
 * The constructor opens the manager handle and builds the quoted program path. InstallAndStart and
 * StopAndRemove then work on the service handle m_hDriver, which Close (also run by the
 * destructor) releases together with the manager handle, driver first. RunInstallerCommand maps
 * the command tail to one of the two actions on a short-lived controller.
 */
#include "installer/NtDriverController.h"

#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Errors.h"
#include "platform/Folders.h"

namespace {

// Up to 16 create attempts with 15 pauses of 100 ms, about 1.5 s in all, while an earlier copy of
// the service is still being deleted.
constexpr int kMarkedForDeleteRetries = 15;
constexpr uint32_t kMarkedForDeleteSleepMs = 100;
// Polls 0..10 give 11 state queries with 10 pauses of 200 ms, 2 s in all.
constexpr int kStatePolls = 10;
constexpr uint32_t kStatePollMs = 200;

}  // namespace

CNtDriverController::CNtDriverController(platform::IServiceControlManager& manager, const std::wstring& installerPath)
    : m_manager(manager) {
    constexpr const wchar_t* kPlace = L"CNtDriverController::CNtDriverController";
    // When this fails m_hSCM stays 0, the names and path stay empty, and InstallAndStart returns
    // false at once.
    m_hSCM = m_manager.OpenManager();
    if (!m_hSCM) {
        LogMessage(L"Open - OpenSCManager failed", kPlace, false);
        return;
    }
    m_serviceName = kTapforgeServiceName;
    m_displayName = kTapforgeServiceDisplayName;
    if (installerPath.empty()) {
        LogMessage(L"GetModuleFileName failed", kPlace, false);
        return;
    }
    // The quotes keep a folder with spaces in one program path when the manager starts the
    // service.
    m_binaryPath = L"\"" + platform::FolderOfPath(installerPath) + L"\\TapforgeSrv.exe\"";
}

// Releases whatever handles the last action left open, including the one StopAndRemove keeps.
CNtDriverController::~CNtDriverController() { Close(); }

platform::ServiceHandle CNtDriverController::CreateOrOpenService() {
    constexpr const wchar_t* kPlace = L"CNtDriverController::InstallAndStart";
    // Only the marked-for-delete error loops; every other outcome returns from inside the loop.
    for (int retries = 0;;) {
        platform::ServiceHandle service =
            m_manager.CreateOwnProcessService(m_hSCM, m_serviceName, m_displayName, m_binaryPath);
        if (service) return service;
        uint32_t error = platform::GetLastErrorCode();
        LogMessage(L"CreateService failed!", kPlace, false, error);
        // An existing service is opened as it is, so its configuration is not changed.
        if (error == platform::kErrorServiceExists) {
            LogMessage(L"dwErr == ERROR_SERVICE_EXISTS, try OpenService!", kPlace, true);
            service = m_manager.OpenExistingService(m_hSCM, m_serviceName);
            if (!service) LogMessage(L"OpenService failed!", kPlace, false);
            return service;
        }
        // Any other error gives a null handle to the caller.
        if (error != platform::kErrorServiceMarkedForDelete) return 0;
        if (++retries > kMarkedForDeleteRetries) {
            LogMessage(L"dwErr == ERROR_SERVICE_MARKED_FOR_DELETE, but already retry 15 times, abort!!", kPlace, true);
            return 0;
        }
        LogMessage(L"dwErr == ERROR_SERVICE_MARKED_FOR_DELETE, sleep 100ms then retry!", kPlace, true);
        m_manager.Sleep(kMarkedForDeleteSleepMs);
    }
}

bool CNtDriverController::InstallAndStart() {
    constexpr const wchar_t* kPlace = L"CNtDriverController::InstallAndStart";
    // Reset first so a failed call leaves Result() false.
    m_result = 0;
    if (!m_hSCM) {
        LogMessage(L"m_hSCM = NULL", kPlace, true);
        return false;
    }
    m_hDriver = CreateOrOpenService();
    if (!m_hDriver) {
        LogMessage(L"m_hDriver = NULL", kPlace, true);
        return false;
    }

    bool result = false;
    if (m_manager.Start(m_hDriver)) {
        LogMessage(L"StartService OK!", kPlace, true);
        uint32_t state = 0;
        // Only WaitForState's return value decides success; the state it reads is not used here.
        result = WaitForState(platform::kServiceRunning, state);
        LogMessage(L"WaitForState SERVICE_RUNNING ends", kPlace, true);
    } else {
        uint32_t error = platform::GetLastErrorCode();
        // A service that is already running counts as started, with no wait.
        if (error == platform::kErrorServiceAlreadyRunning) {
            LogMessage(m_binaryPath + L" already running", kPlace, true);
            result = true;
        } else {
            LogMessage(L"StartService failed!", kPlace, false, error);
        }
    }
    if (result) {
        m_result = 1;
        return true;
    }

    // The rollback deletes even a service that existed before and was only opened; zeroing the
    // handle keeps Close from closing it again.
    LogMessage(L"!bResult, rollback handlings!", kPlace, true);
    if (!m_manager.Delete(m_hDriver)) LogMessage(L"DeleteService failed!", kPlace, false);
    m_manager.Close(m_hDriver);
    m_hDriver = 0;
    m_rolledBack = 1;
    return false;
}

void CNtDriverController::StopAndRemove() {
    constexpr const wchar_t* kPlace = L"CNtDriverController::StopAndRemove";
    // Reuses the handle from InstallAndStart on the same object, otherwise opens the service by
    // name.
    if (!m_hDriver) m_hDriver = m_manager.OpenExistingService(m_hSCM, m_serviceName);
    if (!m_hDriver) {
        LogMessage(L"OpenService failed!", kPlace, false);
        return;
    }
    if (m_manager.Stop(m_hDriver)) {
        LogMessage(L"ControlService ok!", kPlace, true);
        uint32_t state = 0;
        WaitForState(platform::kServiceStopped, state);
        LogMessage(L"WaitForState SERVICE_STOPPED ends", kPlace, true);
    } else {
        LogMessage(L"ControlService failed!", kPlace, false);
    }
    // The delete runs whether or not the stop succeeded; the handle stays open until Close.
    if (!m_manager.Delete(m_hDriver)) LogMessage(L"DeleteService failed!", kPlace, false);
}

bool CNtDriverController::WaitForState(uint32_t desiredState, uint32_t& currentState) {
    constexpr const wchar_t* kPlace = L"CNtDriverController::WaitForState";
    if (!m_hDriver) return false;
    LogMessage(L"Waiting loop begins!", kPlace, true);
    bool ok = true;
    // Poll 0 queries at once, and every later poll sleeps first.
    for (int poll = 0; poll <= kStatePolls; ++poll) {
        if (poll > 0) m_manager.Sleep(kStatePollMs);
        if (!m_manager.QueryState(m_hDriver, currentState)) {
            LogMessage(L"QueryServiceStatus failed!", kPlace, false);
            ok = false;
            break;
        }
        if (currentState == desiredState) {
            LogMessage(L"dwCurrentState == dwDesiredState!", kPlace, true);
            break;
        }
    }
    LogMessage(L"Waiting loop ends!", kPlace, true);
    return ok;  // a state that never came within the polls still counts as reached
}

void CNtDriverController::Close() {
    constexpr const wchar_t* kPlace = L"CNtDriverController::Close";
    // The entries hold references, so zeroing entry.handle clears the members themselves.
    struct {
        platform::ServiceHandle& handle;
        const wchar_t* name;
    } handles[] = {{m_hDriver, L"m_hDriver"}, {m_hSCM, L"m_hSCM"}};
    for (auto& entry : handles) {
        if (!entry.handle) {
            LogMessage(text::Format(L"%ls = NULL", entry.name), kPlace, true);
            continue;
        }
        if (m_manager.Close(entry.handle)) {
            LogMessage(text::Format(L"CloseServiceHandle (%ls) succeed", entry.name), kPlace, true);
        } else {
            LogMessage(text::Format(L"CloseServiceHandle (%ls) failed!!", entry.name), kPlace, false);
        }
        // Zeroed even when the close failed, so a second Close only logs the null handles.
        entry.handle = 0;
    }
}

void RunInstallerCommand(const std::wstring& commandTail, platform::IServiceControlManager& manager,
                         const std::wstring& installerPath) {
    constexpr const wchar_t* kPlace = L"CRiggerApp::InitInstance";
    if (commandTail.empty()) {
        LogMessage(L"!m_lpCmdLine", kPlace, true);
        return;
    }
    // The whole tail must match, so "-create now" counts as unknown.
    bool create = text::EqualsIgnoreCase(commandTail, L"-create") || text::EqualsIgnoreCase(commandTail, L"/create");
    bool remove = text::EqualsIgnoreCase(commandTail, L"-delete") || text::EqualsIgnoreCase(commandTail, L"/delete");
    if (!create && !remove) {
        LogMessage(text::Format(L"m_lpCmdLine (%ls) format unknown!", commandTail.c_str()), kPlace, true);
        return;
    }
    // The controller lives only for this call, and its destructor closes both handles on return.
    CNtDriverController controller(manager, installerPath);
    if (create) {
        bool ok = controller.InstallAndStart();
        LogMessage(text::Format(ok ? L"%ls process ok." : L"%ls process failed!", commandTail.c_str()), kPlace, ok);
    } else {
        // Logged as done whatever StopAndRemove met, since it returns no result.
        controller.StopAndRemove();
        LogMessage(text::Format(L"%ls process done.", commandTail.c_str()), kPlace, true);
    }
}
