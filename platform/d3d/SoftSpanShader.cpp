#include "platform/d3d/SoftSpanShader.h"

#include "platform/d3d/SoftFilterAvx2.h"
#include "platform/d3d/SoftFormat.h"
#include "platform/d3d/SoftStageUnit.h"
#include "platform/d3d/SoftSurface.h"
#include "platform/d3d/SoftTriangleSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::d3d {

using namespace filter;
using namespace stage;

// The clear groups of a texture row (SoftSurface::clearGroups(): one bit
// per group of 8 texels, bit g % 8 of byte g / 8), read for a span whose
// pixel i is the row's texel first + i. No bits: not known.
struct GroupBits {
    const uint8_t* bits = nullptr;
    int32_t first = 0;

    bool at(int32_t i) const
    {
        const int32_t group = (first + i) >> 3;
        return (bits[group >> 3] >> (group & 7)) & 1;
    }
    // Where the run of groups alike that holds pixel i ends, a byte of
    // eight groups at a time.
    int32_t runEnd(int32_t i, int32_t n) const
    {
        const bool set = at(i);
        int32_t group = (first + i) >> 3;
        for (;;) {
            const uint32_t shift = uint32_t(group & 7);
            const uint32_t byte = uint32_t(bits[group >> 3]) >> shift;
            const uint32_t differ = (set ? ~byte : byte) & (0xFFu >> shift);
            if (differ)
                return std::min(n, (group + __builtin_ctz(differ)) * 8 - first);
            group = ((group >> 3) + 1) * 8;
            if (group * 8 - first >= n)
                return n;
        }
    }
};

namespace {

inline GroupBits clearGroupsAt(const SoftTexels& level, int32_t row, int32_t first)
{
    if (!level.clear)
        return {};
    return {level.clear + size_t(row) * size_t((level.w + 63) / 64), first};
}

// A span read in place from a texture row, blended around its clear groups:
// the blend would leave the target as it is there (SoftBlend::
// keepsUnderClear()), so their texels are not read at all. An opaque
// target's pixels still leave with alpha 255, as from the opaque blend.
void blendAroundClear(SoftBlend::SpanFn blend, uint32_t* dst, const uint32_t* source, int32_t n,
                      const GroupBits& clear, bool x8, SoftBlend::Simd simd)
{
    for (int32_t i = 0; i < n;) {
        const int32_t start = i;
        const bool skipped = clear.at(i);
        i = clear.runEnd(i, n);
        if (!skipped)
            blend(dst + start, source + start, i - start);
        else if (x8)
            SoftBlend::copyOpaque(dst + start, dst + start, i - start, simd);
    }
}

} // namespace

bool SoftSpanShader::State::stageScale(const SoftStage& st, uint32_t& scale) const
{
    auto part = [&](uint32_t op, uint32_t a1, uint32_t a2, uint32_t mask, uint32_t& out) {
        auto tex = [](uint32_t a) { return (a & 0xF) == D3DTA_TEXTURE; };
        auto diff = [](uint32_t a) { return (a & 0xF) == D3DTA_DIFFUSE || (a & 0xF) == D3DTA_CURRENT; };
        if ((op == D3DTOP_SELECTARG1 && tex(a1)) || (op == D3DTOP_SELECTARG2 && tex(a2))) {
            out |= kWhite & mask;
            return true;
        }
        if (op == D3DTOP_MODULATE && ((tex(a1) && diff(a2)) || (diff(a1) && tex(a2)))) {
            out |= constantDiffuse & mask;
            return true;
        }
        return false;
    };
    scale = 0;
    return part(st.colorOp, st.colorArg1, st.colorArg2, 0x00FFFFFFu, scale) &&
           part(st.alphaOp, st.alphaArg1, st.alphaArg2, 0xFF000000u, scale);
}

void SoftSpanShader::begin()
{
    // A burning zone sends thousands of draws a frame with a handful of
    // blends: the loops are looked up once for each.
    const Loops wanted = {true, SoftSimdWidth::chosen(), pipe_.blend, pipe_.srcBlend, pipe_.destBlend,
                          pipe_.target->format()};
    if (!(wanted == loops_)) {
        loops_ = wanted;
        chooseLoops();
    }
    SoftSurface& target = *pipe_.target;
    state_.affineTo = {target.row(0), target.pitch(), target.format() == D3DFMT_X8R8G8B8};
    size_t width = size_t(pipe_.target->width());
    span_.resize(width);
    dstSpan_.resize(width);
}

