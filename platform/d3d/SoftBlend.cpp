#include "platform/d3d/SoftBlend.h"

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftSimd.h"
#include "platform/d3d/SoftSimdWidth.h"

#include <array>
#include <utility>


namespace platform::d3d {

namespace {

template <uint32_t F, bool Alpha>
inline uint32_t factor(uint32_t sc, uint32_t sa, uint32_t dc, uint32_t da)
{
    if constexpr (F == D3DBLEND_ZERO)
        return 0;
    else if constexpr (F == D3DBLEND_ONE)
        return 255;
    else if constexpr (F == D3DBLEND_SRCCOLOR)
        return sc;
    else if constexpr (F == D3DBLEND_INVSRCCOLOR)
        return 255 - sc;
    else if constexpr (F == D3DBLEND_SRCALPHA)
        return sa;
    else if constexpr (F == D3DBLEND_INVSRCALPHA)
        return 255 - sa;
    else if constexpr (F == D3DBLEND_DESTALPHA)
        return da;
    else if constexpr (F == D3DBLEND_INVDESTALPHA)
        return 255 - da;
    else if constexpr (F == D3DBLEND_DESTCOLOR)
        return dc;
    else if constexpr (F == D3DBLEND_INVDESTCOLOR)
        return 255 - dc;
    else if constexpr (Alpha)
        return 255; // SRCALPHASAT leaves alpha at full weight
    else
        return sa < 255 - da ? sa : 255 - da;
}

template <uint32_t S, uint32_t D, uint32_t Shift>
inline uint32_t channel(uint32_t s, uint32_t d)
{
    uint32_t sc = (s >> Shift) & 255, dc = (d >> Shift) & 255;
    uint32_t sa = s >> 24, da = d >> 24;
    constexpr bool alpha = Shift == 24;
    uint32_t r = SoftBlend::mul8(sc, factor<S, alpha>(sc, sa, dc, da)) +
                 SoftBlend::mul8(dc, factor<D, alpha>(sc, sa, dc, da));
    return (r > 255 ? 255 : r) << Shift;
}

// One to three pixels, written out: a loop would become a library call
// that costs more than the copy.
inline void copyFew(uint32_t* to, const uint32_t* from, int32_t count)
{
    to[0] = from[0];
    if (count > 1)
        to[1] = from[1];
    if (count > 2)
        to[2] = from[2];
}

#if defined(__SSE2__)
// Two pixels as eight 16-bit channels (b, g, r, a, b, g, r, a).
inline __m128i mul8x(__m128i a, __m128i b)
{
    // (t + (t >> 8)) >> 8 equals (t * 257) >> 16 for every 16-bit t.
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

inline __m128i alphas(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF); }

template <uint32_t F>
inline __m128i factorx(__m128i s, __m128i d, __m128i sa, __m128i da)
{
    const __m128i full = _mm_set1_epi16(255);
    if constexpr (F == D3DBLEND_ZERO)
        return _mm_setzero_si128();
    else if constexpr (F == D3DBLEND_ONE)
        return full;
    else if constexpr (F == D3DBLEND_SRCCOLOR)
        return s;
    else if constexpr (F == D3DBLEND_INVSRCCOLOR)
        return _mm_sub_epi16(full, s);
    else if constexpr (F == D3DBLEND_SRCALPHA)
        return sa;
    else if constexpr (F == D3DBLEND_INVSRCALPHA)
        return _mm_sub_epi16(full, sa);
    else if constexpr (F == D3DBLEND_DESTALPHA)
        return da;
    else if constexpr (F == D3DBLEND_INVDESTALPHA)
        return _mm_sub_epi16(full, da);
    else if constexpr (F == D3DBLEND_DESTCOLOR)
        return d;
    else if constexpr (F == D3DBLEND_INVDESTCOLOR)
        return _mm_sub_epi16(full, d);
    else {
        // SRCALPHASAT: min(sa, 1 - da) for colour, one for alpha.
        __m128i f = _mm_min_epi16(sa, _mm_sub_epi16(full, da));
        const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        return _mm_or_si128(_mm_andnot_si128(alphaLanes, f), _mm_and_si128(alphaLanes, full));
    }
}

// One term of the sum for four pixels: `v` times factor F, as bytes. ONE
// and ZERO need no arithmetic (mul8 by 255 is exact).
template <uint32_t F>
inline __m128i termx(__m128i v, __m128i vLo, __m128i vHi, __m128i sLo, __m128i sHi, __m128i dLo, __m128i dHi)
{
    if constexpr (F == D3DBLEND_ONE)
        return v;
    else if constexpr (F == D3DBLEND_ZERO)
        return _mm_setzero_si128();
    else {
        __m128i lo = mul8x(vLo, factorx<F>(sLo, dLo, alphas(sLo), alphas(dLo)));
        __m128i hi = mul8x(vHi, factorx<F>(sHi, dHi, alphas(sHi), alphas(dHi)));
        return _mm_packus_epi16(lo, hi);
    }
}

// Four pixels: the two terms added with byte saturation.
template <uint32_t S, uint32_t D>
inline __m128i blend4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    return _mm_adds_epu8(termx<S>(s, sLo, sHi, sLo, sHi, dLo, dHi), termx<D>(d, dLo, dHi, sLo, sHi, dLo, dHi));
}

// The same arithmetic eight pixels at a time, for processors that have
// AVX2; unpacking and packing work within each 128-bit half, so pixel
// order is kept as in the SSE2 loop.
K3_AVX2 inline __m256i mul8y(__m256i a, __m256i b)
{
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// The alpha of each pixel of an unpacked half as 16-bit words, picked
// straight out of the packed pixels: lo the first two pixels of each
// 128-bit lane (as unpacklo spreads them), hi the last two. Inverted
// pixels give 255 - alpha.
K3_AVX2 inline __m256i alphaWords(__m256i packed, bool hi)
{
    const int8_t a = hi ? 11 : 3, b = hi ? 15 : 7;
    const __m256i pick = _mm256_setr_epi8(a, -1, a, -1, a, -1, a, -1, b, -1, b, -1, b, -1, b, -1, a, -1, a, -1, a,
                                          -1, a, -1, b, -1, b, -1, b, -1, b, -1);
    return _mm256_shuffle_epi8(packed, pick);
}

K3_AVX2 inline __m256i inverted(__m256i v) { return _mm256_xor_si256(v, _mm256_set1_epi32(-1)); }

// The factor for one unpacked half: `s` and `d` unpacked, `sp` and `dp`
// the packed pixels.
template <uint32_t F>
K3_AVX2 inline __m256i factory(__m256i s, __m256i d, __m256i sp, __m256i dp, bool hi)
{
    const __m256i full = _mm256_set1_epi16(255);
    if constexpr (F == D3DBLEND_ZERO)
        return _mm256_setzero_si256();
    else if constexpr (F == D3DBLEND_ONE)
        return full;
    else if constexpr (F == D3DBLEND_SRCCOLOR)
        return s;
    else if constexpr (F == D3DBLEND_INVSRCCOLOR)
        return _mm256_sub_epi16(full, s);
    else if constexpr (F == D3DBLEND_SRCALPHA)
        return alphaWords(sp, hi);
    else if constexpr (F == D3DBLEND_INVSRCALPHA)
        return alphaWords(inverted(sp), hi);
    else if constexpr (F == D3DBLEND_DESTALPHA)
        return alphaWords(dp, hi);
    else if constexpr (F == D3DBLEND_INVDESTALPHA)
        return alphaWords(inverted(dp), hi);
    else if constexpr (F == D3DBLEND_DESTCOLOR)
        return d;
    else if constexpr (F == D3DBLEND_INVDESTCOLOR)
        return _mm256_sub_epi16(full, d);
    else {
        __m256i f = _mm256_min_epi16(alphaWords(sp, hi), alphaWords(inverted(dp), hi));
        const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
        return _mm256_or_si256(_mm256_andnot_si256(alphaLanes, f), _mm256_and_si256(alphaLanes, full));
    }
}

// One term of the sum for eight pixels: `v` (packed; vLo and vHi
// unpacked) times factor F, as bytes.
template <uint32_t F>
K3_AVX2 inline __m256i termy(__m256i v, __m256i vLo, __m256i vHi, __m256i s, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    if constexpr (F == D3DBLEND_ONE)
        return v;
    else if constexpr (F == D3DBLEND_ZERO)
        return zero;
    else {
        const __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
        const __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
        __m256i lo = mul8y(vLo, factory<F>(sLo, dLo, s, d, false));
        __m256i hi = mul8y(vHi, factory<F>(sHi, dHi, s, d, true));
        return _mm256_packus_epi16(lo, hi);
    }
}

// The alphas are picked from the packed pixels rather than spread from
// the unpacked ones: fewer steps for the same words.
template <uint32_t S, uint32_t D>
K3_AVX2 inline __m256i blend8(__m256i s, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
    __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
    return _mm256_adds_epu8(termy<S>(s, sLo, sHi, s, d), termy<D>(d, dLo, dHi, s, d));
}
#endif

// Opaque: the result's alpha is 255, as an X8R8G8B8 target keeps it, set in
// the same pass as the blend rather than in a second one over the span.
template <bool Opaque>
constexpr uint32_t kResultAlpha = Opaque ? 0xFF000000u : 0u;

template <uint32_t S, uint32_t D, bool Opaque>
inline void blendScalar(uint32_t* __restrict dst, const uint32_t* __restrict src, int32_t i, int32_t count)
{
    for (; i < count; ++i) {
        uint32_t s = src[i], d = dst[i];
        dst[i] = channel<S, D, 0>(s, d) | channel<S, D, 8>(s, d) | channel<S, D, 16>(s, d) |
                 channel<S, D, 24>(s, d) | kResultAlpha<Opaque>;
    }
}

// With "over" factors, clear source pixels leave the destination as it is
// and opaque ones replace it: sprites are mostly both.
template <uint32_t S, uint32_t D>
constexpr bool kOver = D == D3DBLEND_INVSRCALPHA && (S == D3DBLEND_SRCALPHA || S == D3DBLEND_ONE);

#if defined(__SSE2__)
// A clear run leaves an opaque target's pixels as they are but for their
// alpha, written only where it is not 255 already.
inline void makeOpaque4(uint32_t* dst, __m128i alphaMask)
{
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaMask), alphaMask)) != 0xFFFF)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(d, alphaMask));
}
#endif

