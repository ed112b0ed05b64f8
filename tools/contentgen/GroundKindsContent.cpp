// What lies on the later levels' ground, painted shape by shape so every
// run gives the same bytes: blockades read as what a worker must clear
// (mud, a rift, sand, a pit, logs, ice, a boulder), what each leaves reads
// as cleared, and the small finds glint so they are seen on any ground.

#include "tools/contentgen/GroundKindsContent.h"
#include "tools/contentgen/KindStrokes.h"
#include "tools/palette/Palette.h"

#include <cmath>
#include <tuple>
#include <utility>

using namespace contentgen;
using namespace contentgen::kinds;

namespace {



// A jagged dark rift through the earth.
void Crack(ShapeSheet& s)
{
    s.Fill(Ellipse(8, 9, 7.5, 6), Shade(kEarth, 1.1));
    const double zig[][2] = { { 1.5, 5 }, { 5, 8 }, { 7, 5.5 }, { 10, 10 }, { 12, 8.5 }, { 14.5, 13 } };
    for (int i = 0; i + 1 < 6; i++)
        s.Fill(Segment(zig[i][0], zig[i][1], zig[i + 1][0], zig[i + 1][1], 1.3), { 25, 18, 12 });
    s.Fill(Segment(7, 5.5, 6, 2, 0.6), { 25, 18, 12 });
}

// A patch of sinking sand: wavy ripples and a dimple where it swallows.
void Sands(ShapeSheet& s)
{
    s.Fill(Ellipse(8, 9, 7.5, 6), palette::kSand);
    s.Fill(Ellipse(10, 7, 4, 3), Shade(palette::kSand, 1.08));
    for (const auto& [x, y] : { std::pair { 4.0, 7.0 }, { 9.0, 12.0 }, { 11.0, 5.0 } })
        s.Fill(Without(Ellipse(x, y + 1.2, 2.8, 1.6), Ellipse(x, y + 2.1, 2.8, 1.6)), Shade(palette::kSand, 0.62));
    s.Fill(Ellipse(5, 11.5, 1.8, 1.2), Shade(palette::kSand, 0.5));
}

// Cels of 16 x 16: the swamp, the crack and the sands.
bool WriteGroundPatches(const std::string& at)
{
    ShapeSheet s(16, 16, 3, 1, kKindRim);
    s.Cel(0);
    paintSwamp(s);
    s.Cel(1);
    Crack(s);
    s.Cel(2);
    Sands(s);
    return s.Save(at + "ground_patches.png");
}

// A pit ringed by thrown-up earth and stones; then planks laid over it.
void Crater(ShapeSheet& s)
{
    Shadow(s, 16, 20, 15, 3);
    s.Fill(Ellipse(16, 14, 15, 8.5), Shade(kEarth, 1.15));
    s.Fill(Ellipse(16, 15, 10, 5.5), { 35, 25, 18 });
    for (const auto& [x, y] : { std::pair { 4.0, 12.0 }, { 27.0, 16.0 }, { 22.0, 7.0 } })
        s.Fill(Ellipse(x, y, 2.5, 2), kStone);
}
void CraterFilled(ShapeSheet& s)
{
    s.Fill(Ellipse(16, 15, 11, 6.5), Shade(kEarth, 0.95));
    for (int i = 0; i < 5; i++)
        s.Fill(Rect(7 + i * 4, 10, 10.5 + i * 4, 20), Shade(kWood, i % 2 ? 1.0 : 1.15));
}

// Three logs stacked across the way, their cut ends to the left; then the
// chips and twigs left of them.
void Logs(ShapeSheet& s)
{
    Shadow(s, 16, 21, 15, 2.5);
    EdgedSegment(s, 6, 18, 28, 18, 2.8, Shade(kWood, 0.9));
    EdgedSegment(s, 4, 12, 26, 12, 2.8, kWood);
    EdgedSegment(s, 8, 15, 29, 15, 2.8, Shade(kWood, 1.1));
    for (const auto& [x, y] : { std::pair { 4.0, 12.0 }, { 8.0, 15.0 } }) {
        s.Fill(Disc(x, y, 2.6), { 215, 180, 120 });
        s.Fill(Disc(x, y, 0.8), Shade(kWood, 0.8));
    }
}
void LogChips(ShapeSheet& s)
{
    for (const auto& [x, y] : { std::pair { 8.0, 16.0 }, { 14.0, 19.0 }, { 20.0, 15.0 }, { 25.0, 18.0 } })
        s.Fill(Ellipse(x, y, 1.8, 1), { 215, 180, 120 });
    s.Fill(Segment(10, 13, 17, 14, 0.6), kWood);
    s.Fill(Segment(19, 20, 24, 21, 0.6), kWood);
}

// Blocks of ice with bright facets; then the puddle they melt to.
void Ice(ShapeSheet& s)
{
    Shadow(s, 16, 21, 15, 2.5);
    s.Fill(Rect(3, 8, 17, 21), palette::kIcePale);
    s.Fill(Rect(14, 4, 29, 19), Shade(palette::kIcePale, 0.92));
    s.Fill(Triangle(14, 4, 29, 4, 29, 10), { 245, 252, 255 });
    s.Fill(Triangle(3, 8, 17, 8, 3, 14), { 245, 252, 255 });
    s.Fill(Segment(20, 10, 25, 15, 0.5), Shade(palette::kIcePale, 0.7));
}
void Puddle(ShapeSheet& s)
{
    s.Fill(Ellipse(16, 15, 12, 5), kWater, 210);
    s.Fill(Ellipse(12, 14, 4, 1.5), Shade(kWater, 1.5), 210);
}

} // namespace

