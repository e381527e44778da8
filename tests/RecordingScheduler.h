// A recording fake of the task scheduler.
#pragma once

#include <string>

#include "platform/TaskScheduler.h"

namespace testing_support {

class RecordingScheduler final : public platform::ITaskScheduler {
public:
    // Each call records the name it was given (Register also the definition) and returns the same
    // answer, so one flag makes every operation succeed or fail; only the last call of each kind
    // is kept.
    bool Register(const std::wstring& name, const platform::ScheduledTaskDefinition& definition) override {
        registeredName = name;
        registered = definition;
        return answer;
    }
    bool Delete(const std::wstring& name) override {
        deletedName = name;
        return answer;
    }
    bool Run(const std::wstring& name) override {
        ranName = name;
        return answer;
    }
    bool answer = true;
    std::wstring registeredName, deletedName, ranName;
    platform::ScheduledTaskDefinition registered;
};

}  // namespace testing_support
