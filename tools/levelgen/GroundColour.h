#pragma once

#include "tools/palette/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// An opaque ground colour while it is being worked out: channels may run past
// 0..255 between steps and are clamped only when the pixel is packed, so a
// shade and its undoing give the colour back.
struct GroundColour {
    int r, g, b;
};

// The picture's pixel: red in the low byte, opaque.
inline uint32_t PackGround(GroundColour c)
{
    auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(c.r) | clamp(c.g) << 8 | clamp(c.b) << 16 | 0xFF000000u;
}

inline GroundColour Ground(palette::Rgb c)
{
    return { c.r, c.g, c.b };
}

inline GroundColour ShadeGround(GroundColour c, int by)
{
    return { c.r + by, c.g + by, c.b + by };
}

inline GroundColour MixGround(GroundColour a, GroundColour b, double t)
{
    auto mix = [t](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
    return { mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b) };
}