void contentgen::paintBoulder(ShapeSheet& s)
{
    Shadow(s, 16, 21, 14, 2.5);
    s.Fill(Ellipse(16, 13, 13, 9.5), Shade(kStone, 0.9));
    s.Fill(Ellipse(13, 10, 7, 5), kStone);
    s.Fill(Segment(19, 6, 17, 12, 0.6), Shade(kStone, 0.5));
    s.Fill(Segment(17, 12, 21, 17, 0.6), Shade(kStone, 0.5));
    s.Fill(Ellipse(8, 18, 4, 2), kLeaf);
}

namespace {

// What is left of the boulder.
void Gravel(ShapeSheet& s)
{
    for (const auto& [x, y, r] : { std::tuple { 9.0, 15.0, 2.0 }, { 15.0, 18.0, 2.5 }, { 21.0, 14.0, 1.8 },
                                   { 24.0, 19.0, 2.2 }, { 12.0, 20.0, 1.5 } })
        s.Fill(Disc(x, y, r), Shade(kStone, 0.8 + r * 0.1));
}

// Cels of 32 x 24 in pairs, the blockade then what it leaves: the crater,
// the logs, the ice and the boulder.
bool WriteObstacles(const std::string& at)
{
    ShapeSheet s(32, 24, 8, 1, kKindRim);
    s.PaintCels({ Crater, CraterFilled, Logs, LogChips, Ice, Puddle, paintBoulder, Gravel });
    return s.Save(at + "obstacles.png");
}

} // namespace

void contentgen::paintBurntGround(ShapeSheet& s)
{
    s.Fill(Ellipse(8, 9, 7.5, 5.5), { 40, 30, 25 });
    s.Fill(Ellipse(6, 8, 3, 2), { 120, 115, 110 });
    s.Fill(Ellipse(11, 11, 2, 1.2), { 100, 95, 90 });
    for (const auto& [x, y] : { std::pair { 4.0, 11.0 }, { 10.0, 7.0 }, { 12.0, 12.0 } })
        s.Fill(Disc(x, y, 0.9), palette::kEmber);
}

