#include "platform/d3d/SoftTriangleSetup.h"

#include <algorithm>
#include <cmath>

namespace platform::d3d {

bool SoftTriangleSetup::finite(const SoftVertex& v)
{
    const float values[] = {v.x, v.y, v.z, v.rhw, v.b, v.g, v.r, v.a, v.u[0], v.v[0], v.u[1], v.v[1]};
    for (float f : values)
        if (!std::isfinite(f))
            return false;
    return v.rhw > 0.0f;
}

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

bool SoftTriangleSetup::setUp(const SoftVertex* (&in)[3], const SoftPipeline& pipe)
{
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = roundHalfAway(double(in[i]->x) * kSub);
        Y[i] = roundHalfAway(double(in[i]->y) * kSub);
    }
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
    w.q = floorDiv(m, w.divisor);
    w.r = m - w.q * w.divisor;
    w.stepQ = floorDiv(step, w.divisor);
    w.stepR = step - w.stepQ * w.divisor;
}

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

// A triangle of some area has one or two left edges and one or two right
// ones.
void SoftTriangleSetup::spans(std::vector<SoftAffineSpan::Span>& out) const
{
    if (count_[0] == 1 && count_[1] == 1 && count_[2] == 1)
        rows<1, 1, 1>(out);
    else if (count_[0] == 2 && count_[1] == 1)
        rows<2, 1, 0>(out);
    else if (count_[0] == 1 && count_[1] == 2)
        rows<1, 2, 0>(out);
}

} // namespace platform::d3d
