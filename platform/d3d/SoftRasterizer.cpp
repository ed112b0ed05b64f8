#include "platform/d3d/SoftRasterizer.h"

#include "platform/d3d/SoftFormat.h"
#include "platform/d3d/SoftStageUnit.h"
#include "platform/d3d/SoftSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::d3d {

using namespace filter;
using namespace stage;

namespace {

using Setup = SoftTriangleSetup;
using Mode = SoftSpanShader::State::Mode;

// Whether stage `s` reads a bound texture; takes over its sampler states.
bool bindStage(const SoftPipeline& pipe, int s, StageSampler& ss)
{
    const SoftStage& st = pipe.stage[s];
    ss.bound = st.colorOp != D3DTOP_DISABLE && usesTexture(st) && !pipe.texture[s].empty();
    ss.s = pipe.sampler[s];
    return ss.bound;
}

} // namespace

bool SoftRasterizer::normalise(SoftPipeline& p)
{
    if (!p.target)
        return false;
    p.clipX0 = std::max(p.clipX0, 0);
    p.clipY0 = std::max(p.clipY0, 0);
    p.clipX1 = std::min(p.clipX1, int32_t(p.target->width()));
    p.clipY1 = std::min(p.clipY1, int32_t(p.target->height()));
    if (p.clipX0 >= p.clipX1 || p.clipY0 >= p.clipY1)
        return false;
    if (SoftFormat::isCompressed(p.target->format()) || SoftFormat::isDepth(p.target->format()))
        return false;
    if (p.depth && (p.depth->width() < p.target->width() || p.depth->height() < p.target->height()))
        p.depth = nullptr;
    if (!p.depth)
        p.zTest = p.zWrite = false;
    // Stage 0 disabled passes the diffuse colour; stage 1 only counts when
    // stage 0 is on.
    if (p.stage[0].colorOp == D3DTOP_DISABLE)
        p.stage[1].colorOp = D3DTOP_DISABLE;
    return true;
}

bool SoftRasterizer::begin(const SoftPipeline& pipeline, int32_t rowBegin, int32_t rowEnd, uint64_t serial)
{
    // A band replays runs of draws that share one recorded pipeline: it is
    // copied once for the run, normalise() leaving the copy as it was.
    if (serial == 0 || serial != serial_)
        pipe_.assignUsed(pipeline);
    serial_ = serial;
    pipe_.clipY0 = std::max(pipeline.clipY0, rowBegin);
    pipe_.clipY1 = std::min(pipeline.clipY1, rowEnd);
    if (!normalise(pipe_))
        return false;
    shader_.begin();
    // Only the texture coordinates a stage samples with get planes.
    texSets_ = 0;
    levelsFixed_ = true;
    StageSampler unused;
    for (int s = 0; s < 2; ++s)
        if (bindStage(pipe_, s, unused)) {
            texSets_ |= uint8_t(1u << (pipe_.stage[s].texCoordIndex & 1));
            const SoftSampler& ss = pipe_.sampler[s];
            levelsFixed_ = levelsFixed_ && (pipe_.texture[s].count == 1 || ss.mipFilter == D3DTEXF_NONE) &&
                           ss.magFilter == ss.minFilter;
        }
    chosen_.valid = false;
    return true;
}

void SoftRasterizer::triangle(const SoftVertex& a0, const SoftVertex& b0, const SoftVertex& c0)
{
    if (!Setup::finite(a0) || !Setup::finite(b0) || !Setup::finite(c0))
        return;
    if (!Setup::insideGuard(a0) || !Setup::insideGuard(b0) || !Setup::insideGuard(c0)) {
        // Cut the triangle to the guard square and draw the pieces.
        const std::vector<SoftVertex> poly = Setup::cutToGuard(a0, b0, c0);
        for (size_t i = 1; i + 1 < poly.size(); ++i)
            triangle(poly[0], poly[i], poly[i + 1]);
        return;
    }
    if (spansOf(a0, b0, c0))
        shadeSpans();
}

