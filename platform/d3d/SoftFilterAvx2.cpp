#include "platform/d3d/SoftFilterAvx2.h"

#include <algorithm>

#if defined(__SSE2__)

namespace platform::d3d::avx2 {

using namespace filter;

// a * (256 - w) + b * w rounded, per 16-bit channel, as a * 256 + (b - a) * w:
// exact modulo 2^16, and the true value fits in 16 bits.
K3_AVX2 inline __m256i lerp16(__m256i a, __m256i b, __m256i w)
{
    __m256i t = _mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), w));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), 8);
}

K3_AVX2 inline __m256i channels(const uint32_t* p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Four pixels of lerpRow() from texels p[0..4] of two rows, as 16-bit
// channels.
K3_AVX2 inline __m256i lerpFour(const uint32_t* p0, const uint32_t* p1, __m256i wx, __m256i wy)
{
    __m256i top = lerp16(channels(p0), channels(p0 + 1), wx);
    __m256i bottom = lerp16(channels(p1), channels(p1 + 1), wx);
    return lerp16(top, bottom, wy);
}

K3_AVX2 int32_t lerpRow(const uint32_t* r0, const uint32_t* r1, uint32_t fx, uint32_t fy, uint32_t* out,
                            int32_t n)
{
    const __m256i wx = _mm256_set1_epi16(int16_t(fx)), wy = _mm256_set1_epi16(int16_t(fy));
    int32_t i = 0;
    // Each group reads texels i .. i + 8.
    for (; i + 8 <= n; i += 8) {
        __m256i lo = lerpFour(r0 + i, r1 + i, wx, wy);
        __m256i hi = lerpFour(r0 + i + 4, r1 + i + 4, wx, wy);
        // Packing works per 128-bit half: pixels come out as 0 1 4 5 2 3 6 7.
        __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
    }
    // The caller goes on in SSE code: without this every legacy SSE
    // instruction after it pays for the dirty upper register halves.
    _mm256_zeroupper();
    return i;
}

// A texel and its right neighbour for each of two pixels, as 16-bit
// channels: the first pixel's pair in the low half, the second's in the high.
K3_AVX2 inline __m256i pairs(const uint32_t* row, int32_t xa, int32_t xb)
{
    __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + xa));
    __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + xb));
    return _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(a, b));
}

// lerpPairs() for two pixels: the result in the low four channels of each
// half.
K3_AVX2 inline __m256i lerpTwo(const uint32_t* r0, const uint32_t* r1, int32_t xa, int32_t xb, uint32_t fa,
                               uint32_t fb, __m256i wy0, __m256i wy1)
{
    const __m256i round = _mm256_set1_epi16(128);
    int16_t a0 = int16_t(256 - fa), a1 = int16_t(fa), b0 = int16_t(256 - fb), b1 = int16_t(fb);
    const __m256i wx = _mm256_set_epi16(b1, b1, b1, b1, b0, b0, b0, b0, a1, a1, a1, a1, a0, a0, a0, a0);
    auto across = [&](const uint32_t* row) K3_AVX2 {
        __m256i t = _mm256_mullo_epi16(pairs(row, xa, xb), wx);
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_si256(t, 8)), round), 8);
    };
    __m256i top = across(r0), bottom = across(r1);
    __m256i v = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(top, wy0), _mm256_mullo_epi16(bottom, wy1)),
                                 round);
    return _mm256_srli_epi16(v, 8);
}

K3_AVX2 void lerpFourAt(const uint32_t* r0, const uint32_t* r1, const int32_t* xa, const uint32_t* fx, uint32_t fy,
                        uint32_t* out)
{
    const __m256i wy0 = _mm256_set1_epi16(int16_t(256 - fy)), wy1 = _mm256_set1_epi16(int16_t(fy));
    __m256i ab = lerpTwo(r0, r1, xa[0], xa[1], fx[0], fx[1], wy0, wy1);
    __m256i cd = lerpTwo(r0, r1, xa[2], xa[3], fx[2], fx[3], wy0, wy1);
    // Halves hold (a, c) and (b, d) after this; packed and interleaved back.
    __m256i packed = _mm256_packus_epi16(_mm256_unpacklo_epi64(ab, cd), _mm256_setzero_si256());
    __m128i ac = _mm256_castsi256_si128(packed), bd = _mm256_extracti128_si256(packed, 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi32(ac, bd));
    _mm256_zeroupper();
}

