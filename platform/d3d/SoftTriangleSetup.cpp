#include "platform/d3d/SoftTriangleSetup.h"

#include "platform/d3d/SoftSimd.h"
#include "platform/d3d/SoftSimdWidth.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

namespace platform::d3d {

#if defined(__SSE2__)
// Every pair of triangles asks this of six corners: the twelve values are
// read as three vectors, a value all of whose exponent bits are set being
// an infinity or not a number.
bool SoftTriangleSetup::finite(const SoftVertex& v)
{
    static_assert(sizeof(SoftVertex) == 12 * sizeof(float) && offsetof(SoftVertex, x) == 0);
    const auto* values = reinterpret_cast<const __m128i*>(&v);
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    auto special = [&](int i) {
        return _mm_cmpeq_epi32(_mm_and_si128(_mm_loadu_si128(values + i), exponent), exponent);
    };
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(special(0), special(1)), special(2))) == 0 && v.rhw > 0.0f;
}
#else
bool SoftTriangleSetup::finite(const SoftVertex& v)
{
    const float values[] = {v.x, v.y, v.z, v.rhw, v.b, v.g, v.r, v.a, v.u[0], v.v[0], v.u[1], v.v[1]};
    for (float f : values)
        if (!std::isfinite(f))
            return false;
    return v.rhw > 0.0f;
}
#endif

SoftVertex SoftTriangleSetup::mix(const SoftVertex& a, const SoftVertex& b, float t)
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

std::vector<SoftVertex> SoftTriangleSetup::cutToGuard(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c)
{
    std::vector<SoftVertex> poly = {a, b, c};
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
            return {};
    }
    return poly;
}

void SoftTriangleSetup::fixedCorners(const SoftVertex* const* in, int64_t (&X)[3], int64_t (&Y)[3])
{
    for (int i = 0; i < 3; ++i) {
        X[i] = roundHalfAway(double(in[i]->x) * kSub);
        Y[i] = roundHalfAway(double(in[i]->y) * kSub);
    }
}

#if defined(__SSE2__)
// A corner times kSub is exact in a float as it is in a double, and so is
// its fraction: rounded four values a vector, the same whole numbers as
// roundHalfAway() of the doubles while they fit 32 bits (far beyond the
// guard square), else left to it.
void SoftTriangleSetup::fixedPositions(const SoftVertex* const* in, int64_t (&X)[3], int64_t (&Y)[3])
{
    static_assert(offsetof(SoftVertex, y) == offsetof(SoftVertex, x) + sizeof(float));
    auto xy = [&](int i) { return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&in[i]->x))); };
    const __m128 scale = _mm_set1_ps(float(kSub));
    const __m128 first = _mm_mul_ps(_mm_movelh_ps(xy(0), xy(1)), scale), last = _mm_mul_ps(xy(2), scale);
    const __m128 limit = _mm_set1_ps(0x1p30f);
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 beyond = _mm_or_ps(_mm_cmpnlt_ps(_mm_andnot_ps(sign, first), limit),
                                    _mm_cmpnlt_ps(_mm_andnot_ps(sign, last), limit));
    if (_mm_movemask_ps(beyond) != 0) {
        fixedCorners(in, X, Y);
        return;
    }
    auto rounded = [](__m128 v) {
        const __m128i whole = _mm_cvttps_epi32(v);
        const __m128 rest = _mm_sub_ps(v, _mm_cvtepi32_ps(whole));
        const __m128i up = _mm_castps_si128(_mm_cmpge_ps(rest, _mm_set1_ps(0.5f)));
        const __m128i down = _mm_castps_si128(_mm_cmple_ps(rest, _mm_set1_ps(-0.5f)));
        return _mm_add_epi32(_mm_sub_epi32(whole, up), down);
    };
    alignas(16) int32_t at[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), rounded(first));
    _mm_store_si128(reinterpret_cast<__m128i*>(at + 4), rounded(last));
    for (int i = 0; i < 3; ++i) {
        X[i] = at[2 * i];
        Y[i] = at[2 * i + 1];
    }
}
#else
void SoftTriangleSetup::fixedPositions(const SoftVertex* const* in, int64_t (&X)[3], int64_t (&Y)[3])
{
    fixedCorners(in, X, Y);
}
#endif