bool SoftRasterizer::spansOf(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c)
{
    const SoftVertex* in[3] = {&a, &b, &c};
    std::vector<SoftAffineSpan::Span>& spans = shader_.state().spans;
    spans.clear();
    if (!setup_.setUp(in, pipe_) || !prepare(*in[0], *in[1], *in[2]))
        return false;
    setup_.spans(spans);
    return !spans.empty();
}

void SoftRasterizer::shadeSpans()
{
    const std::vector<SoftAffineSpan::Span>& spans = shader_.state().spans;
    shader_.shadeSpans(spans.data(), int32_t(spans.size()));
}

// A particle's quad is two triangles whose rows meet along the diagonal;
// small sprites spend much of their time on each span's start and end, so
// the two halves of a row are one span whenever both triangles allow it,
// and set-up walks both triangles' edges together into those rows.
void SoftRasterizer::trianglePair(const SoftVertex* p, const SoftVertex* q)
{
    auto plain = [](const SoftVertex* v) {
        return std::all_of(v, v + 3, [](const SoftVertex& c) { return Setup::finite(c) && Setup::insideGuard(c); });
    };
    if (!plain(p) || !plain(q)) {
        triangle(p[0], p[1], p[2]);
        triangle(q[0], q[1], q[2]);
        return;
    }
    if (uprightPair(p, q))
        return;
    SoftSpanShader::State& t = shader_.state();
    const bool firstSet = setUpPrepared(p, setup_);
    if (!firstSet || !shader_.pairs()) {
        t.spans.clear();
        if (firstSet)
            setup_.spans(t.spans);
        if (!t.spans.empty())
            shadeSpans();
        triangle(q[0], q[1], q[2]);
        return;
    }
    const SoftAffineSpan::Triangle first = shader_.affineTriangle();
    const SoftAffineSpan::Texture texture = t.affineTexture;
    const bool second = setUpPrepared(q, pairSetup_);
    const bool together = second && shader_.pairs() && t.scale == first.scale && t.affineTexture.px == texture.px &&
                          t.affineTexture.w == texture.w && t.affineTexture.h == texture.h;
    int32_t rows = 0;
    if (together && setup_.pairRows(pairSetup_, t.pairSpans, rows)) {
        shader_.shadePairRows(first, rows);
        return;
    }
    held_.clear();
    setup_.spans(held_);
    t.spans.clear();
    if (second)
        pairSetup_.spans(t.spans);
    if (together) {
        shader_.shadePair(first, held_);
        return;
    }
    shader_.shadeAffine(texture, first, held_);
    if (!t.spans.empty())
        shadeSpans();
}

bool SoftRasterizer::setUpPrepared(const SoftVertex* v, SoftTriangleSetup& setup)
{
    const SoftVertex* in[3] = {&v[0], &v[1], &v[2]};
    return setup.setUp(in, pipe_) && prepare(*in[0], *in[1], *in[2]);
}

