#pragma once

// What the software device's pixel pipeline draws with: vertices after
// transformation, the texture stages and samplers, the textures' mip
// chains and everything else one draw needs.

#include "platform/d3d/D3DTypes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::d3d {

class SoftSurface;

// A vertex after transformation: screen position, depth, 1/w, colour
// channels in 0..255 and two texture coordinate sets.
struct SoftVertex {
    float x, y, z, rhw;
    float b, g, r, a;
    float u[2], v[2];
};

struct SoftSampler {
    uint32_t magFilter = D3DTEXF_POINT;
    uint32_t minFilter = D3DTEXF_POINT;
    uint32_t mipFilter = D3DTEXF_NONE;
    uint32_t addressU = D3DTADDRESS_WRAP;
    uint32_t addressV = D3DTADDRESS_WRAP;
    bool operator==(const SoftSampler&) const = default;
};

struct SoftStage {
    uint32_t colorOp = D3DTOP_DISABLE;
    uint32_t colorArg1 = D3DTA_TEXTURE;
    uint32_t colorArg2 = D3DTA_CURRENT;
    uint32_t alphaOp = D3DTOP_DISABLE;
    uint32_t alphaArg1 = D3DTA_TEXTURE;
    uint32_t alphaArg2 = D3DTA_CURRENT;
    uint32_t texCoordIndex = 0;
    bool operator==(const SoftStage&) const = default;
};

// One mip level as the sampler reads it: ARGB pixels, row length = w, and
// where known its clear groups of 8 texels (SoftSurface::clearGroups()).
struct SoftTexels {
    const uint32_t* px = nullptr;
    int32_t w = 0, h = 0;
    const uint8_t* clear = nullptr;
    // SoftSurface::alphaQuads(), asked for level 0 of draws that may take
    // the particle spans; null where not asked or not white.
    const uint32_t* quads = nullptr;
    bool operator==(const SoftTexels&) const = default;
};

// The mip chain of a bound texture (level 0 first), resolved to ARGB by the
// thread that records the draw so that rasterizing only reads it.
struct SoftChain {
    static constexpr uint32_t kMaxLevels = 16;
    std::array<SoftTexels, kMaxLevels> level {};
    uint32_t count = 0;
    bool empty() const { return count == 0; }
    // The levels in use alone.
    bool operator==(const SoftChain& other) const
    {
        if (count != other.count)
            return false;
        for (uint32_t i = 0; i < count && i < kMaxLevels; ++i)
            if (!(level[i] == other.level[i]))
                return false;
        return true;
    }
};

// Everything a draw needs, gathered by the device before it rasterizes.
struct SoftPipeline {
    SoftSurface* target = nullptr;
    SoftSurface* depth = nullptr;
    // Scissor: the viewport within the target, half-open.
    int32_t clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    bool blend = false;
    uint32_t srcBlend = D3DBLEND_ONE, destBlend = D3DBLEND_ZERO;
    bool zTest = false, zWrite = false;
    uint32_t cull = D3DCULL_NONE;
    SoftStage stage[2];
    SoftSampler sampler[2];
    // Mip chains of the bound textures, empty when unbound.
    SoftChain texture[2];
    bool operator==(const SoftPipeline&) const = default;

    // Takes `other` but for the levels past each chain's count, which are
    // never read: most textures have a level or two of sixteen, and draws
    // copy pipelines by the thousand.
    void assignUsed(const SoftPipeline& other)
    {
        std::memcpy(static_cast<void*>(this), &other, offsetof(SoftPipeline, texture));
        for (int s = 0; s < 2; ++s) {
            const SoftChain& from = other.texture[s];
            texture[s].count = from.count;
            std::copy_n(from.level.begin(), std::min(from.count, SoftChain::kMaxLevels), texture[s].level.begin());
        }
    }
};

} // namespace platform::d3d