bool SoftTriangleSetup::setUp(const SoftVertex* (&in)[3], const SoftPipeline& pipe)
{
    int64_t X[3], Y[3];
    fixedPositions(in, X, Y);
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0)
        return false;
    // Positive area is clockwise on the screen (y grows downwards).
    if ((pipe.cull == D3DCULL_CW && area > 0) || (pipe.cull == D3DCULL_CCW && area < 0))
        return false;
    if (area < 0) {
        std::swap(in[1], in[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }
    int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    y0_ = int32_t(std::max<int64_t>(ceilDiv(minY, kSub), pipe.clipY0));
    y1_ = int32_t(std::min<int64_t>(floorDiv(maxY, kSub), pipe.clipY1 - 1));
    x0_ = int32_t(std::max<int64_t>(ceilDiv(minX, kSub), pipe.clipX0));
    x1_ = int32_t(std::min<int64_t>(floorDiv(maxX, kSub), pipe.clipX1 - 1));
    if (y0_ > y1_ || x0_ > x1_)
        return false;
    // Edge functions, interior positive, top and left edges inclusive:
    // A * x + K >= bias, x in pixels, K = Dx * (y * kSub - Py) + (A / -kSub) * Px.
    count_[0] = count_[1] = count_[2] = 0;
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        const int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
        const int64_t a = -dy * kSub;
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        add(a, dx * (int64_t(y0_) * kSub - Y[i]) + (a / -kSub) * X[i] - (topLeft ? 0 : 1), dx * kSub);
    }
    return true;
}

// A triangle's edges row by row: with M = A * x + K - bias at x = 0, the
// pixels x >= -floor(M / A) (A > 0, a left edge) or x <= floor(M / -A)
// (A < 0, a right edge) are inside, and a flat edge (A = 0) keeps the row
// only while M >= 0. M grows by a constant per row, so the quotient is
// carried with its remainder instead of divided again: the same bounds,
// no division. A flat edge divides by one, so that its quotient is M.
void SoftTriangleSetup::add(int64_t a, int64_t m, int64_t step)
{
    const int kind = a > 0 ? 0 : (a < 0 ? 1 : 2);
    Walk& w = byKind_[kind][count_[kind]++];
    w.divisor = a > 0 ? a : (a < 0 ? -a : 1);
    w.q = floorQuotient(m, w.divisor, w.r);
    w.stepQ = floorQuotient(step, w.divisor, w.stepR);
}

namespace {

// The span a row's edge quotients leave of [lo, hi]: a left edge's bounds
// it from below (x >= -q), a right edge's from above (x <= q), and a flat
// edge's below zero empties the row.
template <int L, int R, int F, typename T>
inline bool rowBounds(const T* q, T& lo, T& hi)
{
    bool inside = true;
    for (int i = 0; i < L; ++i)
        lo = std::max(lo, T(-q[i]));
    for (int i = L; i < L + R; ++i)
        hi = std::min(hi, q[i]);
    for (int i = L + R; i < L + R + F; ++i)
        inside = inside && q[i] >= 0;
    return inside && lo <= hi;
}

} // namespace

// The quotients and remainders live in registers: whether a carry
// comes is not predictable, so it is data, not a branch.
template <int L, int R, int F>
void SoftTriangleSetup::rows(std::vector<SoftAffineSpan::Span>& out) const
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
    for (int32_t y = y0_; y <= y1_; ++y) {
        int64_t lo = x0_, hi = x1_;
        if (rowBounds<L, R, F>(q, lo, hi))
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

#if defined(__SSE2__)
bool SoftTriangleSetup::narrow()
{
    constexpr int64_t kLimit = int64_t(1) << 30;
    const int64_t steps = int64_t(y1_) - y0_ + 1;
    Lanes& l = lanes_;
    int lane = 0;
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < count_[kind]; ++i, ++lane) {
            const Walk& w = byKind_[kind][i];
            // A carry adds at most one a row; remainders stay below twice
            // the divisor.
            const int64_t reach = (w.q < 0 ? -w.q : w.q) + steps * ((w.stepQ < 0 ? -w.stepQ : w.stepQ) + 1);
            if (w.divisor >= kLimit || reach >= kLimit)
                return false;
            l.q[lane] = int32_t(w.q);
            l.r[lane] = int32_t(w.r);
            l.stepQ[lane] = int32_t(w.stepQ);
            l.stepR[lane] = int32_t(w.stepR);
            l.divisor[lane] = int32_t(w.divisor);
        }
    for (; lane < 4; ++lane) {
        l.q[lane] = l.r[lane] = l.stepQ[lane] = l.stepR[lane] = 0;
        l.divisor[lane] = 1;
    }
    return true;
}