// The horizontal weights of lerpPairs() for pixels k and k + 1 of four
// (16-bit weights w: 256 - w in the low four channels of each half, w in the
// high four), and the vertical ones (one weight per half).
struct FourWeights {
    __m256i across[2], down[2];
};

K3_AVX2 inline FourWeights fourWeights(__m128i fx, __m128i fy)
{
    FourWeights out;
    const __m128i f = _mm_packs_epi32(fx, fx);
    const __m128i pairs = _mm_unpacklo_epi16(_mm_sub_epi16(_mm_set1_epi16(256), f), f);
    const __m128i spread[2] = {_mm_unpacklo_epi16(pairs, pairs), _mm_unpackhi_epi16(pairs, pairs)};
    const __m128i g = _mm_packs_epi32(fy, fy);
    const __m128i g2 = _mm_unpacklo_epi16(g, g);
    const __m128i rows[2] = {_mm_unpacklo_epi32(g2, g2), _mm_unpackhi_epi32(g2, g2)};
    for (int half = 0; half < 2; ++half) {
        out.across[half] = _mm256_setr_m128i(_mm_unpacklo_epi32(spread[half], spread[half]),
                                             _mm_unpackhi_epi32(spread[half], spread[half]));
        out.down[half] = _mm256_setr_m128i(_mm_unpacklo_epi64(rows[half], rows[half]),
                                           _mm_unpackhi_epi64(rows[half], rows[half]));
    }
    return out;
}

// lerpPairs() for two pixels whose texel pairs start at `a` and `b`, the
// second rows one `pitch` below: the result in the low four channels of
// each half, as lerpTwo() gives it.
K3_AVX2 inline __m256i lerpTwoRows(const uint32_t* a, const uint32_t* b, int32_t pitch, __m256i wx, __m256i wy1)
{
    const __m256i round = _mm256_set1_epi16(128);
    auto across = [&](const uint32_t* pa, const uint32_t* pb) K3_AVX2 {
        __m128i both = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb)));
        __m256i t = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(both), wx);
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_si256(t, 8)), round), 8);
    };
    __m256i top = across(a, b), bottom = across(a + pitch, b + pitch);
    const __m256i wy0 = _mm256_sub_epi16(_mm256_set1_epi16(256), wy1);
    __m256i v = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(top, wy0), _mm256_mullo_epi16(bottom, wy1)),
                                 round);
    return _mm256_srli_epi16(v, 8);
}

// mixChannels() of four pixel pairs.
K3_AVX2 inline __m128i mixFour(__m128i c, __m128i d, uint32_t w)
{
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(c), _mm256_set1_epi16(int16_t(256 - w))),
                                 _mm256_mullo_epi16(_mm256_cvtepu8_epi16(d), _mm256_set1_epi16(int16_t(w))));
    t = _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), 8);
    return _mm_packus_epi16(_mm256_castsi256_si128(t), _mm256_extracti128_si256(t, 1));
}

// Whether address() along a side of `size` texels has a vector form here:
// clamping, or repeating a power of two.
inline bool addressesFour(int32_t size, uint32_t mode)
{
    return mode != D3DTADDRESS_MIRROR && (mode != D3DTADDRESS_WRAP || (size & (size - 1)) == 0);
}

// address() of four texel indices for a mode addressesFour() accepts.
K3_AVX2 inline __m128i addressFour(__m128i i, int32_t size, uint32_t mode)
{
    if (mode == D3DTADDRESS_WRAP)
        return _mm_and_si128(i, _mm_set1_epi32(size - 1));
    return _mm_min_epi32(_mm_max_epi32(i, _mm_setzero_si128()), _mm_set1_epi32(size - 1));
}

// Each of four pixels' weight in all four of its 16-bit channels.
K3_AVX2 inline __m256i spreadWeights(__m128i w)
{
    __m128i pairs = _mm_unpacklo_epi16(_mm_packs_epi32(w, w), _mm_packs_epi32(w, w));
    return _mm256_setr_m128i(_mm_unpacklo_epi32(pairs, pairs), _mm_unpackhi_epi32(pairs, pairs));
}