void SoftSpanShader::chooseLoops()
{
    SoftBlend::Simd simd = SoftBlend::best();
    state_.simd = simd;
    state_.wide = simd == SoftBlend::Simd::Avx2;
    // Into an opaque target the blend sets alpha 255 in the same pass.
    const bool opaque = pipe_.target->format() == D3DFMT_X8R8G8B8;
    state_.blend = pipe_.blend ? SoftBlend::span(pipe_.srcBlend, pipe_.destBlend, simd, opaque) : nullptr;
    state_.keepsUnderClear = pipe_.blend && SoftBlend::keepsUnderClear(pipe_.srcBlend, pipe_.destBlend);
    const bool affine = pipe_.blend && pipe_.target->isDirect32();
    state_.affineBlend = affine ? SoftAffineSpan::forBlend(pipe_.srcBlend, pipe_.destBlend, state_.wide) : nullptr;
    state_.affinePair = affine ? SoftAffineSpan::pairForBlend(pipe_.srcBlend, pipe_.destBlend, state_.wide) : nullptr;
    state_.uprightBlend =
        affine ? SoftAffineSpan::uprightForBlend(pipe_.srcBlend, pipe_.destBlend, state_.wide) : nullptr;
    state_.whitePair = affine ? SoftWhiteSpan::pairForBlend(pipe_.srcBlend, pipe_.destBlend, state_.wide) : nullptr;
    state_.whiteRectangle =
        affine ? SoftWhiteSpan::rectangleForBlend(pipe_.srcBlend, pipe_.destBlend, state_.wide) : nullptr;
    state_.uprightRect = affine ? SoftUprightRect::forBlend(pipe_.srcBlend, pipe_.destBlend, state_.wide) : nullptr;
}


bool SoftSpanShader::pairs() const
{
    return state_.affineSpan && state_.affineFits && state_.affinePair;
}

SoftAffineSpan::Triangle SoftSpanShader::affineTriangle() const
{
    const uint32_t set = pipe_.stage[0].texCoordIndex & 1;
    return {state_.u[set], state_.v[set], state_.scale, state_.affineFits};
}

void SoftSpanShader::shadeAffine(const SoftAffineSpan::Texture& texture, const SoftAffineSpan::Triangle& triangle,
                                 const std::vector<SoftAffineSpan::Span>& spans)
{
    state_.affineBlend(texture, triangle, state_.affineTo, spans.data(), int32_t(spans.size()));
}

void SoftSpanShader::shadePair(const SoftAffineSpan::Triangle& first,
                               const std::vector<SoftAffineSpan::Span>& firstSpans)
{
    State& t = state_;
    const int32_t count = SoftAffineSpan::pairUp(firstSpans.data(), int32_t(firstSpans.size()), t.spans.data(),
                                                 int32_t(t.spans.size()), t.pairSpans);
    shadePairRows(first, count);
}

void SoftSpanShader::shadePairRows(const SoftAffineSpan::Triangle& first, int32_t count)
{
    State& t = state_;
    const SoftAffineSpan::Triangle pair[2] = {first, affineTriangle()};
    const SoftAffineSpan::PairFn draw = t.affineTexture.quads && t.whitePair ? t.whitePair : t.affinePair;
    draw(t.affineTexture, pair, t.affineTo, t.pairSpans.data(), count);
}

void SoftSpanShader::shadeSpans(const SoftAffineSpan::Span* spans, int32_t count)
{
    State& t = state_;
    while (count > 0) {
        if (t.affineSpan) {
            const int32_t drawn = t.affineSpan(t.affineTexture, affineTriangle(), t.affineTo, spans, count);
            spans += drawn;
            count -= drawn;
            if (count == 0)
                return;
        }
        shadeSpan(spans->y, spans->x0, spans->x0 + spans->n);
        ++spans;
        --count;
    }
}

