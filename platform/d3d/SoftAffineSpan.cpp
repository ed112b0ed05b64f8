#include "platform/d3d/SoftAffineSpan.h"

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftAffineArithmetic.h"
#include "platform/d3d/SoftSimd.h"
#include "platform/d3d/SoftSimdWidth.h"

#include <climits>
#include <cmath>

namespace platform::d3d {

namespace {

// Every address mode but the repeating ones clamps to the edge texels.
bool clamps(uint32_t mode) { return mode != D3DTADDRESS_WRAP && mode != D3DTADDRESS_MIRROR; }

#if defined(__SSE2__)
// Texel positions beyond this many 1/256 steps leave the sampler's plain
// arithmetic (where its rounding is floor()).
constexpr double kPlain = 1e9;

using namespace affine;

// Whether every pixel of the row reads within the sampler's plain range
// and, along a side that is not clamped, only texel pairs inside the
// level. Every step of the texel position rounds monotonically, so the
// ends of the row bound every pixel's position: `ends` holds them, u at
// the first and last pixel, then v.
K3_AVX2 inline bool fits(__m256d ends, const SoftAffineSpan::Texture& t)
{
    const __m256d plain = _mm256_and_pd(_mm256_cmp_pd(ends, _mm256_set1_pd(-kPlain), _CMP_GT_OQ),
                                        _mm256_cmp_pd(ends, _mm256_set1_pd(kPlain), _CMP_LT_OQ));
    if (_mm256_movemask_pd(plain) != 0xF)
        return false;
    const __m128i index = _mm_srai_epi32(_mm256_cvtpd_epi32(_mm256_floor_pd(ends)), 8);
    const bool u = clamps(t.addressU), v = clamps(t.addressV);
    if (u && v)
        return true;
    const __m128i low = _mm_setr_epi32(u ? INT32_MIN : 0, u ? INT32_MIN : 0, v ? INT32_MIN : 0, v ? INT32_MIN : 0);
    const __m128i high = _mm_setr_epi32(u ? INT32_MAX : t.w - 2, u ? INT32_MAX : t.w - 2, v ? INT32_MAX : t.h - 2,
                                        v ? INT32_MAX : t.h - 2);
    return _mm_testz_si128(_mm_or_si128(_mm_cmpgt_epi32(low, index), _mm_cmpgt_epi32(index, high)),
                           _mm_set1_epi32(-1));
}

// Asks for the target's pixels of a span a few spans ahead: each row of a
// target of the screen's width lies on a page of its own, where the
// processor does not fetch ahead by itself.
inline void fetchAhead(const SoftAffineSpan::Target& target, const SoftAffineSpan::Span& span)
{
    const char* row = reinterpret_cast<const char*>(target.bits + size_t(span.y) * target.pitch);
    __builtin_prefetch(row + size_t(span.x0) * 4);
    __builtin_prefetch(row + size_t(span.x0 + span.n) * 4 - 1);
}

// The constants of a triangle's spans.
struct Lanes {
    const uint32_t* px;
    int32_t pitch;
    __m256d uDx, vDx, stepsU, stepsV;
    Side u, v;
    __m256i colour;
    bool tinted;
    __m128i setAlpha;
    // The texture's alpha quads where it is white in colour, and the
    // colour's alpha in the low half of each 32-bit lane.
    const uint32_t* quads;
    __m256i tintAlpha;
};

// The texture coordinates' planes on a row, per pixel lane: the values at
// x = 0 and the steps along x.
struct Row4 {
    __m256d u, v, du, dv;
};

// A row of one triangle: every lane alike.
struct OneRow4 {
    Row4 row;
    K3_AVX2 Row4 at(__m256d) const { return row; }
};

// A row of a pair: lanes left of `split` take the left triangle's planes.
struct TwoRows4 {
    Row4 left, right;
    __m256d split;
    K3_AVX2 Row4 at(__m256d x) const
    {
        const __m256d l = _mm256_cmp_pd(x, split, _CMP_LT_OQ);
        return {_mm256_blendv_pd(right.u, left.u, l), _mm256_blendv_pd(right.v, left.v, l),
                _mm256_blendv_pd(right.du, left.du, l), _mm256_blendv_pd(right.dv, left.dv, l)};
    }
};

K3_AVX2 inline Row4 rowOf(const SoftAffineSpan::Triangle& tri, int32_t y)
{
    return {_mm256_set1_pd(tri.u.row(y)), _mm256_set1_pd(tri.v.row(y)), _mm256_set1_pd(tri.u.dx),
            _mm256_set1_pd(tri.v.dx)};
}

// Four pixels from `x` on (a group cut short repeats its last pixel and
// `keep` marks the pixels it has). Groups whose texels are all clear are
// blended all the same: the branch that would pass them by is not
// predictable and costs more than the arithmetic. `White` filters the
// alpha quads alone.
template <bool Add, bool Short, bool White = false>
K3_AVX2 inline void shadeFour(const Lanes& k, __m128i xs, __m128i fx, __m128i ys, __m128i fy, __m128i keep,
                              uint32_t* dst)
{
    const __m128i where = _mm_add_epi32(_mm_mullo_epi32(ys, _mm_set1_epi32(k.pitch)), xs);
    int* out = reinterpret_cast<int*>(dst);
    const __m128i d = Short ? _mm_maskload_epi32(out, keep) : _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    __m128i blend;
    if constexpr (White) {
        const __m256i sa = whiteAlpha(k.quads, where, fx, fy, k.tinted, k.tintAlpha);
        blend = blendedBy<Add>(whiteFiltered(k.colour, sa), sa, d);
    } else {
        alignas(16) int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), where);
        blend = blended<Add>(filtered(corners(k.px, k.pitch, at), fx, fy, k.tinted, k.colour), d);
    }
    const __m128i result = _mm_or_si128(blend, k.setAlpha);
    if (Short)
        _mm_maskstore_epi32(out, keep, result);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), result);
}

