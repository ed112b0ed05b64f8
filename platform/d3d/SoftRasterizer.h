#pragma once

// The pixel pipeline of the software device: triangle, line and point
// rasterization in screen space with the pixel centres on integer
// coordinates and the top-left fill rule, perspective-correct attributes,
// two texture stages, the sampler and the blend unit.

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftAffineSpan.h"

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::d3d {

class SoftSurface;
// The clear groups of a texture row (in SoftRasterizer.cpp).
struct GroupBits;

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

// One mip level as the sampler reads it: ARGB pixels, row length = w, and
// where known its clear groups of 8 texels (SoftSurface::clearGroups()).
struct SoftTexels {
    const uint32_t* px = nullptr;
    int32_t w = 0, h = 0;
    const uint8_t* clear = nullptr;
};

// The mip chain of a bound texture (level 0 first), resolved to ARGB by the
// thread that records the draw so that rasterizing only reads it.
struct SoftChain {
    static constexpr uint32_t kMaxLevels = 16;
    std::array<SoftTexels, kMaxLevels> level {};
    uint32_t count = 0;
    bool empty() const { return count == 0; }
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
};

class SoftRasterizer {
public:
    SoftRasterizer();
    ~SoftRasterizer();
    SoftRasterizer(const SoftRasterizer&) = delete;
    SoftRasterizer& operator=(const SoftRasterizer&) = delete;

    // Clamps the scissor to the target and drops what cannot apply (a depth
    // surface smaller than the target, stage 1 behind a disabled stage 0);
    // false when nothing can be drawn (no target, an empty scissor, a
    // target that cannot be drawn into).
    static bool normalise(SoftPipeline& pipeline);
    // Draws with `pipeline` until the next begin(), only into rows
    // [rowBegin, rowEnd) besides the scissor; false when nothing can be
    // drawn. The target is not marked as changed: its owner does that.
    bool begin(const SoftPipeline& pipeline, int32_t rowBegin = INT32_MIN, int32_t rowEnd = INT32_MAX);
    void triangle(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);
    // Whether the strip v0 v1 v2 v3 is an axis-aligned quad that
    // rectangle() draws with the same pixels as its two triangles; depends
    // on the vertices alone.
    static bool isRectangle(const SoftVertex& v0, const SoftVertex& v1, const SoftVertex& v2, const SoftVertex& v3);
    // Draws a quad isRectangle() accepted as one rectangle (its fourth
    // corner follows from the other three).
    void rectangle(const SoftVertex& v0, const SoftVertex& v1, const SoftVertex& v2);
    void line(const SoftVertex& a, const SoftVertex& b);
    void point(const SoftVertex& a);

    struct Impl;

private:
    // A span that reads a texture row as it is.
    struct InPlaceRow {
        const uint32_t* texels = nullptr;
        int32_t row = 0, first = 0;
    };

    bool prepare(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);
    void chooseLevels(int stage, const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);
    void shadeSpan(int32_t y, int32_t x0, int32_t x1);
    bool inPlace(int32_t y, int32_t x0, int32_t n, InPlaceRow& place) const;
    const uint32_t* shadeAligned(int32_t y, int32_t x0, int32_t n, uint32_t* out, GroupBits& clear);
    void sampleLinearRow(int32_t y, int32_t x0, int32_t n, uint32_t* out);
    std::vector<uint8_t>* shadeGeneral(int32_t y, int32_t x0, int32_t n, uint32_t* out);
    void shadeAffine(int32_t y, int32_t x0, int32_t n, uint32_t* out);
    void writeSpan(int32_t y, int32_t x0, int32_t n, const uint32_t* source, std::vector<uint8_t>* mask,
                   const GroupBits& clear);
    void writeDecodedSpan(int32_t y, int32_t x0, int32_t n, const uint32_t* source, std::vector<uint8_t>* mask);
    void shadeSpans(const SoftAffineSpan::Span* spans, int32_t count);
    bool blendsTexelsInPlace() const;
    bool drawsSprite() const;
    void drawSprite(int32_t y0, int32_t y1, int32_t x0, int32_t x1);
    void blendRows(int32_t y0, int32_t y1, int32_t x0, int32_t x1);

    std::unique_ptr<Impl> impl_;
    SoftPipeline pipe_;
    std::vector<uint32_t> span_, dstSpan_;
};

} // namespace platform::d3d
