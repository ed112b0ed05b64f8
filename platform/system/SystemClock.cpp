/*
 * Answers from the system's clocks, or from a source that a test has put in place. A read checks
 * an atomic flag and takes the mutex only when the flag is set; the setters change source and flag
 * together under that mutex.
 */
#include "platform/system/SystemClock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>

namespace platform {

namespace {
// Read during static start-up too: the flags are constant-initialised, so the
// functions behind them are only touched once a test has set them.
constinit std::atomic<bool> gMonotonicOverridden { false };
constinit std::atomic<bool> gTimeOfDayOverridden { false };
std::mutex gSourceLock;
std::function<uint64_t()> gMonotonicSource;
std::function<TimeOfDay()> gTimeOfDaySource;
} // namespace

uint64_t SystemClock::monotonicMilliseconds()
{
    if (gMonotonicOverridden) {
        std::lock_guard<std::mutex> guard(gSourceLock);
        // The flag was read before locking, so the source may be empty by now; the real clock then
        // answers. The source runs with the lock held and must not call a setter, which would lock
        // the same mutex again.
        if (gMonotonicSource)
            return gMonotonicSource();
    }
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

TimeOfDay SystemClock::localTimeOfDay()
{
    if (gTimeOfDayOverridden) {
        std::lock_guard<std::mutex> guard(gSourceLock);
        if (gTimeOfDaySource)
            return gTimeOfDaySource();
    }
    std::time_t now = std::time(nullptr);
    std::tm local {};
    // Fills our own struct, where localtime would share one between threads.
    localtime_r(&now, &local);
    return TimeOfDay { local.tm_hour, local.tm_min, local.tm_sec };
}

namespace testing {
void setMonotonicClock(std::function<uint64_t()> source)
{
    std::lock_guard<std::mutex> guard(gSourceLock);
    gMonotonicSource = std::move(source);
    gMonotonicOverridden = static_cast<bool>(gMonotonicSource);
}

void setLocalTimeOfDay(std::function<TimeOfDay()> source)
{
    std::lock_guard<std::mutex> guard(gSourceLock);
    gTimeOfDaySource = std::move(source);
    gTimeOfDayOverridden = static_cast<bool>(gTimeOfDaySource);
}
} // namespace testing

} // namespace platform