// The board's fog sends upright quads as two listed triangles. Where both
// halves read the very same texture planes and their rows would be stepped
// by the upright span loop, the quad is drawn as the rectangle the two
// cover: each row one span and one set-up for both, the same pixels.
bool SoftRasterizer::uprightPair(const SoftVertex* p, const SoftVertex* q)
{
    if (!(p[0].y == p[1].y || p[1].y == p[2].y || p[2].y == p[0].y))
        return false;
    const double turn = turnOf(p);
    const SoftVertex* c[4];
    if (turn == 0.0 || (turnOf(q) > 0.0) != (turn > 0.0) || !quadCorners(p, q, c))
        return false;
    // The rectangle's first three corners in the triangles' winding, for
    // the cull.
    Box box;
    if (!(turn > 0.0 ? rectangleBox(*c[0], *c[1], *c[2], box) : rectangleBox(*c[1], *c[0], *c[3], box)))
        return true;
    SoftSpanShader::State& t = shader_.state();
    if (!prepare(p[0], p[1], p[2]) || !t.uprightSpan)
        return false;
    const SoftPlane u[2] = {t.u[0], t.u[1]}, v[2] = {t.v[0], t.v[1]};
    auto same = [](const SoftPlane& a, const SoftPlane& b) {
        return a.base == b.base && a.dx == b.dx && a.dy == b.dy && a.ox == b.ox && a.oy == b.oy;
    };
    // The second half's planes, the rest of its state being the first's.
    // Both halves start each row's steps afresh: the rectangle only where
    // one span from the left edge lands where they would (u does not
    // change down the rows).
    if (!planes(q[0], q[1], q[2]) || !same(u[0], t.u[0]) || !same(u[1], t.u[1]) || !same(v[0], t.v[0]) ||
        !same(v[1], t.v[1]) || !shader_.uprightRowSplitsAlike(box.y0, box.x0, box.x1))
        return false;
    shader_.shadeRectangle(box.y0, box.y1, box.x0, box.x1);
    return true;
}

double SoftRasterizer::turnOf(const SoftVertex* v)
{
    return (double(v[1].x) - v[0].x) * (double(v[2].y) - v[0].y) - (double(v[1].y) - v[0].y) * (double(v[2].x) - v[0].x);
}

// The corners of triangles p and q as isRectangle() takes them (top left,
// top right, bottom left, bottom right) when they are the two halves of
// an upright quad split along a diagonal both share.
bool SoftRasterizer::quadCorners(const SoftVertex* p, const SoftVertex* q, const SoftVertex* (&c)[4])
{
    auto in = [](const SoftVertex& a, const SoftVertex* tri) {
        return std::any_of(tri, tri + 3, [&](const SoftVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; });
    };
    const SoftVertex *mine = nullptr, *theirs = nullptr;
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        if (!in(p[i], q))
            mine = &p[i];
        if (!in(q[i], p)) {
            theirs = &q[i];
            ++count;
        }
    }
    if (count != 1 || !mine || mine->x == theirs->x || mine->y == theirs->y)
        return false;
    for (int i = 0; i < 3; ++i)
        c[i] = &p[i];
    c[3] = theirs;
    std::sort(c, c + 4, [](const SoftVertex* a, const SoftVertex* b) { return a->y < b->y || (a->y == b->y && a->x < b->x); });
    return isRectangle(*c[0], *c[1], *c[2], *c[3]);
}

// Texture levels of stage `s` from the footprint of one pixel at the
// centroid. Without a mip chain to choose from and with one filter for
// either footprint, the footprint cannot change the choice.
void SoftRasterizer::chooseLevels(int s, const SoftVertex& a, const SoftVertex& b, const SoftVertex& c)
{
    SoftSpanShader::State& t = shader_.state();
    StageSampler& ss = t.tex[s];
    const SoftChain& chain = pipe_.texture[s];
    auto levelOf = [&](size_t i) { return chain.level[std::min(i, size_t(chain.count) - 1)]; };
    ss.mipFrac = 0;
    const bool oneLevel = chain.count == 1 || ss.s.mipFilter == D3DTEXF_NONE;
    if (oneLevel && ss.s.magFilter == ss.s.minFilter) {
        ss.filter = ss.s.magFilter;
        ss.level0 = levelOf(0);
        return;
    }
    uint32_t set = pipe_.stage[s].texCoordIndex & 1;
    double w0 = chain.level[0].w, h0 = chain.level[0].h;
    double cx = (a.x + b.x + c.x) / 3.0, cy = (a.y + b.y + c.y) / 3.0;
    double qc = t.perspective ? t.q.row(0) + t.q.dy * cy + t.q.dx * cx : 1.0;
    auto deriv = [&](const SoftPlane& p, bool alongX) {
        double d = alongX ? p.dx : p.dy;
        if (!t.perspective)
            return d;
        double value = (p.row(0) + p.dy * cy + p.dx * cx) / qc;
        return (d - value * (alongX ? t.q.dx : t.q.dy)) / qc;
    };
    double dudx = deriv(t.u[set], true) * w0, dvdx = deriv(t.v[set], true) * h0;
    double dudy = deriv(t.u[set], false) * w0, dvdy = deriv(t.v[set], false) * h0;
    double rho = std::max(std::hypot(dudx, dvdx), std::hypot(dudy, dvdy));
    double lod = rho > 0 ? std::log2(rho) : -1.0;
    if (lod <= 0.0 || oneLevel) {
        ss.filter = lod <= 0.0 ? ss.s.magFilter : ss.s.minFilter;
        ss.level0 = levelOf(0);
        return;
    }
    ss.filter = ss.s.minFilter;
    double maxLevel = double(chain.count - 1);
    lod = std::min(lod, maxLevel);
    if (ss.s.mipFilter == D3DTEXF_POINT) {
        ss.level0 = levelOf(size_t(lod + 0.5));
    } else {
        size_t l = size_t(lod);
        ss.level0 = levelOf(l);
        ss.level1 = levelOf(l + 1);
        ss.mipFrac = l + 1 < chain.count ? uint32_t((lod - double(l)) * 256.0) : 0;
    }
}