template <uint32_t S, uint32_t D, bool Opaque>
void blendSpan(uint32_t* __restrict dst, const uint32_t* __restrict src, int32_t count)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
    const __m128i resultAlpha = _mm_set1_epi32(int32_t(kResultAlpha<Opaque>));
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if constexpr (kOver<S, D>) {
            __m128i a = _mm_and_si128(s, alphaMask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaMask)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
                continue;
            }
            __m128i clear = S == D3DBLEND_ONE ? s : a;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(clear, zero)) == 0xFFFF) {
                if constexpr (Opaque)
                    makeOpaque4(dst + i, alphaMask);
                continue;
            }
        }
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(blend4<S, D>(s, d), resultAlpha));
    }
    // Short spans are common (small turned sprites): the last one to three
    // pixels go through the same four-pixel arithmetic in a copy.
    if (i < count) {
        alignas(16) uint32_t s[4] = {}, d[4] = {};
        const int32_t rest = count - i;
        copyFew(s, src + i, rest);
        copyFew(d, dst + i, rest);
        const __m128i blended = blend4<S, D>(_mm_load_si128(reinterpret_cast<const __m128i*>(s)),
                                             _mm_load_si128(reinterpret_cast<const __m128i*>(d)));
        _mm_store_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(blended, resultAlpha));
        copyFew(dst + i, d, rest);
        return;
    }
