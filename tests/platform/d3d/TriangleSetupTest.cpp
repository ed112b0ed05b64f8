// A triangle's spans, walkedSpans row by row from its set-up, are the pixel
// centres its fixed-point edge functions enclose under the top-left rule,
// for sprites small enough to be walkedSpans in 32 bits and for triangles whose
// edges reach far beyond them.

#include "platform/d3d/SoftSimdWidth.h"
#include "platform/d3d/SoftTriangleSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace k3test {
namespace {

using platform::d3d::SoftAffineSpan;
using platform::d3d::SoftPipeline;
using platform::d3d::SoftTriangleSetup;
using platform::d3d::SoftVertex;

constexpr int32_t kScissorWidth = 96, kScissorHeight = 80;

int64_t setupFixedPoint(float v) { return SoftTriangleSetup::roundHalfAway(double(v) * SoftTriangleSetup::kSub); }

// Every pixel centre of the scissor tested against the three edges, as a
// set of one-pixel spans joined along each row.
std::vector<SoftAffineSpan::Span> spansByPixel(const SoftVertex (&v)[3])
{
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = setupFixedPoint(v[i].x);
        Y[i] = setupFixedPoint(v[i].y);
    }
    if ((X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]) < 0) {
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }
    auto inside = [&](int64_t px, int64_t py) {
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
            const int64_t e = dx * (py - Y[i]) - dy * (px - X[i]);
            const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
            if (e < 0 || (e == 0 && !topLeft))
                return false;
        }
        return true;
    };
    std::vector<SoftAffineSpan::Span> out;
    for (int32_t y = 0; y < kScissorHeight; ++y)
        for (int32_t x = 0; x < kScissorWidth; ++x) {
            if (!inside(int64_t(x) * SoftTriangleSetup::kSub, int64_t(y) * SoftTriangleSetup::kSub))
                continue;
            if (!out.empty() && out.back().y == y && out.back().x0 + out.back().n == x)
                ++out.back().n;
            else
                out.push_back({y, x, 1});
        }
    return out;
}

std::vector<SoftAffineSpan::Span> walkedSpans(const SoftVertex (&v)[3])
{
    SoftPipeline pipe;
    pipe.clipX1 = kScissorWidth;
    pipe.clipY1 = kScissorHeight;
    const SoftVertex* corners[3] = {&v[0], &v[1], &v[2]};
    SoftTriangleSetup setup;
    std::vector<SoftAffineSpan::Span> out;
    if (setup.setUp(corners, pipe))
        setup.spans(out);
    return out;
}

SoftVertex corner(float x, float y) { return {x, y, 0, 1, 1, 1, 1, 1, {0, 0}, {0, 0}}; }

TEST(TriangleSetup, SpansAreThePixelCentresTheEdgesEnclose)
{
    struct Case {
        const char* what;
        SoftVertex v[3];
    };
    const Case cases[] = {
        {"turned sprite half", {corner(20.3f, 11.7f), corner(41.9f, 19.2f), corner(12.6f, 33.05f)}},
        {"the other winding", {corner(20.3f, 11.7f), corner(12.6f, 33.05f), corner(41.9f, 19.2f)}},
        {"flat top on pixel centres", {corner(10, 10), corner(50, 10), corner(30, 40)}},
        {"flat bottom, vertical left side", {corner(5, 5), corner(5, 60), corner(70.5f, 60)}},
        {"a sliver", {corner(3.2f, 7.1f), corner(90.7f, 8.3f), corner(3.4f, 7.9f)}},
        // Edges that reach far past 32 bits of quotient or divisor.
        {"tall as the guard square", {corner(-16000, -16000), corner(16000, -15990), corner(40.5f, 16000)}},
        {"crossing the scissor from corner to corner of the guard square",
         {corner(-16000, -16000), corner(16000, -15000), corner(16000.3f, 16000)}},
        {"rising one step across the guard square",
         {corner(-16000, 20), corner(16000, 20.00390625f), corner(40, 75.5f)}},
        {"far corner", {corner(-9000.25f, 3.5f), corner(60.5f, -7000.75f), corner(70.25f, 70.5f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<SoftAffineSpan::Span> expected = spansByPixel(c.v), spans = walkedSpans(c.v);
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(spans.size(), expected.size());
        for (size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].y, expected[i].y) << "span " << i;
            EXPECT_EQ(spans[i].x0, expected[i].x0) << "row " << spans[i].y;
            EXPECT_EQ(spans[i].n, expected[i].n) << "row " << spans[i].y;
        }
    }
}

// Random small triangles (particles' halves) anywhere on the scissor and
// past its sides, both windings.
TEST(TriangleSetup, RandomSpritesMatchTheirPixelCentres)
{
    uint32_t seed = 99;
    auto next = [&seed](float range) {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24) * range;
    };
    for (int i = 0; i < 300; ++i) {
        const float cx = next(kScissorWidth + 40) - 20, cy = next(kScissorHeight + 40) - 20, size = 1 + next(40);
        const SoftVertex v[3] = {corner(cx + next(size), cy + next(size)), corner(cx - next(size), cy + next(size)),
                                 corner(cx + next(size), cy - next(size))};
        SCOPED_TRACE(testing::Message() << "triangle " << i);
        const std::vector<SoftAffineSpan::Span> expected = spansByPixel(v), spans = walkedSpans(v);
        ASSERT_EQ(spans.size(), expected.size());
        for (size_t k = 0; k < spans.size(); ++k)
            ASSERT_TRUE(spans[k].y == expected[k].y && spans[k].x0 == expected[k].x0 && spans[k].n == expected[k].n)
                << "row " << expected[k].y;
    }
}

