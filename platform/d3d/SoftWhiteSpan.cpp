#include "platform/d3d/SoftWhiteSpan.h"

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftAffineArithmetic.h"
#include "platform/d3d/SoftSimd.h"
#include "platform/d3d/SoftSimdWidth.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace platform::d3d {

#if defined(__SSE2__)
namespace {

using namespace affine;

// The constants of a draw's pixels, eight lanes wide.
struct WhiteLanes {
    const uint32_t* quads;
    // Texels from one texture row to the next, and for a width that is a
    // power of two, its logarithm.
    __m256i pitch, pitchShift;
    // A texture unit in 1/256 steps of a texel, along each side.
    double unitU, unitV;
    __m256d stepsU, stepsV;
    __m256i topU, topV;
    // The colour in 16-bit channels (two pixels a 128-bit lane), and its
    // alpha in the low half of each 32-bit lane.
    __m256i colour, tintAlpha;
    bool tinted;
    __m256i setAlpha;
};

K3_AVX2 inline WhiteLanes lanesOf(const SoftAffineSpan::Texture& t, uint32_t scale,
                                  const SoftAffineSpan::Target& target)
{
    const double unitU = double(t.w) * 256.0, unitV = double(t.h) * 256.0;
    return {t.quads,
            _mm256_set1_epi32(t.w),
            _mm256_set1_epi32(std::countr_zero(uint32_t(t.w))),
            unitU,
            unitV,
            _mm256_set1_pd(unitU),
            _mm256_set1_pd(unitV),
            _mm256_set1_epi32((t.w - 1) * 256),
            _mm256_set1_epi32((t.h - 1) * 256),
            _mm256_cvtepu8_epi16(_mm_set1_epi32(int32_t(scale))),
            _mm256_set1_epi32(int32_t(scale >> 24)),
            scale != 0xFFFFFFFFu,
            _mm256_set1_epi32(target.opaque ? int32_t(0xFF000000u) : 0)};
}

// The blend unit for eight pixels of a white texture whose filtered
// alphas (times the colour's) are in the low halves of `alpha`'s lanes:
// the source is the colour with that alpha. The pixels' channels are
// spread as pixels 0, 1, 4, 5 and 2, 3, 6, 7, the order in which packing
// the two halves puts them back in a row.
template <bool Add>
K3_AVX2 inline __m256i blendEight(const WhiteLanes& k, __m256i alpha, __m256i d)
{
    const __m256i low = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0, 1, 4, 5,
                                         4, 5, 4, 5, 4, 5);
    const __m256i high = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9, 8, 9, 8,
                                          9, 12, 13, 12, 13, 12, 13, 12, 13);
    const __m256i saA = _mm256_shuffle_epi8(alpha, low), saB = _mm256_shuffle_epi8(alpha, high);
    const __m256i source = _mm256_packus_epi16(mul8(whiteFiltered(k.colour, saA), saA),
                                               mul8(whiteFiltered(k.colour, saB), saB));
    if constexpr (Add)
        return _mm256_adds_epu8(source, d);
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    const __m256i kept = _mm256_packus_epi16(mul8(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, saA)),
                                             mul8(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, saB)));
    return _mm256_adds_epu8(source, kept);
}

// The first `count` of eight lanes.
K3_AVX2 inline __m256i firstLanes(int32_t count)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Eight pixels of the colour with filtered alphas `alpha` (low halves of
// the lanes) blended into the target; `keep` marks the pixels a group cut
// short stores.
template <bool Add, bool Short>
K3_AVX2 inline void blendAlpha(const WhiteLanes& k, __m256i alpha, __m256i keep, uint32_t* dst)
{
    int* out = reinterpret_cast<int*>(dst);
    const __m256i d =
        Short ? _mm256_maskload_epi32(out, keep) : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    const __m256i result = _mm256_or_si256(blendEight<Add>(k, alpha, d), k.setAlpha);
    if (Short)
        _mm256_maskstore_epi32(out, keep, result);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), result);
}