#endif
    blendScalar<S, D, Opaque>(dst, src, i, count);
}

#if defined(__SSE2__)
K3_AVX2 inline void makeOpaque8(uint32_t* dst, __m256i alphaMask)
{
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    if (uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(d, alphaMask), alphaMask))) != 0xFFFFFFFFu)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_or_si256(d, alphaMask));
}

template <uint32_t S, uint32_t D, bool Opaque>
K3_AVX2 void blendSpanAvx2(uint32_t* __restrict dst, const uint32_t* __restrict src, int32_t count)
{
    int32_t i = 0;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256i resultAlpha = _mm256_set1_epi32(int32_t(kResultAlpha<Opaque>));
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if constexpr (kOver<S, D>) {
            __m256i a = _mm256_and_si256(s, alphaMask);
            if (uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphaMask))) == 0xFFFFFFFFu) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
                continue;
            }
            __m256i clear = S == D3DBLEND_ONE ? s : a;
            if (uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi32(clear, zero))) == 0xFFFFFFFFu) {
                if constexpr (Opaque)
                    makeOpaque8(dst + i, alphaMask);
                continue;
            }
        }
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(blend8<S, D>(s, d), resultAlpha));
    }
    // The upper halves of the registers must be cleared before legacy SSE
    // code runs: the compiler leaves it out on a tail call, and every SSE
    // instruction in the process would then pay for the dirty state.
    _mm256_zeroupper();
    // The rest through the four-pixel loop, as on any other processor.
    blendSpan<S, D, Opaque>(dst + i, src + i, count - i);
}

