#include "platform/d3d/SoftUprightRect.h"

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftAffineArithmetic.h"
#include "platform/d3d/SoftSimd.h"

#include <algorithm>
#include <climits>

namespace platform::d3d {

#if defined(__SSE2__)
namespace {

using namespace affine;

// The first texel of a pixel's pair along one side and the weight of the
// second, from its position in 1/256 steps, clamped as the upright spans
// clamp it.
struct Pair {
    int32_t first, weight;
};

inline Pair pairAt(int32_t at, int32_t size)
{
    const int32_t clamped = std::clamp(at, 0, (size - 1) * 256);
    const int32_t first = std::min(clamped >> 8, size - 2);
    return {first, clamped - first * 256};
}

// The rectangle's columns: every pixel's texel pair and weight along x,
// at the sampler's int32_t(T >> 16). The columns past the last, up to a
// whole group of four, repeat it.
void columnsOf(const SoftAffineSpan::Texture& t, const SoftWhiteSpan::Rectangle& r, SoftUprightRect::Scratch& s)
{
    const size_t room = size_t(r.n + 3) & ~size_t(3);
    s.columns.resize(room);
    s.weights.resize(room);
    for (size_t i = 0; i < room; ++i) {
        const int64_t at = r.T + int64_t(std::min<size_t>(i, size_t(r.n - 1))) * r.dT;
        const Pair p = pairAt(int32_t(uint32_t(uint64_t(at) >> 16)), t.w);
        s.columns[i] = p.first;
        s.weights[i] = p.weight;
    }
    s.rows.resize(2 * room);
}

// Texture row `row` filtered along x at every column, as the upright
// spans' first step of the filter rounds it.
K3_AVX2 void filterRow(const SoftAffineSpan::Texture& t, int32_t row, const SoftUprightRect::Scratch& s,
                       uint32_t* out)
{
    const uint32_t* texels = t.px + size_t(row) * size_t(t.w);
    const int32_t* columns = s.columns.data();
    const int32_t* weights = s.weights.data();
    const size_t room = s.columns.size();
    for (size_t i = 0; i < room; i += 4) {
        auto pair = [&](size_t k) K3_AVX2 {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + columns[i + k]));
        };
        const __m128i p01 = _mm_unpacklo_epi64(pair(0), pair(1)), p23 = _mm_unpacklo_epi64(pair(2), pair(3));
        const __m128i firsts =
            _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(p01), _mm_castsi128_ps(p23), _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i seconds =
            _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(p01), _mm_castsi128_ps(p23), _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128i fx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i));
        const __m256i filtered = lerp16(_mm256_cvtepu8_epi16(firsts), _mm256_cvtepu8_epi16(seconds), spread(fx));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), packed(filtered));
    }
}

// The two texture rows filtered along x that a target row reads between:
// each is filtered when a row first asks for it, and kept while the next
// row may ask for it again.
class FilteredRows {
public:
    FilteredRows(const SoftAffineSpan::Texture& t, SoftUprightRect::Scratch& s)
        : t_(t), s_(s), room_(s.columns.size())
    {
    }

    // Row `row`, not overwriting row `keep`.
    K3_AVX2 const uint32_t* row(int32_t row, int32_t keep)
    {
        for (int slot = 0; slot < 2; ++slot)
            if (held_[slot] == row)
                return at(slot);
        const int slot = held_[0] == keep ? 1 : 0;
        filterRow(t_, row, s_, at(slot));
        held_[slot] = row;
        return at(slot);
    }

private:
    uint32_t* at(int slot) { return s_.rows.data() + size_t(slot) * room_; }

    const SoftAffineSpan::Texture& t_;
    SoftUprightRect::Scratch& s_;
    size_t room_;
    int32_t held_[2] = {INT_MIN, INT_MIN};
};

// The constants of the rectangle's pixels. With the colour's alpha 255,
// an opaque source laid over gives itself.
struct Blend {
    __m256i colour;
    bool tinted, opaqueStays;
    __m128i setAlpha;
    bool setsAlpha;
};

