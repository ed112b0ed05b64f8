#include "platform/d3d/SoftUprightRect.h"

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftAffineArithmetic.h"
#include "platform/d3d/SoftBlend.h"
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

// Eight columns whose texel pairs all lie within eight texels are read
// with one load and two shuffles. The window starts at the group's first
// texel, moved left to stay inside the row; -1 marks a group that does
// not fit.
int32_t windowOf(const int32_t* firsts, int32_t width)
{
    const auto [lo, hi] = std::minmax_element(firsts, firsts + 8);
    if (*hi + 1 - *lo > 7)
        return -1;
    return std::min(*lo, width - 8);
}

// The shuffled groups' weights times 128 in every channel, laid out as the
// byte unpacks spread the pixels (0, 1, 4, 5 then 2, 3, 6, 7), and their
// texels' places in the window. A weight of 256 reads the second texel
// alone: the pair one further on with no weight on its second is the same.
void shuffledColumns(const SoftAffineSpan::Texture& t, size_t room, SoftUprightRect::Scratch& s)
{
    s.windows.resize(room / 8);
    s.places.resize(room);
    s.weights16.resize(room * 4);
    for (size_t g = 0; g < room / 8; ++g) {
        s.windows[g] = t.w >= 8 ? windowOf(s.columns.data() + 8 * g, t.w) : -1;
        if (s.windows[g] < 0) {
            s.windows.clear();
            return;
        }
        for (size_t p = 0; p < 8; ++p) {
            const size_t i = 8 * g + p;
            const bool whole = s.weights[i] == 256;
            s.places[i] = s.columns[i] + (whole ? 1 : 0) - s.windows[g];
            const int16_t w = int16_t(whole ? 0 : s.weights[i] * 128);
            int16_t* at = s.weights16.data() + 32 * g + 16 * ((p >> 1) & 1) + 8 * (p >> 2) + 4 * (p & 1);
            std::fill(at, at + 4, w);
        }
    }
}

// The rectangle's columns: every pixel's texel pair and weight along x,
// at the sampler's int32_t(T >> 16). The columns past the last, up to a
// whole group of eight, repeat it.
void columnsOf(const SoftAffineSpan::Texture& t, const SoftWhiteSpan::Rectangle& r, SoftUprightRect::Scratch& s)
{
    const size_t room = size_t(r.n + 7) & ~size_t(7);
    s.columns.resize(room);
    s.weights.resize(room);
    for (size_t i = 0; i < room; ++i) {
        const int64_t at = r.T + int64_t(std::min<size_t>(i, size_t(r.n - 1))) * r.dT;
        const Pair p = pairAt(int32_t(uint32_t(uint64_t(at) >> 16)), t.w);
        s.columns[i] = p.first;
        s.weights[i] = p.weight;
    }
    shuffledColumns(t, room, s);
    s.rows.resize(2 * room);
}

// (a * (256 - w) + b * w + 128) >> 8 per 16-bit channel as lerp16() gives
// it, with `w128` = w * 128 for w below 256: a plus the rounded high half
// of (b - a) * w / 256.
K3_AVX2 inline __m256i lerpBy(__m256i a, __m256i b, __m256i w128)
{
    return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), w128));
}

// Eight columns of a texture row whose pairs lie in the window.
K3_AVX2 inline __m256i filterEight(const uint32_t* window, const int32_t* places, const int16_t* weights)
{
    const __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window));
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(places));
    const __m256i firsts = _mm256_permutevar8x32_epi32(texels, at);
    const __m256i seconds = _mm256_permutevar8x32_epi32(texels, _mm256_add_epi32(at, _mm256_set1_epi32(1)));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = lerpBy(_mm256_unpacklo_epi8(firsts, zero), _mm256_unpacklo_epi8(seconds, zero),
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)));
    const __m256i high = lerpBy(_mm256_unpackhi_epi8(firsts, zero), _mm256_unpackhi_epi8(seconds, zero),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 16)));
    return _mm256_packus_epi16(low, high);
}

// Texture row `row` filtered along x at every column, as the upright
// spans' first step of the filter rounds it.
K3_AVX2 void filterRow(const SoftAffineSpan::Texture& t, int32_t row, const SoftUprightRect::Scratch& s,
                       uint32_t* out)
{
    const uint32_t* texels = t.px + size_t(row) * size_t(t.w);
    const size_t room = s.columns.size();
    if (!s.windows.empty()) {
        // The next row is most often the next one asked for.
        const ptrdiff_t ahead = row + 1 < t.h ? t.w : 0;
        for (size_t g = 0; g < room / 8; ++g) {
            _mm_prefetch(reinterpret_cast<const char*>(texels + ahead + s.windows[g]), _MM_HINT_T0);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * g),
                                filterEight(texels + s.windows[g], s.places.data() + 8 * g,
                                            s.weights16.data() + 32 * g));
        }
        return;
    }
    const int32_t* columns = s.columns.data();
    const int32_t* weights = s.weights.data();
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
    __m256i setAlpha;
    bool setsAlpha;
};

