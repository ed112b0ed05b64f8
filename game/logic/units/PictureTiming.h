#pragma once

#include <cstdint>

namespace Vela {
class VelaImage;
}

// How a unit's cel sheet animates, in 10 ms ticks, read from the image's
// frame timing: one facing per row, the row's cels in order, each shown for
// the image's frame delay, counted in 10 ms ticks as every cel strip of the
// game counts it (a picture a worker shares with a scene's animation runs
// at one speed in both). A sheet without animation, or whose delay or row
// is empty, stands still.
struct PictureTiming {
    bool animated = false;
    int32_t ticksPerCel = 0;
    int32_t celsPerRow = 0;
    int32_t ticksPerLoop = 0;

    static PictureTiming Of(const Vela::VelaImage& picture);
    // Safe to divide by: every count above 0.
    bool Runs() const { return animated && ticksPerCel > 0 && celsPerRow > 0 && ticksPerLoop > 0; }
};