namespace {

bool WriteBurntGround(const std::string& at)
{
    ShapeSheet s(16, 16, 1, 1, kKindRim);
    paintBurntGround(s);
    return s.Save(at + "burnt_ground.png");
}

// A splintered plank from a to b: the broken end jagged and pale.
void Plank(ShapeSheet& s, double ax, double ay, double bx, double by, Rgb wood)
{
    EdgedSegment(s, ax, ay, bx, by, 1.6, wood);
    s.Fill(Triangle(bx - 1.6, by - 1.6, bx + 1.6, by + 1.6, bx + 2.5, by - 2), { 215, 180, 120 });
}

// The big wreck, 32 x 32 standing on its two cells: a heap of broken and
// charred planks with a cart wheel in it.
bool WriteBigWreck(const std::string& at)
{
    ShapeSheet s(32, 32, 1, 1, kKindRim);
    Shadow(s, 16, 28, 15, 3);
    s.Fill(Without(Disc(22, 20, 6), Disc(22, 20, 4)), Shade(kWood, 0.7));
    s.Fill(Segment(22, 14.5, 22, 25.5, 0.6), Shade(kWood, 0.7));
    Plank(s, 3, 27, 20, 14, Shade(kWood, 0.6));
    Plank(s, 28, 28, 11, 17, kWood);
    Plank(s, 5, 21, 26, 25, Shade(kWood, 1.1));
    Plank(s, 12, 28, 15, 11, Shade(kWood, 0.45));
    return s.Save(at + "wreck_big.png");
}

// The small wreck, 24 x 20: two broken planks crossed on the ground.
bool WriteSmallWreck(const std::string& at)
{
    ShapeSheet s(24, 20, 1, 1, kKindRim);
    Shadow(s, 12, 15, 10, 2.5);
    Plank(s, 3, 15, 18, 9, kWood);
    Plank(s, 21, 16, 8, 8, Shade(kWood, 0.65));
    return s.Save(at + "wreck_small.png");
}

// Finds, each centred on (12, 15) of a 24 x 24 cel with a patch of earth
// under it.
void Earth(ShapeSheet& s)
{
    s.Fill(Ellipse(12, 18, 8, 3.5), Shade(kEarth, 1.15));
}

void Edelweiss(ShapeSheet& s)
{
    Earth(s);
    s.Fill(Segment(9, 18, 6, 15, 1.2), kLeaf);
    s.Fill(Segment(15, 18, 18, 15, 1.2), kLeaf);
    for (int i = 0; i < 8; i++) {
        const double a = i * kTau / 8;
        const double c = std::cos(a);
        const double n = std::sin(a);
        s.Fill(Triangle(12 - 1.3 * n, 13 + 1.3 * c, 12 + 6 * c, 13 + 5 * n, 12 + 1.3 * n, 13 - 1.3 * c),
               i % 2 ? Rgb { 225, 230, 220 } : Rgb { 250, 250, 245 });
    }
    s.Fill(Disc(12, 13, 2), { 235, 200, 70 });
    Glint(s, 18.5, 6.5, 3);
}

void Seastar(ShapeSheet& s)
{
    Earth(s);
    for (int i = 0; i < 5; i++) {
        const double a = -kTau / 4 + i * kTau / 5;
        s.Fill(Segment(12, 14, 12 + 7 * std::cos(a), 14 + 6 * std::sin(a), 1.8), { 240, 110, 60 });
    }
    s.Fill(Disc(12, 14, 3), { 240, 110, 60 });
    s.Fill(Disc(12, 14, 1), { 255, 200, 150 });
    Glint(s, 19.5, 6.5, 3);
}

void Scroll(ShapeSheet& s)
{
    Earth(s);
    s.Fill(Rect(6, 10, 18, 17), { 240, 225, 180 });
    s.Fill(Segment(6, 9.5, 6, 17.5, 1.6), { 225, 205, 150 });
    s.Fill(Segment(18, 9.5, 18, 17.5, 1.6), { 225, 205, 150 });
    s.Fill(Rect(11, 10, 13, 17), { 200, 40, 40 });
    s.Fill(Disc(12, 17, 1.8), { 180, 30, 30 });
    Glint(s, 19.5, 6.5, 3);
}

} // namespace

void contentgen::paintFireFlower(ShapeSheet& s)
{
    Earth(s);
    s.Fill(Segment(12, 18, 12, 13, 0.7), kLeaf);
    s.Fill(Ellipse(9, 16, 2.2, 1), kLeaf);
    for (int i = 0; i < 5; i++) {
        const double a = -kTau / 4 + (i - 2) * 0.45;
        s.Fill(Triangle(12 - 1.6, 11, 12 + 1.6, 11, 12 + 8 * std::cos(a), 11 + 8 * std::sin(a)), { 235, 70, 30 });
    }
    s.Fill(Disc(12, 11, 2.2), { 255, 200, 60 });
}

// A murky pool with reeds and their brown heads.
void contentgen::paintSwamp(ShapeSheet& s)
{
    s.Fill(Ellipse(8, 10, 7.5, 5.5), { 85, 90, 45 });
    s.Fill(Ellipse(6, 10, 3.5, 2.2), { 60, 70, 35 });
    s.Fill(Ellipse(11, 12, 2.5, 1.4), { 110, 120, 60 });
    for (const auto& [x, lean] : { std::pair { 3.5, -1.0 }, { 12.5, 1.0 }, { 10.0, 0.5 } }) {
        s.Fill(Segment(x, 11, x + lean, 2.5, 0.5), { 90, 140, 50 });
        s.Fill(Ellipse(x + lean * 0.9, 4, 0.9, 1.8), { 120, 75, 40 });
    }
}

