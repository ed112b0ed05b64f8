#include "tools/contentgen/ItemPainter.h"
#include "tools/contentgen/Cottage.h"
#include "tools/contentgen/KindStrokes.h"
#include "tools/palette/Palette.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace contentgen {

namespace {

using kinds::kWood;

// The passages keep the warmer wood they were first painted in.

// Deck planks across the bridge from x0 to x1, each a lighter stripe with
// a dark seam, lit from the top left.
void Planks(ShapeSheet& s, double x0, double x1, Rgb wood)
{
    for (double x = x0; x < x1; x += 4) {
        s.Fill(Rect(x, 5, std::min(x + 4, x1), 17), Shade(wood, int(x) % 8 < 4 ? 1.08 : 0.96));
        s.Fill(Rect(x, 5, x + 1, 17), Shade(wood, 0.68));
    }
}

// A rail along the bridge, lit on top, from x 1 to 31 at rows top..top + 3,
// on three posts (both ends and the joint between the two cells).
void Rail(ShapeSheet& s, double top, double postTop, double postBottom)
{
    for (double x : { 1.0, 15.0, 28.0 }) {
        s.Fill(Rect(x, postTop, x + 3, postBottom), Shade(kWood, 0.9));
        s.Fill(Rect(x, postTop, x + 1, postBottom), Shade(kWood, 1.15));
    }
    s.Fill(Rect(1, top, 31, top + 3), kWood);
    s.Fill(Rect(1, top, 31, top + 1), Shade(kWood, 1.25));
    s.Fill(Rect(1, top + 2, 31, top + 3), Shade(kWood, 0.8));
}

} // namespace

// The front rail (rows 9 to 11, posts 8 to 19) is the one the level's
// ground over-image repeats over the items, so it must stay where
// tools/levelgen/BridgeRails draws it.
void ItemPainter::PaintBridge(ShapeSheet& s, Bridge state)
{
    Rail(s, 1, 0, 6);
    for (double y : { 7.0, 14.0 })
        s.Fill(Rect(0, y, 32, y + 2), Shade(kWood, 0.6));
    if (state == Bridge::Deck)
        Planks(s, 1, 31, kWood);
    if (state == Bridge::Broken) {
        Planks(s, 1, 13, Shade(kWood, 0.85));
        Planks(s, 21, 31, Shade(kWood, 0.85));
        s.Fill(Segment(13, 7, 16, 13, 1.2), Shade(kWood, 0.7));
        s.Fill(Segment(21, 15, 19, 19, 1.2), Shade(kWood, 0.7));
    }
    if (state != Bridge::Frame)
        s.Fill(Rect(1, 17, 31, 19), Shade(kWood, 0.55));
    Rail(s, 9, 8, 20);
}

void ItemPainter::PaintLadder(ShapeSheet& s, bool standing)
{
    if (!standing) {
        s.Fill(Segment(2, 40, 21, 36, 1.6), palette::kWoodPole);
        s.Fill(Segment(3, 45, 22, 42, 1.6), palette::kWoodPole);
        for (int i = 0; i < 3; i++)
            s.Fill(Segment(5 + i * 6, 38.5 - i * 1.2, 6 + i * 6, 44.5 - i * 1.2, 1.0), Shade(palette::kWoodPole, 1.2));
        return;
    }
    s.Fill(Segment(5, 2, 5, 46, 1.6), palette::kWoodPole);
    s.Fill(Segment(19, 2, 19, 46, 1.6), palette::kWoodPole);
    for (int i = 0; i < 5; i++)
        s.Fill(Segment(5, 7 + i * 9, 19, 7 + i * 9, 1.0), Shade(palette::kWoodPole, 1.2));
}

