// The later levels' standing kinds, painted shape by shape so every run
// gives the same bytes. Each has a silhouette of its own (no kind wears
// another's picture) and keeps the resource hues: wood brown, stones grey,
// gold yellow, water blue.

#include "tools/contentgen/LevelKindsContent.h"
#include "tools/contentgen/GroundKindsContent.h"
#include "tools/contentgen/ItemPainter.h"
#include "tools/contentgen/KindStrokes.h"
#include "tools/palette/Palette.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

using namespace contentgen;
using namespace contentgen::kinds;

namespace {

constexpr Rgb kTotemPole { 150, 100, 55 };

// One pointed fence post standing on the ground line at x.
void Post(ShapeSheet& s, double x, double top, double half, Rgb wood)
{
    s.Fill(Rect(x - half, top, x + half, 29), wood);
    s.Fill(Triangle(x - half, top, x, top - 3, x + half, top), Shade(wood, 1.15));
    s.Fill(Rect(x - half, top, x - half + 1, 29), Shade(wood, 0.75));
}

// A whole fence section, 32 x 32 standing on its two cells: three posts
// and two rails, the thick end post on the open end's side.
void WholeFence(ShapeSheet& s, bool endOnLeft)
{
    Shadow(s, 16, 29, 15, 2.5);
    s.Fill(Rect(1, 14, 31, 17), Shade(kWood, 1.1));
    s.Fill(Rect(1, 21, 31, 24), Shade(kWood, 1.1));
    Post(s, endOnLeft ? 4 : 28, 8, 3, Shade(kWood, 0.9));
    Post(s, 16, 11, 2, kWood);
    Post(s, endOnLeft ? 28 : 4, 11, 2, kWood);
}

// The burnt section: charred stumps of posts, a rail fallen across the
// ground and a few embers still glowing.
void BrokenFence(ShapeSheet& s, bool endOnLeft)
{
    Shadow(s, 16, 29, 15, 2.5);
    Post(s, endOnLeft ? 4 : 28, 18, 3, palette::kCharred);
    Post(s, 16, 23, 2, palette::kCharred);
    s.Fill(Segment(3, 27, 29, 24, 1.4), Shade(palette::kCharred, 1.3));
    s.Fill(Segment(endOnLeft ? 8 : 24, 21, endOnLeft ? 14 : 18, 26, 1.2), Shade(kWood, 0.7));
    for (double x : { 7.0, 15.0, 22.0 })
        s.Fill(Disc(x, 26, 1.1), { 250, 140, 40 });
}

bool WriteFence(const std::string& at)
{
    ShapeSheet s(32, 32, 4, 1, kKindRim);
    for (int cel = 0; cel < 4; cel++) {
        s.Cel(cel);
        const bool endOnLeft = cel % 2 == 0;
        if (cel < 2)
            WholeFence(s, endOnLeft);
        else
            BrokenFence(s, endOnLeft);
    }
    return s.Save(at + "fence.png");
}

// Emblems of the four elements, about 10 pixels across round (cx, cy).
void AirEmblem(ShapeSheet& s, double cx, double cy)
{
    const Rgb wind { 120, 170, 220 };
    for (int i = 0; i < 3; i++)
        s.Fill(Segment(cx - 4.5 + i, cy - 3 + i * 3, cx + 3 - i, cy - 3 + i * 3, 0.7), wind);
    s.Fill(Without(Disc(cx + 3, cy - 4.5, 1.8), Disc(cx + 3, cy - 4.5, 0.8)), wind);
}
void FireEmblem(ShapeSheet& s, double cx, double cy)
{
    s.Fill(Disc(cx, cy + 2, 3.5), { 230, 70, 30 });
    s.Fill(Triangle(cx - 3.4, cy + 1.2, cx, cy - 6, cx + 3.4, cy + 1.2), { 230, 70, 30 });
    s.Fill(Disc(cx, cy + 2.5, 1.8), { 255, 200, 60 });
    s.Fill(Triangle(cx - 1.7, cy + 2, cx, cy - 2, cx + 1.7, cy + 2), { 255, 200, 60 });
}
void GroundEmblem(ShapeSheet& s, double cx, double cy)
{
    s.Fill(Triangle(cx - 5, cy + 4, cx - 1, cy - 4, cx + 3, cy + 4), { 120, 90, 55 });
    s.Fill(Triangle(cx - 1, cy + 4, cx + 2.5, cy - 1.5, cx + 5.5, cy + 4), { 90, 140, 50 });
    s.Fill(Triangle(cx - 2.4, cy - 1.2, cx - 1, cy - 4, cx + 0.4, cy - 1.2), { 245, 245, 240 });
}
void WaterEmblem(ShapeSheet& s, double cx, double cy)
{
    s.Fill(Disc(cx, cy + 1.8, 3.5), kWater);
    s.Fill(Triangle(cx - 3.2, cy + 0.8, cx, cy - 5, cx + 3.2, cy + 0.8), kWater);
    s.Fill(Disc(cx - 1.2, cy + 1.2, 0.9), { 200, 230, 255 });
}

struct Element {
    Rgb roof;
    void (*emblem)(ShapeSheet&, double, double);
};

const Element kElements[] = {
    { { 150, 200, 240 }, AirEmblem },
    { { 210, 70, 40 }, FireEmblem },
    { { 110, 150, 60 }, GroundEmblem },
    { { 50, 110, 200 }, WaterEmblem },
};

// The stepped stone floor every temple and its site stand on.
void TempleSteps(ShapeSheet& s)
{
    Shadow(s, 16, 54, 16, 2.5);
    s.Fill(Rect(1, 49, 31, 55), Shade(kStone, 0.85));
    s.Fill(Rect(3, 45, 29, 50), kStone);
}

// A small temple, 32 x 56 on its 2 x 2 cells: steps, two white columns at
// each side and between them the sanctum, where the element's emblem shines
// on a disc of its colour; the pediment is the element's colour too.
void Temple(ShapeSheet& s, const Element& element)
{
    TempleSteps(s);
    s.Fill(Rect(5, 26, 27, 45), { 45, 35, 40 });
    for (double x : { 6.5, 11.0, 21.0, 25.5 }) {
        s.Fill(Rect(x - 1.8, 26, x + 1.8, 45), palette::kMarble);
        s.Fill(Rect(x + 0.8, 26, x + 1.8, 45), Shade(palette::kMarble, 0.85));
    }
    s.Fill(Rect(2, 23, 30, 27), palette::kMarble);
    s.Fill(Triangle(1, 23, 16, 8, 31, 23), element.roof);
    s.Fill(Triangle(6, 21.5, 16, 12, 26, 21.5), Shade(element.roof, 1.2));
    s.Fill(Disc(16, 35.5, 6.5), Shade(element.roof, 1.1));
    s.Fill(Disc(16, 35.5, 5.2), { 245, 240, 225 });
    element.emblem(s, 16, 35.5);
}

// The water temple's site: the steps with a corner stone and stakes strung
// round the plot.
void TempleSite(ShapeSheet& s)
{
    TempleSteps(s);
    for (double x : { 3.0, 29.0 })
        s.Fill(Rect(x - 1, 34, x + 1, 46), kWood);
    s.Fill(Segment(3, 36, 29, 36, 0.4), { 235, 225, 190 });
    s.Fill(Rect(6, 39, 14, 45), Shade(kStone, 1.1));
    s.Fill(Rect(18, 41, 26, 45), Shade(kStone, 1.1));
    WaterEmblem(s, 22, 37);
}

// Half-raised columns inside a frame of poles and cross braces.
void TempleScaffold(ShapeSheet& s)
{
    TempleSteps(s);
    for (int i = 0; i < 4; i++)
        s.Fill(Rect(4.7 + i * 6.3, 36, 8.3 + i * 6.3, 45), palette::kMarble);
    for (double x : { 2.0, 16.0, 30.0 })
        s.Fill(Rect(x - 1, 14, x + 1, 46), kWood);
    s.Fill(Rect(1, 22, 31, 24), Shade(kWood, 1.1));
    s.Fill(Rect(1, 31, 31, 33), Shade(kWood, 1.1));
    s.Fill(Segment(2, 24, 16, 31, 0.7), Shade(kWood, 0.8));
    s.Fill(Segment(30, 24, 16, 31, 0.7), Shade(kWood, 0.8));
}

// Cels: the air, fire, ground and water temples, then the water temple's
// site and its scaffolding (the cel after the site).
bool WriteTemples(const std::string& at)
{
    ShapeSheet s(32, 56, 6, 1, kKindRim);
    for (int cel = 0; cel < 4; cel++) {
        s.Cel(cel);
        Temple(s, kElements[cel]);
    }
    s.Cel(4);
    TempleSite(s);
    s.Cel(5);
    TempleScaffold(s);
    return s.Save(at + "b_temple.png");
}

// A rock outcrop, 40 x 32, with a dark opening at its foot and gold
// glinting inside it.
bool WriteCave(const std::string& at)
{
    ShapeSheet s(40, 32, 1, 1, kKindRim);
    const Rgb rock { 135, 120, 105 };
    Shadow(s, 20, 29, 19, 3);
    s.Fill(Ellipse(20, 19, 19, 12), rock);
    s.Fill(Ellipse(12, 13, 9, 8), Shade(rock, 1.12));
    s.Fill(Ellipse(27, 11, 9, 8), Shade(rock, 0.95));
    s.Fill(Segment(30, 6, 34, 14, 0.5), Shade(rock, 0.7));
    const Shape mouth = Either(Ellipse(20, 22, 8, 7), Rect(12, 22, 28, 30));
    s.Fill(mouth, { 25, 20, 20 });
    s.Fill(Ellipse(20, 25, 5, 4), { 10, 8, 10 });
    s.Fill(Disc(16, 27, 1.6), kGold);
    s.Fill(Disc(24, 28, 1.4), kGold);
    s.Fill(Disc(20, 29, 1.2), kGold);
    return s.Save(at + "cave.png");
}

// The bridge's three states side by side (ItemPainter::PaintBridge).
bool WriteBridge(const std::string& at)
{
    ShapeSheet s(32, 24, 3, 1, kKindRim);
    const ItemPainter::Bridge states[] = { ItemPainter::Bridge::Frame, ItemPainter::Bridge::Deck,
                                           ItemPainter::Bridge::Broken };
    for (int cel = 0; cel < 3; cel++) {
        s.Cel(cel);
        ItemPainter::PaintBridge(s, states[cel]);
    }
    return s.Save(at + "bridge.png");
}

// The oak above the stump it leaves (a swaying tree's cels stand in one
// column).
bool WriteOak(const std::string& at)
{
    ShapeSheet s(32, 40, 1, 2, kKindRim);
    s.Cel(0);
    ItemPainter::PaintOak(s);
    s.Cel(1);
    ItemPainter::PaintOakStump(s);
    return s.Save(at + "oak.png");
}

// A carved totem pole, 20 x 40: three painted faces one over another under
// spread wings; below it the stump left when it is felled.
bool WriteTotem(const std::string& at)
{
    ShapeSheet s(20, 40, 1, 2, kKindRim);
    s.Cel(0);
    paintTotem(s);
    s.Cel(1);
    Shadow(s, 10, 38, 6, 2);
    s.Fill(Rect(5, 32, 15, 38), kTotemPole);
    s.Fill(Ellipse(10, 32, 5, 1.6), { 215, 180, 120 });
    return s.Save(at + "totem.png");
}

} // namespace