// Pairs that leave the destination as it is under a clear source pixel
// (the sprites' rims): laid over, or light added.
template <uint32_t S, uint32_t D>
constexpr bool kKeepsUnderClear =
    (S == D3DBLEND_ONE || S == D3DBLEND_SRCALPHA) && (D == D3DBLEND_INVSRCALPHA || D == D3DBLEND_ONE);

// Eight pixels of SoftBlend::RowsFn: blended (Blend) or copied, their
// alpha then set (Opaque). `keep` selects the pixels written.
template <bool Blend, uint32_t S, uint32_t D, bool Opaque>
K3_AVX2 inline void drawEight(uint32_t* dst, const uint32_t* src, __m256i keep, bool all)
{
    const __m256i alphaMask = _mm256_set1_epi32(int32_t(0xFF000000u));
    __m256i s = all ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src))
                    : _mm256_maskload_epi32(reinterpret_cast<const int*>(src), keep);
    __m256i out = s;
    if constexpr (Blend) {
        if constexpr (kOver<S, D>) {
            // Opaque sources replace the destination, alpha and all.
            if (all && uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), alphaMask))) ==
                           0xFFFFFFFFu) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), s);
                return;
            }
        }
        if constexpr (kKeepsUnderClear<S, D> && !Opaque) {
            const __m256i clear = S == D3DBLEND_ONE ? s : _mm256_and_si256(s, alphaMask);
            if (all && uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi32(clear, _mm256_setzero_si256()))) == 0xFFFFFFFFu)
                return;
        }
        __m256i d = all ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst))
                        : _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), keep);
        out = blend8<S, D>(s, d);
    }
    if constexpr (Opaque)
        out = _mm256_or_si256(out, alphaMask);
    if (all)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
    else
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), keep, out);
}

