#pragma once

// A triangle's set-up in screen space: the guard square it is cut to, its
// fixed-point edges (8 bits below the pixel, the top-left fill rule, pixel
// centres on integer coordinates) and the spans of pixels they enclose
// within the scissor, walked row by row without dividing.

#include "platform/d3d/SoftAffineSpan.h"
#include "platform/d3d/SoftPipeline.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::d3d {

class SoftTriangleSetup {
public:
    // Screen coordinates beyond this many pixels are clipped before the
    // fixed point set-up, so that the edge products stay within 64 bits.
    static constexpr float kGuard = 16384.0f;
    static constexpr int kSubBits = 8;
    static constexpr int64_t kSub = int64_t(1) << kSubBits;

    static int64_t floorDiv(int64_t a, int64_t b)
    {
        int64_t q = a / b;
        return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
    }
    static int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }
    // floorDiv(a, b) for b > 0, with a - quotient * b in `rest`. A 64-bit
    // integer division costs a sprite's corner more than the rest of its
    // set-up together; below 2^52 (inside the guard square every value
    // is) a and b are exact as doubles, and their quotient, rounded and
    // cut to a whole number, lies within one of the floor: the remainder
    // puts it right.
    static int64_t floorQuotient(int64_t a, int64_t b, int64_t& rest)
    {
        constexpr int64_t kExact = int64_t(1) << 52;
        if (a <= -kExact || a >= kExact || b >= kExact) {
            const int64_t q = floorDiv(a, b);
            rest = a - q * b;
            return q;
        }
        int64_t q = int64_t(double(a) / double(b));
        int64_t r = a - q * b;
        // Whether a correction comes is not predictable: data, not a branch.
        const int64_t under = r < 0, over = r >= b;
        q += over - under;
        rest = r + (b & -under) - (b & -over);
        return q;
    }
    // llround() for |v| < 2^52, without the library call: v less its whole
    // part is exact.
    static int64_t roundHalfAway(double v)
    {
        const int64_t whole = int64_t(v);
        const double rest = v - double(whole);
        return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
    }

    // The corners' positions in fixed point, each rounded half away from
    // zero; fixedPositions() is the vector form of fixedCorners().
    static void fixedCorners(const SoftVertex* const* in, int64_t (&X)[3], int64_t (&Y)[3]);
    static void fixedPositions(const SoftVertex* const* in, int64_t (&X)[3], int64_t (&Y)[3]);
    // Whether every value of `v` is finite and its 1/w positive.
    static bool finite(const SoftVertex& v);
    // The vertex a fraction `t` of the way from `a` to `b`, its attributes
    // interpolated as on the screen (perspective-correct).
    static SoftVertex mix(const SoftVertex& a, const SoftVertex& b, float t);
    static bool insideGuard(const SoftVertex& v)
    {
        return !(std::fabs(v.x) > kGuard || std::fabs(v.y) > kGuard);
    }
    // The part of triangle a b c inside the guard square, as a convex
    // polygon (a fan around its first vertex); empty when nothing is left.
    static std::vector<SoftVertex> cutToGuard(const SoftVertex& a, const SoftVertex& b, const SoftVertex& c);

    // Sets up the triangle of `corners` (inside the guard square) for the
    // scissor of `pipe` and its cull mode, turning the corners clockwise;
    // false when it has no area, is culled or reaches no pixel centre of
    // the scissor's bounds.
    bool setUp(const SoftVertex* (&corners)[3], const SoftPipeline& pipe);
    // The spans of the triangle set up, in row order.
    void spans(std::vector<SoftAffineSpan::Span>& out);
    // The rows of this triangle and `second`, both set up, walked together
    // into what SoftAffineSpan::pairUp() makes of their spans (this one's
    // first), without either list; `out` only grows. False, writing
    // nothing, where a walk does not fit 32 bits or the processor has no
    // AVX2 (the pair loops' own condition).
    bool pairRows(SoftTriangleSetup& second, std::vector<SoftAffineSpan::PairSpan>& out, int32_t& count);

    // The walks in 32-bit lanes; unused lanes step nothing and never carry.
    struct Lanes {
        alignas(16) int32_t q[4], r[4], stepQ[4], stepR[4], divisor[4];
    };

private:
    struct Walk {
        int64_t divisor, q, r, stepQ, stepR;
    };

    void add(int64_t a, int64_t m, int64_t step);
    // Whether every quotient and remainder of the walk, to one row past
    // the last, fits 32 bits; then lays the walks out for narrowRows(),
    // left edges first, then right, then flat.
    bool narrow();
    template <int L, int R, int F>
    void rows(std::vector<SoftAffineSpan::Span>& out) const;
    template <int L, int R, int F>
    void narrowRows(std::vector<SoftAffineSpan::Span>& out) const;
    template <int L, int R, int F>
    void walk(std::vector<SoftAffineSpan::Span>& out);

    Walk byKind_[3][3] {};
    Lanes lanes_ {};
    int count_[3] = {0, 0, 0};
    int32_t y0_ = 0, y1_ = 0, x0_ = 0, x1_ = 0;
};

} // namespace platform::d3d
