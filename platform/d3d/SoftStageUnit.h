/*
 * Works out one stage's ARGB result for a pixel without keeping any state. combine() fetches its
 * operands through argument(), runs operation() for colour and again for alpha, and joins the two.
 * usesTexture() reads the same stage settings to tell beforehand whether the texel can matter.
 */
#pragma once

// The fixed-function texture stage arithmetic per pixel: a stage's
// arguments and operation for colour and alpha, and vertex colours packed
// to ARGB.

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftBlend.h"
#include "platform/d3d/SoftPipeline.h"

#include <cstdint>

namespace platform::d3d::stage {

inline uint32_t argument(uint32_t which, uint32_t tex, uint32_t current, uint32_t diffuse)
{
    // The low four bits choose the source; modifier bits above them are ignored, and a source not
    // named here reads as current.
    switch (which & 0xF) {
    case D3DTA_DIFFUSE:
        return diffuse;
    case D3DTA_TEXTURE:
        return tex;
    default:
        return current;
    }
}

inline uint32_t operation(uint32_t op, uint32_t a, uint32_t b)
{
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a;
    case D3DTOP_SELECTARG2:
        return b;
    default:
        return SoftBlend::modulate(a, b);
    }
}

[[gnu::always_inline]] inline uint32_t combine(const SoftStage& st, uint32_t tex, uint32_t current, uint32_t diffuse)
{
    uint32_t colour = operation(st.colorOp, argument(st.colorArg1, tex, current, diffuse),
                                argument(st.colorArg2, tex, current, diffuse));
    uint32_t alpha = st.alphaOp == D3DTOP_DISABLE
                         ? current
                         : operation(st.alphaOp, argument(st.alphaArg1, tex, current, diffuse),
                                     argument(st.alphaArg2, tex, current, diffuse));
    // Both values hold four channels, so the masks take red, green and blue from one and alpha
    // from the other.
    return (colour & 0xFFFFFFu) | (alpha & 0xFF000000u);
}

inline bool usesTexture(const SoftStage& st)
{
    auto arg = [](uint32_t a) { return (a & 0xF) == D3DTA_TEXTURE; };
    // A select operation ignores its other argument: with SELECTARG1, a texture in colorArg2 alone
    // is no use of it.
    bool colour = st.colorOp != D3DTOP_DISABLE &&
                  ((st.colorOp != D3DTOP_SELECTARG2 && arg(st.colorArg1)) ||
                   (st.colorOp != D3DTOP_SELECTARG1 && arg(st.colorArg2)));
    bool alpha = st.alphaOp != D3DTOP_DISABLE &&
                 ((st.alphaOp != D3DTOP_SELECTARG2 && arg(st.alphaArg1)) ||
                  (st.alphaOp != D3DTOP_SELECTARG1 && arg(st.alphaArg2)));
    return colour || alpha;
}

inline uint32_t channelByte(double v)
{
    // Negated so that NaN, which fails the comparison, gives 0 as well.
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return uint32_t(v + 0.5);
}

inline uint32_t packColour(double b, double g, double r, double a)
{
    return (channelByte(a) << 24) | (channelByte(r) << 16) | (channelByte(g) << 8) | channelByte(b);
}

} // namespace platform::d3d::stage
