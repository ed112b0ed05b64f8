#pragma once

// The pixels of one triangle or rectangle once it is set up: the shading
// path chosen for it (one colour, an upright texture, turned texture or
// every pixel on its own), the texels read, the stages applied and the
// blend into the target, a span or a whole rectangle at a time.

#include "platform/d3d/SoftAffineSpan.h"
#include "platform/d3d/SoftBlend.h"
#include "platform/d3d/SoftPipeline.h"
#include "platform/d3d/SoftPlane.h"
#include "platform/d3d/SoftSimdWidth.h"
#include "platform/d3d/SoftSpriteSpan.h"
#include "platform/d3d/SoftTexelFilter.h"
#include "platform/d3d/SoftUprightRect.h"
#include "platform/d3d/SoftWhiteSpan.h"

#include <cstdint>
#include <vector>

namespace platform::d3d {

// The clear groups of a texture row (in SoftSpanShader.cpp).
struct GroupBits;

class SoftSpanShader {
public:
    // Per-triangle interpolation and the chosen shading path, filled in by
    // the rasterizer's set-up.
    struct State {
        enum class Mode { Solid, Aligned, General };
        Mode mode = Mode::General;
        bool perspective = false;
        SoftPlane q, z, col[4], u[2], v[2];
        uint32_t constantDiffuse = filter::kWhite;
        bool diffuseConstant = false;
        filter::StageSampler tex[2];
        bool stage1 = false;
        uint32_t solid = 0;
        SoftBlend::SpanFn blend = nullptr;
        // The blend leaves the target as it is under a texel of alpha 0.
        bool keepsUnderClear = false;
        // AVX2 loops where the processor has them, chosen per draw.
        SoftBlend::Simd simd = SoftBlend::Simd::Sse2;
        bool wide = false;
        std::vector<uint8_t> depthMask;
        // Turned or sheared triangles of one colour and one texture, without
        // depth or perspective: the general path without its per-pixel choices.
        bool affine = false;
        // Aligned and affine spans: the stage as one multiply; aligned ones:
        // 1:1 point sampling.
        bool scaled = false, unitPoint = false;
        uint32_t scale = filter::kWhite;
        int32_t pointOffset = 0;
        // Affine spans filtered bilinearly from one level and blended into a
        // 32-bit target with a pair it draws: drawn start to end by
        // SoftAffineSpan (null when the triangle or the draw is not one).
        SoftAffineSpan::DrawFn affineBlend = nullptr, affineSpan = nullptr;
        SoftAffineSpan::PairFn affinePair = nullptr;
        // Upright triangles filtered bilinearly from one level at other than
        // one texel per pixel, blended likewise: their spans drawn start to
        // end by SoftAffineSpan in the sampler's fixed-point steps.
        SoftAffineSpan::UprightFn uprightBlend = nullptr, uprightSpan = nullptr;
        // The same pair rows and upright rectangles where the texture is
        // white in colour (its level has alpha quads).
        SoftAffineSpan::PairFn whitePair = nullptr;
        SoftWhiteSpan::RectangleFn whiteRectangle = nullptr;
        // Upright rectangles of other textures, each texture row filtered
        // along x once for all the rows that read it.
        SoftUprightRect::DrawFn uprightRect = nullptr;
        SoftUprightRect::Scratch uprightScratch;
        std::vector<int32_t> rowSteps;
        SoftAffineSpan::Texture affineTexture;
        // The draw's target as the loops above write it.
        SoftAffineSpan::Target affineTo;
        bool affineFits = false;
        std::vector<SoftAffineSpan::Span> spans;
        std::vector<SoftAffineSpan::PairSpan> pairSpans;
        // Aligned rectangles point sampled into a 32-bit target with AVX2: the
        // texel column of each pixel column and the texel row of each row.
        SoftSpriteSpan sprite;
        std::vector<int32_t> columns, rows;

        // Spans the depth test thinned out: the target before the blend.
        std::vector<uint32_t> before;

        // The colour the texture is multiplied by when the stage is the
        // texture alone or the texture times the constant diffuse.
        bool stageScale(const SoftStage& st, uint32_t& scale) const;
    };

    // Draws with `pipe` (which must outlive the shader).
    explicit SoftSpanShader(const SoftPipeline& pipe) : pipe_(pipe) {}
    SoftSpanShader(const SoftSpanShader&) = delete;
    SoftSpanShader& operator=(const SoftSpanShader&) = delete;

