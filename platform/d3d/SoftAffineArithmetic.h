#pragma once

// The pixel arithmetic of SoftAffineSpan's loops, four and eight pixels at
// a time: texel positions, bilinear weights, the filter and the blend
// unit, each rounded as the general path rounds. Only SoftAffineSpan.cpp
// and SoftWhiteSpan.cpp include it; they are compiled without fused
// multiply-adds, which the texel positions' rounding relies on.

#include "platform/d3d/SoftSimd.h"

#include <cstdint>

#if defined(__SSE2__)
namespace platform::d3d::affine {

// The sampler's texel positions, in 1/256 steps from the first texel's
// centre, at pixels x: the sampler's products and sums. It multiplies by
// the level's size, then by 256; a power of two scales a rounded product
// exactly, so one product with `steps`, the size times 256, rounds alike
// and saves a multiply per pixel group.
K3_AVX2 inline __m256d texelSteps(__m256d base, __m256d d, __m256d x, __m256d steps)
{
    return _mm256_sub_pd(_mm256_mul_pd(_mm256_add_pd(base, _mm256_mul_pd(d, x)), steps), _mm256_set1_pd(127.5));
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

// The filtered alpha, in the low half of each 32-bit lane, of pixels
// whose 2x2 alphas are `q` (bytes: here, right, below, below right; see
// SoftSurface::alphaQuads()), times the colour's alpha unless `tinted` is
// off. Here and below go in the lanes' low and high halves, so that both
// rows filter at once.
//
// quadAlphaBoth() takes fx already in both 16-bit halves of each lane.
K3_AVX2 inline __m256i quadAlphaBoth(__m256i q, __m256i fxBoth, __m256i fy, bool tinted, __m256i tintAlpha)
{
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i left = _mm256_and_si256(q, low), right = _mm256_and_si256(_mm256_srli_epi32(q, 8), low);
    const __m256i rows = lerp16(left, right, fxBoth);
    const __m256i alpha = lerp16(rows, _mm256_srli_epi32(rows, 16), fy);
    return tinted ? mul8(alpha, tintAlpha) : alpha;
}

K3_AVX2 inline __m256i quadAlpha(__m256i q, __m256i fx, __m256i fy, bool tinted, __m256i tintAlpha)
{
    return quadAlphaBoth(q, _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16)), fy, tinted, tintAlpha);
}

// The alpha filtered() gives four pixels of a texture white in colour, in
// all four channels of each pixel, from its alpha quads at `at`.
K3_AVX2 inline __m256i whiteAlpha(const uint32_t* quads, __m128i at, __m128i fx, __m128i fy, bool tinted,
                                  __m256i tintAlpha)
{
    const __m128i q = _mm_i32gather_epi32(reinterpret_cast<const int*>(quads), at, 4);
    const __m256i alpha = quadAlpha(_mm256_zextsi128_si256(q), _mm256_zextsi128_si256(fx),
                                    _mm256_zextsi128_si256(fy), tinted, tintAlpha);
    return spread(_mm256_castsi256_si128(alpha));
}

// A white texel filters to 255 in every colour channel, and 255 times a
// channel of the colour rounds to that channel: the filtered colour is the
// colour's, with the filtered alpha `sa` (every fourth channel).
K3_AVX2 inline __m256i whiteFiltered(__m256i colour, __m256i sa) { return _mm256_blend_epi16(colour, sa, 0x88); }

// The blend unit for source alpha with one (Add) or with inverse source
// alpha: each term rounded, the sum saturated. `sa` is the source's alpha
// in all its channels.
template <bool Add>
K3_AVX2 inline __m128i blendedBy(__m256i s, __m256i sa, __m128i d)
{
    const __m128i source = packed(mul8(s, sa));
    if constexpr (Add)
        return _mm_adds_epu8(source, d);
    else
        return _mm_adds_epu8(source, packed(mul8(_mm256_cvtepu8_epi16(d), _mm256_sub_epi16(_mm256_set1_epi16(255), sa))));
}

template <bool Add>
K3_AVX2 inline __m128i blended(__m256i s, __m128i d)
{
    return blendedBy<Add>(s, alphas(s), d);
}

// GCC 12's AVX-512 intrinsics pass "undefined" registers through, which
// its own flow analysis takes for uninitialised values: a "maybe" in most
// builds, a certain one where ThreadSanitizer's instrumentation changes the
// inlining (GCC 13 stopped reporting either).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

// The same arithmetic eight pixels at a time with AVX-512, each pixel's
// four 16-bit channels one 64-bit lane, its texel pairs gathered. The file
// is compiled without fused multiply-adds, so the texel positions round
// every product and sum as the sampler does.
K3_AVX512 inline __m512d texelSteps8(__m512d base, __m512d d, __m512d x, __m512d steps)
{
    return _mm512_sub_pd(_mm512_mul_pd(_mm512_add_pd(base, _mm512_mul_pd(d, x)), steps), _mm512_set1_pd(127.5));
}