// rows() for a triangle whose walk fits 32 bits (every sprite on the
// screen): its edges step side by side in one vector, the same sums and
// carries without spilling them row after row.
template <int L, int R, int F>
void SoftTriangleSetup::narrowRows(std::vector<SoftAffineSpan::Span>& out) const
{
    constexpr int N = L + R + F;
    static_assert(N <= 4);
    auto load = [](const int32_t* v) { return _mm_load_si128(reinterpret_cast<const __m128i*>(v)); };
    __m128i q = load(lanes_.q), r = load(lanes_.r);
    const __m128i stepQ = load(lanes_.stepQ), stepR = load(lanes_.stepR), divisor = load(lanes_.divisor);
    const __m128i below = _mm_sub_epi32(divisor, _mm_set1_epi32(1));
    out.reserve(out.size() + size_t(y1_ - y0_ + 1));
    const int32_t x0 = x0_, x1 = x1_;
    for (int32_t y = y0_; y <= y1_; ++y) {
        alignas(16) int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), q);
        int32_t lo = x0, hi = x1;
        if (rowBounds<L, R, F>(at, lo, hi))
            out.push_back({y, lo, hi + 1 - lo});
        q = _mm_add_epi32(q, stepQ);
        r = _mm_add_epi32(r, stepR);
        const __m128i carry = _mm_cmpgt_epi32(r, below); // all ones where r >= divisor
        r = _mm_sub_epi32(r, _mm_and_si128(carry, divisor));
        q = _mm_sub_epi32(q, carry);
    }
}

namespace {

// Both triangles' edges in one vector, the first's in the low four lanes,
// with masks for the lanes of each kind. A triangle's lanes step only on
// its own rows.
struct PairEdges {
    __m256i q, r, stepQ, stepR, divisor, below, left, right, flat;
};

struct PairBounds {
    int32_t x0[2], x1[2], y0[2], y1[2];
};

// The row's span of each triangle the walk is at; has[i] false where
// triangle i has none.
K3_AVX2 inline void rowSpans(const PairEdges& e, const PairBounds& b, bool (&has)[2], int32_t (&lo)[2],
                             int32_t (&hi)[2])
{
    const __m256i minusQ = _mm256_sub_epi32(_mm256_setzero_si256(), e.q);
    __m256i l = _mm256_blendv_epi8(_mm256_set1_epi32(INT32_MIN), minusQ, e.left);
    l = _mm256_max_epi32(l, _mm256_shuffle_epi32(l, _MM_SHUFFLE(1, 0, 3, 2)));
    l = _mm256_max_epi32(l, _mm256_shuffle_epi32(l, _MM_SHUFFLE(2, 3, 0, 1)));
    __m256i h = _mm256_blendv_epi8(_mm256_set1_epi32(INT32_MAX), e.q, e.right);
    h = _mm256_min_epi32(h, _mm256_shuffle_epi32(h, _MM_SHUFFLE(1, 0, 3, 2)));
    h = _mm256_min_epi32(h, _mm256_shuffle_epi32(h, _MM_SHUFFLE(2, 3, 0, 1)));
    // A flat edge's walk below zero leaves its triangle's row empty.
    const int beyond = _mm256_movemask_ps(
        _mm256_castsi256_ps(_mm256_and_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), e.q), e.flat)));
    const int32_t ends[4] = {_mm256_cvtsi256_si32(l), _mm_cvtsi128_si32(_mm256_extracti128_si256(l, 1)),
                             _mm256_cvtsi256_si32(h), _mm_cvtsi128_si32(_mm256_extracti128_si256(h, 1))};
    for (int i = 0; i < 2; ++i) {
        lo[i] = std::max(b.x0[i], ends[i]);
        hi[i] = std::min(b.x1[i], ends[2 + i]);
        has[i] = (beyond & (0xF << (4 * i))) == 0 && lo[i] <= hi[i];
    }
}

// A row's two spans as pairUp() joins them: one PairSpan where they meet,
// else each alone, the first triangle's first.
inline SoftAffineSpan::PairSpan* joinRow(int32_t y, const bool (&has)[2], const int32_t (&lo)[2],
                                         const int32_t (&hi)[2], SoftAffineSpan::PairSpan* o)
{
    if (has[0] && has[1] && hi[0] + 1 == lo[1])
        *o++ = {y, lo[0], hi[1] + 1 - lo[0], lo[1], 0};
    else if (has[0] && has[1] && hi[1] + 1 == lo[0])
        *o++ = {y, lo[1], hi[0] + 1 - lo[1], lo[0], 1};
    else
        for (int32_t i = 0; i < 2; ++i)
            if (has[i])
                *o++ = {y, lo[i], hi[i] + 1 - lo[i], hi[i] + 1, i};
    return o;
}

