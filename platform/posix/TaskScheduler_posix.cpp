/*
 * Scheduled tasks are not available on POSIX: registering, deleting and running each fail with the
 * not-supported code.
 */
#include "platform/Errors.h"
#include "platform/TaskScheduler.h"

namespace platform {

namespace {

class NoTaskScheduler final : public ITaskScheduler {
public:
    bool Register(const std::wstring&, const ScheduledTaskDefinition&) override { return Fail(); }
    bool Delete(const std::wstring&) override { return Fail(); }
    bool Run(const std::wstring&) override { return Fail(); }

private:
    static bool Fail() {
        SetLastErrorCode(kErrorNotSupported);
        return false;
    }
};

}  // namespace

// A single instance, built on first use, serves every caller.
ITaskScheduler& SystemTaskScheduler() {
    static NoTaskScheduler scheduler;
    return scheduler;
}

}  // namespace platform