template <bool Add, bool Short, bool White>
K3_AVX2 inline void drawFour(const Lanes& k, const Row4& r, __m256d x, __m128i keep, uint32_t* dst)
{
    __m128i xs, fx, ys, fy;
    side(texelSteps(r.u, r.du, x, k.stepsU), k.u, xs, fx);
    side(texelSteps(r.v, r.dv, x, k.stepsV), k.v, ys, fy);
    shadeFour<Add, Short, White>(k, xs, fx, ys, fy, keep, dst);
}

// side() for positions that are whole 1/256 steps already.
K3_AVX2 inline void sideOfSteps(__m128i at, int32_t size, __m128i& first, __m128i& weight)
{
    const __m128i clamped = _mm_min_epi32(_mm_max_epi32(at, _mm_setzero_si128()), _mm_set1_epi32((size - 1) * 256));
    first = _mm_min_epi32(_mm_srai_epi32(clamped, 8), _mm_set1_epi32(size - 2));
    weight = _mm_sub_epi32(clamped, _mm_slli_epi32(first, 8));
}

// The first `count` of four lanes (count <= 4).
K3_AVX2 inline __m128i firstLanes(int32_t count)
{
    return _mm_cmpgt_epi32(_mm_set1_epi32(count), _mm_setr_epi32(0, 1, 2, 3));
}

template <bool Add, bool White, typename Rows>
K3_AVX2 inline void drawSpan(const Lanes& k, const Rows& rows, int32_t x0, int32_t n, uint32_t* dst)
{
    const __m256d four = _mm256_set1_pd(4.0);
    __m256d x = _mm256_add_pd(_mm256_set1_pd(double(x0)), _mm256_set_pd(3.0, 2.0, 1.0, 0.0));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4, x = _mm256_add_pd(x, four))
        drawFour<Add, false, White>(k, rows.at(x), x, _mm_set1_epi32(-1), dst + i);
    if (i < n) {
        x = _mm256_min_pd(x, _mm256_set1_pd(double(x0 + n - 1)));
        drawFour<Add, true, White>(k, rows.at(x), x, firstLanes(n - i), dst + i);
    }
}

