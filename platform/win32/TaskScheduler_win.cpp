// Scheduled tasks through the Task Scheduler 2.0 interfaces. Each operation initialises COM for its
// thread, connects to the local task service, works in the root folder and uninitialises COM again.
#include <windows.h>
#include <oleauto.h>
#include <sddl.h>
#include <taskschd.h>

#include "platform/DebugOutput.h"
#include "platform/Errors.h"
#include "platform/TaskScheduler.h"
#include "platform/win32/Win32Owners.h"

namespace platform {

namespace {

// Makes a VT_EMPTY variant, which the task service reads as an argument that was left out.
VARIANT EmptyVariant() {
    VARIANT value;
    ::VariantInit(&value);
    return value;
}

// COM for this thread and the connected task service's root folder; ok() tells whether both are there.
class TaskServiceSession {
public:
    TaskServiceSession() {
        // S_FALSE, meaning COM is already initialised on this thread, also counts as started,
        // because it too must be balanced by CoUninitialize. A thread already in a multithreaded
        // apartment fails here and leaves the session unusable.
        m_comStarted = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        if (!m_comStarted) return;
        // Fails harmlessly when the process has set its security already.
        ::CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                               RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, 0, nullptr);
        // If any step from here on fails, m_ready stays false and ok() reports the session as
        // unusable.
        if (FAILED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                      reinterpret_cast<void**>(m_service.Put())))) {
            return;
        }
        VARIANT none = EmptyVariant();
        // Empty arguments connect to the local machine as the current user.
        if (FAILED(m_service->Connect(none, none, none, none))) return;
        CBstr root(L"\\");
        if (FAILED(m_service->GetFolder(root, m_folder.Put()))) return;
        m_ready = true;
    }
    ~TaskServiceSession() {
        // Both interfaces are released before CoUninitialize, which has to come last.
        m_folder.Reset();
        m_service.Reset();
        if (m_comStarted) ::CoUninitialize();
    }
    TaskServiceSession(const TaskServiceSession&) = delete;
    TaskServiceSession& operator=(const TaskServiceSession&) = delete;

    bool ok() const { return m_ready; }
    ITaskService* service() const { return m_service.Get(); }
    ITaskFolder* folder() const { return m_folder.Get(); }
    // Drops the service reference early while the folder stays usable.
    void ReleaseService() { m_service.Reset(); }

private:
    bool m_comStarted = false;
    bool m_ready = false;
    CComPtr<ITaskService> m_service;
    CComPtr<ITaskFolder> m_folder;
};

// The local name of a group given by SID, e.g. "Users" or its translation; empty when unknown.
std::wstring LocalGroupName(const std::wstring& sidText) {
    CLocalMemory<void> sid;
    // An SID string that cannot be parsed gives an empty name.
    if (!::ConvertStringSidToSidW(sidText.c_str(), sid.Put())) return std::wstring();
    wchar_t name[256] = {};
    wchar_t domain[256] = {};
    DWORD nameLength = 256;
    DWORD domainLength = 256;
    SID_NAME_USE use;
    // A name or domain longer than 255 characters fails the lookup and gives an empty name.
    BOOL found = ::LookupAccountSidW(nullptr, sid.Get(), name, &nameLength, domain, &domainLength, &use);
    return found ? std::wstring(name) : std::wstring();
}