// mixChannels() per channel of 16-bit channels with per-channel weights.
K3_AVX2 inline __m256i mix16(__m256i a, __m256i b, __m256i w)
{
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(_mm256_set1_epi16(256), w)),
                                 _mm256_mullo_epi16(b, w));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), 8);
}

// lerp() at four pixels from texel indices xs, ys (before addressing) and
// weights fx, fy, the four texels of each read one by one.
K3_AVX2 inline void linearFourAt(const SoftTexels& lv, const SoftSampler& s, __m128i xs, __m128i ys, __m128i fx,
                                 __m128i fy, uint32_t* out)
{
    const __m128i one = _mm_set1_epi32(1), pitch = _mm_set1_epi32(lv.w);
    __m128i xa = addressFour(xs, lv.w, s.addressU), xb = addressFour(_mm_add_epi32(xs, one), lv.w, s.addressU);
    __m128i ya = _mm_mullo_epi32(addressFour(ys, lv.h, s.addressV), pitch);
    __m128i yb = _mm_mullo_epi32(addressFour(_mm_add_epi32(ys, one), lv.h, s.addressV), pitch);
    alignas(16) int32_t at[4][4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at[0]), _mm_add_epi32(ya, xa));
    _mm_store_si128(reinterpret_cast<__m128i*>(at[1]), _mm_add_epi32(ya, xb));
    _mm_store_si128(reinterpret_cast<__m128i*>(at[2]), _mm_add_epi32(yb, xa));
    _mm_store_si128(reinterpret_cast<__m128i*>(at[3]), _mm_add_epi32(yb, xb));
    __m256i c[4];
    for (int corner = 0; corner < 4; ++corner) {
        const int32_t* i = at[corner];
        c[corner] = _mm256_cvtepu8_epi16(_mm_setr_epi32(int32_t(lv.px[i[0]]), int32_t(lv.px[i[1]]),
                                                        int32_t(lv.px[i[2]]), int32_t(lv.px[i[3]])));
    }
    const __m256i wx = spreadWeights(fx), wy = spreadWeights(fy);
    __m256i v = mix16(mix16(c[0], c[1], wx), mix16(c[2], c[3], wx), wy);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
}