K3_AVX2 inline Lanes lanesOf(const SoftAffineSpan::Texture& t, const SoftAffineSpan::Triangle& tri,
                             const SoftAffineSpan::Target& target)
{
    return {t.px,
            t.w,
            _mm256_set1_pd(tri.u.dx),
            _mm256_set1_pd(tri.v.dx),
            _mm256_set1_pd(double(t.w) * 256.0),
            _mm256_set1_pd(double(t.h) * 256.0),
            sideOf(t.w),
            sideOf(t.h),
            _mm256_cvtepu8_epi16(_mm_set1_epi32(int32_t(tri.scale))),
            tri.scale != 0xFFFFFFFFu,
            target.opaque ? _mm_set1_epi32(int32_t(0xFF000000u)) : _mm_setzero_si128(),
            t.quads,
            _mm256_set1_epi32(int32_t(tri.scale >> 24))};
}

template <bool Add>
K3_AVX2 int32_t drawSpans(const SoftAffineSpan::Texture& t, const SoftAffineSpan::Triangle& tri,
                          const SoftAffineSpan::Target& target, const SoftAffineSpan::Span* spans, int32_t count)
{
    const Lanes k = lanesOf(t, tri, target);
    constexpr int32_t kAhead = 2;
    int32_t done = 0;
    for (; done < count; ++done) {
        const SoftAffineSpan::Span& s = spans[done];
        if (done + kAhead < count)
            fetchAhead(target, spans[done + kAhead]);
        const __m256d uRow = _mm256_set1_pd(tri.u.row(s.y)), vRow = _mm256_set1_pd(tri.v.row(s.y));
        const double first = double(s.x0), last = double(s.x0 + s.n - 1);
        const __m256d x = _mm256_setr_pd(first, last, first, last);
        if (!tri.fits &&
            !fits(_mm256_blend_pd(texelSteps(uRow, k.uDx, x, k.stepsU), texelSteps(vRow, k.vDx, x, k.stepsV), 0xC), t))
            break;
        uint32_t* row = reinterpret_cast<uint32_t*>(target.bits + size_t(s.y) * target.pitch);
        drawSpan<Add, false>(k, OneRow4 {{uRow, vRow, k.uDx, k.vDx}}, s.x0, s.n, row + s.x0);
    }
    // The caller goes on in SSE code: without this every legacy SSE
    // instruction after it pays for the dirty upper register halves.
    _mm256_zeroupper();
    return done;
}

// Pair rows a few ahead have their target's pixels fetched.
constexpr int32_t kPairsAhead = 2;

inline void fetchAhead(const SoftAffineSpan::Target& target, const SoftAffineSpan::PairSpan& span)
{
    fetchAhead(target, SoftAffineSpan::Span {span.y, span.x0, span.n});
}

template <bool Add, bool White>
K3_AVX2 void drawPairRows(const SoftAffineSpan::Texture& t, const SoftAffineSpan::Triangle (&pair)[2],
                          const SoftAffineSpan::Target& target, const SoftAffineSpan::PairSpan* spans, int32_t count)
{
    const Lanes k = lanesOf(t, pair[0], target);
    for (int32_t i = 0; i < count; ++i) {
        const SoftAffineSpan::PairSpan& s = spans[i];
        if (i + kPairsAhead < count)
            fetchAhead(target, spans[i + kPairsAhead]);
        uint32_t* row = reinterpret_cast<uint32_t*>(target.bits + size_t(s.y) * target.pitch);
        const Row4 left = rowOf(pair[s.left], s.y);
        if (s.split >= s.x0 + s.n)
            drawSpan<Add, White>(k, OneRow4 {left}, s.x0, s.n, row + s.x0);
        else
            drawSpan<Add, White>(k, TwoRows4 {left, rowOf(pair[1 - s.left], s.y), _mm256_set1_pd(double(s.split))},
                                 s.x0, s.n, row + s.x0);
    }
    _mm256_zeroupper();
}

