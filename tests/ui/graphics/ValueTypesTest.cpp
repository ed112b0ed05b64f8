/*
 * Checks the arithmetic of the three value types on their own, without a window or a back end.
 * Most tests walk a table of inputs and expected results: colours are unpacked and packed again,
 * rectangles are intersected and joined in both orders, and transforms are built by a few calls
 * and then applied to one point. The tables put the weight on the edges, such as zero alpha, empty
 * or touching rectangles, sums past 32 bits and the order of transform calls.
 */
#include "ui/graphics/Color.h"
#include "ui/graphics/Rect.h"
#include "ui/graphics/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Vela::Color;
using Vela::Rect;
using Vela::Transform;

TEST(ColorTest, PackedValuesUnpackAndRepack)
{
    struct Case {
        uint32_t packed;
        Color expected;
        uint32_t repacked;
    };
    // The top byte is alpha, and zero there is read as 255, so packing does not always give back
    // the input: 0x00FF0000 returns as 0xFFFF0000. The lowest alpha a packed value can carry is 1,
    // as in the last row.
    const Case cases[] = {
        { 0x00FF0000u, Color(255, 0, 0, 255), 0xFFFF0000u }, // a zero top byte means opaque
        { 0x80102030u, Color(0x10, 0x20, 0x30, 128), 0x80102030u },
        { 0xFF00FF00u, Color(0, 255, 0, 255), 0xFF00FF00u },
        { 0x00000000u, Color(0, 0, 0, 255), 0xFF000000u },
        { 0x01FFFFFFu, Color(255, 255, 255, 1), 0x01FFFFFFu },
    };
    for (const Case& c : cases) {
        const Color colour(c.packed);
        EXPECT_EQ(colour, c.expected) << std::hex << c.packed;
        EXPECT_EQ(colour.ToInt(), c.repacked) << std::hex << c.packed;
    }
}

TEST(ColorTest, ConstructorsDefaultToOpaque)
{
    EXPECT_EQ(Color(), Color(0, 0, 0, 255));
    EXPECT_EQ(Color(1, 2, 3).alpha, 255);
    // An alpha past a byte keeps its low byte when packed (no sign spill).
    EXPECT_EQ(Color(0, 0, 0, 0x1FF).ToInt(), 0xFF000000u);
}

TEST(RectTest, IntersectionTable)
{
    struct Case {
        Rect a, b, expected;
    };
    // Rectangles are x, y, width, height. In the first row the overlap runs from 50 to 100 across
    // and 40 to 100 down, hence 50 by 60. Touching rectangles keep the position of the shared
    // edge, while separate ones give all zeros. In the last row both right edges lie past the
    // largest int, so they must be computed in a wider type to get the width 0x80.
    const Case cases[] = {
        { { 0, 0, 100, 100 }, { 50, 40, 100, 100 }, { 50, 40, 50, 60 } },
        { { 0, 0, 100, 100 }, { 10, 10, 20, 20 }, { 10, 10, 20, 20 } },
        { { 0, 0, 10, 10 }, { 10, 0, 10, 10 }, { 10, 0, 0, 10 } },  // touching edge: width 0
        { { 0, 0, 10, 10 }, { 0, 10, 10, 10 }, { 0, 10, 10, 0 } },  // touching edge: height 0
        { { 0, 0, 10, 10 }, { 11, 0, 10, 10 }, { 0, 0, 0, 0 } },    // apart: all zero
        { { 0, 0, 10, 10 }, { 0, 20, 10, 10 }, { 0, 0, 0, 0 } },
        { { 5, 5, 10, 10 }, { -100, -100, 50, 50 }, { 0, 0, 0, 0 } },
        { { 0x7FFFFF00, 0, 0x100, 10 }, { 0x7FFFFF80, 0, 0x7FFFFFFF, 10 }, { 0x7FFFFF80, 0, 0x80, 10 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersection(c.b), c.expected);
        EXPECT_EQ(c.b.Intersection(c.a), c.expected);
    }
}

TEST(RectTest, UnionAndAreaTable)
{
    struct Case {
        Rect a, b, united;
        int64_t areaOfA;
    };
    // An empty operand must not pull the union toward its position, and two negative sizes must
    // not multiply to a positive area. The last union would be 0x80000100 wide, more than an int
    // holds, so its width stops at 0x7FFFFFFF.
    const Case cases[] = {
        { { 0, 0, 10, 10 }, { 20, 5, 10, 10 }, { 0, 0, 30, 15 }, 100 },
        { { -5, -5, 10, 10 }, { 0, 0, 2, 2 }, { -5, -5, 10, 10 }, 100 },  // one inside the other
        { { 3, 4, 0, 10 }, { 20, 5, 10, 10 }, { 20, 5, 10, 10 }, 0 },     // empty adds nothing
        { { 3, 4, -6, -6 }, { 20, 5, 10, 10 }, { 20, 5, 10, 10 }, 0 },    // negative sizes are empty
        { { 3, 4, 0, 0 }, { 7, 8, 5, 0 }, { 0, 0, 0, 0 }, 0 },            // both empty: the zero rectangle
        { { 0, 0, 0x10000, 0x10000 }, { 0, 0, 1, 1 }, { 0, 0, 0x10000, 0x10000 }, int64_t(1) << 32 },
        { { 0x7FFFFF00, 0, 0x100, 1 }, { -0x100, 0, 1, 1 }, { -0x100, 0, 0x7FFFFFFF, 1 }, 0x100 }, // cut, not wrapped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Union(c.b), c.united);
        EXPECT_EQ(c.b.Union(c.a), c.united);
        EXPECT_EQ(c.a.Area(), c.areaOfA);
    }
}

struct TransformCase {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*build)(Transform&);
    float x, y, expectedX, expectedY;
    bool matrixMode;
};

