#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Time of day as the log shows it.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The process's clocks: a monotonic millisecond count and the local time of
// day. Both can be replaced by tests (see platform::testing below).
class SystemClock {
public:
    // Milliseconds on a monotonic clock; the origin is arbitrary but fixed.
    static uint64_t monotonicMilliseconds();
    static TimeOfDay localTimeOfDay();
};

namespace testing {
// Replace the monotonic clock; an empty function restores the real one.
void setMonotonicClock(std::function<uint64_t()> source);
// Replace the local time of day; an empty function restores the real one.
void setLocalTimeOfDay(std::function<TimeOfDay()> source);
} // namespace testing

} // namespace platform