// Copies the definition onto a new task: author, settings, one trigger, principal and one exec
// action. Enum fields are cast directly to the Task Scheduler enums, so their numeric values must
// match. The function stops with false at the first failed call, which leaves the task partly
// filled.
bool FillDefinition(ITaskDefinition* task, const ScheduledTaskDefinition& definition) {
    CComPtr<IRegistrationInfo> info;
    if (FAILED(task->get_RegistrationInfo(info.Put())) || FAILED(info->put_Author(CBstr(definition.author)))) {
        return false;
    }

    CComPtr<ITaskSettings> settings;
    if (FAILED(task->get_Settings(settings.Put()))) return false;
    // VARIANT_TRUE is -1, not 1, so a bool cannot be passed directly.
    auto flag = [](bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; };
    if (FAILED(settings->put_StartWhenAvailable(flag(definition.startWhenAvailable))) ||
        FAILED(settings->put_StopIfGoingOnBatteries(flag(definition.stopIfGoingOnBatteries))) ||
        FAILED(settings->put_DisallowStartIfOnBatteries(flag(definition.disallowStartIfOnBatteries))) ||
        FAILED(settings->put_MultipleInstances(static_cast<TASK_INSTANCES_POLICY>(definition.multipleInstances)))) {
        return false;
    }
    // executionTimeLimit is an ISO 8601 duration string; for example, PT1H means one hour.
    if (FAILED(settings->put_ExecutionTimeLimit(CBstr(definition.executionTimeLimit)))) {
        WriteDebugOutput(L"AddTaskSchedule - put_ExecutionTimeLimit failed !");
        return false;
    }
    if (FAILED(settings->put_Priority(definition.priority))) return false;

    CComPtr<ITriggerCollection> triggers;
    CComPtr<ITrigger> trigger;
    // Only one trigger is created, and only its type and id are set.
    if (FAILED(task->get_Triggers(triggers.Put())) ||
        FAILED(triggers->Create(static_cast<TASK_TRIGGER_TYPE2>(definition.triggerType), trigger.Put())) ||
        FAILED(trigger->put_Id(CBstr(definition.triggerId)))) {
        return false;
    }

    CComPtr<IPrincipal> principal;
    if (FAILED(task->get_Principal(principal.Put())) || FAILED(principal->put_Id(CBstr(definition.principalId))) ||
        FAILED(principal->put_RunLevel(static_cast<TASK_RUNLEVEL_TYPE>(definition.runLevel)))) {
        return false;
    }

    CComPtr<IActionCollection> actions;
    CComPtr<IAction> action;
    CComPtr<IExecAction> exec;
    // The action is queried for IExecAction, so actionType must name an executable action.
    if (FAILED(task->get_Actions(actions.Put())) ||
        FAILED(actions->Create(static_cast<TASK_ACTION_TYPE>(definition.actionType), action.Put())) ||
        FAILED(action->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(exec.Put()))) ||
        FAILED(exec->put_Path(CBstr(definition.actionPath))) ||
        FAILED(exec->put_Arguments(CBstr(definition.actionArguments)))) {
        return false;
    }
    return true;
}

class SystemScheduler final : public ITaskScheduler {
public:
    // Replaces any task with this name: it builds a new definition and registers it for the local
    // group named by registrationGroupSid. The group name is looked up from the SID, so it matches
    // the system's language.
    bool Register(const std::wstring& name, const ScheduledTaskDefinition& definition) override {
        TaskServiceSession session;
        if (!session.ok()) return false;
        // The delete result is ignored, so a task that does not exist yet is not an error.
        session.folder()->DeleteTask(CBstr(name), 0);  // create or update, after an explicit delete

        CComPtr<ITaskDefinition> task;
        if (FAILED(session.service()->NewTask(0, task.Put()))) return false;
        // From here on, only the folder is needed.
        session.ReleaseService();
        if (!FillDefinition(task.Get(), definition)) return false;

        std::wstring group = LocalGroupName(definition.registrationGroupSid);
        // Without a group name, the task is not registered.
        if (group.empty()) return false;
        // user and sddl own their BSTRs, which VariantClear frees after the call, whether or not
        // it succeeded; the password is passed as an empty variant.
        VARIANT user = EmptyVariant();
        user.vt = VT_BSTR;
        user.bstrVal = ::SysAllocString(group.c_str());
        VARIANT sddl = EmptyVariant();
        sddl.vt = VT_BSTR;
        sddl.bstrVal = ::SysAllocString(L"");
        CComPtr<IRegisteredTask> registered;
        HRESULT result = session.folder()->RegisterTaskDefinition(
            CBstr(name), task.Get(), definition.registrationFlags, user, EmptyVariant(),
            static_cast<TASK_LOGON_TYPE>(definition.logonType), sddl, registered.Put());
        ::VariantClear(&user);
        ::VariantClear(&sddl);
        return SUCCEEDED(result);
    }

    bool Delete(const std::wstring& name) override {
        TaskServiceSession session;
        // Fails both when the service is unreachable and when no task has that name.
        return session.ok() && SUCCEEDED(session.folder()->DeleteTask(CBstr(name), 0));
    }

    bool Run(const std::wstring& name) override {
        TaskServiceSession session;
        if (!session.ok()) return false;
        CComPtr<IRegisteredTask> task;
        if (FAILED(session.folder()->GetTask(CBstr(name), task.Put()))) return false;
        TASK_STATE state = TASK_STATE_UNKNOWN;
        // If get_State fails, state stays TASK_STATE_UNKNOWN and the task is run.
        task->get_State(&state);
        // A task that is already running counts as success, so no second instance is started.
        if (state == TASK_STATE_RUNNING) return true;
        CComPtr<IRunningTask> running;
        return SUCCEEDED(task->Run(EmptyVariant(), running.Put()));
    }
};

}  // namespace

// Returns one shared scheduler that holds no state; each call opens and closes its own session.
ITaskScheduler& SystemTaskScheduler() {
    static SystemScheduler scheduler;
    return scheduler;
}

}  // namespace platform