// Eight pixels whose alpha quads are `q`, with weights fx (in both 16-bit
// halves of a lane) and fy.
template <bool Add, bool Short>
K3_AVX2 inline void blendQuads(const WhiteLanes& k, __m256i q, __m256i fxBoth, __m256i fy, __m256i keep, uint32_t* dst)
{
    blendAlpha<Add, Short>(k, quadAlphaBoth(q, fxBoth, fy, k.tinted, k.tintAlpha), keep, dst);
}

// blendAlpha() for a group cut short whose eight pixels all lie in the
// target's row: the pixels past the group are read and written back as
// they were (a row is drawn by one thread), which costs less than the
// masked store, slow on some processors that players have.
template <bool Add>
K3_AVX2 inline void mergeAlpha(const WhiteLanes& k, __m256i alpha, __m256i keep, uint32_t* dst)
{
    __m256i* out = reinterpret_cast<__m256i*>(dst);
    const __m256i d = _mm256_loadu_si256(out);
    const __m256i result = _mm256_or_si256(blendEight<Add>(k, alpha, d), k.setAlpha);
    _mm256_storeu_si256(out, _mm256_blendv_epi8(d, result, keep));
}

// Clear pixels keep the target's, with an opaque target's alpha set. It
// nearly always is already, and a masked store costs some processors
// more than the blend it saves.
K3_AVX2 inline void keepClear(const WhiteLanes& k, __m256i keep, uint32_t* dst)
{
    if (_mm256_testz_si256(k.setAlpha, k.setAlpha))
        return;
    int* out = reinterpret_cast<int*>(dst);
    const __m256i d = _mm256_maskload_epi32(out, keep);
    if (!_mm256_testc_si256(d, _mm256_and_si256(k.setAlpha, keep)))
        _mm256_maskstore_epi32(out, keep, _mm256_or_si256(d, k.setAlpha));
}

// The quads at `where`, loaded one by one: an AVX2 gather is slow on
// many processors that players have (microcode updates made it slower
// still on many), while eight loads, each broadcast and blended into its
// lane, keep off the shuffle port and cost this processor no more.
K3_AVX2 inline __m256i quadsOneByOne(const uint32_t* texture, __m256i where)
{
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), where);
    const int32_t* quads = reinterpret_cast<const int32_t*>(texture);
    auto lane = [&](int32_t j) K3_AVX2 { return _mm256_set1_epi32(quads[at[j]]); };
    // Two chains of blends, so that neither waits on all eight loads.
    __m256i even = lane(0), odd = lane(1);
    even = _mm256_blend_epi32(even, lane(2), 0x04);
    odd = _mm256_blend_epi32(odd, lane(3), 0x08);
    even = _mm256_blend_epi32(even, lane(4), 0x10);
    odd = _mm256_blend_epi32(odd, lane(5), 0x20);
    even = _mm256_blend_epi32(even, lane(6), 0x40);
    odd = _mm256_blend_epi32(odd, lane(7), 0x80);
    return _mm256_blend_epi32(even, odd, 0xAA);
}

// blendQuads() for pixels mostly around a sprite's shape, as a turned
// particle's corners and most of a spark are: a group whose quads are
// all clear is not blended (keepClear()). A group cut short is merged
// (mergeAlpha()) where `Merge`.
template <bool Add, bool Short, bool Merge>
K3_AVX2 inline void shadeUnlessClear(const WhiteLanes& k, __m256i where, __m256i fxBoth, __m256i fy, __m256i keep,
                                     uint32_t* dst)
{
    const __m256i q = quadsOneByOne(k.quads, where);
    if (_mm256_testz_si256(q, q))
        keepClear(k, keep, dst);
    else if constexpr (Short && Merge)
        mergeAlpha<Add>(k, quadAlphaBoth(q, fxBoth, fy, k.tinted, k.tintAlpha), keep, dst);
    else
        blendQuads<Add, Short>(k, q, fxBoth, fy, keep, dst);
}

// Asks for the pixels of row y, [x0, x0 + n), of the target: each row of
// a target of the screen's width lies on a page of its own, where the
// processor does not fetch ahead by itself.
inline void fetchAhead(const SoftAffineSpan::Target& target, int32_t y, int32_t x0, int32_t n)
{
    const char* row = reinterpret_cast<const char*>(target.bits + size_t(y) * target.pitch);
    __builtin_prefetch(row + size_t(x0) * 4);
    __builtin_prefetch(row + size_t(x0 + n) * 4 - 1);
}

