/*
 * Cuts an unturned sprite into runs of rows and draws each run with one call. draw() decides once
 * whether texel rows can be read in place, takes a source pointer from the level or from stage(),
 * and drawRun() sends the run through the ink's functions. A staged row lives in staged_, which
 * the next stage() call overwrites, so a run must be drawn before the next one is prepared.
 */
#include "platform/d3d/SoftSpriteSpan.h"

#include <cstring>

namespace platform::d3d {

void SoftSpriteSpan::draw(const Footprint& footprint, const Ink& ink, const Target& target)
{
    const int32_t* column = footprint.column;
    const int32_t* row = footprint.row;
    // A sprite at one texel per pixel reads its texels where they lie.
    bool inPlace = ink.scale == 0xFFFFFFFFu;
    for (int32_t i = 1; inPlace && i < footprint.width; ++i)
        inPlace = column[i] == column[0] + i;
    for (int32_t k = 0; k < footprint.height;) {
        // The rows from k on whose texel rows step evenly: in place by
        // any step, staged by none.
        const ptrdiff_t step = inPlace && k + 1 < footprint.height ? row[k + 1] - row[k] : 0;
        int32_t end = k + 1;
        // With texel rows 4, 5, 6, 6, 6 read in place, the first run has step 1 and ends at 3; the
        // second starts there with step 0 and takes the last two.
        while (end < footprint.height && row[end] - row[end - 1] == step)
            ++end;
        const uint32_t* source = inPlace ? footprint.level + size_t(row[k]) * size_t(footprint.levelWidth) + column[0]
                                         : stage(footprint, ink, row[k]);
        drawRun(ink, target, k, end - k, source, step * footprint.levelWidth, footprint.width);
        k = end;
    }
}

void SoftSpriteSpan::drawRun(const Ink& ink, const Target& target, int32_t k, int32_t count, const uint32_t* source,
                             ptrdiff_t step, int32_t width)
{
    uint32_t* dst = target.first + k * target.stride;
    // A rows function takes the whole run, and neither span nor opaque is then looked at.
    if (ink.rows) {
        ink.rows(dst, target.stride, source, step, count, width);
        return;
    }
    for (int32_t j = 0; j < count; ++j, dst += target.stride, source += step) {
        if (ink.span)
            ink.span(dst, source, width);
        else
            std::memcpy(dst, source, size_t(width) * 4);
        if (ink.opaque)
            SoftBlend::copyOpaque(dst, dst, width, ink.simd);
    }
}

const uint32_t* SoftSpriteSpan::stage(const Footprint& footprint, const Ink& ink, int32_t row)
{
    staged_.resize(size_t(footprint.width));
    const uint32_t* texels = footprint.level + size_t(row) * size_t(footprint.levelWidth);
    for (int32_t i = 0; i < footprint.width; ++i)
        staged_[size_t(i)] = texels[footprint.column[i]];
    if (ink.scale != 0xFFFFFFFFu)
        SoftBlend::modulateSpan(staged_.data(), footprint.width, ink.scale, ink.simd);
    return staged_.data();
}

} // namespace platform::d3d