// Attribute planes through three vertices and the shading path for them.
bool SoftRasterizer::prepare(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c)
{
    if (!planes(a, b, c))
        return false;
    choosePath(a, b, c);
    return true;
}

// Only the planes some path reads: 1/w with perspective, depth with a
// depth test or write, the colour where it changes, the texture
// coordinates a stage samples with.
bool SoftRasterizer::planes(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c)
{
    double x0 = a.x, yy0 = a.y;
    double e1x = double(b.x) - x0, e1y = double(b.y) - yy0;
    double e2x = double(c.x) - x0, e2y = double(c.y) - yy0;
    double det = e1x * e2y - e2x * e1y;
    if (det == 0.0)
        return false;
    SoftSpanShader::State& t = shader_.state();
    t.perspective = !(a.rhw == b.rhw && a.rhw == c.rhw);
    auto plane = [&](float va, float vb, float vc, bool weighted) {
        double pa = va, pb = vb, pc = vc;
        if (weighted && t.perspective) {
            pa *= a.rhw;
            pb *= b.rhw;
            pc *= c.rhw;
        }
        SoftPlane p;
        p.base = pa;
        p.ox = x0;
        p.oy = yy0;
        p.dx = ((pb - pa) * e2y - (pc - pa) * e1y) / det;
        p.dy = ((pc - pa) * e1x - (pb - pa) * e2x) / det;
        return p;
    };
    t.diffuseConstant = a.b == b.b && a.b == c.b && a.g == b.g && a.g == c.g && a.r == b.r && a.r == c.r &&
                        a.a == b.a && a.a == c.a;
    t.constantDiffuse = packColour(a.b, a.g, a.r, a.a);
    if (t.perspective)
        t.q = plane(a.rhw, b.rhw, c.rhw, false);
    if (pipe_.zTest || pipe_.zWrite)
        t.z = plane(a.z, b.z, c.z, false);
    if (!t.diffuseConstant) {
        t.col[0] = plane(a.b, b.b, c.b, true);
        t.col[1] = plane(a.g, b.g, c.g, true);
        t.col[2] = plane(a.r, b.r, c.r, true);
        t.col[3] = plane(a.a, b.a, c.a, true);
    }
    for (int i = 0; i < 2; ++i)
        if (texSets_ & (1u << i)) {
            t.u[i] = plane(a.u[i], b.u[i], c.u[i], true);
            t.v[i] = plane(a.v[i], b.v[i], c.v[i], true);
        }
    return true;
}