// sampleLinear() at the first `count` of four pixels: false, with nothing
// written, when a coordinate is beyond toInt()'s plain range (where
// toInt() is floor()).
// Pixels whose texel pairs lie inside the level go through the vector
// filter, the others through the address modes.
K3_AVX2 inline bool linearFour(const SoftTexels& lv, const SoftSampler& s, __m256d u, __m256d v, int32_t count,
                               uint32_t* out)
{
    const __m256d low = _mm256_set1_pd(-1e9), high = _mm256_set1_pd(1e9);
    const __m256d scale = _mm256_set1_pd(256.0), half = _mm256_set1_pd(127.5);
    __m256d tu = _mm256_sub_pd(_mm256_mul_pd(_mm256_mul_pd(u, _mm256_set1_pd(double(lv.w))), scale), half);
    __m256d tv = _mm256_sub_pd(_mm256_mul_pd(_mm256_mul_pd(v, _mm256_set1_pd(double(lv.h))), scale), half);
    __m256d plain = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(tu, low, _CMP_GT_OQ), _mm256_cmp_pd(tu, high, _CMP_LT_OQ)),
                                  _mm256_and_pd(_mm256_cmp_pd(tv, low, _CMP_GT_OQ), _mm256_cmp_pd(tv, high, _CMP_LT_OQ)));
    if (_mm256_movemask_pd(plain) != 0xF)
        return false;
    __m128i iu = _mm256_cvtpd_epi32(_mm256_floor_pd(tu)), iv = _mm256_cvtpd_epi32(_mm256_floor_pd(tv));
    __m128i xs = _mm_srai_epi32(iu, 8), ys = _mm_srai_epi32(iv, 8);
    const __m128i none = _mm_set1_epi32(-1);
    __m128i inside = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(xs, none), _mm_cmpgt_epi32(_mm_set1_epi32(lv.w - 1), xs)),
                                   _mm_and_si128(_mm_cmpgt_epi32(ys, none), _mm_cmpgt_epi32(_mm_set1_epi32(lv.h - 1), ys)));
    const int insideLanes = _mm_movemask_ps(_mm_castsi128_ps(inside));
    const __m128i weight = _mm_set1_epi32(255);
    const __m128i fxs = _mm_and_si128(iu, weight), fys = _mm_and_si128(iv, weight);
    if (insideLanes == 0xF) {
        alignas(16) int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(_mm_mullo_epi32(ys, _mm_set1_epi32(lv.w)), xs));
        const FourWeights w = fourWeights(fxs, fys);
        __m256i ab = lerpTwoRows(lv.px + at[0], lv.px + at[1], lv.w, w.across[0], w.down[0]);
        __m256i cd = lerpTwoRows(lv.px + at[2], lv.px + at[3], lv.w, w.across[1], w.down[1]);
        // As in lerpFourAt: halves (a, c) and (b, d), packed and interleaved back.
        __m256i packed = _mm256_packus_epi16(_mm256_unpacklo_epi64(ab, cd), _mm256_setzero_si256());
        __m128i ac = _mm256_castsi256_si128(packed), bd = _mm256_extracti128_si256(packed, 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi32(ac, bd));
        return true;
    }
    if (addressesFour(lv.w, s.addressU) && addressesFour(lv.h, s.addressV)) {
        linearFourAt(lv, s, xs, ys, fxs, fys, out);
        return true;
    }
    alignas(16) int32_t x[4], y[4], fx[4], fy[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(x), xs);
    _mm_store_si128(reinterpret_cast<__m128i*>(y), ys);
    _mm_store_si128(reinterpret_cast<__m128i*>(fx), fxs);
    _mm_store_si128(reinterpret_cast<__m128i*>(fy), fys);
    for (int k = 0; k < count; ++k) {
        if (insideLanes & (1 << k)) {
            const uint32_t* r0 = lv.px + size_t(y[k]) * size_t(lv.w) + x[k];
            out[k] = lerpPairs(r0, r0 + lv.w, uint32_t(fx[k]), uint32_t(fy[k]));
            continue;
        }
        int32_t xa = address(x[k], lv.w, s.addressU), xb = address(x[k] + 1, lv.w, s.addressU);
        const uint32_t* r0 = lv.px + size_t(address(y[k], lv.h, s.addressV)) * size_t(lv.w);
        const uint32_t* r1 = lv.px + size_t(address(y[k] + 1, lv.h, s.addressV)) * size_t(lv.w);
        out[k] = fx[k] == 0 && fy[k] == 0 ? r0[xa] : lerp(r0[xa], r0[xb], r1[xa], r1[xb], uint32_t(fx[k]), uint32_t(fy[k]));
    }
    return true;
}

// SoftBlend::modulate() of four pixels by one colour.
K3_AVX2 inline __m128i modulateFour(__m128i pixels, __m256i colour)
{
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(pixels), colour), _mm256_set1_epi16(128));
    t = _mm256_mulhi_epu16(t, _mm256_set1_epi16(257)); // (t + (t >> 8)) >> 8 for every 16-bit t
    return _mm_packus_epi16(_mm256_castsi256_si128(t), _mm256_extracti128_si256(t, 1));
}