void SoftSpanShader::shadeSpan(int32_t y, int32_t x0, int32_t x1)
{
    State& t = state_;
    const int32_t n = x1 - x0;
    uint32_t* out = span_.data();
    // The source pixels of the span: `out`, or a texture row read in place
    // (with what is known of its clear texels).
    const uint32_t* source = out;
    GroupBits clear;
    std::vector<uint8_t>* mask = nullptr;

    switch (t.mode) {
    case State::Mode::Solid:
        if (!t.blend && pipe_.target->isDirect32()) {
            uint32_t value = t.solid | (pipe_.target->format() == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0);
            std::fill(pipe_.target->row32(uint32_t(y)) + x0, pipe_.target->row32(uint32_t(y)) + x1, value);
            return;
        }
        std::fill(out, out + n, t.solid);
        break;
    case State::Mode::Aligned:
        if (t.uprightSpan && shadeUpright(y, x0, n))
            return;
        source = shadeAligned(y, x0, n, out, clear);
        break;
    case State::Mode::General:
        if (t.affine)
            shadeAffine(y, x0, n, out);
        else
            mask = shadeGeneral(y, x0, n, out);
        break;
    }
    writeSpan(y, x0, n, source, mask, clear);
}

bool SoftSpanShader::inPlace(int32_t y, int32_t x0, int32_t n, InPlaceRow& place) const
{
    const State& t = state_;
    const uint32_t set = pipe_.stage[0].texCoordIndex & 1;
    const StageSampler& ss = t.tex[0];
    const SoftTexels& lv = ss.level0;
    if (ss.filter == D3DTEXF_LINEAR) {
        // On texel centres the filter gives the texels themselves (their
        // neighbours weigh nothing, even past the edge).
        const double uRow = t.u[set].row(y), dudx = t.u[set].dx;
        const int32_t tv = toInt(t.v[set].row(y) * lv.h * 256.0 - 127.5);
        if ((tv & 255) != 0 || !(std::fabs(dudx * lv.w - 1.0) < 1e-9))
            return false;
        const int32_t t0 = toInt((uRow + dudx * double(x0)) * lv.w * 256.0 - 127.5);
        const int32_t tn = toInt((uRow + dudx * double(x0 + n - 1)) * lv.w * 256.0 - 127.5);
        const int32_t base = t0 >> 8;
        if (tn - t0 != 256 * (n - 1) || (t0 & 255) != 0 || base < 0 || base + n > lv.w)
            return false;
        place.row = address(tv >> 8, lv.h, ss.s.addressV);
        place.first = base;
    } else {
        const int32_t first = x0 + t.pointOffset;
        if (!t.unitPoint || first < 0 || first + n > lv.w)
            return false;
        place.row = address(toInt(t.v[set].row(y) * lv.h), lv.h, ss.s.addressV);
        place.first = first;
    }
    place.texels = lv.px + size_t(place.row) * size_t(lv.w) + size_t(place.first);
    return true;
}

const uint32_t* SoftSpanShader::shadeAligned(int32_t y, int32_t x0, int32_t n, uint32_t* out, GroupBits& clear)
{
    State& t = state_;
    const SoftStage& st = pipe_.stage[0];
    const SoftTexels& lv = t.tex[0].level0;
    const uint32_t* source = out;
    InPlaceRow place;
    if (inPlace(y, x0, n, place)) {
        source = place.texels;
        clear = clearGroupsAt(lv, place.row, place.first);
    } else if (t.tex[0].filter == D3DTEXF_LINEAR) {
        sampleLinearRow(y, x0, n, out);
    } else {
        const uint32_t set = st.texCoordIndex & 1;
        const uint32_t* r0 = lv.px + size_t(address(toInt(t.v[set].row(y) * lv.h), lv.h, t.tex[0].s.addressV)) *
                                         size_t(lv.w);
        const double uRow = t.u[set].row(y), dudx = t.u[set].dx;
        for (int32_t i = 0; i < n; ++i)
            out[i] = r0[address(toInt((uRow + dudx * double(x0 + i)) * lv.w), lv.w, t.tex[0].s.addressU)];
    }
    // With a constant diffuse, the usual stage (texture times diffuse, or
    // the texture alone, per colour and alpha) is one multiply.
    if (t.scaled && t.scale == kWhite)
        return source;
    // From the texture row read in place straight into the span.
    if (t.scaled) {
        SoftBlend::modulateSpan(out, source, n, t.scale, t.simd);
    } else {
        const uint32_t d = t.constantDiffuse;
        for (int32_t i = 0; i < n; ++i)
            out[i] = combine(st, source[i], d, d);
    }
    clear = {};
    return out;
}

