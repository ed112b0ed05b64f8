#include "platform/d3d/SoftAffineSpan.h"

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftSimd.h"

#include <climits>
#include <cmath>


namespace platform::d3d {

namespace {

#if defined(__SSE2__)
// Texel positions beyond this many 1/256 steps leave the sampler's plain
// arithmetic (where its rounding is floor()).
constexpr double kPlain = 1e9;

// Every address mode but the repeating ones clamps to the edge texels.
bool clamps(uint32_t mode) { return mode != D3DTADDRESS_WRAP && mode != D3DTADDRESS_MIRROR; }

// The sampler's texel positions, in 1/256 steps from the first texel's
// centre, at pixels x: the same products and sums as the sampler's.
K3_AVX2 inline __m256d texelSteps(__m256d base, __m256d d, __m256d x, __m256d size)
{
    return _mm256_sub_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_add_pd(base, _mm256_mul_pd(d, x)), size),
                                       _mm256_set1_pd(256.0)),
                         _mm256_set1_pd(127.5));
}

// Each of four 32-bit values (at most 16 bits wide) in all four 16-bit
// channels of its pixel, pixels in the order cvtepu8_epi16 spreads them.
K3_AVX2 inline __m256i spread(__m128i w)
{
    const __m256i pick = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 8, 9, 8, 9, 8, 9, 8, 9, 12,
                                          13, 12, 13, 12, 13, 12, 13);
    return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(w), pick);
}

// Each pixel's alpha channel in all four of its 16-bit channels.
K3_AVX2 inline __m256i alphas(__m256i v)
{
    const __m256i pick = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                                          6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(v, pick);
}

// (a * (256 - w) + b * w + 128) >> 8 per 16-bit channel, w in 0..256, as
// a * 256 + (b - a) * w: exact modulo 2^16, and the true value fits.
K3_AVX2 inline __m256i lerp16(__m256i a, __m256i b, __m256i w)
{
    __m256i t = _mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), w));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), 8);
}

// round(a * b / 255) per 16-bit channel, as the blend unit rounds it.
K3_AVX2 inline __m256i mul8(__m256i a, __m256i b)
{
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257)); // (t + (t >> 8)) >> 8 for every 16-bit t
}

K3_AVX2 inline __m128i packed(__m256i v)
{
    return _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// One side of the level: the last step a texel pair reads, (size - 1) *
// 256, and the last pair's first texel.
struct Side {
    __m256d top;
    __m128i last;
};

K3_AVX2 inline Side sideOf(int32_t size)
{
    return {_mm256_set1_pd(double(size - 1) * 256.0), _mm_set1_epi32(size - 2)};
}

// The first texel of each of four pixels' pairs along one side and the
// weight of the second. Clamped pairs are read as a pair inside the level:
// before the first texel the pair at 0 with no weight on the second, past
// the last the pair before it with all the weight (256) on the second,
// which give the edge texel exactly. Where the row reads inside the
// level, the clamps change nothing.
K3_AVX2 inline void side(__m256d step, const Side& s, __m128i& first, __m128i& weight)
{
    const __m256d clamped = _mm256_min_pd(_mm256_max_pd(step, _mm256_setzero_pd()), s.top);
    const __m128i at = _mm256_cvtpd_epi32(_mm256_floor_pd(clamped));
    first = _mm_min_epi32(_mm_srai_epi32(at, 8), s.last);
    weight = _mm_sub_epi32(at, _mm_slli_epi32(first, 8));
}

// Source pixels for four pixels from their texel pairs: the pairs' first
// and second texels in the row (c0, c1) and in the next one (c2, c3).
struct Corners {
    __m128i c0, c1, c2, c3;
};

K3_AVX2 inline Corners corners(const uint32_t* px, int32_t pitch, const int32_t* at)
{
    auto pairs = [&](int32_t below, int k) K3_AVX2 {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + at[k] + below)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + at[k + 1] + below)));
    };
    auto firsts = [](__m128i a, __m128i b) K3_AVX2 {
        return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
    };
    auto seconds = [](__m128i a, __m128i b) K3_AVX2 {
        return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
    };
    const __m128i top01 = pairs(0, 0), top23 = pairs(0, 2), bottom01 = pairs(pitch, 0), bottom23 = pairs(pitch, 2);
    return {firsts(top01, top23), seconds(top01, top23), firsts(bottom01, bottom23), seconds(bottom01, bottom23)};
}

// The bilinear filter of four pixels, rounded after each direction as the
// sampler rounds, times `colour` (16-bit channels) unless `tinted` is off.
K3_AVX2 inline __m256i filtered(const Corners& c, __m128i fx, __m128i fy, bool tinted, __m256i colour)
{
    const __m256i wx = spread(fx);
    const __m256i top = lerp16(_mm256_cvtepu8_epi16(c.c0), _mm256_cvtepu8_epi16(c.c1), wx);
    const __m256i bottom = lerp16(_mm256_cvtepu8_epi16(c.c2), _mm256_cvtepu8_epi16(c.c3), wx);
    const __m256i s = lerp16(top, bottom, spread(fy));
    return tinted ? mul8(s, colour) : s;
}