void contentgen::paintBlackWater(ShapeSheet& s)
{
    s.Fill(Ellipse(12, 15, 10, 6), { 30, 25, 40 });
    s.Fill(Ellipse(9, 13.5, 4, 1.6), { 90, 60, 120 });
    for (const auto& [x, y] : { std::pair { 15.0, 16.0 }, { 17.0, 13.0 } })
        s.Fill(Without(Disc(x, y, 1.4), Disc(x, y, 0.7)), { 120, 100, 140 });
}

void contentgen::paintClearWater(ShapeSheet& s)
{
    s.Fill(Ellipse(12, 15, 10, 6), kWater);
    s.Fill(Ellipse(9, 13.5, 4, 1.6), Shade(kWater, 1.5));
}

namespace {


void Coin(ShapeSheet& s)
{
    Earth(s);
    s.Fill(Disc(12, 13, 5), Shade(kGold, 0.85));
    s.Fill(Disc(12, 13, 3.8), kGold);
    s.Fill(Without(Disc(12, 13, 2.6), Disc(12, 13, 1.6)), Shade(kGold, 0.75));
    s.Fill(Ellipse(12, 18.5, 7.5, 2), Shade(kEarth, 1.15));
    Glint(s, 16.5, 9.5, 3);
}


void Hollow(ShapeSheet& s)
{
    Earth(s);
    s.Fill(Ellipse(12, 17.5, 4.5, 2.2), Shade(kEarth, 0.5));
}

void Trodden(ShapeSheet& s)
{
    s.Fill(Ellipse(12, 18, 6, 2.5), Shade(kEarth, 1.15), 160);
}

// Cels of 24 x 24: the edelweiss, sea star, scroll, fire flower, black
// water and old coin; then what they leave: the cleared water, the coin's
// hollow and the trodden earth of those that vanish.
bool WriteFinds(const std::string& at)
{
    ShapeSheet s(24, 24, 9, 1, kKindRim);
    s.PaintCels({ Edelweiss, Seastar, Scroll, paintFireFlower, paintBlackWater, Coin, paintClearWater, Hollow, Trodden });
    return s.Save(at + "finds.png");
}

// A golden key lying on the ground, glinting, 24 x 16.
bool WriteKey(const std::string& at)
{
    ShapeSheet s(24, 16, 1, 1, kKindRim);
    Shadow(s, 12, 13, 10, 2);
    s.Fill(Without(Disc(6, 8, 4.2), Disc(6, 8, 2)), kGold);
    s.Fill(Rect(9.5, 7, 21, 9.5), kGold);
    s.Fill(Rect(16, 9.5, 17.5, 13), kGold);
    s.Fill(Rect(19.5, 9.5, 21, 12), kGold);
    s.Fill(Rect(10, 7, 21, 7.8), { 255, 240, 170 });
    Glint(s, 5.5, 4.5, 3);
    return s.Save(at + "key.png");
}

// A gift box in red with a yellow ribbon and bow, 24 x 24.
bool WriteGift(const std::string& at)
{
    ShapeSheet s(24, 24, 1, 1, kKindRim);
    Shadow(s, 12, 21, 9, 2);
    s.Fill(Rect(4, 9, 20, 21), { 210, 50, 50 });
    s.Fill(Rect(3, 7, 21, 11), { 230, 70, 65 });
    s.Fill(Rect(10.5, 7, 13.5, 21), kGold);
    s.Fill(Ellipse(9, 5, 3, 2), kGold);
    s.Fill(Ellipse(15, 5, 3, 2), kGold);
    s.Fill(Disc(12, 6, 1.4), Shade(kGold, 0.8));
    return s.Save(at + "gift.png");
}

} // namespace

bool writeGroundKindsContent(const std::string& images)
{
    bool done = WriteGroundPatches(images) && WriteObstacles(images) && WriteBurntGround(images);
    done = done && WriteBigWreck(images) && WriteSmallWreck(images);
    return done && WriteFinds(images) && WriteKey(images) && WriteGift(images);
}