// The texture coordinates' planes on a row of a pair, four lanes: the
// values at x = 0 and the steps along x, in texture units, or already in
// texel steps where `Scaled`.
struct Row4 {
    __m256d u, v, du, dv;
};

// The u and v planes of both triangles of a pair, in lanes u, v of the
// first then u, v of the second, so that a row's four values are worked
// out at once, each lane with SoftPlane::row()'s products and sums in its
// order; the steps along x are the same on every row.
struct PairPlanes {
    __m256d base, dy, oy, dxOx, scale;
    __m256d du[2], dv[2];
};

template <bool Scaled>
K3_AVX2 inline PairPlanes planesOf(const WhiteLanes& k, const SoftAffineSpan::Triangle (&pair)[2])
{
    const double su = Scaled ? k.unitU : 1.0, sv = Scaled ? k.unitV : 1.0;
    auto lanes = [&pair](double (*of)(const SoftPlane&)) K3_AVX2 {
        return _mm256_setr_pd(of(pair[0].u), of(pair[0].v), of(pair[1].u), of(pair[1].v));
    };
    PairPlanes p;
    p.base = lanes([](const SoftPlane& q) { return q.base; });
    p.dy = lanes([](const SoftPlane& q) { return q.dy; });
    p.oy = lanes([](const SoftPlane& q) { return q.oy; });
    p.dxOx = lanes([](const SoftPlane& q) { return q.dx * q.ox; });
    p.scale = _mm256_setr_pd(su, sv, su, sv);
    for (int t = 0; t < 2; ++t) {
        p.du[t] = _mm256_set1_pd(pair[t].u.dx * su);
        p.dv[t] = _mm256_set1_pd(pair[t].v.dx * sv);
    }
    return p;
}

// Row y's planes of triangle `left` and of the other.
template <bool Scaled>
K3_AVX2 inline void rowsOf(const PairPlanes& p, int32_t y, int32_t left, Row4& first, Row4& other)
{
    __m256d at = _mm256_mul_pd(p.dy, _mm256_sub_pd(_mm256_set1_pd(double(y)), p.oy));
    at = _mm256_sub_pd(_mm256_add_pd(p.base, at), p.dxOx);
    if constexpr (Scaled)
        at = _mm256_mul_pd(at, p.scale);
    // Lane j of `at` in every lane: its two halves picked four times.
    auto lane = [at](int32_t j) K3_AVX2 {
        const __m256i halves = _mm256_setr_epi32(0, 1, 0, 1, 0, 1, 0, 1);
        const __m256i pick = _mm256_add_epi32(halves, _mm256_set1_epi32(2 * j));
        return _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(at), pick));
    };
    const int32_t right = 1 - left;
    first = {lane(2 * left), lane(2 * left + 1), p.du[left], p.dv[left]};
    other = {lane(2 * right), lane(2 * right + 1), p.du[right], p.dv[right]};
}

// A row of a pair: the pixels left of `split` take the left triangle's
// planes.
struct PairRow {
    Row4 left, right;
    int32_t split;
};

// texelSteps() of planes that are, where `Scaled`, already in texel steps.
// A power of two scales a rounded product or sum exactly while neither
// falls below the normal doubles, so scaling the planes once per row
// gives every position the same bits as scaling each of them.
template <bool Scaled>
K3_AVX2 inline __m256d positionsOf(__m256d base, __m256d d, __m256d x, __m256d steps)
{
    if constexpr (Scaled)
        return _mm256_sub_pd(_mm256_add_pd(base, _mm256_mul_pd(d, x)), _mm256_set1_pd(127.5));
    return texelSteps(base, d, x, steps);
}