void contentgen::paintDriftwood(ShapeSheet& s)
{
    s.Fill(Ellipse(12, 9, 11.5, 6.5), Shade(kWater, 1.25), 150);
    s.Fill(Without(Ellipse(12, 9, 11.5, 6.5), Ellipse(12, 9, 10.5, 5.5)), Shade(kWater, 1.7), 190);
    s.Fill(Segment(4, 10, 19, 6, 2.2), kWood);
    s.Fill(Segment(6, 12, 20, 11, 2.0), Shade(kWood, 0.85));
    s.Fill(Disc(19, 6, 1.8), { 215, 180, 120 });
    s.Fill(Disc(20, 11, 1.6), { 215, 180, 120 });
}

namespace {

bool WriteDriftwood(const std::string& at)
{
    ShapeSheet s(24, 16, 1, 1, kKindRim);
    paintDriftwood(s);
    return s.Save(at + "driftwood.png");
}

} // namespace

// Three fat gold lumps on a flat grey stone, lit from the top left with a
// glint, filling their cell so they read as gold beside the grey rocks, 16 x 16.
// Each lump has a dark brown rim and the stone a darker shade, so the gold
// stands out on the desert's sand, which is of its own yellows.
void contentgen::paintGoldNugget(ShapeSheet& s)
{
    Shadow(s, 8, 14, 7, 1.8);
    s.Fill(Ellipse(8, 12.5, 6.5, 2.6), Shade(kStone, 0.62));
    const struct {
        double x, y, rx, ry;
    } lumps[] = { { 6.5, 8.5, 4.4, 3.6 }, { 11, 10.5, 3.3, 2.7 }, { 3.6, 11.5, 2.4, 1.9 } };
    for (const auto& lump : lumps)
        s.Fill(Ellipse(lump.x, lump.y, lump.rx + 0.9, lump.ry + 0.9), { 78, 48, 12 });
    for (const auto& lump : lumps) {
        s.Fill(Ellipse(lump.x, lump.y, lump.rx, lump.ry), Shade(kGold, 0.72));
        s.Fill(Ellipse(lump.x - 0.5, lump.y - 0.5, lump.rx - 0.9, lump.ry - 0.8), kGold);
        s.Fill(Disc(lump.x - lump.rx * 0.4, lump.y - lump.ry * 0.4, 0.9), { 255, 244, 190 });
    }
    Glint(s, 12, 5, 3);
}