    State& state() { return state_; }
    // Takes the draw's blend and vector width, after the pipeline changed.
    void begin();
    // A triangle's spans in order, through SoftAffineSpan where it takes them.
    void shadeSpans(const SoftAffineSpan::Span* spans, int32_t count);
    // Whether the triangle set up draws every span through SoftAffineSpan
    // (then affineTriangle() gives what its spans read) and its rows can
    // be drawn with another's by shadePair().
    bool pairs() const;
    SoftAffineSpan::Triangle affineTriangle() const;
    // Spans of an earlier triangle of this draw for which pairs() held.
    void shadeAffine(const SoftAffineSpan::Texture& texture, const SoftAffineSpan::Triangle& triangle,
                     const std::vector<SoftAffineSpan::Span>& spans);
    // The spans of an earlier triangle for which pairs() held, then those
    // of the triangle set up, for which it holds too with the same texture
    // and colour, rows that meet drawn as one.
    void shadePair(const SoftAffineSpan::Triangle& first, const std::vector<SoftAffineSpan::Span>& firstSpans);
    // The same for rows of the pair already joined into the state's
    // `pairSpans`, the first `count` of them.
    void shadePairRows(const SoftAffineSpan::Triangle& first, int32_t count);
    // Pixels [x0, x1) of row y.
    void shadeSpan(int32_t y, int32_t x0, int32_t x1);
    // Rows [y0, y1) of columns [x0, x1) of an upright rectangle.
    void shadeRectangle(int32_t y0, int32_t y1, int32_t x0, int32_t x1);
    // Whether row y's pixels [x0, x1), stepped by the upright span loop as
    // one span, read what any two spans it splits into would: each span
    // steps from its own start, so one that starts later may land on
    // another texel weight.
    bool uprightRowSplitsAlike(int32_t y, int32_t x0, int32_t x1) const;

private:
    // A span that reads a texture row as it is.
    struct InPlaceRow {
        const uint32_t* texels = nullptr;
        int32_t row = 0, first = 0;
    };

    bool inPlace(int32_t y, int32_t x0, int32_t n, InPlaceRow& place) const;
    const uint32_t* shadeAligned(int32_t y, int32_t x0, int32_t n, uint32_t* out, GroupBits& clear);
    void sampleLinearRow(int32_t y, int32_t x0, int32_t n, uint32_t* out);
    bool shadeUpright(int32_t y, int32_t x0, int32_t n);
    bool uprightSteps(int32_t y, int32_t x0, SoftAffineSpan::Steps& steps) const;
    int32_t uprightRow(int32_t y) const;
    bool uprightRectangle(int32_t y0, int32_t y1, int32_t x0, int32_t x1, SoftWhiteSpan::Rectangle& r);
    bool shadeWhiteRectangle(int32_t y0, int32_t y1, int32_t x0, int32_t x1);
    bool shadeUprightRectangle(int32_t y0, int32_t y1, int32_t x0, int32_t x1);
    std::vector<uint8_t>* shadeGeneral(int32_t y, int32_t x0, int32_t n, uint32_t* out);
    void shadeAffine(int32_t y, int32_t x0, int32_t n, uint32_t* out);
    void writeSpan(int32_t y, int32_t x0, int32_t n, const uint32_t* source, std::vector<uint8_t>* mask,
                   const GroupBits& clear);
    void writeDecodedSpan(int32_t y, int32_t x0, int32_t n, const uint32_t* source, std::vector<uint8_t>* mask);
    bool blendsTexelsInPlace() const;
    bool drawsSprite() const;
    void drawSprite(int32_t y0, int32_t y1, int32_t x0, int32_t x1);
    void blendRows(int32_t y0, int32_t y1, int32_t x0, int32_t x1);

    // The blend's loops for the state they were chosen in.
    struct Loops {
        bool valid = false;
        SimdWidth width = SimdWidth::Sse2;
        bool blend = false;
        uint32_t srcBlend = 0, destBlend = 0;
        D3DFORMAT format = D3DFMT_UNKNOWN;
        bool operator==(const Loops&) const = default;
    };
    void chooseLoops();

    const SoftPipeline& pipe_;
    State state_;
    Loops loops_;
    std::vector<uint32_t> span_, dstSpan_;
};

} // namespace platform::d3d
