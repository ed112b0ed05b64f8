#pragma once

// Holds presents to the display's refresh where nothing else waits for it:
// a window's own surface is shown at once, so a device asked to wait for
// the vertical retrace waits here instead. Presents keep to a timeline of
// refresh ticks; a present that comes late starts no burst of quick ones,
// and after a pause of over a second the timeline starts again.

#include <cstdint>
#include <functional>

namespace platform::d3d {

class SoftRefreshPacer {
public:
    // Milliseconds on a monotonic clock; a sleep of whole milliseconds.
    using Clock = std::function<double()>;
    using Sleep = std::function<void(uint32_t)>;

    // The process's own clock and sleep.
    SoftRefreshPacer();
    SoftRefreshPacer(Clock clock, Sleep sleep);

    // After a present: returns once a refresh period at `hertz` (60 when
    // not above 0) has passed since the previous present's tick.
    void hold(int hertz);

private:
    Clock clock_;
    Sleep sleep_;
    double lastTick_ = 0;
    bool started_ = false;
};

} // namespace platform::d3d