// Two triangles walked together give the rows pairUp() joins from their
// spans: a turned quad's halves (meeting on the diagonal), an upright
// one's (with flat edges), halves cut by the scissor, and triangles that
// overlap or lie apart, in either order.
TEST(TriangleSetup, PairRowsAreTheJoinedSpansOfBothTriangles)
{
    if (platform::d3d::SoftSimdWidth::chosen() < platform::d3d::SimdWidth::Avx2)
        GTEST_SKIP() << "avx2: the pair loops need AVX2, and this run draws narrower";
    uint32_t seed = 7;
    auto next = [&seed](float range) {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24) * range;
    };
    SoftPipeline pipe;
    pipe.clipX1 = kScissorWidth;
    pipe.clipY1 = kScissorHeight;
    int joined = 0;
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(testing::Message() << "pair " << i);
        const float cx = next(kScissorWidth + 40) - 20, cy = next(kScissorHeight + 40) - 20, half = 1 + next(30);
        const float angle = i % 8 == 5 ? 0.0f : next(6.3f);
        const float c = std::cos(angle) * half, s = std::sin(angle) * half;
        SoftVertex a[3] = {corner(cx - c + s, cy - s - c), corner(cx + c + s, cy + s - c),
                           corner(cx + c - s, cy + s + c)};
        SoftVertex b[3] = {corner(cx - c - s, cy - s + c), a[0], a[2]};
        if (i % 4 == 3) { // another triangle altogether
            b[0] = corner(next(kScissorWidth), next(kScissorHeight));
            b[1] = corner(cx + next(40) - 20, cy);
            b[2] = corner(cx, cy + next(60) - 30);
        }
        const SoftVertex* inA[3] = {&a[0], &a[1], &a[2]};
        const SoftVertex* inB[3] = {&b[0], &b[1], &b[2]};
        SoftTriangleSetup first, second;
        if (!first.setUp(inA, pipe) || !second.setUp(inB, pipe))
            continue;
        std::vector<SoftAffineSpan::Span> spansA, spansB;
        first.spans(spansA);
        second.spans(spansB);
        std::vector<SoftAffineSpan::PairSpan> expected, rows;
        const int32_t count = SoftAffineSpan::pairUp(spansA.data(), int32_t(spansA.size()), spansB.data(),
                                                     int32_t(spansB.size()), expected);
        int32_t walked = -1;
        ASSERT_TRUE(first.pairRows(second, rows, walked));
        ASSERT_EQ(walked, count);
        for (int32_t k = 0; k < count; ++k) {
            const SoftAffineSpan::PairSpan &e = expected[size_t(k)], &r = rows[size_t(k)];
            ASSERT_TRUE(e.y == r.y && e.x0 == r.x0 && e.n == r.n && e.split == r.split && e.left == r.left)
                << "row " << e.y << ": " << r.x0 << "+" << r.n << " split " << r.split << " left " << r.left
                << ", expected " << e.x0 << "+" << e.n << " split " << e.split << " left " << e.left;
            joined += e.split < e.x0 + e.n;
        }
    }
    EXPECT_GT(joined, 1000) << "the quads' rows must meet on their diagonals";
}

