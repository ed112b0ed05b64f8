#pragma once

// Scaled pictures as full-screen play draws every one of them: an upright
// rectangle filtered bilinearly from one level, blended into a 32-bit
// target, with the pixels SoftAffineSpan's upright spans give it row by
// row. The filter rounds along x before it goes down the rows, so a
// texture row filtered along x serves every target row that reads it: each
// is filtered once per rectangle (a picture magnified 1.25 times is read by
// two or three rows), and each target pixel is one step down between two
// such rows, then the blend. Only on processors with AVX2.

#include "platform/d3d/SoftAffineSpan.h"
#include "platform/d3d/SoftWhiteSpan.h"

#include <cstdint>
#include <vector>

namespace platform::d3d {

class SoftUprightRect {
public:
    // Room the loops work in, kept by the caller between rectangles so
    // that it is not asked for every picture.
    struct Scratch {
        std::vector<int32_t> columns, weights;
        // Where every group of eight columns reads within eight texels:
        // each group's first texel, its columns' places from there and
        // their weights as the loop takes them.
        std::vector<int32_t> windows, places;
        std::vector<int16_t> weights16;
        std::vector<uint32_t> rows;
    };
    using DrawFn = void (*)(const SoftAffineSpan::Texture& texture, uint32_t scale,
                            const SoftAffineSpan::Target& target, const SoftWhiteSpan::Rectangle& rectangle,
                            Scratch& scratch);

    // The loop for source alpha with one or with inverse source alpha when
    // `wide` (AVX2) is on; null otherwise. The texture must clamp both
    // sides and have two texels along each (SoftAffineSpan::takes()).
    static DrawFn forBlend(uint32_t srcBlend, uint32_t destBlend, bool wide);
};

} // namespace platform::d3d