namespace {

bool WriteGoldNugget(const std::string& at)
{
    ShapeSheet s(16, 16, 1, 1, kKindRim);
    paintGoldNugget(s);
    return s.Save(at + "gold_nugget.png");
}

// A clear pool in a ring of stones with the water welling up, 16 x 16.
bool WriteSpring(const std::string& at)
{
    ShapeSheet s(16, 16, 1, 1, kKindRim);
    Shadow(s, 8, 12, 8, 3);
    s.Fill(Ellipse(8, 9, 7.5, 5.5), kStone);
    s.Fill(Ellipse(8, 9, 5.5, 3.8), kWater);
    s.Fill(Without(Ellipse(8, 9, 3, 2), Ellipse(8, 9, 2, 1.2)), Shade(kWater, 1.7));
    s.Fill(Disc(8, 9, 0.8), Shade(kWater, 1.9));
    return s.Save(at + "spring_water.png");
}

} // namespace

void contentgen::paintTotem(ShapeSheet& s)
{
    const Rgb paints[] = { { 200, 60, 45 }, { 60, 120, 190 }, { 230, 180, 50 } };
    Shadow(s, 10, 38, 7, 2);
    s.Fill(Triangle(1, 9, 10, 4, 19, 9), paints[0]);
    s.Fill(Rect(5, 4, 15, 38), kTotemPole);
    for (int i = 0; i < 3; i++) {
        const double top = 8 + i * 10;
        s.Fill(Rect(5, top, 15, top + 2), paints[i]);
        s.Fill(Disc(8, top + 4.5, 1.3), { 245, 245, 235 });
        s.Fill(Disc(12, top + 4.5, 1.3), { 245, 245, 235 });
        s.Fill(Disc(8, top + 4.5, 0.6), { 20, 20, 20 });
        s.Fill(Disc(12, top + 4.5, 0.6), { 20, 20, 20 });
        s.Fill(Rect(7.5, top + 7, 12.5, top + 8.5), Shade(kTotemPole, 0.5));
    }
}

void contentgen::paintWaterTemple(ShapeSheet& s)
{
    Temple(s, kElements[3]);
}

bool writeLevelKindsContent(const std::string& root)
{
    const std::string images = root + "images/";
    bool done = WriteFence(images) && WriteTemples(images) && WriteCave(images) && WriteBridge(images);
    done = done && WriteOak(images) && WriteTotem(images) && WriteDriftwood(images);
    done = done && WriteGoldNugget(images) && WriteSpring(images);
    return done && writeGroundKindsContent(images);
}