// Bilinear samples of a row that is not read in place.
void SoftSpanShader::sampleLinearRow(int32_t y, int32_t x0, int32_t n, uint32_t* out)
{
    const State& t = state_;
    const uint32_t set = pipe_.stage[0].texCoordIndex & 1;
    const StageSampler& ss = t.tex[0];
    const SoftTexels& lv = ss.level0;
    const double uRow = t.u[set].row(y), dudx = t.u[set].dx;
    const int32_t tv = toInt(t.v[set].row(y) * lv.h * 256.0 - 127.5);
    const uint32_t fy = uint32_t(tv & 255);
    const uint32_t* r0 = lv.px + size_t(address(tv >> 8, lv.h, ss.s.addressV)) * size_t(lv.w);
    const uint32_t* r1 = lv.px + size_t(address((tv >> 8) + 1, lv.h, ss.s.addressV)) * size_t(lv.w);
    // At one texel per pixel the horizontal weight is the same along the
    // row: the pixels whose texel pairs lie inside the texture go through
    // the vector loop.
    int32_t i = 0;
    if (std::fabs(dudx * lv.w - 1.0) < 1e-9) {
        int32_t t0 = toInt((uRow + dudx * double(x0)) * lv.w * 256.0 - 127.5);
        int32_t tn = toInt((uRow + dudx * double(x0 + n - 1)) * lv.w * 256.0 - 127.5);
        if (tn - t0 == 256 * (n - 1)) {
            int32_t base = t0 >> 8;
            int32_t lo = std::clamp(-base, 0, n), hi = std::clamp(lv.w - 1 - base, lo, n);
            for (; i < lo; ++i)
                out[i] = lerp(r0[address(base + i, lv.w, ss.s.addressU)], r0[address(base + i + 1, lv.w, ss.s.addressU)],
                              r1[address(base + i, lv.w, ss.s.addressU)], r1[address(base + i + 1, lv.w, ss.s.addressU)],
                              uint32_t(t0 & 255), fy);
            copyOrLerpRow(r0 + base + lo, r1 + base + lo, uint32_t(t0 & 255), fy, out + lo, hi - lo, t.wide);
            i = hi;
        }
    }
    // Scaled: step the texel coordinate in 1/65536 of a weight step.
    double start = (uRow + dudx * double(x0 + i)) * lv.w * 256.0 - 127.5;
    double step = dudx * lv.w * 256.0;
    if (i < n && std::fabs(start) < 1e9 && std::fabs(step) < 1e6) {
        int64_t T = SoftTriangleSetup::roundHalfAway(start * 65536.0);
        int64_t dT = SoftTriangleSetup::roundHalfAway(step * 65536.0);
        linearSteps(lv, ss.s.addressU, r0, r1, fy, T, dT, out + i, n - i, t.wide);
        i = n;
    }
    for (; i < n; ++i) {
        double u = uRow + dudx * double(x0 + i);
        int32_t tu = toInt(u * lv.w * 256.0 - 127.5);
        uint32_t fx = uint32_t(tu & 255);
        int32_t xa = address(tu >> 8, lv.w, ss.s.addressU);
        int32_t xb = address((tu >> 8) + 1, lv.w, ss.s.addressU);
        out[i] = lerp(r0[xa], r0[xb], r1[xa], r1[xb], fx, fy);
    }
}

// sampleLinearRow()'s steps along a scaled row, then the stage and the
// blend, in one pass; false where the steps leave its plain range.
bool SoftSpanShader::shadeUpright(int32_t y, int32_t x0, int32_t n)
{
    const State& t = state_;
    SoftAffineSpan::Steps steps;
    if (!uprightSteps(y, x0, steps))
        return false;
    t.uprightSpan(t.affineTexture, t.scale, t.affineTo, {y, x0, n}, steps);
    return true;
}

// The fixed-point steps of row y from pixel x0 on; false where they leave
// their plain range.
bool SoftSpanShader::uprightSteps(int32_t y, int32_t x0, SoftAffineSpan::Steps& steps) const
{
    const State& t = state_;
    const uint32_t set = pipe_.stage[0].texCoordIndex & 1;
    const SoftTexels& lv = t.tex[0].level0;
    const double start = (t.u[set].row(y) + t.u[set].dx * double(x0)) * lv.w * 256.0 - 127.5;
    const double step = t.u[set].dx * lv.w * 256.0;
    if (!(std::fabs(start) < 1e9 && std::fabs(step) < 1e6))
        return false;
    steps = {SoftTriangleSetup::roundHalfAway(start * 65536.0), SoftTriangleSetup::roundHalfAway(step * 65536.0),
             uprightRow(y)};
    return true;
}