// SoftBlend::RowsFn: the rows eight pixels at a time, the last one to seven
// of each through masked loads and stores, the rows a few ahead asked for
// while these are drawn.
template <bool Blend, uint32_t S, uint32_t D, bool Opaque>
K3_AVX2 void drawRowsAvx2(uint32_t* dst, ptrdiff_t dstStride, const uint32_t* src, ptrdiff_t srcStride, int32_t rows,
                          int32_t count)
{
    const int32_t whole = count & ~7;
    const __m256i keep =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count - whole), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (int32_t k = 0; k < rows; ++k, dst += dstStride, src += srcStride) {
        if (Blend && k + SoftBlend::kFetchAheadRows < rows)
            SoftBlend::fetchAhead(dst + SoftBlend::kFetchAheadRows * dstStride, count);
        for (int32_t i = 0; i < whole; i += 8)
            drawEight<Blend, S, D, Opaque>(dst + i, src + i, keep, true);
        if (whole < count)
            drawEight<Blend, S, D, Opaque>(dst + whole, src + whole, keep, false);
    }
    // The caller goes on in SSE code (see blendSpanAvx2).
    _mm256_zeroupper();
}

template <bool Blend, uint32_t S, uint32_t D>
SoftBlend::RowsFn drawRows(bool opaque)
{
    return opaque ? &drawRowsAvx2<Blend, S, D, true> : &drawRowsAvx2<Blend, S, D, false>;
}
#endif

template <uint32_t S, bool Opaque, uint32_t... D>
constexpr std::array<SoftBlend::SpanFn, sizeof...(D)> tableRow(std::integer_sequence<uint32_t, D...>, bool wide)
{
#if defined(__SSE2__)
    if (wide)
        return {&blendSpanAvx2<S, D + 1, Opaque>...};
#endif
    (void)wide;
    return {&blendSpan<S, D + 1, Opaque>...};
}

template <bool Opaque, uint32_t... S>
constexpr auto table(std::integer_sequence<uint32_t, S...>, bool wide)
{
    return std::array{tableRow<S + 1, Opaque>(std::make_integer_sequence<uint32_t, 11>{}, wide)...};
}

// By vector width (SSE2, AVX2), then plain and opaque results.
constexpr auto kFactors = std::make_integer_sequence<uint32_t, 11>{};
constexpr decltype(table<false>(kFactors, false)) kTables[2][2] = {
    { table<false>(kFactors, false), table<true>(kFactors, false) },
    { table<false>(kFactors, true), table<true>(kFactors, true) },
};

} // namespace

#if defined(__SSE2__)
namespace {

bool cpuHasAvx2()
{
    static const bool found = __builtin_cpu_supports("avx2");
    return found;
}

K3_AVX2 int32_t modulateAvx2(uint32_t* pixels, const uint32_t* from, int32_t count, uint32_t colour)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c = _mm256_unpacklo_epi8(_mm256_set1_epi32(int32_t(colour)), zero);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        __m256i lo = mul8y(_mm256_unpacklo_epi8(p, zero), c);
        __m256i hi = mul8y(_mm256_unpackhi_epi8(p, zero), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i), _mm256_packus_epi16(lo, hi));
    }
    // The caller goes on in SSE code (see blendSpanAvx2).
    _mm256_zeroupper();
    return i;
}

K3_AVX2 int32_t copyOpaqueAvx2(uint32_t* dst, const uint32_t* src, int32_t count)
{
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), alpha));
    _mm256_zeroupper();
    return i;
}

} // namespace
#endif

void SoftBlend::modulateSpan(uint32_t* pixels, int32_t count, uint32_t colour, Simd simd)
{
    modulateSpan(pixels, pixels, count, colour, simd);
}