// The texel positions of four pixels at `x`, from pixel `first` on. Of a
// row's groups of four one at most has both sides.
template <bool Split, bool Scaled>
K3_AVX2 inline void stepsAt(const WhiteLanes& k, const PairRow& row, __m256d x, int32_t first, __m256d& u,
                            __m256d& v)
{
    if (!Split || first + 4 <= row.split) {
        u = positionsOf<Scaled>(row.left.u, row.left.du, x, k.stepsU);
        v = positionsOf<Scaled>(row.left.v, row.left.dv, x, k.stepsV);
        return;
    }
    if (first >= row.split) {
        u = positionsOf<Scaled>(row.right.u, row.right.du, x, k.stepsU);
        v = positionsOf<Scaled>(row.right.v, row.right.dv, x, k.stepsV);
        return;
    }
    const __m256d l = _mm256_cmp_pd(x, _mm256_set1_pd(double(row.split)), _CMP_LT_OQ);
    auto pick = [l](__m256d right, __m256d left) K3_AVX2 { return _mm256_blendv_pd(right, left, l); };
    u = positionsOf<Scaled>(pick(row.right.u, row.left.u), pick(row.right.du, row.left.du), x, k.stepsU);
    v = positionsOf<Scaled>(pick(row.right.v, row.left.v), pick(row.right.dv, row.left.dv), x, k.stepsV);
}

// Texel positions cut to whole steps, then clamped to the level as
// SoftAffineSpan's side() clamps them, four lanes at a time into eight.
// Pair rows draw only triangles that fit everywhere, whose positions lie
// far inside 32 bits: a position below zero cuts to zero or less and one
// past the last texel to `top` or more, so clamping the whole steps gives
// the floor of the clamped positions.
K3_AVX2 inline __m256i clampedSteps(__m256d low, __m256d high, __m256i top)
{
    const __m256i at = _mm256_set_m128i(_mm256_cvttpd_epi32(high), _mm256_cvttpd_epi32(low));
    return _mm256_min_epi32(_mm256_max_epi32(at, _mm256_setzero_si256()), top);
}

// The quad of each lane's texel pairs and their weights, from clamped
// positions. The general path reads a position on the last texel of a
// side as the pair before it with all the weight on its second texel; the
// alpha quads repeat the edge texels past the last ones, so the quad of
// that last texel with no weight on the next gives the same alpha, and
// the weight is the position's fraction alone.
K3_AVX2 inline void quadsOf(const WhiteLanes& k, __m256i atU, __m256i atV, __m256i& where, __m256i& fxBoth,
                            __m256i& fy, bool powerOfTwo)
{
    const __m256i ys = _mm256_srli_epi32(atV, 8);
    const __m256i rows = powerOfTwo ? _mm256_sllv_epi32(ys, k.pitchShift) : _mm256_mullo_epi32(ys, k.pitch);
    where = _mm256_add_epi32(rows, _mm256_srli_epi32(atU, 8));
    // The low byte of each lane in the low byte of both its halves.
    const __m256i both = _mm256_setr_epi8(0, -1, 0, -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1, 0, -1, 0, -1, 4,
                                          -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1);
    fxBoth = _mm256_shuffle_epi8(atU, both);
    fy = _mm256_and_si256(atV, _mm256_set1_epi32(255));
}

// Eight pixels of a pair's row, the first four at `xa` from pixel `first`
// on, the second four at `xb`; these are looked up only where they are
// drawn (`Half` off).
template <bool Add, bool Split, bool Scaled, bool Short, bool Half, bool Merge = false>
K3_AVX2 inline void drawEight(const WhiteLanes& k, const PairRow& row, __m256d xa, __m256d xb, int32_t first,
                              __m256i keep, uint32_t* dst)
{
    __m256d ua, va;
    stepsAt<Split, Scaled>(k, row, xa, first, ua, va);
    __m256d ub = ua, vb = va;
    if constexpr (!Half)
        stepsAt<Split, Scaled>(k, row, xb, first + 4, ub, vb);
    __m256i where, fxBoth, fy;
    // Texture rows a power of two apart (as scaled planes have them) are
    // a shift apart.
    quadsOf(k, clampedSteps(ua, ub, k.topU), clampedSteps(va, vb, k.topV), where, fxBoth, fy, Scaled);
    shadeUnlessClear<Add, Short, Merge>(k, where, fxBoth, fy, keep, dst);
}