bool SoftSpanShader::uprightRowSplitsAlike(int32_t y, int32_t x0, int32_t x1) const
{
    SoftAffineSpan::Steps first;
    if (!uprightSteps(y, x0, first))
        return false;
    // Each pixel's own start as uprightSteps() works it out, its step being
    // the first's: a fire zone asks this of thousands of quads a frame.
    const SoftPlane& u = state_.u[pipe_.stage[0].texCoordIndex & 1];
    const double row = u.row(y), dx = u.dx, width = double(state_.tex[0].level0.w);
    // From the right: how far the steps of the pixels from x on may move
    // up and down and keep their texels and weights (the step's top bits).
    int64_t up = INT64_MAX, down = INT64_MAX;
    for (int32_t x = x1 - 1; x > x0; --x) {
        const int64_t T = first.T + int64_t(x - x0) * first.dT;
        up = std::min(up, 0xFFFF - (T & 0xFFFF));
        down = std::min(down, T & 0xFFFF);
        const double start = (row + dx * double(x)) * width * 256.0 - 127.5;
        if (!(std::fabs(start) < 1e9))
            return false;
        const int64_t own = SoftTriangleSetup::roundHalfAway(start * 65536.0);
        if (own - T > up || T - own > down)
            return false;
    }
    return true;
}

int32_t SoftSpanShader::uprightRow(int32_t y) const
{
    const SoftTexels& lv = state_.tex[0].level0;
    return toInt(state_.v[pipe_.stage[0].texCoordIndex & 1].row(y) * lv.h * 256.0 - 127.5);
}

// Rows [y0, y1) of columns [x0, x1) as one upright rectangle: u does not
// change down the rows (the upright path's condition), so every row is
// stepped alike along x. False where the rows would not be upright spans.
bool SoftSpanShader::uprightRectangle(int32_t y0, int32_t y1, int32_t x0, int32_t x1, SoftWhiteSpan::Rectangle& r)
{
    State& t = state_;
    SoftAffineSpan::Steps first;
    if (t.mode != State::Mode::Aligned || !t.uprightSpan || t.u[pipe_.stage[0].texCoordIndex & 1].dy != 0.0 ||
        !uprightSteps(y0, x0, first))
        return false;
    r.y0 = y0;
    r.rows = y1 - y0;
    r.x0 = x0;
    r.n = x1 - x0;
    r.T = first.T;
    r.dT = first.dT;
    t.rowSteps.resize(size_t(r.rows));
    for (int32_t y = y0; y < y1; ++y)
        t.rowSteps[size_t(y - y0)] = uprightRow(y);
    r.tv = t.rowSteps.data();
    return true;
}

// An upright particle of a white texture as one rectangle; false, drawing
// nothing, where it is not one.
bool SoftSpanShader::shadeWhiteRectangle(int32_t y0, int32_t y1, int32_t x0, int32_t x1)
{
    State& t = state_;
    SoftWhiteSpan::Rectangle r;
    if (!t.whiteRectangle || !t.tex[0].level0.quads || !uprightRectangle(y0, y1, x0, x1, r))
        return false;
    SoftAffineSpan::Texture texture = t.affineTexture;
    texture.quads = t.tex[0].level0.quads;
    t.whiteRectangle(texture, t.scale, t.affineTo, r);
    return true;
}

// Any other upright rectangle the upright spans would draw: the same
// pixels, each texture row filtered along x once. Drawn smaller than its
// texture, its rows share no texture rows: the spans filter less.
bool SoftSpanShader::shadeUprightRectangle(int32_t y0, int32_t y1, int32_t x0, int32_t x1)
{
    State& t = state_;
    SoftWhiteSpan::Rectangle r;
    if (!t.uprightRect || !uprightRectangle(y0, y1, x0, x1, r))
        return false;
    if (r.rows > 1 && std::abs(int64_t(r.tv[r.rows - 1]) - r.tv[0]) >= 256 * int64_t(r.rows - 1))
        return false;
    t.uprightRect(t.affineTexture, t.scale, t.affineTo, r, t.uprightScratch);
    return true;
}

