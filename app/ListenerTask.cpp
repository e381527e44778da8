/*
 * Builds the logon task definition for the listener and passes it, or just the task name, to an
 * ITaskScheduler, turning each bool result into 1 or 0.
 */
#include "app/ListenerTask.h"

// Every field except actionPath is fixed. The path is stored as given, so the caller must quote
// it.
platform::ScheduledTaskDefinition ListenerTaskDefinition(const std::wstring& quotedListenerPath) {
    platform::ScheduledTaskDefinition definition;
    definition.author = L"Halvern Labs";
    definition.startWhenAvailable = true;
    definition.stopIfGoingOnBatteries = false;
    definition.disallowStartIfOnBatteries = false;
    // With parallel instances, a new trigger starts another listener even while one is still
    // running.
    definition.multipleInstances = platform::kTaskInstancesParallel;
    definition.executionTimeLimit = L"PT0S";
    definition.priority = 5;
    definition.triggerType = platform::kTaskTriggerLogon;
    definition.triggerId = L"Trigger1";
    definition.principalId = L"Principal1";
    definition.runLevel = platform::kTaskRunLevelLeastPrivilege;
    definition.actionType = platform::kTaskActionExec;
    definition.actionPath = quotedListenerPath;
    definition.actionArguments = L"/init";
    definition.registrationFlags = platform::kTaskCreateOrUpdate;
    definition.registrationGroupSid = platform::kUsersGroupSid;
    definition.logonType = platform::kTaskLogonGroup;
    return definition;
}

int AddTaskSchedule(const std::wstring& name, const std::wstring& command, platform::ITaskScheduler& scheduler) {
    // A fresh definition is built on each call; kTaskCreateOrUpdate replaces an existing task of
    // the same name instead of failing.
    return scheduler.Register(name, ListenerTaskDefinition(command)) ? 1 : 0;
}

int RemoveTaskSchedule(const std::wstring& name, platform::ITaskScheduler& scheduler) {
    return scheduler.Delete(name) ? 1 : 0;
}

int RunTaskSchedule(const std::wstring& name, platform::ITaskScheduler& scheduler) {
    return scheduler.Run(name) ? 1 : 0;
}
