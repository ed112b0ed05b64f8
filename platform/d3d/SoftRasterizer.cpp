#include "platform/d3d/SoftRasterizer.h"

#include "platform/d3d/SoftAffineSpan.h"
#include "platform/d3d/SoftBlend.h"
#include "platform/d3d/SoftFormat.h"
#include "platform/d3d/SoftPlane.h"
#include "platform/d3d/SoftSpriteSpan.h"
#include "platform/d3d/SoftSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace platform::d3d {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Screen coordinates beyond this many pixels are clipped before the fixed
// point setup, so that the edge products stay within 64 bits.
constexpr float kGuard = 16384.0f;
constexpr int kSubBits = 8;
constexpr int64_t kSub = int64_t(1) << kSubBits;

using TexLevel = SoftTexels;

using Plane = SoftPlane;

inline int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// A triangle's edges row by row: with M = A * x + K - bias at x = 0, the
// pixels x >= -floor(M / A) (A > 0, a left edge) or x <= floor(M / -A)
// (A < 0, a right edge) are inside, and a flat edge (A = 0) keeps the row
// only while M >= 0. M grows by a constant per row, so the quotient is
// carried with its remainder instead of divided again: the same bounds,
// no division. A flat edge divides by one, so that its quotient is M.
class TriangleEdges {
public:
    void add(int64_t a, int64_t m, int64_t step)
    {
        const int kind = a > 0 ? 0 : (a < 0 ? 1 : 2);
        Walk& w = byKind_[kind][count_[kind]++];
        w.divisor = a > 0 ? a : (a < 0 ? -a : 1);
        w.q = floorDiv(m, w.divisor);
        w.r = m - w.q * w.divisor;
        w.stepQ = floorDiv(step, w.divisor);
        w.stepR = step - w.stepQ * w.divisor;
    }
    // The spans of rows [y0, y1] within [x0, x1]. A triangle of some area
    // has one or two left edges and one or two right ones.
    void spans(int32_t y0, int32_t y1, int64_t x0, int64_t x1, std::vector<SoftAffineSpan::Span>& out) const
    {
        if (count_[0] == 1 && count_[1] == 1 && count_[2] == 1)
            rows<1, 1, 1>(y0, y1, x0, x1, out);
        else if (count_[0] == 2 && count_[1] == 1)
            rows<2, 1, 0>(y0, y1, x0, x1, out);
        else if (count_[0] == 1 && count_[1] == 2)
            rows<1, 2, 0>(y0, y1, x0, x1, out);
    }

private:
    struct Walk {
        int64_t divisor, q, r, stepQ, stepR;
    };

    // The quotients and remainders live in registers: whether a carry
    // comes is not predictable, so it is data, not a branch.
    template <int L, int R, int F>
    void rows(int32_t y0, int32_t y1, int64_t x0, int64_t x1, std::vector<SoftAffineSpan::Span>& out) const
    {
        constexpr int N = L + R + F;
        Walk w[N];
        for (int i = 0; i < L; ++i)
            w[i] = byKind_[0][i];
        for (int i = 0; i < R; ++i)
            w[L + i] = byKind_[1][i];
        for (int i = 0; i < F; ++i)
            w[L + R + i] = byKind_[2][i];
        int64_t q[N], r[N];
        for (int i = 0; i < N; ++i) {
            q[i] = w[i].q;
            r[i] = w[i].r;
        }
        for (int32_t y = y0; y <= y1; ++y) {
            int64_t lo = x0, hi = x1;
            bool inside = true;
            for (int i = 0; i < L; ++i)
                lo = std::max(lo, -q[i]);
            for (int i = L; i < L + R; ++i)
                hi = std::min(hi, q[i]);
            for (int i = L + R; i < N; ++i)
                inside = inside && q[i] >= 0;
            if (inside && lo <= hi)
                out.push_back({y, int32_t(lo), int32_t(hi + 1 - lo)});
            for (int i = 0; i < N; ++i) {
                q[i] += w[i].stepQ;
                r[i] += w[i].stepR;
                const int64_t carry = r[i] >= w[i].divisor ? 1 : 0;
                r[i] -= w[i].divisor & -carry;
                q[i] += carry;
            }
        }
    }

    Walk byKind_[3][3] {};
    int count_[3] = {0, 0, 0};
};

// llround() for |v| < 2^52, without the library call: v less its whole
// part is exact.
inline int64_t roundHalfAway(double v)
{
    const int64_t whole = int64_t(v);
    const double rest = v - double(whole);
    return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

} // namespace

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

