#pragma once

// The sampler's texel arithmetic: address modes, the conversion of texel
// coordinates, point and bilinear filtering of single texels and of rows,
// and the sampling of one texture stage for a triangle. The bilinear
// weights are in 1/256, rounded after each direction; every vector path
// (SoftFilterAvx2, SoftAffineSpan) gives the same bits.

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftPipeline.h"
#include "platform/d3d/SoftSimd.h"

#include <cstdint>

namespace platform::d3d::filter {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

inline int32_t address(int32_t i, int32_t n, uint32_t mode)
{
    // Inside the texture every mode reads the texel itself; the division
    // of the repeating modes is paid only outside.
    if (uint32_t(i) < uint32_t(n))
        return i;
    if (mode == D3DTADDRESS_WRAP) {
        i %= n;
        return i < 0 ? i + n : i;
    }
    if (mode == D3DTADDRESS_MIRROR) {
        int32_t p = 2 * n;
        i %= p;
        if (i < 0)
            i += p;
        return i < n ? i : p - 1 - i;
    }
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

// Texel coordinate to int: coordinates far outside the texture are pulled
// in (they wrap or clamp the same), non-finite ones read texel 0.
inline int32_t toInt(double t)
{
    if (!(t > -1e9 && t < 1e9))
        return t >= 1e9 ? 1000000000 : (t <= -1e9 ? -1000000000 : 0);
    int32_t i = int32_t(t); // truncates towards zero
    return double(i) > t ? i - 1 : i;
}

// (a * (256 - w) + b * w + 128) >> 8 per channel, w in 0..255: two
// channels at a time in 16-bit fields, where the sum (at most 65408)
// cannot carry into the next one.
inline uint32_t mixChannels(uint32_t a, uint32_t b, uint32_t w)
{
    const uint32_t v = 256 - w;
    uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
    uint32_t ag = (((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * w + 0x800080u) & 0xFF00FF00u;
    return rb | ag;
}

// Bilinear weights in 1/256, rounded after each direction (the vector
// paths compute the same).
inline uint32_t lerp(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t fx, uint32_t fy)
{
    return mixChannels(mixChannels(c0, c1, fx), mixChannels(c2, c3, fx), fy);
}

// lerp() of the texel pairs p0[0..1] and p1[0..1].
inline uint32_t lerpPairs(const uint32_t* p0, const uint32_t* p1, uint32_t fx, uint32_t fy)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
    int16_t a = int16_t(256 - fx), b = int16_t(fx);
    const __m128i wx = _mm_set_epi16(b, b, b, b, a, a, a, a);
    __m128i t0 = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0)), zero), wx);
    __m128i t1 = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1)), zero), wx);
    __m128i top = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t0, _mm_srli_si128(t0, 8)), round), 8);
    __m128i bottom = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t1, _mm_srli_si128(t1, 8)), round), 8);
    __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(int16_t(256 - fy))),
                                            _mm_mullo_epi16(bottom, _mm_set1_epi16(int16_t(fy)))),
                              round);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_srli_epi16(v, 8), zero)));
#else
    return lerp(p0[0], p0[1], p1[0], p1[1], fx, fy);
#endif
}

inline uint32_t samplePoint(const SoftTexels& t, const SoftSampler& s, double u, double v)
{
    int32_t x = address(toInt(u * t.w), t.w, s.addressU);
    int32_t y = address(toInt(v * t.h), t.h, s.addressV);
    return t.px[size_t(y) * size_t(t.w) + size_t(x)];
}

inline uint32_t sampleLinear(const SoftTexels& t, const SoftSampler& s, double u, double v)
{
    // Weights in 1/256 steps, rounded, so a texel centre reads that texel.
    int32_t tu = toInt(u * t.w * 256.0 - 127.5);
    int32_t tv = toInt(v * t.h * 256.0 - 127.5);
    int32_t x0 = tu >> 8, y0 = tv >> 8;
    uint32_t fx = uint32_t(tu & 255), fy = uint32_t(tv & 255);
    int32_t xa = address(x0, t.w, s.addressU), xb = address(x0 + 1, t.w, s.addressU);
    const uint32_t* r0 = t.px + size_t(address(y0, t.h, s.addressV)) * size_t(t.w);
    const uint32_t* r1 = t.px + size_t(address(y0 + 1, t.h, s.addressV)) * size_t(t.w);
    if (fx == 0 && fy == 0)
        return r0[xa];
    return lerp(r0[xa], r0[xb], r1[xa], r1[xb], fx, fy);
}

// Sampling of one stage for one triangle: the levels and filter chosen from
// the triangle's footprint.
struct StageSampler {
    bool bound = false;
    SoftSampler s;
    SoftTexels level0, level1;
    uint32_t filter = D3DTEXF_POINT;
    uint32_t mipFrac = 0; // weight of level1 in 1/256, 0 = level0 only

    uint32_t fetch(double u, double v) const
    {
        if (!bound)
            return kWhite;
        auto one = [&](const SoftTexels& t) {
            return filter == D3DTEXF_LINEAR ? sampleLinear(t, s, u, v) : samplePoint(t, s, u, v);
        };
        uint32_t c = one(level0);
        if (mipFrac == 0)
            return c;
        return mixChannels(c, one(level1), mipFrac);
    }
};

// Bilinear along a row at a constant horizontal weight: `out[i]` from
// texels i and i + 1 of rows r0 and r1; `wide` takes the AVX2 loop.
void lerpRow(const uint32_t* r0, const uint32_t* r1, uint32_t fx, uint32_t fy, uint32_t* out, int32_t n, bool wide);
// A row read as it is where it lies on texel centres, else lerpRow().
void copyOrLerpRow(const uint32_t* r0, const uint32_t* r1, uint32_t fx, uint32_t fy, uint32_t* out, int32_t n,
                   bool wide);

// Pixels whose texel steps by exactly one: how many from the step position
// T on keep the weight of the first, when T advances by dT (both in
// 1/65536 of a 1/256 texel step). dT is one texel give or take what the
// rounding of the coordinates left in it.
int32_t unitRun(int64_t T, int64_t dT, int32_t n);

// Bilinear along a row between texel rows r0 and r1 (weight fy), the
// horizontal texel position stepping from T by dT per pixel in 1/65536 of
// a 1/256 texel step. Runs at one texel per pixel share one weight and go
// through the vector loop; every pixel gets what its own step gives.
void linearSteps(const SoftTexels& lv, uint32_t addressU, const uint32_t* r0, const uint32_t* r1, uint32_t fy,
                 int64_t T, int64_t dT, uint32_t* out, int32_t n, bool wide);

} // namespace platform::d3d::filter
