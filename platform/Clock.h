// Time: the millisecond tick count and the local wall-clock time.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since the system started, wrapping after about 49.7 days (GetTickCount).
uint32_t TickCount();

struct LocalTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

// The current time in the local time zone with the current rules.
LocalTime CurrentLocalTime();

void SleepMilliseconds(uint32_t milliseconds);

}  // namespace platform

namespace platform {

// The passing of time as code that waits sees it. An interface so that waits of seconds or minutes (the
// keyboard recovery, acknowledgement time-outs of a simulated device) can be driven by a test clock that
// advances without sleeping; SystemClock() is the real one.
class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds on a monotonic scale (wraps like TickCount).
    virtual uint32_t Now() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

IClock& SystemClock();

}  // namespace platform