// Bilinear along a row at a constant horizontal weight: `out[i]` from
// texels i and i + 1 of rows r0 and r1.
#if defined(__SSE2__)
#define K3_AVX2 __attribute__((target("avx2")))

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

// lerpRow() eight pixels at a time; returns how many it wrote.
K3_AVX2 int32_t lerpRowAvx2(const uint32_t* r0, const uint32_t* r1, uint32_t fx, uint32_t fy, uint32_t* out,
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

// Four pixels of linearSteps() at texels xa[k] (all inside the row) and
// weights fx[k].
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
#endif

void lerpRow(const uint32_t* r0, const uint32_t* r1, uint32_t fx, uint32_t fy, uint32_t* out, int32_t n, bool wide)
{
    int32_t i = 0;
#if defined(__SSE2__)
    if (wide)
        i = lerpRowAvx2(r0, r1, fx, fy, out, n);
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
    const __m128i wx0 = _mm_set1_epi16(int16_t(256 - fx)), wx1 = _mm_set1_epi16(int16_t(fx));
    const __m128i wy0 = _mm_set1_epi16(int16_t(256 - fy)), wy1 = _mm_set1_epi16(int16_t(fy));
    auto horizontal = [&](const uint32_t* row) {
        __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row)), zero);
        __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 1)), zero);
        __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wx0), _mm_mullo_epi16(b, wx1)), round);
        return _mm_srli_epi16(t, 8);
    };
    for (; i + 2 <= n; i += 2) {
        __m128i top = horizontal(r0 + i);
        __m128i bottom = horizontal(r1 + i);
        __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wy0), _mm_mullo_epi16(bottom, wy1)), round);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(_mm_srli_epi16(v, 8), zero));
    }
#endif
    for (; i < n; ++i)
        out[i] = lerp(r0[i], r0[i + 1], r1[i], r1[i + 1], fx, fy);
}

void copyOrLerpRow(const uint32_t* r0, const uint32_t* r1, uint32_t fx, uint32_t fy, uint32_t* out, int32_t n,
                   bool wide)
{
    if (fx == 0 && fy == 0)
        std::memcpy(out, r0, size_t(n) * 4);
    else
        lerpRow(r0, r1, fx, fy, out, n, wide);
}

// Pixels whose texel steps by exactly one: how many from the step position
// T on keep the weight of the first, when T advances by dT (both in
// 1/65536 of a 1/256 texel step). dT is one texel give or take what the
// rounding of the coordinates left in it.
int32_t unitRun(int64_t T, int64_t dT, int32_t n)
{
    int64_t drift = dT - (int64_t(256) << 16);
    if (drift <= -65536 || drift >= 65536)
        return 1;
    int64_t within = T - ((T >> 16) << 16); // 0 .. 65535
    int64_t steps = drift > 0 ? (65535 - within) / drift : (drift < 0 ? within / -drift : n);
    return int32_t(std::min<int64_t>(steps + 1, n));
}

// Bilinear along a row between texel rows r0 and r1 (weight fy), the
// horizontal texel position stepping from T by dT per pixel in 1/65536 of
// a 1/256 texel step. Runs at one texel per pixel share one weight and go
// through the vector loop; every pixel gets what its own step gives.
void linearSteps(const TexLevel& lv, uint32_t addressU, const uint32_t* r0, const uint32_t* r1, uint32_t fy,
                 int64_t T, int64_t dT, uint32_t* out, int32_t n, bool wide)
{
    auto addressed = [&](int32_t xa, uint32_t fx) {
        int32_t xb = address(xa + 1, lv.w, addressU);
        xa = address(xa, lv.w, addressU);
        return lerp(r0[xa], r0[xb], r1[xa], r1[xb], fx, fy);
    };
    for (int32_t i = 0; i < n;) {
        int32_t tu = int32_t(T >> 16);
        uint32_t fx = uint32_t(tu & 255);
        int32_t base = tu >> 8;
        int32_t run = unitRun(T, dT, n - i);
        if (run >= 8) {
            int32_t lo = std::clamp(-base, 0, run), hi = std::clamp(lv.w - 1 - base, lo, run);
            for (int32_t k = 0; k < lo; ++k)
                out[i + k] = addressed(base + k, fx);
            copyOrLerpRow(r0 + base + lo, r1 + base + lo, fx, fy, out + i + lo, hi - lo, wide);
            for (int32_t k = hi; k < run; ++k)
                out[i + k] = addressed(base + k, fx);
            i += run;
            T += dT * run;
            continue;
        }
#if defined(__SSE2__)
        if (wide && n - i >= 4) {
            int32_t xa[4];
            uint32_t fxs[4];
            bool inside = true;
            int64_t next = T;
            for (int k = 0; k < 4; ++k, next += dT) {
                int32_t step = int32_t(next >> 16);
                xa[k] = step >> 8;
                fxs[k] = uint32_t(step & 255);
                inside = inside && uint32_t(xa[k]) < uint32_t(lv.w - 1);
            }
            if (inside) {
                lerpFourAt(r0, r1, xa, fxs, fy, out + i);
                i += 4;
                T = next;
                continue;
            }
        }
#endif
        out[i] = uint32_t(base) < uint32_t(lv.w - 1) ? lerpPairs(r0 + base, r1 + base, fx, fy) : addressed(base, fx);
        ++i;
        T += dT;
    }
}