// The low 32 bits of each of four 64-bit lanes shifted down 16 bits: the
// sampler's int32_t(T >> 16).
K3_AVX2 inline __m128i stepsOf(__m256i T)
{
    const __m256i low = _mm256_permutevar8x32_epi32(_mm256_srli_epi64(T, 16), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    return _mm256_castsi256_si128(low);
}

// The four lanes' positions T + lane * dT.
K3_AVX2 inline __m256i firstSteps(const SoftAffineSpan::Steps& st)
{
    return _mm256_setr_epi64x(st.T, st.T + st.dT, st.T + 2 * st.dT, st.T + 3 * st.dT);
}

template <bool Add>
K3_AVX2 void drawUpright(const SoftAffineSpan::Texture& t, uint32_t scale, const SoftAffineSpan::Target& target,
                         const SoftAffineSpan::Span& s, const SoftAffineSpan::Steps& st)
{
    const Lanes k = lanesOf(t, {{}, {}, scale, true}, target);
    __m128i ys, fy, xs, fx;
    sideOfSteps(_mm_set1_epi32(st.tv), t.h, ys, fy);
    uint32_t* dst = reinterpret_cast<uint32_t*>(target.bits + size_t(s.y) * target.pitch) + s.x0;
    const __m256i four = _mm256_set1_epi64x(4 * st.dT);
    __m256i T = firstSteps(st);
    int32_t i = 0;
    for (; i + 4 <= s.n; i += 4, T = _mm256_add_epi64(T, four)) {
        sideOfSteps(stepsOf(T), t.w, xs, fx);
        shadeFour<Add, false>(k, xs, fx, ys, fy, _mm_set1_epi32(-1), dst + i);
    }
    if (i < s.n) {
        // Lanes past the span read inside the level all the same.
        sideOfSteps(stepsOf(T), t.w, xs, fx);
        shadeFour<Add, true>(k, xs, fx, ys, fy, firstLanes(s.n - i), dst + i);
    }
    _mm256_zeroupper();
}

// GCC 12's AVX-512 intrinsics pass "undefined" registers through, which
// its own flow analysis takes for uninitialised values: a "maybe" in most
// builds, a certain one where ThreadSanitizer's instrumentation changes the
// inlining (GCC 13 stopped reporting either).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

// The constants of a triangle's spans, eight pixels wide.
struct Lanes8 {
    const uint32_t* px;
    int32_t pitch;
    __m512d stepsU, stepsV;
    Side8 u, v;
    __m512i colour;
    bool tinted;
    __m256i setAlpha;
    // The texture's alpha quads where it is white in colour, and the
    // colour's alpha in the low half of each 32-bit lane.
    const uint32_t* quads;
    __m256i tintAlpha;
};

K3_AVX512 inline Lanes8 lanesOf8(const SoftAffineSpan::Texture& t, const SoftAffineSpan::Triangle& tri,
                                 const SoftAffineSpan::Target& target)
{
    return {t.px,
            t.w,
            _mm512_set1_pd(double(t.w) * 256.0),
            _mm512_set1_pd(double(t.h) * 256.0),
            sideOf8(t.w),
            sideOf8(t.h),
            _mm512_cvtepu8_epi16(_mm256_set1_epi32(int32_t(tri.scale))),
            tri.scale != 0xFFFFFFFFu,
            target.opaque ? _mm256_set1_epi32(int32_t(0xFF000000u)) : _mm256_setzero_si256(),
            t.quads,
            _mm256_set1_epi32(int32_t(tri.scale >> 24))};
}

// Row4 for eight lanes.
struct Row8 {
    __m512d u, v, du, dv;
};

K3_AVX512 inline Row8 wide(const Row4& r)
{
    return {_mm512_broadcast_f64x4(r.u), _mm512_broadcast_f64x4(r.v), _mm512_broadcast_f64x4(r.du),
            _mm512_broadcast_f64x4(r.dv)};
}

// OneRow4 and TwoRows4 for eight lanes, and for four at a span's end.
struct OneRow8 {
    OneRow4 four;
    Row8 row;
    K3_AVX512 Row8 at8(__m512d, int32_t) const { return row; }
};

// Of a row's groups of eight (from pixel `first`) one at most has both sides.
struct TwoRows8 {
    TwoRows4 four;
    Row8 left, right;
    __m512d split;
    int32_t splitAt;
    K3_AVX512 Row8 at8(__m512d x, int32_t first) const
    {
        if (first + 8 <= splitAt)
            return left;
        if (first >= splitAt)
            return right;
        const __mmask8 l = _mm512_cmp_pd_mask(x, split, _CMP_LT_OQ);
        return {_mm512_mask_blend_pd(l, right.u, left.u), _mm512_mask_blend_pd(l, right.v, left.v),
                _mm512_mask_blend_pd(l, right.du, left.du), _mm512_mask_blend_pd(l, right.dv, left.dv)};
    }
};

// Eight pixels from `x` on; a group cut short repeats its last pixel and
// stores only the pixels `keep` marks. `White` filters the alpha quads
// alone.
template <bool Add, bool Short, bool White = false>
K3_AVX512 inline void shadeEight(const Lanes8& k, __m256i xs, __m256i fx, __m256i ys, __m256i fy, __mmask8 keep,
                                 uint32_t* dst)
{
    const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(ys, _mm256_set1_epi32(k.pitch)), xs);
    const __m256i d =
        Short ? _mm256_maskz_loadu_epi32(keep, dst) : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    __m256i blend;
    if constexpr (White) {
        const __m512i sa = whiteAlpha8(k.quads, at, fx, fy, k.tinted, k.tintAlpha);
        blend = blendedBy8<Add>(whiteFiltered8(k.colour, sa), sa, d);
    } else {
        blend = blended8<Add>(filtered8(k.px, k.pitch, at, fx, fy, k.tinted, k.colour), d);
    }
    const __m256i result = _mm256_or_si256(blend, k.setAlpha);
    if (Short)
        _mm256_mask_storeu_epi32(dst, keep, result);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), result);
}

