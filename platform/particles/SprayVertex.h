#pragma once

#include <cstddef>
#include <cstdint>

namespace SprayGraphics {

// One corner of a quad as the library writes it into vertex memory. Quads
// are four corners in perimeter order; all four carry the same colour, so
// one alpha holds for the whole quad.
struct SprayVertex {
    float x;          // world position, pixels
    float y;
    float z;          // always 0
    float rhw;        // always 1
    uint32_t colour;  // 0xAARRGGBB
    float u;          // 0..1 across the texture
    float v;
};

static_assert(offsetof(SprayVertex, x) == 0);
static_assert(offsetof(SprayVertex, y) == 4);
static_assert(offsetof(SprayVertex, colour) == 16);
static_assert(offsetof(SprayVertex, u) == 20);
static_assert(offsetof(SprayVertex, v) == 24);
static_assert(sizeof(SprayVertex) == 28);

} // namespace SprayGraphics
