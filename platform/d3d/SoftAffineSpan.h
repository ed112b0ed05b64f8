#pragma once

// The pixels of turned and scaled sprites as particles are drawn: a span of
// an affine triangle of one colour whose texture is filtered bilinearly
// from one level, multiplied by that colour and blended into a 32-bit
// target, four pixels at a time from the texel coordinates to the stored
// pixel. It gives the rasterizer's general path's bits, which it replaces
// for the spans fits() accepts; only on processors with AVX2.

#include "platform/d3d/SoftPlane.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::d3d {

class SoftAffineSpan {
public:
    // The level the span samples and how its sides are addressed.
    struct Texture {
        const uint32_t* px = nullptr;
        int32_t w = 0, h = 0;
        uint32_t addressU = 0, addressV = 0;
        // Where every texel is white in colour, the alphas of each texel's
        // 2x2 (SoftSurface::alphaQuads()); the rows of a pair then filter
        // alpha alone. Only for triangles whose colour is the filtered
        // texel times a constant.
        const uint32_t* quads = nullptr;
    };
    // What a triangle's pixels read: texture coordinates (in texture
    // units) and the colour each filtered texel is multiplied by.
    struct Triangle {
        SoftPlane u, v;
        uint32_t scale = 0xFFFFFFFFu;
        // Every span fits (fitsEverywhere()): none is asked.
        bool fits = false;
    };
    // Rows of 32-bit pixels `pitch` bytes apart; `opaque` sets the alpha
    // of every pixel drawn (X8R8G8B8 targets).
    struct Target {
        uint8_t* bits = nullptr;
        size_t pitch = 0;
        bool opaque = false;
    };
    // Pixels [x0, x0 + n) of row y, n > 0.
    struct Span {
        int32_t y, x0, n;
    };
    // Draws `count` spans of a triangle in order, each pixel the filtered
    // texel times the colour, blended; returns how many it drew. It stops
    // before a span, drawing nothing of it, where it cannot give every
    // pixel the general path's bits: a coordinate beyond the sampler's
    // plain range, or a side that is not clamped read outside the level.
    using DrawFn = int32_t (*)(const Texture& texture, const Triangle& triangle, const Target& target,
                               const Span* spans, int32_t count);
    // A row of the two triangles of a quad: pixels [x0, x0 + n) of row y,
    // those left of `split` from triangle `left` of the pair, the rest from
    // the other. A pixel keeps its own triangle's texel positions, so the
    // pixels are those the triangles give drawn one by one.
    struct PairSpan {
        int32_t y, x0, n, split, left;
    };
    // Draws `count` rows of a pair in order, as DrawFn draws each
    // triangle's spans; both triangles must fit everywhere and share the
    // colour.
    using PairFn = void (*)(const Texture& texture, const Triangle (&pair)[2], const Target& target,
                            const PairSpan* spans, int32_t count);

    // A span of an upright triangle as the sampler's upright rows step it,
    // in fixed point: pixel i reads at u = (T + i * dT) >> 16 (the low 32
    // bits) and at v = tv, both in 1/256 steps from the first texel's
    // centre. Both sides must be clamped.
    struct Steps {
        int64_t T = 0, dT = 0;
        int32_t tv = 0;
    };
    using UprightFn = void (*)(const Texture& texture, uint32_t scale, const Target& target, const Span& span,
                               const Steps& steps);

    // The function for a blend factor pair: source alpha with one (added
    // light) or with inverse source alpha (laid over); null for any other
    // pair, or when `wide` (AVX2) is off.
    static DrawFn forBlend(uint32_t srcBlend, uint32_t destBlend, bool wide);
    // The same for the rows of a pair and for upright spans.
    static PairFn pairForBlend(uint32_t srcBlend, uint32_t destBlend, bool wide);
    static UprightFn uprightForBlend(uint32_t srcBlend, uint32_t destBlend, bool wide);
    // The rows of two triangles' spans (each in row order, `first`'s drawn
    // before `second`'s), a row's two spans one PairSpan where they meet;
    // returns how many of `out` it wrote.
    static int32_t pairUp(const Span* first, int32_t firstCount, const Span* second, int32_t secondCount,
                       std::vector<PairSpan>& out);
    // Whether the functions can read `texture` (texel pairs need two
    // texels along each side).
    static bool takes(const Texture& texture);
    // Whether both address modes clamp to the edge texels.
    static bool clampsBoth(uint32_t addressU, uint32_t addressV);
    // Whether every span of a triangle whose corners sample at `u`, `v`
    // fits: both sides clamped, and the corners far inside the sampler's
    // plain range (a pixel of the triangle samples between them, give or
    // take the rounding).
    static bool fitsEverywhere(const Texture& texture, const float (&u)[3], const float (&v)[3]);
};

} // namespace platform::d3d