// StageSampler::fetch() with a linear filter along an affine span, each
// texel then multiplied by `scale` (white leaves it), four pixels at a time
// (a short last group repeats its last pixel): the coordinates as the
// scalar path computes them (a product and a sum, no fused step), the
// vector filter where the coordinates are plain numbers, fetch() where not.
K3_AVX2 void linearSpan(const StageSampler& ss, uint32_t scale, double uRow, double udx, double vRow, double vdx,
                            int32_t x0, int32_t n, uint32_t* out)
{
    const __m256d lanes = _mm256_set_pd(3.0, 2.0, 1.0, 0.0), last = _mm256_set1_pd(double(x0 + n - 1));
    const __m256i colour = _mm256_cvtepu8_epi16(_mm_set1_epi32(int32_t(scale)));
    for (int32_t i = 0; i < n; i += 4) {
        const int32_t count = std::min(4, n - i);
        __m256d x = _mm256_min_pd(_mm256_add_pd(_mm256_set1_pd(double(x0 + i)), lanes), last);
        __m256d u = _mm256_add_pd(_mm256_set1_pd(uRow), _mm256_mul_pd(_mm256_set1_pd(udx), x));
        __m256d v = _mm256_add_pd(_mm256_set1_pd(vRow), _mm256_mul_pd(_mm256_set1_pd(vdx), x));
        alignas(16) uint32_t texels[4] = {}, other[4] = {};
        bool done = linearFour(ss.level0, ss.s, u, v, count, texels);
        if (done && ss.mipFrac != 0) {
            done = linearFour(ss.level1, ss.s, u, v, count, other);
            if (done)
                _mm_store_si128(reinterpret_cast<__m128i*>(texels),
                                mixFour(_mm_load_si128(reinterpret_cast<const __m128i*>(texels)),
                                        _mm_load_si128(reinterpret_cast<const __m128i*>(other)), ss.mipFrac));
        }
        for (int k = 0; !done && k < count; ++k) {
            double at = double(x0 + i + k);
            texels[k] = ss.fetch(uRow + udx * at, vRow + vdx * at);
        }
        __m128i group = _mm_load_si128(reinterpret_cast<const __m128i*>(texels));
        if (scale != kWhite)
            group = modulateFour(group, colour);
        if (count == 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), group);
            continue;
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(texels), group);
        for (int k = 0; k < count; ++k)
            out[i + k] = texels[k];
    }
    _mm256_zeroupper();
}

// toInt() of four values where all of them lie in its plain range (there
// it is floor()); false, with nothing written, where one does not.
K3_AVX2 inline bool floorFour(__m256d t, int32_t* out)
{
    const __m256d plain =
        _mm256_and_pd(_mm256_cmp_pd(t, _mm256_set1_pd(-1e9), _CMP_GT_OQ), _mm256_cmp_pd(t, _mm256_set1_pd(1e9), _CMP_LT_OQ));
    if (_mm256_movemask_pd(plain) != 0xF)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_cvtpd_epi32(_mm256_floor_pd(t)));
    return true;
}

// The texel each of n pixel columns from x0 reads at point sampling,
// before addressing, four at a time: the products and sums shadeSpan()
// takes.
K3_AVX2 void pointColumns(double uRow, double dudx, int32_t size, int32_t x0, int32_t n, int32_t* out)
{
    const __m256d lanes = _mm256_setr_pd(0.0, 1.0, 2.0, 3.0);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d x = _mm256_add_pd(_mm256_set1_pd(double(x0 + i)), lanes);
        const __m256d u = _mm256_add_pd(_mm256_set1_pd(uRow), _mm256_mul_pd(_mm256_set1_pd(dudx), x));
        if (!floorFour(_mm256_mul_pd(u, _mm256_set1_pd(double(size))), out + i))
            break;
    }
    _mm256_zeroupper();
    for (; i < n; ++i)
        out[i] = toInt((uRow + dudx * double(x0 + i)) * size);
}

K3_AVX2 void pointRows(const SoftPlane& v, int32_t size, int32_t y0, int32_t n, int32_t* out)
{
    const __m256d lanes = _mm256_setr_pd(0.0, 1.0, 2.0, 3.0), across = _mm256_set1_pd(v.dx * v.ox);
    int32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m256d y = _mm256_add_pd(_mm256_set1_pd(double(y0 + k)), lanes);
        const __m256d down = _mm256_mul_pd(_mm256_set1_pd(v.dy), _mm256_sub_pd(y, _mm256_set1_pd(v.oy)));
        const __m256d at = _mm256_sub_pd(_mm256_add_pd(_mm256_set1_pd(v.base), down), across);
        if (!floorFour(_mm256_mul_pd(at, _mm256_set1_pd(double(size))), out + k))
            break;
    }
    _mm256_zeroupper();
    for (; k < n; ++k)
        out[k] = toInt(v.row(y0 + k) * size);
}

} // namespace platform::d3d::avx2

#endif