void SoftBlend::modulateSpan(uint32_t* pixels, const uint32_t* from, int32_t count, uint32_t colour, Simd simd)
{
    int32_t i = 0;
#if defined(__SSE2__)
    if (simd == Simd::Avx2 && cpuHasAvx2())
        i = modulateAvx2(pixels, from, count, colour);
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(colour)), zero);
    for (; i + 4 <= count; i += 4) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        __m128i lo = mul8x(_mm_unpacklo_epi8(p, zero), c);
        __m128i hi = mul8x(_mm_unpackhi_epi8(p, zero), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_packus_epi16(lo, hi));
    }
    if (i < count) {
        // The rest through the same arithmetic in a copy (see blendSpan).
        alignas(16) uint32_t rest[4] = {};
        copyFew(rest, from + i, count - i);
        __m128i p = _mm_load_si128(reinterpret_cast<const __m128i*>(rest));
        __m128i lo = mul8x(_mm_unpacklo_epi8(p, zero), c);
        __m128i hi = mul8x(_mm_unpackhi_epi8(p, zero), c);
        _mm_store_si128(reinterpret_cast<__m128i*>(rest), _mm_packus_epi16(lo, hi));
        copyFew(pixels + i, rest, count - i);
        return;
    }
#endif
    for (; i < count; ++i)
        pixels[i] = modulate(from[i], colour);
}

void SoftBlend::copyOpaque(uint32_t* dst, const uint32_t* src, int32_t count, Simd simd)
{
    int32_t i = 0;
#if defined(__SSE2__)
    if (simd == Simd::Avx2 && cpuHasAvx2())
        i = copyOpaqueAvx2(dst, src, count);
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), alpha));
#endif
    for (; i < count; ++i)
        dst[i] = src[i] | 0xFF000000u;
}

SoftBlend::Simd SoftBlend::best()
{
#if defined(__SSE2__)
    return SoftSimdWidth::chosen() >= SimdWidth::Avx2 ? Simd::Avx2 : Simd::Sse2;
#else
    return Simd::Sse2;
#endif
}

SoftBlend::SpanFn SoftBlend::span(uint32_t srcBlend, uint32_t destBlend, Simd simd, bool opaque)
{
    if (srcBlend < 1 || srcBlend > 11 || destBlend < 1 || destBlend > 11)
        return nullptr;
#if defined(__SSE2__)
    const bool wide = simd == Simd::Avx2 && cpuHasAvx2();
#else
    const bool wide = false;
#endif
    return kTables[wide][opaque][srcBlend - 1][destBlend - 1];
}

bool SoftBlend::keepsUnderClear(uint32_t srcBlend, uint32_t destBlend)
{
    return srcBlend == D3DBLEND_SRCALPHA && (destBlend == D3DBLEND_INVSRCALPHA || destBlend == D3DBLEND_ONE);
}

SoftBlend::RowsFn SoftBlend::rows(bool blend, uint32_t srcBlend, uint32_t destBlend, bool opaque, Simd simd)
{
#if defined(__SSE2__)
    if (simd != Simd::Avx2 || !cpuHasAvx2())
        return nullptr;
    if (!blend)
        return drawRows<false, D3DBLEND_ONE, D3DBLEND_ZERO>(opaque);
    const bool one = srcBlend == D3DBLEND_ONE;
    if (!one && srcBlend != D3DBLEND_SRCALPHA)
        return nullptr;
    if (destBlend == D3DBLEND_INVSRCALPHA)
        return one ? drawRows<true, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA>(opaque)
                   : drawRows<true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA>(opaque);
    if (destBlend == D3DBLEND_ONE)
        return one ? drawRows<true, D3DBLEND_ONE, D3DBLEND_ONE>(opaque)
                   : drawRows<true, D3DBLEND_SRCALPHA, D3DBLEND_ONE>(opaque);
#else
    (void)blend, (void)srcBlend, (void)destBlend, (void)opaque, (void)simd;
#endif
    return nullptr;
}

bool SoftBlend::readsDestAlpha(uint32_t srcBlend, uint32_t destBlend)
{
    auto reads = [](uint32_t f) {
        return f == D3DBLEND_DESTALPHA || f == D3DBLEND_INVDESTALPHA || f == D3DBLEND_SRCALPHASAT;
    };
    return reads(srcBlend) || reads(destBlend);
}

} // namespace platform::d3d
