// Scheduled tasks in the root task folder, through the system's task scheduler. The definition is plain
// data so that what gets registered can be checked without the scheduler; SystemTaskScheduler() does the
// registering (on Linux there is no scheduler: every call fails).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The task scheduler's own enumeration values, so the data says exactly what is registered.
inline constexpr int32_t kTaskInstancesParallel = 0;          // TASK_INSTANCES_PARALLEL
inline constexpr int32_t kTaskTriggerLogon = 9;               // TASK_TRIGGER_LOGON
inline constexpr int32_t kTaskRunLevelLeastPrivilege = 0;     // TASK_RUNLEVEL_LUA
inline constexpr int32_t kTaskActionExec = 0;                 // TASK_ACTION_EXEC
inline constexpr int32_t kTaskCreateOrUpdate = 6;             // TASK_CREATE_OR_UPDATE
inline constexpr int32_t kTaskLogonGroup = 4;                 // TASK_LOGON_GROUP
inline constexpr wchar_t kUsersGroupSid[] = L"S-1-5-32-545";  // the built-in Users group

struct ScheduledTaskDefinition {
    std::wstring author;
    bool startWhenAvailable = false;
    bool stopIfGoingOnBatteries = true;
    bool disallowStartIfOnBatteries = true;
    int32_t multipleInstances = kTaskInstancesParallel;
    std::wstring executionTimeLimit;
    int32_t priority = 7;
    int32_t triggerType = kTaskTriggerLogon;
    std::wstring triggerId;
    std::wstring triggerUser;  // empty: any user's logon
    std::wstring principalId;
    int32_t runLevel = kTaskRunLevelLeastPrivilege;
    int32_t actionType = kTaskActionExec;
    std::wstring actionPath;
    std::wstring actionArguments;
    int32_t registrationFlags = kTaskCreateOrUpdate;
    std::wstring registrationGroupSid;  // the group registered as the task's user, by SID; its local name is
                                        // looked up when registering, so it follows the system language
    int32_t logonType = kTaskLogonGroup;
};

class ITaskScheduler {
public:
    virtual ~ITaskScheduler() = default;
    // Deletes any task of the name, then registers the definition under it. False on any failure.
    virtual bool Register(const std::wstring& name, const ScheduledTaskDefinition& definition) = 0;
    virtual bool Delete(const std::wstring& name) = 0;
    // Runs the task unless it is running already; false when it is missing or cannot run.
    virtual bool Run(const std::wstring& name) = 0;
};

ITaskScheduler& SystemTaskScheduler();

}  // namespace platform