TEST(TransformTest, MapsPointsAsBuilt)
{
    // Calls take effect in the order they are made, and a turn by 90 maps (x, y) to (y, -x).
    // Translate then turn takes (1, 0) to (11, 0) and on to (0, -11); turn then translate gives
    // (0, -1) and then (10, -1). Matrix mode is expected once a scale follows another operation, a
    // turn follows a scale, or a negative scale is not a plain mirror; Reset ends it.
    const TransformCase cases[] = {
        { "identity", [](Transform&) {}, 3, 4, 3, 4, false },
        { "translate then turn", [](Transform& t) { t.Translate(10, 0); t.RotateDeg(90); }, 1, 0, 0, -11, false },
        { "turn then translate", [](Transform& t) { t.RotateDeg(90); t.Translate(10, 0); }, 1, 0, 10, -1, false },
        { "mirror", [](Transform& t) { t.Scale(-1, 1); }, 3, 4, -3, 4, false },
        { "double mirror", [](Transform& t) { t.Scale(-1, 1); t.Scale(-1, 1); }, 3, 4, 3, 4, true },
        { "negative scale", [](Transform& t) { t.Scale(-2, 1); }, 3, 4, -6, 4, true },
        { "scale then translate", [](Transform& t) { t.Scale(2, 3); t.Translate(5, 6); }, 1, 1, 7, 9, false },
        { "translate then scale", [](Transform& t) { t.Translate(5, 6); t.Scale(2, 3); }, 1, 1, 12, 21, true },
        { "scale then turn", [](Transform& t) { t.Scale(2, 2); t.RotateDeg(90); }, 1, 0, 0, -2, true },
        { "turn then scale", [](Transform& t) { t.RotateDeg(90); t.Scale(2, 1); }, 1, 0, 0, -1, true },
        { "matrix mode translate", [](Transform& t) { t.Scale(-2, 1); t.Translate(1, 1); }, 1, 0, -1, 1, true },
        { "reset", [](Transform& t) { t.Scale(-2, 1); t.Reset(); }, 3, 4, 3, 4, false },
    };
    for (const TransformCase& c : cases) {
        Transform t;
        c.build(t);
        float x = 0, y = 0;
        t.GetMatrix().Apply(c.x, c.y, x, y);
        // A turn by 90 degrees in floats need not give exact zeros, so the points are compared
        // with a small tolerance.
        EXPECT_NEAR(x, c.expectedX, 1e-4f) << c.name;
        EXPECT_NEAR(y, c.expectedY, 1e-4f) << c.name;
        EXPECT_EQ(t.IsMatrixMode(), c.matrixMode) << c.name;
    }
}

} // namespace