template <bool Add, bool Short, bool White>
K3_AVX512 inline void drawEight(const Lanes8& k, const Row8& r, __m512d x, __mmask8 keep, uint32_t* dst)
{
    __m256i xs, fx, ys, fy;
    side8(texelSteps8(r.u, r.du, x, k.stepsU), k.u, xs, fx);
    side8(texelSteps8(r.v, r.dv, x, k.stepsV), k.v, ys, fy);
    shadeEight<Add, Short, White>(k, xs, fx, ys, fy, keep, dst);
}

// A span's last pixels, four or fewer, go four at a time (`k4`, the same
// arithmetic): particles' spans are short, and half their last groups
// would leave more than half of eight lanes idle.
template <bool Add, bool White, typename Rows>
K3_AVX512 inline void drawSpan8(const Lanes8& k, const Lanes& k4, const Rows& rows, int32_t x0, int32_t n,
                                uint32_t* dst)
{
    const __m512d eight = _mm512_set1_pd(8.0), last = _mm512_set1_pd(double(x0 + n - 1));
    __m512d x = _mm512_add_pd(_mm512_set1_pd(double(x0)), _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8, x = _mm512_add_pd(x, eight))
        drawEight<Add, false, White>(k, rows.at8(x, x0 + i), x, 0xFF, dst + i);
    if (n - i > 4) {
        x = _mm512_min_pd(x, last);
        drawEight<Add, true, White>(k, rows.at8(x, x0 + i), x, __mmask8((1u << (n - i)) - 1), dst + i);
    } else if (i < n) {
        const __m256d x4 = _mm256_min_pd(_mm512_castpd512_pd256(x), _mm512_castpd512_pd256(last));
        drawFour<Add, true, White>(k4, rows.four.at(x4), x4, firstLanes(n - i), dst + i);
    }
}