// Every pixel on its own: depth, perspective, per-pixel diffuse, two
// stages. Returns the depth test's mask, or null without depth.
std::vector<uint8_t>* SoftSpanShader::shadeGeneral(int32_t y, int32_t x0, int32_t n, uint32_t* out)
{
    State& t = state_;
    std::vector<uint8_t>* mask = nullptr;
    std::vector<uint8_t>& depthMask = state_.depthMask;
    double qRow = t.q.row(y), qdx = t.q.dx;
    double cRow[4], cdx[4], uRow[2], udx[2], vRow[2], vdx[2];
    for (int k = 0; k < 4; ++k) {
        cRow[k] = t.col[k].row(y);
        cdx[k] = t.col[k].dx;
    }
    for (int k = 0; k < 2; ++k) {
        uRow[k] = t.u[k].row(y);
        udx[k] = t.u[k].dx;
        vRow[k] = t.v[k].row(y);
        vdx[k] = t.v[k].dx;
    }
    double zRow = t.z.row(y), zdx = t.z.dx;
    float* depth = pipe_.depth ? pipe_.depth->depthRow(uint32_t(y)) : nullptr;
    if (pipe_.zTest || pipe_.zWrite) {
        depthMask.assign(size_t(n), 1);
        mask = &depthMask;
    }
    const SoftStage* st = pipe_.stage;
    for (int32_t i = 0; i < n; ++i) {
        double x = double(x0 + i);
        if (mask) {
            float zv = float(zRow + zdx * x);
            float& stored = depth[x0 + i];
            if (pipe_.zTest && zv > stored) {
                depthMask[size_t(i)] = 0;
                continue;
            }
            if (pipe_.zWrite)
                stored = zv;
        }
        double w = t.perspective ? 1.0 / (qRow + qdx * x) : 1.0;
        uint32_t diffuse = t.diffuseConstant ? t.constantDiffuse
                                             : packColour((cRow[0] + cdx[0] * x) * w, (cRow[1] + cdx[1] * x) * w,
                                                          (cRow[2] + cdx[2] * x) * w, (cRow[3] + cdx[3] * x) * w);
        uint32_t cur = diffuse;
        if (st[0].colorOp != D3DTOP_DISABLE) {
            uint32_t set = st[0].texCoordIndex & 1;
            uint32_t tex = t.tex[0].bound
                               ? t.tex[0].fetch((uRow[set] + udx[set] * x) * w, (vRow[set] + vdx[set] * x) * w)
                               : kWhite;
            cur = combine(st[0], tex, cur, diffuse);
            if (t.stage1) {
                set = st[1].texCoordIndex & 1;
                tex = t.tex[1].bound ? t.tex[1].fetch((uRow[set] + udx[set] * x) * w, (vRow[set] + vdx[set] * x) * w)
                                     : kWhite;
                cur = combine(st[1], tex, cur, diffuse);
            }
        }
        out[i] = cur;
    }
    return mask;
}

// Blends or copies the span's source pixels into a 32-bit target.
void SoftSpanShader::writeSpan(int32_t y, int32_t x0, int32_t n, const uint32_t* source,
                               std::vector<uint8_t>* mask, const GroupBits& clear)
{
    State& t = state_;
    SoftSurface& target = *pipe_.target;
    if (!target.isDirect32() || mask) {
        writeDecodedSpan(y, x0, n, source, mask);
        return;
    }
    uint32_t* dst = target.row32(uint32_t(y)) + x0;
    const bool x8 = target.format() == D3DFMT_X8R8G8B8;
    if (!t.blend) {
        if (x8)
            SoftBlend::copyOpaque(dst, source, n, t.simd);
        else
            std::memcpy(dst, source, size_t(n) * 4);
        return;
    }
    if (y + SoftBlend::kFetchAheadRows < pipe_.clipY1)
        SoftBlend::fetchAhead(target.row32(uint32_t(y + SoftBlend::kFetchAheadRows)) + x0, n);
    if (x8 && SoftBlend::readsDestAlpha(pipe_.srcBlend, pipe_.destBlend))
        SoftBlend::copyOpaque(dst, dst, n, t.simd);
    // An opaque target's blend leaves alpha 255 itself (begin()).
    if (source != span_.data() && clear.bits && t.keepsUnderClear)
        blendAroundClear(t.blend, dst, source, n, clear, x8, t.simd);
    else
        t.blend(dst, source, n);
}