// A group cut short repeats its last pixel in the lanes past it; it is
// merged where eight pixels from its first lie within the `room` pixels
// of the target's row.
template <bool Add, bool Split, bool Scaled, bool Merge>
K3_AVX2 inline void drawTail(const WhiteLanes& k, const PairRow& row, __m256d x, int32_t x0, int32_t i, int32_t n,
                             uint32_t* dst)
{
    const __m256d four = _mm256_set1_pd(4.0);
    const __m256d last = _mm256_set1_pd(double(x0 + n - 1)), xa = _mm256_min_pd(x, last);
    if (n - i <= 4)
        drawEight<Add, Split, Scaled, true, true, Merge>(k, row, xa, xa, x0 + i, firstLanes(n - i), dst + i);
    else
        drawEight<Add, Split, Scaled, true, false, Merge>(k, row, xa, _mm256_min_pd(_mm256_add_pd(x, four), last),
                                                          x0 + i, firstLanes(n - i), dst + i);
}

template <bool Add, bool Split, bool Scaled>
K3_AVX2 inline void drawRow(const WhiteLanes& k, const PairRow& row, int32_t x0, int32_t n, int32_t room,
                            uint32_t* dst)
{
    const __m256d four = _mm256_set1_pd(4.0), eight = _mm256_set1_pd(8.0);
    __m256d x = _mm256_add_pd(_mm256_set1_pd(double(x0)), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8, x = _mm256_add_pd(x, eight))
        drawEight<Add, Split, Scaled, false, false>(k, row, x, _mm256_add_pd(x, four), x0 + i,
                                                    _mm256_set1_epi32(-1), dst + i);
    if (i == n)
        return;
    if (x0 + i + 8 <= room)
        drawTail<Add, Split, Scaled, true>(k, row, x, x0, i, n, dst);
    else
        drawTail<Add, Split, Scaled, false>(k, row, x, x0, i, n, dst);
}

// Pair rows a few ahead have their target's pixels fetched.
constexpr int32_t kAhead = 2;

template <bool Add, bool Scaled>
K3_AVX2 void drawRows(const WhiteLanes& k, const SoftAffineSpan::Triangle (&pair)[2],
                      const SoftAffineSpan::Target& target, const SoftAffineSpan::PairSpan* spans, int32_t count)
{
    const PairPlanes planes = planesOf<Scaled>(k, pair);
    const int32_t room = int32_t(target.pitch / sizeof(uint32_t));
    for (int32_t i = 0; i < count; ++i) {
        const SoftAffineSpan::PairSpan& s = spans[i];
        if (i + kAhead < count)
            fetchAhead(target, spans[i + kAhead].y, spans[i + kAhead].x0, spans[i + kAhead].n);
        uint32_t* row = reinterpret_cast<uint32_t*>(target.bits + size_t(s.y) * target.pitch) + s.x0;
        PairRow r;
        r.split = s.split;
        rowsOf<Scaled>(planes, s.y, s.left, r.left, r.right);
        if (s.split >= s.x0 + s.n)
            drawRow<Add, false, Scaled>(k, r, s.x0, s.n, room, row);
        else
            drawRow<Add, true, Scaled>(k, r, s.x0, s.n, room, row);
    }
}

// Whether the pair's planes can be scaled to texel steps once per row
// (positionsOf()): both sides a power of two long, and no step along x so
// small that its products with x fall below the normal doubles.
bool scalesExactly(const SoftAffineSpan::Texture& t, const SoftAffineSpan::Triangle (&pair)[2])
{
    auto power = [](int32_t n) { return (n & (n - 1)) == 0; };
    auto normal = [](double d) { return d == 0.0 || std::fabs(d) >= std::numeric_limits<double>::min(); };
    return power(t.w) && power(t.h) &&
           std::all_of(pair, pair + 2, [&](const auto& tri) { return normal(tri.u.dx) && normal(tri.v.dx); });
}

template <bool Add>
K3_AVX2 void pairRows(const SoftAffineSpan::Texture& t, const SoftAffineSpan::Triangle (&pair)[2],
                      const SoftAffineSpan::Target& target, const SoftAffineSpan::PairSpan* spans, int32_t count)
{
    const WhiteLanes k = lanesOf(t, pair[0].scale, target);
    if (scalesExactly(t, pair))
        drawRows<Add, true>(k, pair, target, spans, count);
    else
        drawRows<Add, false>(k, pair, target, spans, count);
    _mm256_zeroupper();
}