// fits() with the ends' positions from the eight-pixel arithmetic.
K3_AVX512 inline bool fits8(double uRow, double vRow, const SoftAffineSpan::Triangle& tri, const Lanes8& k,
                            const SoftAffineSpan::Span& s, const SoftAffineSpan::Texture& t)
{
    const double first = double(s.x0), last = double(s.x0 + s.n - 1);
    const __m512d x = _mm512_setr_pd(first, last, first, last, first, last, first, last);
    const __m512d base = _mm512_setr_pd(uRow, uRow, vRow, vRow, uRow, uRow, vRow, vRow);
    const __m512d d = _mm512_setr_pd(tri.u.dx, tri.u.dx, tri.v.dx, tri.v.dx, tri.u.dx, tri.u.dx, tri.v.dx, tri.v.dx);
    const __m512d size = _mm512_mask_blend_pd(0xCC, k.stepsU, k.stepsV);
    return fits(_mm512_castpd512_pd256(texelSteps8(base, d, x, size)), t);
}

template <bool Add>
K3_AVX512 int32_t drawSpans8(const SoftAffineSpan::Texture& t, const SoftAffineSpan::Triangle& tri,
                             const SoftAffineSpan::Target& target, const SoftAffineSpan::Span* spans, int32_t count)
{
    const Lanes8 k = lanesOf8(t, tri, target);
    const Lanes k4 = lanesOf(t, tri, target);
    constexpr int32_t kAhead = 2;
    int32_t done = 0;
    for (; done < count; ++done) {
        const SoftAffineSpan::Span& s = spans[done];
        if (done + kAhead < count)
            fetchAhead(target, spans[done + kAhead]);
        const double uRow = tri.u.row(s.y), vRow = tri.v.row(s.y);
        if (!tri.fits && !fits8(uRow, vRow, tri, k, s, t))
            break;
        uint32_t* row = reinterpret_cast<uint32_t*>(target.bits + size_t(s.y) * target.pitch);
        const Row4 r = {_mm256_set1_pd(uRow), _mm256_set1_pd(vRow), k4.uDx, k4.vDx};
        drawSpan8<Add, false>(k, k4, OneRow8 {{r}, wide(r)}, s.x0, s.n, row + s.x0);
    }
    _mm256_zeroupper();
    return done;
}

template <bool Add, bool White>
K3_AVX512 void drawPairRows8(const SoftAffineSpan::Texture& t, const SoftAffineSpan::Triangle (&pair)[2],
                             const SoftAffineSpan::Target& target, const SoftAffineSpan::PairSpan* spans,
                             int32_t count)
{
    const Lanes8 k = lanesOf8(t, pair[0], target);
    const Lanes k4 = lanesOf(t, pair[0], target);
    for (int32_t i = 0; i < count; ++i) {
        const SoftAffineSpan::PairSpan& s = spans[i];
        if (i + kPairsAhead < count)
            fetchAhead(target, spans[i + kPairsAhead]);
        uint32_t* row = reinterpret_cast<uint32_t*>(target.bits + size_t(s.y) * target.pitch);
        const Row4 left = rowOf(pair[s.left], s.y);
        if (s.split >= s.x0 + s.n) {
            drawSpan8<Add, White>(k, k4, OneRow8 {{left}, wide(left)}, s.x0, s.n, row + s.x0);
            continue;
        }
        const Row4 right = rowOf(pair[1 - s.left], s.y);
        const TwoRows4 four = {left, right, _mm256_set1_pd(double(s.split))};
        drawSpan8<Add, White>(k, k4, TwoRows8 {four, wide(left), wide(right), _mm512_set1_pd(double(s.split)), s.split},
                              s.x0, s.n, row + s.x0);
    }
    _mm256_zeroupper();
}

