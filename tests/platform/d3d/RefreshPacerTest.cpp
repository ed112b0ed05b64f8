// Presents to a window's own surface wait for the refresh in the device:
// on a clock that moves only with the frame's work and the pacer's sleeps,
// presents keep to the refresh rate, a late present does not bring quick
// ones after it, and a long pause starts the timeline again.

#include "platform/d3d/SoftRefreshPacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace k3test {
namespace {

using platform::d3d::SoftRefreshPacer;

class RefreshPacer : public ::testing::Test {
protected:
    // A present after `work` milliseconds of drawing; the time it returned.
    double Present(double work, int hertz = 60)
    {
        now += work;
        pacer.hold(hertz);
        return now;
    }

    double now = 1000;
    int sleeps = 0;
    SoftRefreshPacer pacer { [this] { return now; }, [this](uint32_t ms) {
                                sleeps++;
                                now += ms;
                            } };
};

TEST_F(RefreshPacer, ShortFramesKeepToTheRefreshRate)
{
    for (int hertz : { 60, 75, 0 }) {
        SCOPED_TRACE(hertz);
        const double period = 1000.0 / (hertz > 0 ? hertz : 60);
        now += 5000; // a pause: the timeline starts again
        const double first = Present(3, hertz);
        double last = first;
        for (int frame = 1; frame <= 120; frame++) {
            const double at = Present(3, hertz);
            EXPECT_GE(at - last, period - 1.0) << frame;
            last = at;
        }
        EXPECT_NEAR((last - first) / 120, period, 0.05);
    }
}

TEST_F(RefreshPacer, ALateFrameDoesNotHurryTheNextOnes)
{
    Present(0);
    Present(3);
    Present(40); // misses two refreshes
    sleeps = 0;
    const double late = now;
    const double next = Present(3);
    EXPECT_EQ(sleeps, 1);
    // It waits for the refresh the late frame fell into, not for less.
    EXPECT_GE(next - late, 3.0);
    EXPECT_LE(next - late, 1000.0 / 60 + 1.0);
}

TEST_F(RefreshPacer, FramesSlowerThanTheRefreshNeverSleep)
{
    Present(0);
    sleeps = 0;
    for (int frame = 0; frame < 30; frame++)
        Present(20);
    EXPECT_EQ(sleeps, 0);
}

} // namespace
} // namespace k3test
