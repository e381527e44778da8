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