// A weight or factor per pixel (eight 32-bit values) in all four channels
// of its pixel.
K3_AVX512 inline __m512i spread8(__m256i w)
{
    const __m512i pick = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9));
    return _mm512_shuffle_epi8(_mm512_cvtepu32_epi64(w), pick);
}

K3_AVX512 inline __m512i alphas8(__m512i v)
{
    const __m512i pick =
        _mm512_broadcast_i32x4(_mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    return _mm512_shuffle_epi8(v, pick);
}

K3_AVX512 inline __m512i lerp16x8(__m512i a, __m512i b, __m512i w)
{
    __m512i t = _mm512_add_epi16(_mm512_slli_epi16(a, 8), _mm512_mullo_epi16(_mm512_sub_epi16(b, a), w));
    return _mm512_srli_epi16(_mm512_add_epi16(t, _mm512_set1_epi16(128)), 8);
}

K3_AVX512 inline __m512i mul8x8(__m512i a, __m512i b)
{
    __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(a, b), _mm512_set1_epi16(128));
    return _mm512_mulhi_epu16(t, _mm512_set1_epi16(257));
}

// Every result fits a byte, so keeping the low one packs.
K3_AVX512 inline __m256i packed8(__m512i v) { return _mm512_cvtepi16_epi8(v); }

struct Side8 {
    __m512d top;
    __m256i last;
};

K3_AVX512 inline Side8 sideOf8(int32_t size)
{
    return {_mm512_set1_pd(double(size - 1) * 256.0), _mm256_set1_epi32(size - 2)};
}

// side() for eight pixels.
K3_AVX512 inline void side8(__m512d step, const Side8& s, __m256i& first, __m256i& weight)
{
    const __m512d clamped = _mm512_min_pd(_mm512_max_pd(step, _mm512_setzero_pd()), s.top);
    // Converted rounding down: floor() and the conversion in one step.
    const __m256i at = _mm512_cvt_roundpd_epi32(clamped, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    first = _mm256_min_epi32(_mm256_srai_epi32(at, 8), s.last);
    weight = _mm256_sub_epi32(at, _mm256_slli_epi32(first, 8));
}

// The first and the second texel of eight gathered pairs, as channels.
K3_AVX512 inline __m512i firstOf(__m512i pairs) { return _mm512_cvtepu8_epi16(_mm512_cvtepi64_epi32(pairs)); }
K3_AVX512 inline __m512i secondOf(__m512i pairs)
{
    return _mm512_cvtepu8_epi16(_mm512_cvtepi64_epi32(_mm512_srli_epi64(pairs, 32)));
}

// The bilinear filter of eight pixels from their texel pairs at `at` and a
// row below, times `colour` unless `tinted` is off.
K3_AVX512 inline __m512i filtered8(const uint32_t* px, int32_t pitch, __m256i at, __m256i fx, __m256i fy,
                                   bool tinted, __m512i colour)
{
    const __m512i top = _mm512_i32gather_epi64(at, px, 4);
    const __m512i bottom = _mm512_i32gather_epi64(_mm256_add_epi32(at, _mm256_set1_epi32(pitch)), px, 4);
    const __m512i wx = spread8(fx);
    const __m512i upper = lerp16x8(firstOf(top), secondOf(top), wx);
    const __m512i lower = lerp16x8(firstOf(bottom), secondOf(bottom), wx);
    const __m512i s = lerp16x8(upper, lower, spread8(fy));
    return tinted ? mul8x8(s, colour) : s;
}

// whiteAlpha() for eight pixels.
K3_AVX512 inline __m512i whiteAlpha8(const uint32_t* quads, __m256i at, __m256i fx, __m256i fy, bool tinted,
                                     __m256i tintAlpha)
{
    const __m256i q = _mm256_i32gather_epi32(reinterpret_cast<const int*>(quads), at, 4);
    return spread8(quadAlpha(q, fx, fy, tinted, tintAlpha));
}

// whiteFiltered() for eight pixels.
K3_AVX512 inline __m512i whiteFiltered8(__m512i colour, __m512i sa)
{
    return _mm512_mask_blend_epi16(0x88888888u, colour, sa);
}

// blended8() where the source's alpha `sa` in all its channels is known.
template <bool Add>
K3_AVX512 inline __m256i blendedBy8(__m512i s, __m512i sa, __m256i d)
{
    const __m256i source = packed8(mul8x8(s, sa));
    if constexpr (Add)
        return _mm256_adds_epu8(source, d);
    else
        return _mm256_adds_epu8(
            source, packed8(mul8x8(_mm512_cvtepu8_epi16(d), _mm512_sub_epi16(_mm512_set1_epi16(255), sa))));
}

template <bool Add>
K3_AVX512 inline __m256i blended8(__m512i s, __m256i d)
{
    return blendedBy8<Add>(s, alphas8(s), d);
}

#pragma GCC diagnostic pop

} // namespace platform::d3d::affine
#endif