// A thick rope with a dark edge and dark knots: a thin pale line was lost
// on the pale rock of a ridge's face.
// A thick, light climbing rope hung from a stake, its twist striped dark
// and its knots standing out, coiled at the foot: at one cell across on a
// brown cliff a thin rope read as a scratch.
void ItemPainter::PaintRope(ShapeSheet& s)
{
    const Rgb edge { 60, 38, 20 };
    const Rgb hemp = Shade(palette::kRope, 1.1);
    s.Fill(Segment(12, 10, 12, 39, 4.6), edge);
    s.Fill(Segment(12, 10, 12, 39, 3.5), hemp);
    // The stake over the rope's end, the rope lashed round it.
    s.Fill(Rect(5, 0, 19, 11), edge);
    s.Fill(Rect(6, 1, 18, 10), palette::kWoodPole);
    s.Fill(Rect(6, 1, 18, 3), Shade(palette::kWoodPole, 1.25));
    s.Fill(Rect(6, 5, 18, 8), hemp);
    s.Fill(Segment(6, 8, 18, 5, 0.6), Shade(palette::kRope, 0.62));
    for (double y = 8; y < 38; y += 4)
        s.Fill(Segment(9, y + 2, 15, y - 1, 0.7), Shade(palette::kRope, 0.62));
    for (int i = 0; i < 3; i++) {
        const double y = 15 + i * 9.5;
        s.Fill(Disc(12, y, 5.2), edge);
        s.Fill(Disc(12, y, 4.2), hemp);
        s.Fill(Segment(9, y + 1.5, 15, y - 1.5, 0.8), Shade(palette::kRope, 0.62));
    }
    s.Fill(kinds::Without(Ellipse(12, 42, 11.5, 5.8), Ellipse(12, 42, 3, 1.4)), edge);
    s.Fill(kinds::Without(Ellipse(12, 42, 10.5, 4.8), Ellipse(12, 42, 4, 2)), hemp);
    s.Fill(kinds::Without(Ellipse(12, 42, 7.6, 3.3), Ellipse(12, 42, 6.8, 2.7)), Shade(palette::kRope, 0.62));
}

void ItemPainter::PaintOak(ShapeSheet& s)
{
    const Rgb bark { 105, 75, 45 };
    kinds::Shadow(s, 16, 37, 13, 2.5);
    s.Fill(Rect(12, 22, 20, 37), bark);
    s.Fill(Triangle(8, 37, 12, 30, 13, 37), bark);
    s.Fill(Triangle(24, 37, 20, 30, 19, 37), bark);
    s.Fill(Rect(17, 22, 20, 37), Shade(bark, 0.8));
    const Rgb leaves { 55, 110, 40 };
    for (const auto& [x, y, r] : { std::tuple { 9.0, 17.0, 8.0 }, { 23.0, 17.0, 8.0 }, { 16.0, 10.0, 9.5 },
                                   { 16.0, 19.0, 8.0 } })
        s.Fill(Disc(x, y, r), leaves);
    for (const auto& [x, y] : { std::pair { 12.0, 8.0 }, { 8.0, 14.0 }, { 19.0, 6.0 } })
        s.Fill(Disc(x, y, 3), Shade(leaves, 1.3));
    for (const auto& [x, y] : { std::pair { 10.0, 20.0 }, { 21.0, 13.0 }, { 24.0, 21.0 }, { 15.0, 15.0 } })
        s.Fill(Ellipse(x, y, 1.2, 1.6), { 165, 115, 45 });
}

void ItemPainter::PaintOakStump(ShapeSheet& s)
{
    const Rgb bark { 105, 75, 45 };
    kinds::Shadow(s, 16, 37, 11, 2.5);
    s.Fill(Rect(11, 31, 21, 37), bark);
    s.Fill(Ellipse(16, 31, 5, 2), { 215, 180, 120 });
    s.Fill(kinds::Without(Ellipse(16, 31, 3, 1.2), Ellipse(16, 31, 2, 0.6)), Shade(bark, 1.2));
}

void ItemPainter::PaintStorehouse(ShapeSheet& s)
{
    PaintCottage(s, { { 200, 170, 120 }, { 150, 100, 60 }, 0.4, false, false });
    PaintCrates(s, 16, 38);
    PaintCrates(s, 48, 38);
}

void ItemPainter::PaintCrates(ShapeSheet& s, double cx, double cy)
{
    s.Fill(Rect(cx - 6, cy - 1, cx, cy + 5), kWood);
    s.Fill(Rect(cx, cy - 1, cx + 6, cy + 5), Shade(kWood, 1.2));
    s.Fill(Rect(cx - 3, cy - 6, cx + 3, cy - 1), Shade(kWood, 0.9));
}

} // namespace contentgen
