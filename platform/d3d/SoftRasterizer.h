#pragma once

// The pixel pipeline of the software device: triangle, line and point
// rasterization in screen space with the pixel centres on integer
// coordinates and the top-left fill rule, perspective-correct attributes,
// two texture stages, the sampler and the blend unit. The triangle's
// set-up is SoftTriangleSetup's, its pixels SoftSpanShader's; this class
// gives every primitive its attribute planes and shading path.

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftPipeline.h"
#include "platform/d3d/SoftSpanShader.h"
#include "platform/d3d/SoftTriangleSetup.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace platform::d3d {

class SoftRasterizer {
public:
    SoftRasterizer() : shader_(pipe_) {}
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
    // A nonzero `serial` names `pipeline` for good: begun again with the
    // same one, the rasterizer takes only the rows anew.
    bool begin(const SoftPipeline& pipeline, int32_t rowBegin = INT32_MIN, int32_t rowEnd = INT32_MAX,
               uint64_t serial = 0);
    void triangle(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);
    // Triangles first[0..2] and second[0..2], two halves of a quad, with
    // the pixels triangle() gives them one after the other; where both are
    // drawn by the particle spans, each row of the quad is one span, and an
    // upright quad stepped by the upright spans is drawn as a rectangle.
    void trianglePair(const SoftVertex* first, const SoftVertex* second);
    // Whether the strip v0 v1 v2 v3 is an axis-aligned quad that
    // rectangle() draws with the same pixels as its two triangles; depends
    // on the vertices alone.
    static bool isRectangle(const SoftVertex& v0, const SoftVertex& v1, const SoftVertex& v2, const SoftVertex& v3);
    // Draws a quad isRectangle() accepted as one rectangle (its fourth
    // corner follows from the other three).
    void rectangle(const SoftVertex& v0, const SoftVertex& v1, const SoftVertex& v2);
    void line(const SoftVertex& a, const SoftVertex& b);
    void point(const SoftVertex& a);

private:
    // Sets up a triangle inside the guard square and finds its spans;
    // false when it draws nothing.
    bool spansOf(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);
    // Sets up triangle v[0..2] with `setup` and gives it its planes and
    // path, finding no spans yet; false when it draws nothing.
    bool setUpPrepared(const SoftVertex* v, SoftTriangleSetup& setup);
    void shadeSpans();
    bool uprightPair(const SoftVertex* first, const SoftVertex* second);
    static double turnOf(const SoftVertex* triangle);
    static bool quadCorners(const SoftVertex* first, const SoftVertex* second, const SoftVertex* (&corners)[4]);
    // Pixels [x0, x1) x [y0, y1).
    struct Box {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    bool rectangleBox(const SoftVertex& v0, const SoftVertex& v1, const SoftVertex& v2, Box& box) const;
    bool prepare(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);
    bool planes(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);
    void chooseLevels(int stage, const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);
    void choosePath(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);
    void chooseMode(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c, bool alignedPlanes);
    void remember(bool alignedPlanes);
    void chooseSpanLoops(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);
    void chooseUpright(bool unit);

    SoftPipeline pipe_;
    // The serial of the pipeline pipe_ was copied from (0: none).
    uint64_t serial_ = 0;
    SoftSpanShader shader_;
    SoftTriangleSetup setup_;
    // A pair's second triangle, set up beside the first.
    SoftTriangleSetup pairSetup_;
    // The spans of a pair's first triangle while the second is set up.
    std::vector<SoftAffineSpan::Span> held_;
    // Bit i set where a stage samples with texture coordinates i.
    uint8_t texSets_ = 0;
    // Whether the stages' levels and filters follow from the pipeline
    // alone, not from a triangle's footprint.
    bool levelsFixed_ = false;
    // The path of the draw's last triangle and what it was chosen for: a
    // particle draw sends hundreds of triangles whose path is the same but
    // for the colour each particle has.
    struct ChosenMode {
        bool valid = false;
        bool perspective = false, diffuseConstant = false, alignedPlanes = false;
        uint32_t constantDiffuse = 0;
        filter::StageSampler tex[2];
        bool stage1 = false, scaled = false, affine = false;
        SoftSpanShader::State::Mode mode = SoftSpanShader::State::Mode::General;
        uint32_t solid = 0;
        // The stage's multiply: these channels fixed, those the colour's.
        uint32_t scaleFixed = 0, scaleFromDiffuse = 0;
    };
    ChosenMode chosen_;
};

} // namespace platform::d3d