// Columns of a rectangle set up at a time: their texel pairs and weights
// are the same on every row.
constexpr int32_t kColumns = 64;

// The texel pair and weight of an upright span's step `at` (1/256 steps
// from the first texel's centre) along a side `size` texels long, clamped
// as SoftAffineSpan clamps it.
inline void stepOf(int32_t at, int32_t size, int32_t& first, int32_t& weight)
{
    const int32_t clamped = std::clamp(at, 0, (size - 1) * 256);
    first = std::min(clamped >> 8, size - 2);
    weight = clamped - first * 256;
}

// A block of a rectangle's columns: each one's first texel and weight
// along x (in both 16-bit halves), and for each group of eight that reads
// within eight neighbouring texels (a sprite drawn larger than its
// texture, or little smaller), the first of them and each column's place
// after it: such a group's quads are one row load and a shuffle rather
// than eight loads. `near` is -1 for a group that needs the eight.
struct Columns {
    alignas(32) int32_t xs[kColumns], fx[kColumns], place[kColumns];
    int32_t near[kColumns / 8];
    int32_t lanes = 0;
};

void columnsOf(const SoftAffineSpan::Texture& t, const SoftWhiteSpan::Rectangle& r, int32_t from, int32_t width,
               Columns& c)
{
    // Lanes past the last column read inside the level all the same.
    c.lanes = (width + 7) & ~7;
    for (int32_t i = 0; i < c.lanes; ++i) {
        stepOf(int32_t(uint64_t(r.T + int64_t(from + i) * r.dT) >> 16), t.w, c.xs[i], c.fx[i]);
        c.fx[i] |= c.fx[i] << 16;
    }
    for (int32_t i = 0; i < c.lanes; i += 8) {
        const auto [lo, hi] = std::minmax_element(c.xs + i, c.xs + i + 8);
        c.near[i / 8] = *hi - *lo < 8 ? *lo : -1;
        for (int32_t j = i; j < i + 8; ++j)
            c.place[j] = c.xs[j] - *lo;
    }
}

// A texture row's alpha quads filtered along x at a block's columns: each
// column's alpha on that row in the low half of its lane and on the row
// below in the high half, as quadAlphaBoth() has them before it steps
// down. A magnified sprite reads each texture row on several target rows,
// which then only step down between the two.
struct FilteredColumns {
    alignas(32) uint32_t alphas[kColumns];
    // A bit per group of eight columns whose alphas are all nought: both
    // blends leave such pixels as they are.
    uint32_t clearGroups = 0;
    int32_t row = -1;
};

// The alpha quads of a group of eight columns on texture row `row`.
K3_AVX2 inline __m256i quadsAt(const SoftAffineSpan::Texture& t, int32_t row, const Columns& c, int32_t i)
{
    const int32_t start = row * t.w;
    const int32_t near = c.near[i / 8];
    const __m256i* place = reinterpret_cast<const __m256i*>(c.place + i);
    // The row load must stay inside the quads.
    if (near >= 0 && start + near + 8 <= t.w * t.h) {
        const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.quads + start + near));
        return _mm256_permutevar8x32_epi32(eight, _mm256_load_si256(place));
    }
    const __m256i where =
        _mm256_add_epi32(_mm256_set1_epi32(start), _mm256_load_si256(reinterpret_cast<const __m256i*>(c.xs + i)));
    return quadsOneByOne(t.quads, where);
}