// The edges' quotients are divided in doubles where the values allow:
// quotients just below, at and above whole numbers, of either sign, and
// values past the doubles' exact range must give the integer floor.
TEST(TriangleSetup, FloorQuotientIsTheIntegerFloorWithItsRemainder)
{
    constexpr int64_t kBig = int64_t(1) << 52, kEdge = int64_t(1) << 47;
    const int64_t divisors[] = {1, 3, 256, 65535, int64_t(1) << 31, kEdge - 1, kBig - 1, kBig, kBig * 64 + 7};
    const int64_t quotients[] = {0, 1, -1, 7, -7, 1000, -1000, kEdge, -kEdge, kBig - 1, -(kBig - 1)};
    for (int64_t b : divisors)
        for (int64_t m : quotients) {
            if ((m < 0 ? -m : m) > (INT64_MAX >> 2) / b)
                continue;
            for (int64_t offset : {int64_t(-1), int64_t(0), int64_t(1), b / 2}) {
                const int64_t a = m * b + offset;
                int64_t rest = -1;
                const int64_t q = SoftTriangleSetup::floorQuotient(a, b, rest);
                const int64_t expected = SoftTriangleSetup::floorDiv(a, b);
                ASSERT_EQ(q, expected) << a << " / " << b;
                ASSERT_EQ(rest, a - expected * b) << a << " / " << b;
            }
        }
}

// Corners are rounded to fixed point four values at a time: halves of a
// step (away from zero), values a hair either side of them, of either
// sign, and positions too far out for 32 bits must round as the scalar
// rounding of their doubles does.
TEST(TriangleSetup, FixedPositionsRoundAsTheScalarRounding)
{
    const float step = 1.0f / float(SoftTriangleSetup::kSub);
    std::vector<float> values = {0.0f, -0.0f, 16384.0f, -16384.0f, 5.0e6f, -9.0e6f, 3.0e9f, -1.0e12f};
    for (float whole : {0.0f, 1.0f, 37.0f, 1023.0f, 16383.0f})
        for (float sign : {1.0f, -1.0f}) {
            const float half = sign * (whole + 0.5f * step);
            values.insert(values.end(), {half, std::nextafter(half, 0.0f), std::nextafter(half, 2 * half),
                                         sign * (whole + 0.25f * step), sign * (whole + 0.75f * step)});
        }
    for (size_t i = 0; i < values.size(); ++i) {
        const SoftVertex v[3] = {corner(values[i], values[(i + 1) % values.size()]),
                                 corner(values[(i + 2) % values.size()], values[(i + 3) % values.size()]),
                                 corner(values[(i + 4) % values.size()], values[(i + 5) % values.size()])};
        const SoftVertex* in[3] = {&v[0], &v[1], &v[2]};
        int64_t X[3], Y[3], expectedX[3], expectedY[3];
        SoftTriangleSetup::fixedPositions(in, X, Y);
        SoftTriangleSetup::fixedCorners(in, expectedX, expectedY);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(X[k], expectedX[k]) << "x " << v[k].x;
            EXPECT_EQ(Y[k], expectedY[k]) << "y " << v[k].y;
            EXPECT_EQ(expectedX[k], setupFixedPoint(v[k].x)) << "x " << v[k].x;
        }
    }
}

// Any of the twelve values not finite, or 1/w not positive, and the corner
// is refused; the largest and the smallest finite values are taken.
TEST(TriangleSetup, FiniteRefusesEveryNonFiniteValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const SoftVertex plain = corner(3, 4);
    EXPECT_TRUE(SoftTriangleSetup::finite(plain));
    for (int slot = 0; slot < 12; ++slot)
        for (float value : {nan, inf, -inf, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min()}) {
            SoftVertex v = plain;
            std::memcpy(reinterpret_cast<char*>(&v) + size_t(slot) * sizeof value, &value, sizeof value);
            const bool rhw = slot == 3;
            const bool expected = std::isfinite(value) && (!rhw || value > 0.0f);
            EXPECT_EQ(SoftTriangleSetup::finite(v), expected) << "value " << value << " in slot " << slot;
        }
    SoftVertex flat = plain;
    flat.rhw = 0.0f;
    EXPECT_FALSE(SoftTriangleSetup::finite(flat));
}

} // namespace
} // namespace k3test
