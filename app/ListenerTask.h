// The scheduled task that starts the listener program at every logon: its definition, and adding,
// removing and running it.
#pragma once

#include <string>

#include "platform/TaskScheduler.h"

inline constexpr wchar_t kListenerTaskName[] = L"Halvern Tavik Tapforge Listener";

// The definition registered for the listener: a logon trigger for any user, run with least privilege by
// the built-in Users group, the quoted listener path with "/init", no time limit.
platform::ScheduledTaskDefinition ListenerTaskDefinition(const std::wstring& quotedListenerPath);

// 1 on success, 0 on failure; the callers log the outcome.
int AddTaskSchedule(const std::wstring& name, const std::wstring& command,
                    platform::ITaskScheduler& scheduler = platform::SystemTaskScheduler());
int RemoveTaskSchedule(const std::wstring& name, platform::ITaskScheduler& scheduler = platform::SystemTaskScheduler());
int RunTaskSchedule(const std::wstring& name, platform::ITaskScheduler& scheduler = platform::SystemTaskScheduler());