// The blend unit for source alpha with one (Add) or with inverse source
// alpha: each term rounded, the sum saturated.
template <bool Add>
K3_AVX2 inline __m128i blended(__m256i s, __m128i d)
{
    const __m256i sa = alphas(s);
    const __m128i source = packed(mul8(s, sa));
    if constexpr (Add)
        return _mm_adds_epu8(source, d);
    else
        return _mm_adds_epu8(source, packed(mul8(_mm256_cvtepu8_epi16(d), _mm256_sub_epi16(_mm256_set1_epi16(255), sa))));
}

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
    __m256d uDx, vDx, sizeU, sizeV;
    Side u, v;
    __m256i colour;
    bool tinted;
    __m128i setAlpha;
};

// Four pixels from `x` on (a group cut short repeats its last pixel and
// `keep` marks the pixels it has). Groups whose texels are all clear are
// blended all the same: the branch that would pass them by is not
// predictable and costs more than the arithmetic.
template <bool Add, bool Short>
K3_AVX2 inline void drawFour(const Lanes& k, __m256d uRow, __m256d vRow, __m256d x, __m128i keep, uint32_t* dst)
{
    __m128i xs, fx, ys, fy;
    side(texelSteps(uRow, k.uDx, x, k.sizeU), k.u, xs, fx);
    side(texelSteps(vRow, k.vDx, x, k.sizeV), k.v, ys, fy);
    alignas(16) int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(_mm_mullo_epi32(ys, _mm_set1_epi32(k.pitch)), xs));
    const Corners c = corners(k.px, k.pitch, at);
    int* out = reinterpret_cast<int*>(dst);
    const __m128i d = Short ? _mm_maskload_epi32(out, keep) : _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    const __m128i result = _mm_or_si128(blended<Add>(filtered(c, fx, fy, k.tinted, k.colour), d), k.setAlpha);
    if (Short)
        _mm_maskstore_epi32(out, keep, result);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), result);
}

template <bool Add>
K3_AVX2 inline void drawSpan(const Lanes& k, __m256d uRow, __m256d vRow, int32_t x0, int32_t n, uint32_t* dst)
{
    const __m256d four = _mm256_set1_pd(4.0);
    __m256d x = _mm256_add_pd(_mm256_set1_pd(double(x0)), _mm256_set_pd(3.0, 2.0, 1.0, 0.0));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4, x = _mm256_add_pd(x, four))
        drawFour<Add, false>(k, uRow, vRow, x, _mm_set1_epi32(-1), dst + i);
    if (i < n)
        drawFour<Add, true>(k, uRow, vRow, _mm256_min_pd(x, _mm256_set1_pd(double(x0 + n - 1))),
                            _mm_cmpgt_epi32(_mm_set1_epi32(n - i), _mm_setr_epi32(0, 1, 2, 3)), dst + i);
}

template <bool Add>
K3_AVX2 int32_t drawSpans(const SoftAffineSpan::Texture& t, const SoftAffineSpan::Triangle& tri,
                          const SoftAffineSpan::Target& target, const SoftAffineSpan::Span* spans, int32_t count)
{
    const Lanes k = {t.px,
                     t.w,
                     _mm256_set1_pd(tri.u.dx),
                     _mm256_set1_pd(tri.v.dx),
                     _mm256_set1_pd(double(t.w)),
                     _mm256_set1_pd(double(t.h)),
                     sideOf(t.w),
                     sideOf(t.h),
                     _mm256_cvtepu8_epi16(_mm_set1_epi32(int32_t(tri.scale))),
                     tri.scale != 0xFFFFFFFFu,
                     target.opaque ? _mm_set1_epi32(int32_t(0xFF000000u)) : _mm_setzero_si128()};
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
            !fits(_mm256_blend_pd(texelSteps(uRow, k.uDx, x, k.sizeU), texelSteps(vRow, k.vDx, x, k.sizeV), 0xC), t))
            break;
        uint32_t* row = reinterpret_cast<uint32_t*>(target.bits + size_t(s.y) * target.pitch);
        drawSpan<Add>(k, uRow, vRow, s.x0, s.n, row + s.x0);
    }
    // The caller goes on in SSE code: without this every legacy SSE
    // instruction after it pays for the dirty upper register halves.
    _mm256_zeroupper();
    return done;
}
#endif

} // namespace

SoftAffineSpan::DrawFn SoftAffineSpan::forBlend(uint32_t srcBlend, uint32_t destBlend, bool wide)
{
#if defined(__SSE2__)
    if (wide && srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_ONE)
        return &drawSpans<true>;
    if (wide && srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_INVSRCALPHA)
        return &drawSpans<false>;
#endif
    (void)srcBlend;
    (void)destBlend;
    (void)wide;
    return nullptr;
}

bool SoftAffineSpan::takes(const Texture& texture)
{
    return texture.px && texture.w >= 2 && texture.h >= 2;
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
