#pragma once

// The pixels of sprites that are not turned, point sampled: a rectangle in
// which every pixel reads one texel, chosen by its column and its row, the
// texel multiplied by one colour and drawn into a 32-bit target. The
// texels' places are worked out once per column and once per row rather
// than per pixel; where a row of them lies in the level as it is, it is
// drawn from there, and rows that repeat one texel row (a sprite drawn
// larger) are made once. It gives the rasterizer's row-by-row bits, which
// it replaces for the rectangles it is handed.

#include "platform/d3d/SoftBlend.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::d3d {

class SoftSpriteSpan {
public:
    // Which texel of a level (ARGB, `levelWidth` pixels a row) every pixel
    // reads, already addressed: column[i] for the rectangle's column i,
    // row[k] for its row k.
    struct Footprint {
        const uint32_t* level = nullptr;
        int32_t levelWidth = 0;
        const int32_t* column = nullptr;
        int32_t width = 0;
        const int32_t* row = nullptr;
        int32_t height = 0;
    };
    // How the texels are drawn: multiplied by `scale` (white leaves them),
    // then through `rows` where there is one, else row by row through
    // `span` (null copies), `opaque` setting the alpha of every pixel drawn
    // (X8R8G8B8 targets, with a pair that does not read the target's alpha).
    struct Ink {
        uint32_t scale = 0xFFFFFFFFu;
        SoftBlend::RowsFn rows = nullptr;
        SoftBlend::SpanFn span = nullptr;
        bool opaque = false;
        SoftBlend::Simd simd = SoftBlend::Simd::Sse2;
    };
    // The rectangle's top-left pixel and the rows below it, `stride`
    // pixels apart.
    struct Target {
        uint32_t* first = nullptr;
        ptrdiff_t stride = 0;
    };

    void draw(const Footprint& footprint, const Ink& ink, const Target& target);

private:
    // Rows [k, k + count) from `source`, stepping `step` pixels a row.
    void drawRun(const Ink& ink, const Target& target, int32_t k, int32_t count, const uint32_t* source,
                 ptrdiff_t step, int32_t width);
    // Texel row `row` as the rectangle's row reads it, multiplied.
    const uint32_t* stage(const Footprint& footprint, const Ink& ink, int32_t row);

    std::vector<uint32_t> staged_;
};

} // namespace platform::d3d