// Four pixels between filtered rows `top` and `bottom` at weight `fy`
// (all 16-bit channels), then the stage's colour and the blend; `Short`
// stores only the pixels `keep` marks.
template <bool Add, bool Short>
K3_AVX2 inline void shadeFour(const Blend& k, const uint32_t* top, const uint32_t* bottom, __m256i fy, __m128i keep,
                              uint32_t* dst)
{
    int* out = reinterpret_cast<int*>(dst);
    const __m128i d = Short ? _mm_maskload_epi32(out, keep) : _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top)));
    const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom)));
    const __m256i s = lerp16(a, b, fy);
    const __m128i result = _mm_or_si128(blended<Add>(k.tinted ? mul8(s, k.colour) : s, d), k.setAlpha);
    if (Short)
        _mm_maskstore_epi32(out, keep, result);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), result);
}

// Four pixels whose texels above and below are all clear leave the
// target as it is (either blend adds nothing); all opaque, laid over, they
// are the filtered source.
template <bool Add>
K3_AVX2 inline void shadeGroup(const Blend& k, const uint32_t* top, const uint32_t* bottom, __m256i fy, uint32_t* dst)
{
    __m128i* out = reinterpret_cast<__m128i*>(dst);
    const __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top));
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom));
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    if (_mm_testz_si128(_mm_or_si128(above, below), alpha)) {
        if (k.setsAlpha)
            _mm_storeu_si128(out, _mm_or_si128(_mm_loadu_si128(out), k.setAlpha));
        return;
    }
    if (Add || !k.opaqueStays || !_mm_testc_si128(_mm_and_si128(above, below), alpha)) {
        shadeFour<Add, false>(k, top, bottom, fy, _mm_set1_epi32(-1), dst);
        return;
    }
    const __m256i s = lerp16(_mm256_cvtepu8_epi16(above), _mm256_cvtepu8_epi16(below), fy);
    _mm_storeu_si128(out, _mm_or_si128(packed(k.tinted ? mul8(s, k.colour) : s), k.setAlpha));
}

template <bool Add>
K3_AVX2 void drawRow(const Blend& k, const uint32_t* top, const uint32_t* bottom, int32_t fy, int32_t n,
                     uint32_t* dst)
{
    const __m256i weight = _mm256_set1_epi16(int16_t(fy));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        shadeGroup<Add>(k, top + i, bottom + i, weight, dst + i);
    if (i < n)
        shadeFour<Add, true>(k, top + i, bottom + i, weight,
                             _mm_cmpgt_epi32(_mm_set1_epi32(n - i), _mm_setr_epi32(0, 1, 2, 3)), dst + i);
}

template <bool Add>
K3_AVX2 void draw(const SoftAffineSpan::Texture& t, uint32_t scale, const SoftAffineSpan::Target& target,
                  const SoftWhiteSpan::Rectangle& r, SoftUprightRect::Scratch& scratch)
{
    if (r.rows <= 0 || r.n <= 0)
        return;
    columnsOf(t, r, scratch);
    FilteredRows rows(t, scratch);
    const Blend k = {_mm256_cvtepu8_epi16(_mm_set1_epi32(int32_t(scale))), scale != 0xFFFFFFFFu, scale >> 24 == 255,
                     target.opaque ? _mm_set1_epi32(int32_t(0xFF000000u)) : _mm_setzero_si128(), target.opaque};
    for (int32_t i = 0; i < r.rows; ++i) {
        const Pair v = pairAt(r.tv[i], t.h);
        // A row on a texel row's centre reads it alone: the weight of the
        // one below is nought.
        const uint32_t* top = rows.row(v.first, v.weight ? v.first + 1 : v.first);
        const uint32_t* bottom = v.weight ? rows.row(v.first + 1, v.first) : top;
        uint32_t* dst = reinterpret_cast<uint32_t*>(target.bits + size_t(r.y0 + i) * target.pitch) + r.x0;
        drawRow<Add>(k, top, bottom, v.weight, r.n, dst);
    }
    _mm256_zeroupper();
}

} // namespace

SoftUprightRect::DrawFn SoftUprightRect::forBlend(uint32_t srcBlend, uint32_t destBlend, bool wide)
{
    if (wide && srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_ONE)
        return &draw<true>;
    if (wide && srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_INVSRCALPHA)
        return &draw<false>;
    return nullptr;
}
#else
SoftUprightRect::DrawFn SoftUprightRect::forBlend(uint32_t, uint32_t, bool) { return nullptr; }
#endif

} // namespace platform::d3d