K3_AVX2 inline __m256i both(const int32_t* first, const int32_t* second)
{
    return _mm256_set_m128i(_mm_load_si128(reinterpret_cast<const __m128i*>(second)),
                            _mm_load_si128(reinterpret_cast<const __m128i*>(first)));
}

// Lanes [from, to) of the first triangle's half and [from2, to2) of the
// second's.
K3_AVX2 inline __m256i lanes(int from, int to, int from2, int to2)
{
    alignas(32) int32_t m[8];
    for (int i = 0; i < 4; ++i) {
        m[i] = i >= from && i < to ? -1 : 0;
        m[4 + i] = i >= from2 && i < to2 ? -1 : 0;
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(m));
}

// The masks of each kind only where `kinds` (rowSpans() reads them).
[[gnu::always_inline]] K3_AVX2 inline PairEdges edgesOf(const SoftTriangleSetup::Lanes& a, const int (&countA)[3],
                                                        const SoftTriangleSetup::Lanes& b, const int (&countB)[3],
                                                        bool kinds)
{
    const __m256i divisor = both(a.divisor, b.divisor);
    PairEdges e {both(a.q, b.q),
                 both(a.r, b.r),
                 both(a.stepQ, b.stepQ),
                 both(a.stepR, b.stepR),
                 divisor,
                 _mm256_sub_epi32(divisor, _mm256_set1_epi32(1)),
                 {},
                 {},
                 {}};
    if (kinds) {
        const int leftA = countA[0], rightA = leftA + countA[1], flatA = rightA + countA[2];
        const int leftB = countB[0], rightB = leftB + countB[1], flatB = rightB + countB[2];
        e.left = lanes(0, leftA, 0, leftB);
        e.right = lanes(leftA, rightA, leftB, rightB);
        e.flat = lanes(rightA, flatA, rightB, flatB);
    }
    return e;
}

// Where neither triangle has a flat edge (every turned sprite), each has
// two left and two right edges in its lanes [0, 2) and [2, 4), its one
// edge of a kind twice: a row's ends are then a max and a min of
// neighbouring lanes, with the bounds in the same lanes.
struct PairedEnds {
    __m256i low, high;
};

// Built in registers: values stored one by one and loaded as a vector
// wait for the stores to drain, once per pair.
K3_AVX2 inline PairedEnds pairLanes(PairEdges& e, const int (&countA)[3], const int (&countB)[3], const PairBounds& b)
{
    // A triangle with two left edges has them in lanes 0 and 1, its right
    // one in lane 2; with one left edge, that in lane 0 and its right ones
    // in lanes 1 and 2.
    const __m256i oneLeft = _mm256_setr_epi32(0, 0, 1, 2, 4, 4, 5, 6);
    const __m256i twoLeftA = _mm256_setr_epi32(0, 1, 1, 0, 0, 0, 0, 0);
    const __m256i twoLeftB = _mm256_setr_epi32(0, 0, 0, 0, 0, 1, 1, 0);
    __m256i pick = oneLeft;
    if (countA[0] == 2)
        pick = _mm256_add_epi32(pick, twoLeftA);
    if (countB[0] == 2)
        pick = _mm256_add_epi32(pick, twoLeftB);
    e.q = _mm256_permutevar8x32_epi32(e.q, pick);
    e.r = _mm256_permutevar8x32_epi32(e.r, pick);
    e.stepQ = _mm256_permutevar8x32_epi32(e.stepQ, pick);
    e.stepR = _mm256_permutevar8x32_epi32(e.stepR, pick);
    e.divisor = _mm256_permutevar8x32_epi32(e.divisor, pick);
    e.below = _mm256_permutevar8x32_epi32(e.below, pick);
    return {_mm256_setr_epi32(b.x0[0], b.x0[0], INT32_MIN, INT32_MIN, b.x0[1], b.x0[1], INT32_MIN, INT32_MIN),
            _mm256_setr_epi32(INT32_MAX, INT32_MAX, b.x1[0], b.x1[0], INT32_MAX, INT32_MAX, b.x1[1], b.x1[1])};
}

