/*
 * Forwards the system tick count and sleep to the clock interface as one shared instance.
 */
#include "platform/Clock.h"

namespace platform {

namespace {

class SystemClockImpl final : public IClock {
public:
    uint32_t Now() override { return TickCount(); }
    void Sleep(uint32_t milliseconds) override { SleepMilliseconds(milliseconds); }
};

}  // namespace

// Built on first call and shared by every caller.
IClock& SystemClock() {
    static SystemClockImpl clock;
    return clock;
}

}  // namespace platform
