/*
 * Filters rows of texels bilinearly, many pixels at a time where it can. linearSteps() walks the
 * texel positions of a row and asks unitRun() how many pixels ahead share one weight. Long runs go
 * through copyOrLerpRow(), with their ends outside the texture read through the address mode; the
 * rest are done four at a time or singly. The paths must agree to the bit, since the choice
 * between them changes along a row.
 */
#include "platform/d3d/SoftTexelFilter.h"

#include "platform/d3d/SoftFilterAvx2.h"

#include <algorithm>
#include <cstring>

namespace platform::d3d::filter {

// Pixel i blends texels i and i + 1, so both rows must have n + 1 readable texels.
void lerpRow(const uint32_t* r0, const uint32_t* r1, uint32_t fx, uint32_t fy, uint32_t* out, int32_t n, bool wide)
{
    int32_t i = 0;
#if defined(__SSE2__)
    if (wide)
        i = avx2::lerpRow(r0, r1, fx, fy, out, n);
    const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
    const __m128i wx0 = _mm_set1_epi16(int16_t(256 - fx)), wx1 = _mm_set1_epi16(int16_t(fx));
    const __m128i wy0 = _mm_set1_epi16(int16_t(256 - fy)), wy1 = _mm_set1_epi16(int16_t(fy));
    auto horizontal = [&](const uint32_t* row) {
        __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row)), zero);
        __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 1)), zero);
        __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wx0), _mm_mullo_epi16(b, wx1)), round);
        // The sum can reach 65408, past the signed 16-bit range, so the shift has to be the
        // logical one.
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
    // With both weights 0 the blend returns r0 unchanged, (c * 256 + 128) >> 8 being c, so a copy
    // gives the same bits.
    if (fx == 0 && fy == 0)
        std::memcpy(out, r0, size_t(n) * 4);
    else
        lerpRow(r0, r1, fx, fy, out, n, wide);
}

int32_t unitRun(int64_t T, int64_t dT, int32_t n)
{
    int64_t drift = dT - (int64_t(256) << 16);
    // A drift of a whole 1/256 step or more changes the weight at the very next pixel.
    if (drift <= -65536 || drift >= 65536)
        return 1;
    int64_t within = T - ((T >> 16) << 16); // 0 .. 65535
    // Counts the steps until the fraction leaves 0 .. 65535. With fraction 65000 and drift 100,
    // (65535 - 65000) / 100 = 5 steps keep the weight, which makes 6 pixels.
    int64_t steps = drift > 0 ? (65535 - within) / drift : (drift < 0 ? within / -drift : n);
    return int32_t(std::min<int64_t>(steps + 1, n));
}

void linearSteps(const SoftTexels& lv, uint32_t addressU, const uint32_t* r0, const uint32_t* r1, uint32_t fy,
                 int64_t T, int64_t dT, uint32_t* out, int32_t n, bool wide)
{
    auto addressed = [&](int32_t xa, uint32_t fx) {
        // The neighbour is taken from the raw position, before xa is addressed. When clamping, -1
        // must blend texel 0 with itself; addressing xa first would bring in texel 1.
        int32_t xb = address(xa + 1, lv.w, addressU);
        xa = address(xa, lv.w, addressU);
        return lerp(r0[xa], r0[xb], r1[xa], r1[xb], fx, fy);
    };
    for (int32_t i = 0; i < n;) {
        int32_t tu = int32_t(T >> 16);
        uint32_t fx = uint32_t(tu & 255);
        // The shift rounds down, so a position of -1 is texel -1 with weight 255.
        int32_t base = tu >> 8;
        int32_t run = unitRun(T, dT, n - i);
        if (run >= 8) {
            // Pixels lo to hi - 1 have both their texels inside the row. At width 64, base 58 and
            // run 10, hi is 5: pixel 4 reads texels 62 and 63, and pixel 5 would need texel 64.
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
                // The unsigned comparison also turns away negative positions, and a texture one
                // texel wide has no position that passes.
                inside = inside && uint32_t(xa[k]) < uint32_t(lv.w - 1);
            }
            if (inside) {
                avx2::lerpFourAt(r0, r1, xa, fxs, fy, out + i);
                i += 4;
                // next has already moved on by four steps.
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

} // namespace platform::d3d::filter