// Targets of other formats, and spans the depth test thinned out (whose
// source is the span itself), a whole span at a time.
void SoftSpanShader::writeDecodedSpan(int32_t y, int32_t x0, int32_t n, const uint32_t* source,
                                      std::vector<uint8_t>* mask)
{
    State& t = state_;
    SoftSurface& target = *pipe_.target;
    uint32_t* out = span_.data();
    const bool x8 = target.format() == D3DFMT_X8R8G8B8;
    uint32_t* dst;
    if (target.isDirect32()) {
        dst = target.row32(uint32_t(y)) + x0;
    } else {
        dst = dstSpan_.data();
        uint32_t unit = SoftFormat::unitBytes(target.format());
        SoftFormat::decodeRow(target.format(), target.row(uint32_t(y)) + size_t(x0) * unit, dst, uint32_t(n));
    }
    if (mask) {
        // Masked pixels keep the destination.
        for (int32_t i = 0; i < n; ++i)
            if (!(*mask)[size_t(i)])
                out[i] = dst[i];
    }
    if (t.blend) {
        if (x8 && SoftBlend::readsDestAlpha(pipe_.srcBlend, pipe_.destBlend))
            SoftBlend::copyOpaque(dst, dst, n, t.simd);
        // An opaque target's blend leaves alpha 255 itself (begin()); the
        // pixels the depth test kept get it here.
        if (mask) {
            std::vector<uint32_t>& before = state_.before;
            before.assign(dst, dst + n);
            t.blend(dst, out, n);
            for (int32_t i = 0; i < n; ++i)
                if (!(*mask)[size_t(i)])
                    dst[i] = before[size_t(i)];
            if (x8)
                SoftBlend::copyOpaque(dst, dst, n, t.simd);
        } else {
            t.blend(dst, source, n);
        }
    } else if (x8) {
        SoftBlend::copyOpaque(dst, source, n, t.simd);
    } else {
        std::memcpy(dst, source, size_t(n) * 4);
    }
    if (!target.isDirect32()) {
        uint32_t unit = SoftFormat::unitBytes(target.format());
        SoftFormat::encodeRow(target.format(), dst, target.row(uint32_t(y)) + size_t(x0) * unit, uint32_t(n));
    }
}

// What the general path computes for an affine triangle (1/w is 1, the
// diffuse constant, no depth, one stage): the texel at each pixel, then the
// stage with the constant colour.
void SoftSpanShader::shadeAffine(int32_t y, int32_t x0, int32_t n, uint32_t* out)
{
    State& t = state_;
    const SoftStage& st = pipe_.stage[0];
    const uint32_t set = st.texCoordIndex & 1;
    const double uRow = t.u[set].row(y), udx = t.u[set].dx;
    const double vRow = t.v[set].row(y), vdx = t.v[set].dx;
    const StageSampler& ss = t.tex[0];
#if defined(__SSE2__)
    if (t.wide && ss.filter == D3DTEXF_LINEAR) {
        avx2::linearSpan(ss, t.scaled ? t.scale : kWhite, uRow, udx, vRow, vdx, x0, n, out);
        if (!t.scaled) {
            const uint32_t d = t.constantDiffuse;
            for (int32_t i = 0; i < n; ++i)
                out[i] = combine(st, out[i], d, d);
        }
        return;
    }
#endif
    for (int32_t i = 0; i < n; ++i) {
        double x = double(x0 + i);
        out[i] = ss.fetch(uRow + udx * x, vRow + vdx * x);
    }
    if (!t.scaled) {
        const uint32_t d = t.constantDiffuse;
        for (int32_t i = 0; i < n; ++i)
            out[i] = combine(st, out[i], d, d);
    } else if (t.scale != kWhite) {
        SoftBlend::modulateSpan(out, n, t.scale, t.simd);
    }
}

void SoftSpanShader::shadeRectangle(int32_t y0, int32_t y1, int32_t x0, int32_t x1)
{
    if (drawsSprite())
        drawSprite(y0, y1, x0, x1);
    else if (blendsTexelsInPlace())
        blendRows(y0, y1, x0, x1);
    else if (!shadeWhiteRectangle(y0, y1, x0, x1) && !shadeUprightRectangle(y0, y1, x0, x1))
        for (int32_t y = y0; y < y1; ++y)
            shadeSpan(y, x0, x1);
}

// The game's most common rectangle: a sprite at whole pixels, its texels
// blended as they are into a 32-bit target. shadeSpan() takes the same
// steps for it, one row at a time.
bool SoftSpanShader::blendsTexelsInPlace() const
{
    const State& t = state_;
    return t.mode == State::Mode::Aligned && t.unitPoint && t.scaled && t.scale == kWhite && t.blend &&
           pipe_.target->isDirect32() &&
           !(pipe_.target->format() == D3DFMT_X8R8G8B8 && SoftBlend::readsDestAlpha(pipe_.srcBlend, pipe_.destBlend));
}