// Eight pixels' 16-bit channels in the byte unpacks' order.
struct Wide {
    __m256i low, high;
};

K3_AVX2 inline Wide unpacked(__m256i v)
{
    const __m256i zero = _mm256_setzero_si256();
    return {_mm256_unpacklo_epi8(v, zero), _mm256_unpackhi_epi8(v, zero)};
}

// The source of eight pixels between filtered rows `above` and `below` at
// `fy` (times 128), times the stage's colour.
K3_AVX2 inline Wide sourceOf(const Blend& k, __m256i above, __m256i below, __m256i fy)
{
    const Wide a = unpacked(above), b = unpacked(below);
    Wide s = {lerpBy(a.low, b.low, fy), lerpBy(a.high, b.high, fy)};
    if (k.tinted)
        s = {mul8(s.low, k.colour), mul8(s.high, k.colour)};
    return s;
}

// The blend unit for source alpha with one (Add) or with inverse source
// alpha, as blended() rounds it, on eight pixels.
template <bool Add>
K3_AVX2 inline __m256i blendEight(const Wide& s, __m256i d)
{
    const __m256i sa = alphas(s.low), sb = alphas(s.high);
    const __m256i source = _mm256_packus_epi16(mul8(s.low, sa), mul8(s.high, sb));
    if constexpr (Add)
        return _mm256_adds_epu8(source, d);
    const Wide t = unpacked(d);
    const __m256i full = _mm256_set1_epi16(255);
    return _mm256_adds_epu8(source, _mm256_packus_epi16(mul8(t.low, _mm256_sub_epi16(full, sa)),
                                                        mul8(t.high, _mm256_sub_epi16(full, sb))));
}

// Eight pixels whose texels above and below are all clear leave the
// target as it is (either blend adds nothing); all opaque, laid over, they
// are the filtered source.
template <bool Add>
K3_AVX2 inline void shadeGroup(const Blend& k, const uint32_t* top, const uint32_t* bottom, __m256i fy, uint32_t* dst)
{
    __m256i* out = reinterpret_cast<__m256i*>(dst);
    const __m256i above = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top));
    const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom));
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    if (_mm256_testz_si256(_mm256_or_si256(above, below), alpha)) {
        if (k.setsAlpha)
            _mm256_storeu_si256(out, _mm256_or_si256(_mm256_loadu_si256(out), k.setAlpha));
        return;
    }
    const Wide s = sourceOf(k, above, below, fy);
    if (!Add && k.opaqueStays && _mm256_testc_si256(_mm256_and_si256(above, below), alpha)) {
        _mm256_storeu_si256(out, _mm256_or_si256(_mm256_packus_epi16(s.low, s.high), k.setAlpha));
        return;
    }
    _mm256_storeu_si256(out, _mm256_or_si256(blendEight<Add>(s, _mm256_loadu_si256(out)), k.setAlpha));
}

// The last pixels of a row, fewer than eight, those `keep` marks.
template <bool Add>
K3_AVX2 inline void shadeShort(const Blend& k, const uint32_t* top, const uint32_t* bottom, __m256i fy, __m256i keep,
                               uint32_t* dst)
{
    int* out = reinterpret_cast<int*>(dst);
    const __m256i above = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top));
    const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom));
    const __m256i result = blendEight<Add>(sourceOf(k, above, below, fy), _mm256_maskload_epi32(out, keep));
    _mm256_maskstore_epi32(out, keep, _mm256_or_si256(result, k.setAlpha));
}

template <bool Add>
K3_AVX2 void drawRow(const Blend& k, const uint32_t* top, const uint32_t* bottom, int32_t fy, int32_t n,
                     uint32_t* dst)
{
    const __m256i weight = _mm256_set1_epi16(int16_t(fy * 128));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        shadeGroup<Add>(k, top + i, bottom + i, weight, dst + i);
    if (i < n)
        shadeShort<Add>(k, top + i, bottom + i, weight,
                        _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)),
                        dst + i);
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
                     target.opaque ? _mm256_set1_epi32(int32_t(0xFF000000u)) : _mm256_setzero_si256(),
                     target.opaque};
    for (int32_t i = 0; i < r.rows; ++i) {
        Pair v = pairAt(r.tv[i], t.h);
        // The whole weight on the row below is that row alone; a row on a
        // texel row's centre reads it alone too.
        if (v.weight == 256)
            v = {v.first + 1, 0};
        const uint32_t* top = rows.row(v.first, v.weight ? v.first + 1 : v.first);
        const uint32_t* bottom = v.weight ? rows.row(v.first + 1, v.first) : top;
        uint32_t* dst = reinterpret_cast<uint32_t*>(target.bits + size_t(r.y0 + i) * target.pitch) + r.x0;
        // The target's rows are too far apart for the processor to guess.
        if (i + SoftBlend::kFetchAheadRows < r.rows)
            SoftBlend::fetchAhead(dst + SoftBlend::kFetchAheadRows * target.pitch / 4, r.n);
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