inline uint32_t samplePoint(const TexLevel& t, const SoftSampler& s, double u, double v)
{
    int32_t x = address(toInt(u * t.w), t.w, s.addressU);
    int32_t y = address(toInt(v * t.h), t.h, s.addressV);
    return t.px[size_t(y) * size_t(t.w) + size_t(x)];
}

inline uint32_t sampleLinear(const TexLevel& t, const SoftSampler& s, double u, double v)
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
    TexLevel level0, level1;
    uint32_t filter = D3DTEXF_POINT;
    uint32_t mipFrac = 0; // weight of level1 in 1/256, 0 = level0 only

    uint32_t fetch(double u, double v) const
    {
        if (!bound)
            return kWhite;
        auto one = [&](const TexLevel& t) {
            return filter == D3DTEXF_LINEAR ? sampleLinear(t, s, u, v) : samplePoint(t, s, u, v);
        };
        uint32_t c = one(level0);
        if (mipFrac == 0)
            return c;
        return mixChannels(c, one(level1), mipFrac);
    }
};

#if defined(__SSE2__)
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
K3_AVX2 inline void linearFourAt(const TexLevel& lv, const SoftSampler& s, __m128i xs, __m128i ys, __m128i fx,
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
K3_AVX2 inline bool linearFour(const TexLevel& lv, const SoftSampler& s, __m256d u, __m256d v, int32_t count,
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
K3_AVX2 void linearSpanAvx2(const StageSampler& ss, uint32_t scale, double uRow, double udx, double vRow, double vdx,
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

// The same for n pixel rows from y0 along the plane `v`.
K3_AVX2 void pointRows(const Plane& v, int32_t size, int32_t y0, int32_t n, int32_t* out)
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
#endif

inline uint32_t argument(uint32_t which, uint32_t tex, uint32_t current, uint32_t diffuse)
{
    switch (which & 0xF) {
    case D3DTA_DIFFUSE:
        return diffuse;
    case D3DTA_TEXTURE:
        return tex;
    default:
        return current;
    }
}

inline uint32_t operation(uint32_t op, uint32_t a, uint32_t b)
{
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a;
    case D3DTOP_SELECTARG2:
        return b;
    default:
        return SoftBlend::modulate(a, b);
    }
}

[[gnu::always_inline]] inline uint32_t combine(const SoftStage& st, uint32_t tex, uint32_t current, uint32_t diffuse)
{
    uint32_t colour = operation(st.colorOp, argument(st.colorArg1, tex, current, diffuse),
                                argument(st.colorArg2, tex, current, diffuse));
    uint32_t alpha = st.alphaOp == D3DTOP_DISABLE
                         ? current
                         : operation(st.alphaOp, argument(st.alphaArg1, tex, current, diffuse),
                                     argument(st.alphaArg2, tex, current, diffuse));
    return (colour & 0xFFFFFFu) | (alpha & 0xFF000000u);
}

inline bool usesTexture(const SoftStage& st)
{
    auto arg = [](uint32_t a) { return (a & 0xF) == D3DTA_TEXTURE; };
    bool colour = st.colorOp != D3DTOP_DISABLE &&
                  ((st.colorOp != D3DTOP_SELECTARG2 && arg(st.colorArg1)) ||
                   (st.colorOp != D3DTOP_SELECTARG1 && arg(st.colorArg2)));
    bool alpha = st.alphaOp != D3DTOP_DISABLE &&
                 ((st.alphaOp != D3DTOP_SELECTARG2 && arg(st.alphaArg1)) ||
                  (st.alphaOp != D3DTOP_SELECTARG1 && arg(st.alphaArg2)));
    return colour || alpha;
}

inline uint32_t channelByte(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return uint32_t(v + 0.5);
}

inline uint32_t packColour(double b, double g, double r, double a)
{
    return (channelByte(a) << 24) | (channelByte(r) << 16) | (channelByte(g) << 8) | channelByte(b);
}

bool finite(const SoftVertex& v)
{
    const float values[] = {v.x, v.y, v.z, v.rhw, v.b, v.g, v.r, v.a, v.u[0], v.v[0], v.u[1], v.v[1]};
    for (float f : values)
        if (!std::isfinite(f))
            return false;
    return v.rhw > 0.0f;
}

SoftVertex mix(const SoftVertex& a, const SoftVertex& b, float t)
{
    // Screen-space clipping: 1/w and attribute/w are linear on the screen.
    SoftVertex o;
    auto lin = [t](float p, float q) { return p + (q - p) * t; };
    o.x = lin(a.x, b.x);
    o.y = lin(a.y, b.y);
    o.z = lin(a.z, b.z);
    o.rhw = lin(a.rhw, b.rhw);
    auto persp = [&](float p, float q) { return lin(p * a.rhw, q * b.rhw) / o.rhw; };
    o.b = persp(a.b, b.b);
    o.g = persp(a.g, b.g);
    o.r = persp(a.r, b.r);
    o.a = persp(a.a, b.a);
    for (int i = 0; i < 2; ++i) {
        o.u[i] = persp(a.u[i], b.u[i]);
        o.v[i] = persp(a.v[i], b.v[i]);
    }
    return o;
}

} // namespace

// Per-triangle interpolation and the chosen shading path.
struct SoftRasterizer::Impl {
    enum class Mode { Solid, Aligned, General };
    Mode mode = Mode::General;
    bool perspective = false;
    Plane q, z, col[4], u[2], v[2];
    uint32_t constantDiffuse = kWhite;
    bool diffuseConstant = false;
    StageSampler tex[2];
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
    uint32_t scale = kWhite;
    int32_t pointOffset = 0;
    // Affine spans filtered bilinearly from one level and blended into a
    // 32-bit target with a pair it draws: drawn start to end by
    // SoftAffineSpan (null when the triangle or the draw is not one).
    SoftAffineSpan::DrawFn affineBlend = nullptr, affineSpan = nullptr;
    SoftAffineSpan::Texture affineTexture;
    bool affineFits = false;
    std::vector<SoftAffineSpan::Span> spans;
    // Aligned rectangles point sampled into a 32-bit target with AVX2: the
    // texel column of each pixel column and the texel row of each row.
    SoftSpriteSpan sprite;
    std::vector<int32_t> columns, rows;

    // The colour the texture is multiplied by when the stage is the texture
    // alone or the texture times the constant diffuse.
    bool stageScale(const SoftStage& st, uint32_t& scale) const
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
    std::vector<uint32_t> before;
};

SoftRasterizer::SoftRasterizer() : impl_(std::make_unique<Impl>()) {}
SoftRasterizer::~SoftRasterizer() = default;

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

bool SoftRasterizer::begin(const SoftPipeline& pipeline, int32_t rowBegin, int32_t rowEnd)
{
    pipe_ = pipeline;
    pipe_.clipY0 = std::max(pipe_.clipY0, rowBegin);
    pipe_.clipY1 = std::min(pipe_.clipY1, rowEnd);
    if (!normalise(pipe_))
        return false;
    SoftBlend::Simd simd = SoftBlend::best();
    impl_->simd = simd;
    impl_->wide = simd == SoftBlend::Simd::Avx2;
    // Into an opaque target the blend sets alpha 255 in the same pass.
    const bool opaque = pipe_.target->format() == D3DFMT_X8R8G8B8;
    impl_->blend = pipe_.blend ? SoftBlend::span(pipe_.srcBlend, pipe_.destBlend, simd, opaque) : nullptr;
    impl_->keepsUnderClear = pipe_.blend && SoftBlend::keepsUnderClear(pipe_.srcBlend, pipe_.destBlend);
    impl_->affineBlend = pipe_.blend && pipe_.target->isDirect32()
                             ? SoftAffineSpan::forBlend(pipe_.srcBlend, pipe_.destBlend, impl_->wide)
                             : nullptr;
    size_t width = size_t(pipe_.target->width());
    span_.resize(width);
    dstSpan_.resize(width);
    return true;
}

void SoftRasterizer::triangle(const SoftVertex& a0, const SoftVertex& b0, const SoftVertex& c0)
{
    if (!finite(a0) || !finite(b0) || !finite(c0))
        return;
    const SoftVertex* in[3] = {&a0, &b0, &c0};
    bool outside = false;
    for (const SoftVertex* p : in)
        if (std::fabs(p->x) > kGuard || std::fabs(p->y) > kGuard)
            outside = true;
    if (outside) {
        // Cut the triangle to the guard square and draw the pieces.
        std::vector<SoftVertex> poly = {a0, b0, c0};
        for (int edge = 0; edge < 4; ++edge) {
            auto dist = [edge](const SoftVertex& v) {
                switch (edge) {
                case 0: return v.x + kGuard;
                case 1: return kGuard - v.x;
                case 2: return v.y + kGuard;
                default: return kGuard - v.y;
                }
            };
            std::vector<SoftVertex> out;
            for (size_t i = 0; i < poly.size(); ++i) {
                const SoftVertex& p = poly[i];
                const SoftVertex& n = poly[(i + 1) % poly.size()];
                float dp = dist(p), dn = dist(n);
                if (dp >= 0)
                    out.push_back(p);
                if ((dp >= 0) != (dn >= 0))
                    out.push_back(mix(p, n, dp / (dp - dn)));
            }
            poly.swap(out);
            if (poly.size() < 3)
                return;
        }
        for (size_t i = 1; i + 1 < poly.size(); ++i)
            triangle(poly[0], poly[i], poly[i + 1]);
        return;
    }

    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = roundHalfAway(double(in[i]->x) * kSub);
        Y[i] = roundHalfAway(double(in[i]->y) * kSub);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0)
        return;
    // Positive area is clockwise on the screen (y grows downwards).
    if ((pipe_.cull == D3DCULL_CW && area > 0) || (pipe_.cull == D3DCULL_CCW && area < 0))
        return;
    if (area < 0) {
        std::swap(in[1], in[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }

    // Edge functions, interior positive, top and left edges inclusive.
    int64_t A[3], Px[3], Py[3], Dx[3], bias[3];
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        Dx[i] = X[j] - X[i];
        int64_t dy = Y[j] - Y[i];
        A[i] = -dy * kSub;
        Px[i] = X[i];
        Py[i] = Y[i];
        bool topLeft = dy < 0 || (dy == 0 && Dx[i] > 0);
        bias[i] = topLeft ? 0 : 1;
    }
    int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    int32_t y0 = int32_t(std::max<int64_t>(ceilDiv(minY, kSub), pipe_.clipY0));
    int32_t y1 = int32_t(std::min<int64_t>(floorDiv(maxY, kSub), pipe_.clipY1 - 1));
    int32_t bx0 = int32_t(std::max<int64_t>(ceilDiv(minX, kSub), pipe_.clipX0));
    int32_t bx1 = int32_t(std::min<int64_t>(floorDiv(maxX, kSub), pipe_.clipX1 - 1));
    if (y0 > y1 || bx0 > bx1)
        return;

    if (!prepare(*in[0], *in[1], *in[2]))
        return;

    // A * x + K >= bias, x in pixels, K = Dx * (y * kSub - Py) + (A / -kSub) * Px.
    TriangleEdges edges;
    for (int i = 0; i < 3; ++i)
        edges.add(A[i], Dx[i] * (int64_t(y0) * kSub - Py[i]) + (A[i] / -kSub) * Px[i] - bias[i], Dx[i] * kSub);
    std::vector<SoftAffineSpan::Span>& spans = impl_->spans;
    spans.clear();
    edges.spans(y0, y1, bx0, bx1, spans);
    shadeSpans(spans.data(), int32_t(spans.size()));
}

// A triangle's spans in order, through SoftAffineSpan where it takes them.
void SoftRasterizer::shadeSpans(const SoftAffineSpan::Span* spans, int32_t count)
{
    Impl& t = *impl_;
    while (count > 0) {
        if (t.affineSpan) {
            const uint32_t set = pipe_.stage[0].texCoordIndex & 1;
            SoftSurface& target = *pipe_.target;
            const SoftAffineSpan::Target to {target.row(0), target.pitch(), target.format() == D3DFMT_X8R8G8B8};
            const int32_t drawn =
                t.affineSpan(t.affineTexture, {t.u[set], t.v[set], t.scale, t.affineFits}, to, spans, count);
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

// Whether stage `s` reads a bound texture; takes over its sampler states.
static bool bindStage(const SoftPipeline& pipe, int s, StageSampler& ss)
{
    const SoftStage& st = pipe.stage[s];
    ss.bound = st.colorOp != D3DTOP_DISABLE && usesTexture(st) && !pipe.texture[s].empty();
    ss.s = pipe.sampler[s];
    return ss.bound;
}

// Texture levels of stage `s` from the footprint of one pixel at the
// centroid. Without a mip chain to choose from and with one filter for
// either footprint, the footprint cannot change the choice.
void SoftRasterizer::chooseLevels(int s, const SoftVertex& a, const SoftVertex& b, const SoftVertex& c)
{
    Impl& t = *impl_;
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
    auto deriv = [&](const Plane& p, bool alongX) {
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
    double x0 = a.x, yy0 = a.y;
    double e1x = double(b.x) - x0, e1y = double(b.y) - yy0;
    double e2x = double(c.x) - x0, e2y = double(c.y) - yy0;
    double det = e1x * e2y - e2x * e1y;
    if (det == 0.0)
        return false;
    Impl& t = *impl_;
    t.perspective = !(a.rhw == b.rhw && a.rhw == c.rhw);
    auto plane = [&](float va, float vb, float vc, bool weighted) {
        double pa = va, pb = vb, pc = vc;
        if (weighted && t.perspective) {
            pa *= a.rhw;
            pb *= b.rhw;
            pc *= c.rhw;
        }
        Plane p;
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
    // Only the planes some path reads: 1/w with perspective, depth with a
    // depth test or write, the colour where it changes.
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
    for (int i = 0; i < 2; ++i) {
        t.u[i] = plane(a.u[i], b.u[i], c.u[i], true);
        t.v[i] = plane(a.v[i], b.v[i], c.v[i], true);
    }

    bool anyTexture = false;
    for (int s = 0; s < 2; ++s)
        if (bindStage(pipe_, s, t.tex[s])) {
            anyTexture = true;
            chooseLevels(s, a, b, c);
        }
    t.stage1 = pipe_.stage[1].colorOp != D3DTOP_DISABLE;
    if (pipe_.zTest || pipe_.zWrite)
        t.mode = Impl::Mode::General;
    else if (!anyTexture && t.diffuseConstant) {
        t.mode = Impl::Mode::Solid;
        uint32_t d = t.constantDiffuse;
        uint32_t cur = pipe_.stage[0].colorOp == D3DTOP_DISABLE ? d : combine(pipe_.stage[0], kWhite, d, d);
        if (t.stage1)
            cur = combine(pipe_.stage[1], kWhite, cur, d);
        t.solid = cur;
    } else if (t.diffuseConstant && !t.stage1 && !t.perspective && t.tex[0].bound && t.tex[0].mipFrac == 0 &&
               t.u[pipe_.stage[0].texCoordIndex & 1].dy == 0.0 && t.v[pipe_.stage[0].texCoordIndex & 1].dx == 0.0)
        t.mode = Impl::Mode::Aligned;
    else
        t.mode = Impl::Mode::General;
    t.scaled = t.diffuseConstant && t.stageScale(pipe_.stage[0], t.scale);
    t.affine = t.mode == Impl::Mode::General && !pipe_.zTest && !pipe_.zWrite && !t.perspective &&
               t.diffuseConstant && !t.stage1 && pipe_.stage[0].colorOp != D3DTOP_DISABLE && t.tex[0].bound;
    t.affineSpan = nullptr;
    if (t.affine && t.scaled && t.tex[0].filter == D3DTEXF_LINEAR && t.tex[0].mipFrac == 0 && t.affineBlend) {
        const StageSampler& ss = t.tex[0];
        const uint32_t set = pipe_.stage[0].texCoordIndex & 1;
        t.affineTexture = {ss.level0.px, ss.level0.w, ss.level0.h, ss.s.addressU, ss.s.addressV};
        if (SoftAffineSpan::takes(t.affineTexture))
            t.affineSpan = t.affineBlend;
        t.affineFits = SoftAffineSpan::fitsEverywhere(t.affineTexture, {a.u[set], b.u[set], c.u[set]},
                                                      {a.v[set], b.v[set], c.v[set]});
    }
    if (t.mode == Impl::Mode::Aligned) {
        const StageSampler& ss = t.tex[0];
        const Plane& u = t.u[pipe_.stage[0].texCoordIndex & 1];
        // One texel per pixel with point sampling: texel = pixel + offset.
        t.unitPoint = ss.filter != D3DTEXF_LINEAR && std::fabs(u.dx * ss.level0.w - 1.0) < 1e-9;
        if (t.unitPoint)
            t.pointOffset = toInt(u.row(0) * ss.level0.w);
    }

    return true;
}

void SoftRasterizer::shadeSpan(int32_t y, int32_t x0, int32_t x1)
{
    Impl& t = *impl_;
    const int32_t n = x1 - x0;
    uint32_t* out = span_.data();
    // The source pixels of the span: `out`, or a texture row read in place
    // (with what is known of its clear texels).
    const uint32_t* source = out;
    GroupBits clear;
    std::vector<uint8_t>* mask = nullptr;

    switch (t.mode) {
    case Impl::Mode::Solid:
        if (!t.blend && pipe_.target->isDirect32()) {
            uint32_t value = t.solid | (pipe_.target->format() == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0);
            std::fill(pipe_.target->row32(uint32_t(y)) + x0, pipe_.target->row32(uint32_t(y)) + x1, value);
            return;
        }
        std::fill(out, out + n, t.solid);
        break;
    case Impl::Mode::Aligned:
        source = shadeAligned(y, x0, n, out, clear);
        break;
    case Impl::Mode::General:
        if (t.affine)
            shadeAffine(y, x0, n, out);
        else
            mask = shadeGeneral(y, x0, n, out);
        break;
    }
    writeSpan(y, x0, n, source, mask, clear);
}

bool SoftRasterizer::inPlace(int32_t y, int32_t x0, int32_t n, InPlaceRow& place) const
{
    const Impl& t = *impl_;
    const uint32_t set = pipe_.stage[0].texCoordIndex & 1;
    const StageSampler& ss = t.tex[0];
    const TexLevel& lv = ss.level0;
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

const uint32_t* SoftRasterizer::shadeAligned(int32_t y, int32_t x0, int32_t n, uint32_t* out, GroupBits& clear)
{
    Impl& t = *impl_;
    const SoftStage& st = pipe_.stage[0];
    const TexLevel& lv = t.tex[0].level0;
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
void SoftRasterizer::sampleLinearRow(int32_t y, int32_t x0, int32_t n, uint32_t* out)
{
    const Impl& t = *impl_;
    const uint32_t set = pipe_.stage[0].texCoordIndex & 1;
    const StageSampler& ss = t.tex[0];
    const TexLevel& lv = ss.level0;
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
        int64_t T = std::llround(start * 65536.0), dT = std::llround(step * 65536.0);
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

// Every pixel on its own: depth, perspective, per-pixel diffuse, two
// stages. Returns the depth test's mask, or null without depth.
std::vector<uint8_t>* SoftRasterizer::shadeGeneral(int32_t y, int32_t x0, int32_t n, uint32_t* out)
{
    Impl& t = *impl_;
    std::vector<uint8_t>* mask = nullptr;
    std::vector<uint8_t>& depthMask = impl_->depthMask;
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
void SoftRasterizer::writeSpan(int32_t y, int32_t x0, int32_t n, const uint32_t* source,
                               std::vector<uint8_t>* mask, const GroupBits& clear)
{
    Impl& t = *impl_;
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
void SoftRasterizer::writeDecodedSpan(int32_t y, int32_t x0, int32_t n, const uint32_t* source,
                                      std::vector<uint8_t>* mask)
{
    Impl& t = *impl_;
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
            std::vector<uint32_t>& before = impl_->before;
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
void SoftRasterizer::shadeAffine(int32_t y, int32_t x0, int32_t n, uint32_t* out)
{
    Impl& t = *impl_;
    const SoftStage& st = pipe_.stage[0];
    const uint32_t set = st.texCoordIndex & 1;
    const double uRow = t.u[set].row(y), udx = t.u[set].dx;
    const double vRow = t.v[set].row(y), vdx = t.v[set].dx;
    const StageSampler& ss = t.tex[0];
#if defined(__SSE2__)
    if (t.wide && ss.filter == D3DTEXF_LINEAR) {
        linearSpanAvx2(ss, t.scaled ? t.scale : kWhite, uRow, udx, vRow, vdx, x0, n, out);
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
        if (!finite(*v) || v->rhw != v0.rhw || v->z != v0.z || v->b != v0.b || v->g != v0.g || v->r != v0.r ||
            v->a != v0.a)
            return false;
        if (std::fabs(v->x) > kGuard || std::fabs(v->y) > kGuard)
            return false;
    }
    return true;
}

void SoftRasterizer::rectangle(const SoftVertex& v0, const SoftVertex& v1, const SoftVertex& v2)
{
    double area = (double(v1.x) - v0.x) * (double(v2.y) - v0.y);
    if (area == 0.0)
        return;
    // Both triangles of the strip share the winding of the first one.
    if ((pipe_.cull == D3DCULL_CW && area > 0) || (pipe_.cull == D3DCULL_CCW && area < 0))
        return;
    // Pixel centres inside [left, right) x [top, bottom), as the two
    // triangles' top-left rule gives them.
    int64_t X0 = std::llround(double(std::min(v0.x, v1.x)) * kSub), X1 = std::llround(double(std::max(v0.x, v1.x)) * kSub);
    int64_t Y0 = std::llround(double(std::min(v0.y, v2.y)) * kSub), Y1 = std::llround(double(std::max(v0.y, v2.y)) * kSub);
    int32_t x0 = int32_t(std::max<int64_t>(ceilDiv(X0, kSub), pipe_.clipX0));
    int32_t x1 = int32_t(std::min<int64_t>(ceilDiv(X1, kSub), pipe_.clipX1));
    int32_t y0 = int32_t(std::max<int64_t>(ceilDiv(Y0, kSub), pipe_.clipY0));
    int32_t y1 = int32_t(std::min<int64_t>(ceilDiv(Y1, kSub), pipe_.clipY1));
    if (x0 >= x1 || y0 >= y1 || !prepare(v0, v1, v2))
        return;
    if (drawsSprite())
        drawSprite(y0, y1, x0, x1);
    else if (blendsTexelsInPlace())
        blendRows(y0, y1, x0, x1);
    else
        for (int32_t y = y0; y < y1; ++y)
            shadeSpan(y, x0, x1);
}

// The game's most common rectangle: a sprite at whole pixels, its texels
// blended as they are into a 32-bit target. shadeSpan() takes the same
// steps for it, one row at a time.
bool SoftRasterizer::blendsTexelsInPlace() const
{
    const Impl& t = *impl_;
    return t.mode == Impl::Mode::Aligned && t.unitPoint && t.scaled && t.scale == kWhite && t.blend &&
           pipe_.target->isDirect32() &&
           !(pipe_.target->format() == D3DFMT_X8R8G8B8 && SoftBlend::readsDestAlpha(pipe_.srcBlend, pipe_.destBlend));
}

void SoftRasterizer::blendRows(int32_t y0, int32_t y1, int32_t x0, int32_t x1)
{
    Impl& t = *impl_;
    const int32_t n = x1 - x0;
    const StageSampler& ss = t.tex[0];
    const TexLevel& lv = ss.level0;
    const Plane& v = t.v[pipe_.stage[0].texCoordIndex & 1];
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
bool SoftRasterizer::drawsSprite() const
{
    const Impl& t = *impl_;
    if (!t.wide || t.mode != Impl::Mode::Aligned || t.tex[0].filter == D3DTEXF_LINEAR || !t.scaled ||
        !pipe_.target->isDirect32())
        return false;
    return !(t.blend && pipe_.target->format() == D3DFMT_X8R8G8B8 &&
             SoftBlend::readsDestAlpha(pipe_.srcBlend, pipe_.destBlend));
}

// The texels shadeSpan() reads, worked out per column and per row: the
// texture coordinate across does not change from row to row, nor the one
// down along a row.
void SoftRasterizer::drawSprite(int32_t y0, int32_t y1, int32_t x0, int32_t x1)
{
    Impl& t = *impl_;
    const int32_t n = x1 - x0, height = y1 - y0;
    const StageSampler& ss = t.tex[0];
    const TexLevel& lv = ss.level0;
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
        pointColumns(t.u[set].row(y0), t.u[set].dx, lv.w, x0, n, columns);
        for (int32_t i = 0; i < n; ++i)
            columns[i] = address(columns[i], lv.w, ss.s.addressU);
    }
    pointRows(t.v[set], lv.h, y0, height, rows);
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

void SoftRasterizer::line(const SoftVertex& a, const SoftVertex& b)
{
    if (!finite(a) || !finite(b))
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
        SoftVertex v = mix(a, b, float(t));
        if (xMajor)
            v.x = float(m);
        else
            v.y = float(m);
        point(v);
    }
}

void SoftRasterizer::point(const SoftVertex& p)
{
    if (!finite(p))
        return;
    double px = std::floor(double(p.x) + 0.5), py = std::floor(double(p.y) + 0.5);
    if (px < pipe_.clipX0 || px >= pipe_.clipX1 || py < pipe_.clipY0 || py >= pipe_.clipY1)
        return;
    // One pixel drawn with constant attributes through the general path.
    Impl& t = *impl_;
    t.perspective = false;
    auto constant = [](float v) {
        Plane plane;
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
    t.mode = Impl::Mode::General;
    t.affine = false;
    shadeSpan(int32_t(py), int32_t(px), int32_t(px) + 1);
}

} // namespace platform::d3d
