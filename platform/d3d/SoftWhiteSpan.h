#pragma once

// Light and smoke sprites: textures white in colour, whose filtered texel is
// the sprite's colour with a filtered alpha. SoftAffineSpan's loops filter
// every channel four pixels at a time; these filter the alpha quads alone
// (SoftSurface::alphaQuads()) eight at a time with AVX2, for the rows of a
// turned quad and for whole upright rectangles, whose texel columns are
// the same on every row: a texture row is filtered along x once for all
// the target rows that read it, and groups it leaves clear are skipped.
// The pixels are SoftAffineSpan's, bit for bit.

#include "platform/d3d/SoftAffineSpan.h"

#include <cstdint>

namespace platform::d3d {

class SoftWhiteSpan {
public:
    // An upright rectangle of `rows` rows from row y0, pixels [x0, x0 + n)
    // of each, stepped along x as SoftAffineSpan::Steps steps a span (the
    // same T and dT on every row), row i at v = tv[i].
    struct Rectangle {
        int32_t y0 = 0, rows = 0, x0 = 0, n = 0;
        const int32_t* tv = nullptr;
        int64_t T = 0, dT = 0;
    };
    // Draws it as SoftAffineSpan's upright spans would, row by row; the
    // texture must have its alpha quads and clamp both sides.
    using RectangleFn = void (*)(const SoftAffineSpan::Texture& texture, uint32_t scale,
                                 const SoftAffineSpan::Target& target, const Rectangle& rectangle);

    // The loops for a blend factor pair (source alpha with one or with
    // inverse source alpha) when `wide` (AVX2) is on; null otherwise. The
    // pair rows are SoftAffineSpan's PairFn for textures with alpha quads,
    // and are null where the particle spans run wider than AVX2.
    static SoftAffineSpan::PairFn pairForBlend(uint32_t srcBlend, uint32_t destBlend, bool wide);
    static RectangleFn rectangleForBlend(uint32_t srcBlend, uint32_t destBlend, bool wide);
};

} // namespace platform::d3d
