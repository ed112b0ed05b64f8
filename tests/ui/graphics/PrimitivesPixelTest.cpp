// Lines, rectangles and polygons through the drawing context, read back
// from the Direct3D 9 software device and from OpenGL.

#include "tests/support/DrawingRig.h"

namespace {


using Vela::Color;
using Vela::Graphics;
using Vela::Point;
using Vela::Rect;

class Primitives : public k3test::DrawingRig {};

TEST_P(Primitives, FillRectIsTranslatedAndClipped)
{
    Graphics g;
    g.SetColor(Color(255, 0, 0));
    g.Translate(10, 5);
    g.SetClipRect(0, 0, 40, 30); // (10, 5)-(50, 35) on the screen
    g.FillRect(-20, -20, 200, 200);
    g.SetColor(Color(0, 255, 0));
    g.FillRect(60, 0, 10, 10);    // outside the clip: nothing
    g.SetAlpha(0);
    g.FillRect(0, 0, 10, 10);     // alpha 0: nothing
    const auto frame = Frame();
    EXPECT_EQ(At(frame, 10, 5), 0xFF0000u);
    EXPECT_EQ(At(frame, 49, 34), 0xFF0000u);
    EXPECT_EQ(At(frame, 50, 20), 0x000000u);
    EXPECT_EQ(At(frame, 20, 35), 0x000000u);
    EXPECT_EQ(At(frame, 9, 20), 0x000000u);
    EXPECT_EQ(At(frame, 75, 10), 0x000000u);
}

TEST_P(Primitives, ClearRectIsOpaqueBlackAndKeepsTheColour)
{
    Graphics g;
    g.SetColor(Color(255, 255, 255));
    g.FillRect(0, 0, 40, 40);
    g.SetColor(Color(10, 20, 30, 40));
    g.ClearRect(10, 10, 10, 10);
    EXPECT_EQ(g.GetColor(), Color(10, 20, 30, 40));
    const auto frame = Frame();
    EXPECT_EQ(At(frame, 15, 15), 0x000000u);
    EXPECT_EQ(At(frame, 25, 15), 0xFFFFFFu);
}

TEST_P(Primitives, LinesAreCutToTheClip)
{
    Graphics g;
    g.SetColor(Color(255, 255, 0));
    g.SetClipRect(20, 0, 30, 100);
    g.DrawLine(0, 10, 200, 10);
    g.DrawLine(0, 50, 10, 50); // wholly outside
    const auto frame = Frame();
    EXPECT_EQ(At(frame, 19, 10), 0u);
    EXPECT_EQ(At(frame, 20, 10), 0xFFFF00u);
    EXPECT_EQ(At(frame, 40, 10), 0xFFFF00u);
    EXPECT_EQ(At(frame, 50, 10), 0u);
    EXPECT_EQ(At(frame, 5, 50), 0u);
}

TEST_P(Primitives, RectOutlineLeavesTheInsideEmpty)
{
    Graphics g;
    g.SetColor(Color(0, 0, 255));
    g.DrawRect(10, 10, 30, 20);
    const auto frame = Frame();
    EXPECT_EQ(At(frame, 20, 10), 0x0000FFu);
    EXPECT_EQ(At(frame, 20, 30), 0x0000FFu);
    // Vertical engine lines on whole x land in the column left of it on
    // OpenGL (its line rule, not the context's).
    for (int x : { 10, 40 })
        EXPECT_TRUE(At(frame, x, 20) == 0x0000FFu || At(frame, x - 1, 20) == 0x0000FFu) << x;
    EXPECT_EQ(At(frame, 25, 20), 0u);
    EXPECT_EQ(At(frame, 20, 20), 0u);
}

TEST_P(Primitives, PolygonsFillEvenOddWithExactEdges)
{
    Graphics g;
    g.SetColor(Color(0, 255, 255));
    g.Translate(100, 0);
    // A square with a square hole, joined by a horizontal two-way bridge
    // (horizontal edges cross no scan line).
    const Point ring[] = { { 10, 30 }, { 10, 10 }, { 50, 10 }, { 50, 50 }, { 10, 50 }, { 10, 30 },
                           { 20, 30 }, { 20, 40 }, { 40, 40 }, { 40, 20 }, { 20, 20 }, { 20, 30 } };
    g.FillPolygon(ring, 12);
    // A triangle: its diagonal edge decides pixel by pixel centre.
    const Point triangle[] = { { 0, 60 }, { 40, 60 }, { 0, 100 } };
    g.FillPolygon(triangle, 3);
    const auto frame = Frame();
    EXPECT_EQ(At(frame, 110, 10), 0x00FFFFu);
    EXPECT_EQ(At(frame, 149, 49), 0x00FFFFu);
    EXPECT_EQ(At(frame, 150, 30), 0u);
    EXPECT_EQ(At(frame, 130, 50), 0u);
    EXPECT_EQ(At(frame, 115, 30), 0x00FFFFu);
    EXPECT_EQ(At(frame, 130, 30), 0u) << "the hole";
    EXPECT_EQ(At(frame, 120, 20), 0u);
    EXPECT_EQ(At(frame, 119, 30), 0x00FFFFu);
    // Row 60 has its centre at 60.5; the edge x = 40 - (y - 60) is at 39.5.
    EXPECT_EQ(At(frame, 138, 60), 0x00FFFFu);
    EXPECT_EQ(At(frame, 139, 60), 0u);
    EXPECT_EQ(At(frame, 118, 80), 0x00FFFFu);
    EXPECT_EQ(At(frame, 119, 80), 0u);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, Primitives,
                         ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL), k3test::BackEndName);

} // namespace
