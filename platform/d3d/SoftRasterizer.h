#pragma once

// The pixel pipeline of the software device: triangle, line and point
// rasterization in screen space with the pixel centres on integer
// coordinates and the top-left fill rule, perspective-correct attributes,
// two texture stages, the sampler and the blend unit.

#include "platform/d3d/D3DTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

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
};

struct SoftStage {
    uint32_t colorOp = D3DTOP_DISABLE;
    uint32_t colorArg1 = D3DTA_TEXTURE;
    uint32_t colorArg2 = D3DTA_CURRENT;
    uint32_t alphaOp = D3DTOP_DISABLE;
    uint32_t alphaArg1 = D3DTA_TEXTURE;
    uint32_t alphaArg2 = D3DTA_CURRENT;
    uint32_t texCoordIndex = 0;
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
    // Mip chains of the bound textures (level 0 first), empty when unbound.
    std::vector<SoftSurface*> texture[2];
};

class SoftRasterizer {
public:
    SoftRasterizer();
    ~SoftRasterizer();
    SoftRasterizer(const SoftRasterizer&) = delete;
    SoftRasterizer& operator=(const SoftRasterizer&) = delete;

    // Draws with `pipeline` until the next begin(); returns false when
    // nothing can be drawn (no target or an empty scissor).
    bool begin(const SoftPipeline& pipeline);
    void triangle(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);
    // An axis-aligned quad given as the strip v0 v1 v2 v3, drawn as one
    // rectangle with the same pixels as its two triangles. False when the
    // quad is not of that shape and must go through triangle().
    bool rectangle(const SoftVertex& v0, const SoftVertex& v1, const SoftVertex& v2, const SoftVertex& v3);
    void line(const SoftVertex& a, const SoftVertex& b);
    void point(const SoftVertex& a);
    // Marks the target as changed when anything was drawn.
    void end();

    struct Impl;

private:
    bool prepare(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);
    void shadeSpan(int32_t y, int32_t x0, int32_t x1);

    std::unique_ptr<Impl> impl_;
    SoftPipeline pipe_;
    bool drew_ = false;
    std::vector<uint32_t> span_, dstSpan_;
};

} // namespace platform::d3d