void SoftRasterizer::choosePath(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c)
{
    SoftSpanShader::State& t = shader_.state();
    const uint32_t set = pipe_.stage[0].texCoordIndex & 1;
    const bool alignedPlanes = t.u[set].dy == 0.0 && t.v[set].dx == 0.0;
    ChosenMode& m = chosen_;
    // A solid triangle's pixel is its colour; otherwise the colour only
    // scales what the stage gives.
    if (levelsFixed_ && m.valid && m.perspective == t.perspective && m.diffuseConstant == t.diffuseConstant &&
        m.alignedPlanes == alignedPlanes && (m.mode != Mode::Solid || m.constantDiffuse == t.constantDiffuse)) {
        t.tex[0] = m.tex[0];
        t.tex[1] = m.tex[1];
        t.stage1 = m.stage1;
        t.mode = m.mode;
        t.solid = m.solid;
        t.scaled = m.scaled;
        t.scale = m.scaleFixed | (t.constantDiffuse & m.scaleFromDiffuse);
        t.affine = m.affine;
    } else {
        chooseMode(a, b, c, alignedPlanes);
        remember(alignedPlanes);
    }
    chooseSpanLoops(a, b, c);
}

void SoftRasterizer::remember(bool alignedPlanes)
{
    SoftSpanShader::State& t = shader_.state();
    ChosenMode& m = chosen_;
    m = {true, t.perspective, t.diffuseConstant, alignedPlanes, t.constantDiffuse, {t.tex[0], t.tex[1]},
         t.stage1, t.scaled, t.affine, t.mode, t.solid, 0, 0};
    if (!t.scaled)
        return;
    // Which channels of the multiply follow the colour: those that change
    // with it.
    const uint32_t colour = t.constantDiffuse;
    uint32_t none = 0, all = 0;
    t.constantDiffuse = 0;
    t.stageScale(pipe_.stage[0], none);
    t.constantDiffuse = 0xFFFFFFFFu;
    t.stageScale(pipe_.stage[0], all);
    t.constantDiffuse = colour;
    m.scaleFixed = none;
    m.scaleFromDiffuse = none ^ all;
}

// The mode of the triangle's pixels, its stages' levels and what its
// spans may take as one multiply.
void SoftRasterizer::chooseMode(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c, bool alignedPlanes)
{
    SoftSpanShader::State& t = shader_.state();
    bool anyTexture = false;
    for (int s = 0; s < 2; ++s)
        if (bindStage(pipe_, s, t.tex[s])) {
            anyTexture = true;
            chooseLevels(s, a, b, c);
        }
    t.stage1 = pipe_.stage[1].colorOp != D3DTOP_DISABLE;
    if (pipe_.zTest || pipe_.zWrite)
        t.mode = Mode::General;
    else if (!anyTexture && t.diffuseConstant) {
        t.mode = Mode::Solid;
        uint32_t d = t.constantDiffuse;
        uint32_t cur = pipe_.stage[0].colorOp == D3DTOP_DISABLE ? d : combine(pipe_.stage[0], kWhite, d, d);
        if (t.stage1)
            cur = combine(pipe_.stage[1], kWhite, cur, d);
        t.solid = cur;
    } else if (t.diffuseConstant && !t.stage1 && !t.perspective && t.tex[0].bound && t.tex[0].mipFrac == 0 &&
               alignedPlanes)
        t.mode = Mode::Aligned;
    else
        t.mode = Mode::General;
    t.scaled = t.diffuseConstant && t.stageScale(pipe_.stage[0], t.scale);
    t.affine = t.mode == Mode::General && !pipe_.zTest && !pipe_.zWrite && !t.perspective && t.diffuseConstant &&
               !t.stage1 && pipe_.stage[0].colorOp != D3DTOP_DISABLE && t.tex[0].bound;
}

