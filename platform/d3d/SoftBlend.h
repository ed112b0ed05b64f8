#pragma once

// The blend unit: result = src * srcFactor + dst * dstFactor per channel,
// 8-bit, saturated, blend operation ADD. One loop per factor pair so that
// the compiler can keep each one branch-free and vectorise it.

#include <cstddef>
#include <cstdint>

namespace platform::d3d {

class SoftBlend {
public:
    using SpanFn = void (*)(uint32_t* dst, const uint32_t* src, int32_t count);

    // Vector widths of the span loops: SSE2 is always there, AVX2 is taken
    // when the processor has it. Every width gives the same bits.
    enum class Simd { Sse2, Avx2 };
    static Simd best();

    // The loop for the D3DBLEND factor pair, or null for an unknown factor;
    // a width the processor lacks falls back to SSE2. With `opaque` every
    // pixel of the span leaves with alpha 255 (X8R8G8B8 targets), as after
    // copyOpaque() over the blended span, but in the same pass.
    static SpanFn span(uint32_t srcBlend, uint32_t destBlend, Simd simd = best(), bool opaque = false);
    // Draws `rows` rows of `count` pixels: destination row k at dst + k *
    // dstStride, its source at src + k * srcStride (strides in pixels; a
    // source stride of 0 draws one row into each).
    using RowsFn = void (*)(uint32_t* dst, ptrdiff_t dstStride, const uint32_t* src, ptrdiff_t srcStride, int32_t rows,
                            int32_t count);
    // The AVX2 loop over whole rectangles for what sprites are drawn with:
    // a copy (`blend` off) or a pair laid over (ONE or SRCALPHA with
    // INVSRCALPHA) or adding light (the same with ONE), each pixel as the
    // span loops give it; `opaque` then sets the alpha of every pixel drawn
    // (X8R8G8B8 targets). Null for any other pair, or without AVX2.
    static RowsFn rows(bool blend, uint32_t srcBlend, uint32_t destBlend, bool opaque, Simd simd = best());
    // Whether the pair reads the destination's alpha.
    static bool readsDestAlpha(uint32_t srcBlend, uint32_t destBlend);
    // Whether the pair leaves the destination as it is (alpha included)
    // under a source pixel of alpha 0, whatever its colour: the source
    // weighs its own alpha and the destination one or one minus it.
    static bool keepsUnderClear(uint32_t srcBlend, uint32_t destBlend);

    // Multiplies every pixel of the span by `colour`, channel by channel.
    static void modulateSpan(uint32_t* pixels, int32_t count, uint32_t colour, Simd simd = Simd::Sse2);
    // The same from `from` into `pixels` (the same span or one that does
    // not overlap it): no copy of the source first.
    static void modulateSpan(uint32_t* pixels, const uint32_t* from, int32_t count, uint32_t colour,
                             Simd simd = Simd::Sse2);

    // Copies `count` pixels setting their alpha to opaque (X8R8G8B8 targets).
    static void copyOpaque(uint32_t* dst, const uint32_t* src, int32_t count, Simd simd = Simd::Sse2);

    // Asks for `n` pixels from `pixels` on to be brought into the cache:
    // each row of a 32-bit target of the screen's width lies on a page of
    // its own, where the processor does not fetch ahead by itself, so a
    // blend that reads the target waits for memory one row after another
    // unless the rows it blends next are asked for while it blends this one.
    static inline void fetchAhead(const uint32_t* pixels, int32_t n)
    {
        const char* bytes = reinterpret_cast<const char*>(pixels);
        for (int32_t b = 0; b < n * 4; b += 64)
            __builtin_prefetch(bytes + b);
        __builtin_prefetch(bytes + n * 4 - 1);
    }
    // How many rows ahead the blends ask for.
    static constexpr int32_t kFetchAheadRows = 2;

    // round(a * b / 255) for a, b in 0..255.
    static inline uint32_t mul8(uint32_t a, uint32_t b)
    {
        uint32_t t = a * b + 128;
        return (t + (t >> 8)) >> 8;
    }
    // Per-channel product of two ARGB colours.
    static inline uint32_t modulate(uint32_t x, uint32_t y)
    {
        return (mul8(x >> 24, y >> 24) << 24) | (mul8((x >> 16) & 255, (y >> 16) & 255) << 16) |
               (mul8((x >> 8) & 255, (y >> 8) & 255) << 8) | mul8(x & 255, y & 255);
    }
};

} // namespace platform::d3d