void SoftSpanShader::blendRows(int32_t y0, int32_t y1, int32_t x0, int32_t x1)
{
    State& t = state_;
    const int32_t n = x1 - x0;
    const StageSampler& ss = t.tex[0];
    const SoftTexels& lv = ss.level0;
    const SoftPlane& v = t.v[pipe_.stage[0].texCoordIndex & 1];
    const int32_t first = x0 + t.pointOffset;
    SoftSurface& target = *pipe_.target;
    if (first < 0 || first + n > lv.w) {
        for (int32_t y = y0; y < y1; ++y)
            shadeSpan(y, x0, x1);
        return;
    }
    const bool x8 = target.format() == D3DFMT_X8R8G8B8;
    for (int32_t y = y0; y < y1; ++y) {
        const int32_t row = address(toInt(v.row(y) * lv.h), lv.h, ss.s.addressV);
        const uint32_t* source = lv.px + size_t(row) * size_t(lv.w) + first;
        uint32_t* dst = target.row32(uint32_t(y)) + x0;
        if (y + SoftBlend::kFetchAheadRows < pipe_.clipY1)
            SoftBlend::fetchAhead(target.row32(uint32_t(y + SoftBlend::kFetchAheadRows)) + x0, n);
        const GroupBits clear = clearGroupsAt(lv, row, first);
        if (clear.bits && t.keepsUnderClear)
            blendAroundClear(t.blend, dst, source, n, clear, x8, t.simd);
        else
            t.blend(dst, source, n);
    }
}

// An aligned point-sampled rectangle whose stage is one multiply, into a
// 32-bit target, with the widest vectors: SoftSpriteSpan draws it. A blend
// that reads the alpha of an X8R8G8B8 target is left to shadeSpan().
bool SoftSpanShader::drawsSprite() const
{
    const State& t = state_;
    if (!t.wide || t.mode != State::Mode::Aligned || t.tex[0].filter == D3DTEXF_LINEAR || !t.scaled ||
        !pipe_.target->isDirect32())
        return false;
    return !(t.blend && pipe_.target->format() == D3DFMT_X8R8G8B8 &&
             SoftBlend::readsDestAlpha(pipe_.srcBlend, pipe_.destBlend));
}

// The texels shadeSpan() reads, worked out per column and per row: the
// texture coordinate across does not change from row to row, nor the one
// down along a row.
void SoftSpanShader::drawSprite(int32_t y0, int32_t y1, int32_t x0, int32_t x1)
{
    State& t = state_;
    const int32_t n = x1 - x0, height = y1 - y0;
    const StageSampler& ss = t.tex[0];
    const SoftTexels& lv = ss.level0;
    const uint32_t set = pipe_.stage[0].texCoordIndex & 1;
    t.columns.resize(size_t(n));
    t.rows.resize(size_t(height));
    int32_t* columns = t.columns.data();
    int32_t* rows = t.rows.data();
    const int32_t first = x0 + t.pointOffset;
    if (t.unitPoint && first >= 0 && first + n <= lv.w) {
        for (int32_t i = 0; i < n; ++i)
            columns[i] = first + i;
    } else {
        avx2::pointColumns(t.u[set].row(y0), t.u[set].dx, lv.w, x0, n, columns);
        for (int32_t i = 0; i < n; ++i)
            columns[i] = address(columns[i], lv.w, ss.s.addressU);
    }
    avx2::pointRows(t.v[set], lv.h, y0, height, rows);
    for (int32_t k = 0; k < height; ++k)
        rows[k] = address(rows[k], lv.h, ss.s.addressV);
    SoftSurface& target = *pipe_.target;
    const bool x8 = target.format() == D3DFMT_X8R8G8B8;
    SoftSpriteSpan::Ink ink;
    ink.scale = t.scale;
    ink.rows = SoftBlend::rows(t.blend != nullptr, pipe_.srcBlend, pipe_.destBlend, x8, t.simd);
    ink.span = t.blend;
    ink.opaque = x8;
    ink.simd = t.simd;
    t.sprite.draw({lv.px, lv.w, columns, n, rows, height}, ink,
                  {target.row32(uint32_t(y0)) + x0, ptrdiff_t(target.pitch() / 4)});
}

} // namespace platform::d3d
