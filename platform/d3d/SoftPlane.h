#pragma once

// An attribute across a triangle: a(x, y) = base + dx * (x - ox) +
// dy * (y - oy), evaluated per row first, in one order, so that every path
// that draws the triangle computes the same numbers.

#include <cstdint>

namespace platform::d3d {

struct SoftPlane {
    double base = 0, dx = 0, dy = 0, ox = 0, oy = 0;
    // The value at x = 0 of row y; pixel x adds dx * x.
    double row(int32_t y) const { return base + dy * (double(y) - oy) - dx * ox; }
};

} // namespace platform::d3d