// sideOfSteps() for eight lanes.
K3_AVX512 inline void sideOfSteps8(__m256i at, int32_t size, __m256i& first, __m256i& weight)
{
    const __m256i clamped =
        _mm256_min_epi32(_mm256_max_epi32(at, _mm256_setzero_si256()), _mm256_set1_epi32((size - 1) * 256));
    first = _mm256_min_epi32(_mm256_srai_epi32(clamped, 8), _mm256_set1_epi32(size - 2));
    weight = _mm256_sub_epi32(clamped, _mm256_slli_epi32(first, 8));
}

template <bool Add>
K3_AVX512 void drawUpright8(const SoftAffineSpan::Texture& t, uint32_t scale, const SoftAffineSpan::Target& target,
                            const SoftAffineSpan::Span& s, const SoftAffineSpan::Steps& st)
{
    const SoftAffineSpan::Triangle tri = {{}, {}, scale, true};
    const Lanes8 k = lanesOf8(t, tri, target);
    __m256i ys, fy, xs, fx;
    sideOfSteps8(_mm256_set1_epi32(st.tv), t.h, ys, fy);
    uint32_t* dst = reinterpret_cast<uint32_t*>(target.bits + size_t(s.y) * target.pitch) + s.x0;
    const __m512i eight = _mm512_set1_epi64(8 * st.dT);
    __m512i T = _mm512_add_epi64(_mm512_set1_epi64(st.T),
                                 _mm512_setr_epi64(0, st.dT, 2 * st.dT, 3 * st.dT, 4 * st.dT, 5 * st.dT, 6 * st.dT,
                                                   7 * st.dT));
    int32_t i = 0;
    for (; i + 8 <= s.n; i += 8, T = _mm512_add_epi64(T, eight)) {
        sideOfSteps8(_mm512_cvtepi64_epi32(_mm512_srli_epi64(T, 16)), t.w, xs, fx);
        shadeEight<Add, false>(k, xs, fx, ys, fy, 0xFF, dst + i);
    }
    if (s.n - i > 4) {
        sideOfSteps8(_mm512_cvtepi64_epi32(_mm512_srli_epi64(T, 16)), t.w, xs, fx);
        shadeEight<Add, true>(k, xs, fx, ys, fy, __mmask8((1u << (s.n - i)) - 1), dst + i);
    } else if (i < s.n) {
        const Lanes k4 = lanesOf(t, tri, target);
        __m128i xs4, fx4;
        sideOfSteps(stepsOf(_mm512_castsi512_si256(T)), t.w, xs4, fx4);
        shadeFour<Add, true>(k4, xs4, fx4, _mm256_castsi256_si128(ys), _mm256_castsi256_si128(fy),
                             firstLanes(s.n - i), dst + i);
    }
    _mm256_zeroupper();
}

#pragma GCC diagnostic pop
#endif

} // namespace

#if defined(__SSE2__)
namespace {

// Light and smoke sprites' textures are mostly white in colour: their
// pairs' rows filter alpha alone.
template <SoftAffineSpan::PairFn Full, SoftAffineSpan::PairFn White>
void byColour(const SoftAffineSpan::Texture& t, const SoftAffineSpan::Triangle (&pair)[2],
              const SoftAffineSpan::Target& target, const SoftAffineSpan::PairSpan* spans, int32_t count)
{
    (t.quads ? White : Full)(t, pair, target, spans, count);
}

// One of four functions by the blend factor pair and the widest vectors
// allowed: added light or laid over, AVX2 or AVX-512; null for another
// pair or without AVX2.
template <typename Fn>
Fn chosen(uint32_t srcBlend, uint32_t destBlend, bool wide, Fn add, Fn over, Fn add8, Fn over8)
{
    const bool widest = wide && SoftSimdWidth::chosen() == SimdWidth::Avx512;
    if (wide && srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_ONE)
        return widest ? add8 : add;
    if (wide && srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_INVSRCALPHA)
        return widest ? over8 : over;
    return nullptr;
}

} // namespace

SoftAffineSpan::DrawFn SoftAffineSpan::forBlend(uint32_t srcBlend, uint32_t destBlend, bool wide)
{
    return chosen<DrawFn>(srcBlend, destBlend, wide, &drawSpans<true>, &drawSpans<false>, &drawSpans8<true>,
                          &drawSpans8<false>);
}

