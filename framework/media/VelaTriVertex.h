#pragma once

#include <cstdint>

namespace Vela {

// One vertex of a textured triangle: position before the context's
// translation, texture coordinates as fractions (0..1) of the image's size,
// colour as 0xAARRGGBB.
struct VelaTriVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    uint32_t color = 0xFFFFFFFFu;
};

static_assert(sizeof(VelaTriVertex) == 20, "a vertex is four floats and a colour");

} // namespace Vela