// The loops that take whole spans or rows of the path: SoftAffineSpan for
// turned, tinted bilinear triangles, texels read in place for upright ones.
void SoftRasterizer::chooseSpanLoops(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c)
{
    SoftSpanShader::State& t = shader_.state();
    t.affineSpan = nullptr;
    if (t.affine && t.scaled && t.tex[0].filter == D3DTEXF_LINEAR && t.tex[0].mipFrac == 0 && t.affineBlend) {
        const StageSampler& ss = t.tex[0];
        const uint32_t set = pipe_.stage[0].texCoordIndex & 1;
        t.affineTexture = {ss.level0.px, ss.level0.w, ss.level0.h, ss.s.addressU, ss.s.addressV, ss.level0.quads};
        if (SoftAffineSpan::takes(t.affineTexture))
            t.affineSpan = t.affineBlend;
        t.affineFits = SoftAffineSpan::fitsEverywhere(t.affineTexture, {a.u[set], b.u[set], c.u[set]},
                                                      {a.v[set], b.v[set], c.v[set]});
    }
    t.uprightSpan = nullptr;
    if (t.mode == Mode::Aligned) {
        const StageSampler& ss = t.tex[0];
        const SoftPlane& u = t.u[pipe_.stage[0].texCoordIndex & 1];
        const bool unit = std::fabs(u.dx * ss.level0.w - 1.0) < 1e-9;
        // One texel per pixel with point sampling: texel = pixel + offset.
        t.unitPoint = ss.filter != D3DTEXF_LINEAR && unit;
        if (t.unitPoint)
            t.pointOffset = toInt(u.row(0) * ss.level0.w);
        // At one texel per pixel rows may be read in place instead.
        chooseUpright(unit);
    }
}

void SoftRasterizer::chooseUpright(bool unit)
{
    SoftSpanShader::State& t = shader_.state();
    const StageSampler& ss = t.tex[0];
    if (unit || !t.uprightBlend || !t.scaled || ss.filter != D3DTEXF_LINEAR || ss.mipFrac != 0 ||
        !SoftAffineSpan::clampsBoth(ss.s.addressU, ss.s.addressV))
        return;
    t.affineTexture = {ss.level0.px, ss.level0.w, ss.level0.h, ss.s.addressU, ss.s.addressV, nullptr};
    if (SoftAffineSpan::takes(t.affineTexture))
        t.uprightSpan = t.uprightBlend;
}

bool SoftRasterizer::isRectangle(const SoftVertex& v0, const SoftVertex& v1, const SoftVertex& v2,
                                 const SoftVertex& v3)
{
    // Corners: v0 top-left or any corner, v1 across in x, v2 across in y,
    // v3 opposite; attributes may only follow the axes.
    if (!(v0.y == v1.y && v2.y == v3.y && v0.x == v2.x && v1.x == v3.x))
        return false;
    for (int i = 0; i < 2; ++i)
        if (!(v0.u[i] == v2.u[i] && v1.u[i] == v3.u[i] && v0.v[i] == v1.v[i] && v2.v[i] == v3.v[i]))
            return false;
    const SoftVertex* all[4] = {&v0, &v1, &v2, &v3};
    for (const SoftVertex* v : all) {
        if (!Setup::finite(*v) || v->rhw != v0.rhw || v->z != v0.z || v->b != v0.b || v->g != v0.g || v->r != v0.r ||
            v->a != v0.a)
            return false;
        if (!Setup::insideGuard(*v))
            return false;
    }
    return true;
}

void SoftRasterizer::rectangle(const SoftVertex& v0, const SoftVertex& v1, const SoftVertex& v2)
{
    Box box;
    if (rectangleBox(v0, v1, v2, box) && prepare(v0, v1, v2))
        shader_.shadeRectangle(box.y0, box.y1, box.x0, box.x1);
}