SoftAffineSpan::PairFn SoftAffineSpan::pairForBlend(uint32_t srcBlend, uint32_t destBlend, bool wide)
{
    return chosen<PairFn>(srcBlend, destBlend, wide, &byColour<&drawPairRows<true, false>, &drawPairRows<true, true>>,
                          &byColour<&drawPairRows<false, false>, &drawPairRows<false, true>>,
                          &byColour<&drawPairRows8<true, false>, &drawPairRows8<true, true>>,
                          &byColour<&drawPairRows8<false, false>, &drawPairRows8<false, true>>);
}

SoftAffineSpan::UprightFn SoftAffineSpan::uprightForBlend(uint32_t srcBlend, uint32_t destBlend, bool wide)
{
    return chosen<UprightFn>(srcBlend, destBlend, wide, &drawUpright<true>, &drawUpright<false>,
                             &drawUpright8<true>, &drawUpright8<false>);
}
#else
SoftAffineSpan::DrawFn SoftAffineSpan::forBlend(uint32_t, uint32_t, bool) { return nullptr; }
SoftAffineSpan::PairFn SoftAffineSpan::pairForBlend(uint32_t, uint32_t, bool) { return nullptr; }
SoftAffineSpan::UprightFn SoftAffineSpan::uprightForBlend(uint32_t, uint32_t, bool) { return nullptr; }
#endif

// Both lists run down the rows; a row's two spans meet when one ends where
// the other starts, and are drawn first's then second's where they do not
// (they may overlap when the triangles do). `out` only grows, so that its
// room is not cleared for every pair.
int32_t SoftAffineSpan::pairUp(const Span* first, int32_t firstCount, const Span* second, int32_t secondCount,
                               std::vector<PairSpan>& out)
{
    if (out.size() < size_t(firstCount + secondCount))
        out.resize(size_t(firstCount + secondCount));
    PairSpan* o = out.data();
    const Span *a = first, *aEnd = first + firstCount, *b = second, *bEnd = second + secondCount;
    auto alone = [](const Span& s, int32_t which) { return PairSpan {s.y, s.x0, s.n, s.x0 + s.n, which}; };
    while (a < aEnd && b < bEnd) {
        if (a->y != b->y) {
            *o++ = a->y < b->y ? alone(*a++, 0) : alone(*b++, 1);
            continue;
        }
        if (a->x0 + a->n == b->x0)
            *o++ = {a->y, a->x0, a->n + b->n, b->x0, 0};
        else if (b->x0 + b->n == a->x0)
            *o++ = {a->y, b->x0, a->n + b->n, a->x0, 1};
        else {
            *o++ = alone(*a, 0);
            *o++ = alone(*b, 1);
        }
        ++a;
        ++b;
    }
    for (; a < aEnd; ++a)
        *o++ = alone(*a, 0);
    for (; b < bEnd; ++b)
        *o++ = alone(*b, 1);
    return int32_t(o - out.data());
}

bool SoftAffineSpan::takes(const Texture& texture)
{
    return texture.px && texture.w >= 2 && texture.h >= 2;
}

bool SoftAffineSpan::clampsBoth(uint32_t addressU, uint32_t addressV)
{
    return clamps(addressU) && clamps(addressV);
}

bool SoftAffineSpan::fitsEverywhere(const Texture& texture, const float (&u)[3], const float (&v)[3])
{
#if defined(__SSE2__)
    // A tenth of the plain range leaves room for any rounding.
    constexpr double kFar = kPlain / 10;
    if (!clamps(texture.addressU) || !clamps(texture.addressV))
        return false;
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(double(u[i]) * texture.w * 256.0) < kFar && std::fabs(double(v[i]) * texture.h * 256.0) < kFar))
            return false;
    return true;
#else
    (void)texture;
    (void)u;
    (void)v;
    return false;
#endif
}

} // namespace platform::d3d