K3_AVX2 void filterColumns(const SoftAffineSpan::Texture& t, int32_t row, const Columns& c, FilteredColumns& out)
{
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    out.clearGroups = 0;
    for (int32_t i = 0; i < c.lanes; i += 8) {
        const __m256i q = quadsAt(t, row, c, i);
        const __m256i left = _mm256_and_si256(q, low), right = _mm256_and_si256(_mm256_srli_epi32(q, 8), low);
        const __m256i rows = lerp16(left, right, _mm256_load_si256(reinterpret_cast<const __m256i*>(c.fx + i)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(out.alphas + i), rows);
        if (_mm256_testz_si256(rows, rows))
            out.clearGroups |= 1u << (i / 8);
    }
    out.row = row;
}

// Eight pixels from their columns' filtered alphas, stepped down by `fy`;
// `keep` marks the pixels a group cut short stores.
template <bool Add, bool Short>
K3_AVX2 inline void shadeFiltered(const WhiteLanes& k, __m256i rows, __m256i fy, __m256i keep, uint32_t* dst)
{
    __m256i alpha = lerp16(rows, _mm256_srli_epi32(rows, 16), fy);
    if (k.tinted)
        alpha = mul8(alpha, k.tintAlpha);
    blendAlpha<Add, Short>(k, alpha, keep, dst);
}

template <bool Add>
K3_AVX2 void filteredRow(const WhiteLanes& k, const FilteredColumns& columns, int32_t fy, int32_t width,
                         uint32_t* dst)
{
    const __m256i weight = _mm256_set1_epi32(fy);
    for (int32_t i = 0; i < width; i += 8) {
        const __m256i keep = i + 8 <= width ? _mm256_set1_epi32(-1) : firstLanes(width - i);
        const __m256i rows = _mm256_load_si256(reinterpret_cast<const __m256i*>(columns.alphas + i));
        if (columns.clearGroups >> (i / 8) & 1)
            keepClear(k, keep, dst + i);
        else if (i + 8 <= width)
            shadeFiltered<Add, false>(k, rows, weight, keep, dst + i);
        else
            shadeFiltered<Add, true>(k, rows, weight, keep, dst + i);
    }
}

template <bool Add>
K3_AVX2 void rectangle(const SoftAffineSpan::Texture& t, uint32_t scale, const SoftAffineSpan::Target& target,
                       const SoftWhiteSpan::Rectangle& r)
{
    const WhiteLanes k = lanesOf(t, scale, target);
    Columns block;
    FilteredColumns columns;
    for (int32_t from = 0; from < r.n; from += kColumns) {
        const int32_t width = std::min(kColumns, r.n - from);
        columnsOf(t, r, from, width, block);
        columns.row = -1;
        for (int32_t row = 0; row < r.rows; ++row) {
            const int32_t y = r.y0 + row;
            if (row + kAhead < r.rows)
                fetchAhead(target, y + kAhead, r.x0 + from, width);
            int32_t ys = 0, fy = 0;
            stepOf(r.tv[row], t.h, ys, fy);
            if (ys != columns.row)
                filterColumns(t, ys, block, columns);
            uint32_t* dst = reinterpret_cast<uint32_t*>(target.bits + size_t(y) * target.pitch) + r.x0 + from;
            filteredRow<Add>(k, columns, fy, width, dst);
        }
    }
    _mm256_zeroupper();
}

// Source alpha with one (added light) or with inverse source alpha (laid
// over), with AVX2.
template <typename Fn>
Fn chosen(uint32_t srcBlend, uint32_t destBlend, bool wide, Fn add, Fn over)
{
    if (!wide || srcBlend != D3DBLEND_SRCALPHA)
        return nullptr;
    return destBlend == D3DBLEND_ONE ? add : destBlend == D3DBLEND_INVSRCALPHA ? over : nullptr;
}

} // namespace

SoftAffineSpan::PairFn SoftWhiteSpan::pairForBlend(uint32_t srcBlend, uint32_t destBlend, bool wide)
{
    const SoftAffineSpan::PairFn rows =
        chosen<SoftAffineSpan::PairFn>(srcBlend, destBlend, wide, &pairRows<true>, &pairRows<false>);
    // AVX-512 has pair rows of its own (SoftAffineSpan).
    return rows && SoftSimdWidth::chosen() != SimdWidth::Avx512 ? rows : nullptr;
}

SoftWhiteSpan::RectangleFn SoftWhiteSpan::rectangleForBlend(uint32_t srcBlend, uint32_t destBlend, bool wide)
{
    return chosen<RectangleFn>(srcBlend, destBlend, wide, &rectangle<true>, &rectangle<false>);
}
#else
SoftAffineSpan::PairFn SoftWhiteSpan::pairForBlend(uint32_t, uint32_t, bool) { return nullptr; }
SoftWhiteSpan::RectangleFn SoftWhiteSpan::rectangleForBlend(uint32_t, uint32_t, bool) { return nullptr; }
#endif

} // namespace platform::d3d