// The pixels of the rectangle with corners v0, v1 across in x and v2
// across in y; false when it is culled or covers none.
bool SoftRasterizer::rectangleBox(const SoftVertex& v0, const SoftVertex& v1, const SoftVertex& v2, Box& box) const
{
    double area = (double(v1.x) - v0.x) * (double(v2.y) - v0.y);
    if (area == 0.0)
        return false;
    // Both triangles of the strip share the winding of the first one.
    if ((pipe_.cull == D3DCULL_CW && area > 0) || (pipe_.cull == D3DCULL_CCW && area < 0))
        return false;
    // Pixel centres inside [left, right) x [top, bottom), as the two
    // triangles' top-left rule gives them.
    constexpr int64_t kSub = Setup::kSub;
    int64_t X0 = std::llround(double(std::min(v0.x, v1.x)) * kSub), X1 = std::llround(double(std::max(v0.x, v1.x)) * kSub);
    int64_t Y0 = std::llround(double(std::min(v0.y, v2.y)) * kSub), Y1 = std::llround(double(std::max(v0.y, v2.y)) * kSub);
    box.x0 = int32_t(std::max<int64_t>(Setup::ceilDiv(X0, kSub), pipe_.clipX0));
    box.x1 = int32_t(std::min<int64_t>(Setup::ceilDiv(X1, kSub), pipe_.clipX1));
    box.y0 = int32_t(std::max<int64_t>(Setup::ceilDiv(Y0, kSub), pipe_.clipY0));
    box.y1 = int32_t(std::min<int64_t>(Setup::ceilDiv(Y1, kSub), pipe_.clipY1));
    return box.x0 < box.x1 && box.y0 < box.y1;
}

void SoftRasterizer::line(const SoftVertex& a, const SoftVertex& b)
{
    if (!Setup::finite(a) || !Setup::finite(b))
        return;
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    bool xMajor = std::fabs(dx) >= std::fabs(dy);
    double start = xMajor ? a.x : a.y, stop = xMajor ? b.x : b.y;
    if (start == stop)
        return;
    // Pixel centres from the first endpoint up to, not including, the last.
    double dir = stop > start ? 1.0 : -1.0;
    int64_t first = stop > start ? int64_t(std::ceil(start)) : int64_t(std::floor(start));
    double len = std::fabs(stop - start);
    for (int64_t m = first;; m += int64_t(dir)) {
        double t = (double(m) - start) / (stop - start);
        if (t >= 1.0 || t < 0.0 || std::fabs(double(m) - start) >= len)
            break;
        if (std::fabs(double(m)) > 1e6)
            break;
        SoftVertex v = Setup::mix(a, b, float(t));
        if (xMajor)
            v.x = float(m);
        else
            v.y = float(m);
        point(v);
    }
}

void SoftRasterizer::point(const SoftVertex& p)
{
    if (!Setup::finite(p))
        return;
    double px = std::floor(double(p.x) + 0.5), py = std::floor(double(p.y) + 0.5);
    if (px < pipe_.clipX0 || px >= pipe_.clipX1 || py < pipe_.clipY0 || py >= pipe_.clipY1)
        return;
    // One pixel drawn with constant attributes through the general path.
    SoftSpanShader::State& t = shader_.state();
    t.perspective = false;
    auto constant = [](float v) {
        SoftPlane plane;
        plane.base = v;
        return plane;
    };
    t.q = constant(1.0f);
    t.z = constant(p.z);
    t.col[0] = constant(p.b);
    t.col[1] = constant(p.g);
    t.col[2] = constant(p.r);
    t.col[3] = constant(p.a);
    for (int i = 0; i < 2; ++i) {
        t.u[i] = constant(p.u[i]);
        t.v[i] = constant(p.v[i]);
    }
    t.diffuseConstant = false;
    for (int s = 0; s < 2; ++s) {
        StageSampler& ss = t.tex[s];
        if (!bindStage(pipe_, s, ss))
            continue;
        ss.filter = ss.s.magFilter;
        ss.mipFrac = 0;
        ss.level0 = pipe_.texture[s].level[0];
    }
    t.stage1 = pipe_.stage[1].colorOp != D3DTOP_DISABLE;
    t.mode = Mode::General;
    t.affine = false;
    shader_.shadeSpan(int32_t(py), int32_t(px), int32_t(px) + 1);
}

} // namespace platform::d3d
