/*
 * Sleeps out what is left of a refresh period, then moves the kept tick on by whole periods.
 */
#include "platform/d3d/SoftRefreshPacer.h"

#include <SDL.h>

#include <cmath>
#include <utility>

namespace platform::d3d {

namespace {

constexpr int kDefaultHertz = 60;
constexpr double kRestartAfterMs = 1000.0;

double counterMilliseconds()
{
    static const double frequency = double(SDL_GetPerformanceFrequency());
    return double(SDL_GetPerformanceCounter()) * 1000.0 / frequency;
}

} // namespace

SoftRefreshPacer::SoftRefreshPacer()
    : SoftRefreshPacer(counterMilliseconds, [](uint32_t milliseconds) { SDL_Delay(milliseconds); })
{
}

SoftRefreshPacer::SoftRefreshPacer(Clock clock, Sleep sleep) : clock_(std::move(clock)), sleep_(std::move(sleep)) {}

void SoftRefreshPacer::hold(int hertz)
{
    const double period = 1000.0 / double(hertz > 0 ? hertz : kDefaultHertz);
    double now = clock_();
    if (started_ && now - lastTick_ < period) {
        // Rounded up, as a fraction cut off would end the wait early; the sleep may overrun, so
        // the clock is read again.
        sleep_(uint32_t(std::ceil(period - (now - lastTick_))));
        now = clock_();
    }
    const double elapsed = now - lastTick_;
    if (!started_ || elapsed > kRestartAfterMs) {
        lastTick_ = now;
        started_ = true;
        return;
    }
    // The tick this present belongs to: late ones do not shift the timeline.
    lastTick_ += std::floor(elapsed / period) * period;
}

} // namespace platform::d3d