// rowSpans() for paired lanes.
K3_AVX2 inline void pairedRowSpans(const PairEdges& e, const PairedEnds& bounds, bool (&has)[2], int32_t (&lo)[2],
                                   int32_t (&hi)[2])
{
    const __m256i minusQ = _mm256_sub_epi32(_mm256_setzero_si256(), e.q);
    const __m256i l = _mm256_max_epi32(minusQ, _mm256_shuffle_epi32(minusQ, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m256i h = _mm256_min_epi32(e.q, _mm256_shuffle_epi32(e.q, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m256i ends = _mm256_min_epi32(_mm256_max_epi32(_mm256_blend_epi32(l, h, 0xCC), bounds.low), bounds.high);
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), ends);
    for (int i = 0; i < 2; ++i) {
        lo[i] = at[4 * i];
        hi[i] = at[4 * i + 2];
        has[i] = lo[i] <= hi[i];
    }
}

template <bool Paired>
K3_AVX2 int32_t walkPair(const SoftTriangleSetup::Lanes& first, const int (&countFirst)[3],
                         const SoftTriangleSetup::Lanes& second, const int (&countSecond)[3], const PairBounds& b,
                         SoftAffineSpan::PairSpan* out)
{
    PairEdges e = edgesOf(first, countFirst, second, countSecond, !Paired);
    PairedEnds ends {};
    if constexpr (Paired)
        ends = pairLanes(e, countFirst, countSecond, b);
    SoftAffineSpan::PairSpan* o = out;
    const __m256i steps[4] = {_mm256_setzero_si256(), _mm256_setr_epi32(-1, -1, -1, -1, 0, 0, 0, 0),
                              _mm256_setr_epi32(0, 0, 0, 0, -1, -1, -1, -1), _mm256_set1_epi32(-1)};
    for (int32_t y = std::min(b.y0[0], b.y0[1]), end = std::max(b.y1[0], b.y1[1]); y <= end; ++y) {
        const bool in[2] = {y >= b.y0[0] && y <= b.y1[0], y >= b.y0[1] && y <= b.y1[1]};
        bool has[2];
        int32_t lo[2], hi[2];
        if constexpr (Paired)
            pairedRowSpans(e, ends, has, lo, hi);
        else
            rowSpans(e, b, has, lo, hi);
        has[0] = has[0] && in[0];
        has[1] = has[1] && in[1];
        o = joinRow(y, has, lo, hi, o);
        // Lanes that do not step never carry: their remainders stay below
        // the divisor.
        const __m256i stepping = steps[int(in[0]) | int(in[1]) << 1];
        e.q = _mm256_add_epi32(e.q, _mm256_and_si256(e.stepQ, stepping));
        e.r = _mm256_add_epi32(e.r, _mm256_and_si256(e.stepR, stepping));
        const __m256i carry = _mm256_cmpgt_epi32(e.r, e.below);
        e.r = _mm256_sub_epi32(e.r, _mm256_and_si256(carry, e.divisor));
        e.q = _mm256_sub_epi32(e.q, carry);
    }
    _mm256_zeroupper();
    return int32_t(o - out);
}


} // namespace

bool SoftTriangleSetup::pairRows(SoftTriangleSetup& second, std::vector<SoftAffineSpan::PairSpan>& out,
                                 int32_t& count)
{
    if (SoftSimdWidth::processor() < SimdWidth::Avx2 || !narrow() || !second.narrow())
        return false;
    const SoftTriangleSetup& b = second;
    const size_t most = size_t(y1_ - y0_ + 1) + size_t(b.y1_ - b.y0_ + 1);
    if (out.size() < most)
        out.resize(most);
    const PairBounds bounds = {{x0_, b.x0_}, {x1_, b.x1_}, {y0_, b.y0_}, {y1_, b.y1_}};
    const bool paired = count_[2] == 0 && b.count_[2] == 0;
    count = (paired ? walkPair<true> : walkPair<false>)(lanes_, count_, b.lanes_, b.count_, bounds, out.data());
    return true;
}

template <int L, int R, int F>
void SoftTriangleSetup::walk(std::vector<SoftAffineSpan::Span>& out)
{
    if (narrow())
        narrowRows<L, R, F>(out);
    else
        rows<L, R, F>(out);
}
#else
template <int L, int R, int F>
void SoftTriangleSetup::walk(std::vector<SoftAffineSpan::Span>& out)
{
    rows<L, R, F>(out);
}

bool SoftTriangleSetup::pairRows(SoftTriangleSetup&, std::vector<SoftAffineSpan::PairSpan>&, int32_t&)
{
    return false;
}
#endif

// A triangle of some area has one or two left edges and one or two right
// ones.
void SoftTriangleSetup::spans(std::vector<SoftAffineSpan::Span>& out)
{
    if (count_[0] == 1 && count_[1] == 1 && count_[2] == 1)
        walk<1, 1, 1>(out);
    else if (count_[0] == 2 && count_[1] == 1)
        walk<2, 1, 0>(out);
    else if (count_[0] == 1 && count_[1] == 2)
        walk<1, 2, 0>(out);
}

} // namespace platform::d3d
