// Each tutorial picture is a small scene on the meadow, as large as the
// first step's road picture, so the popups look alike from step to step.

#include "tools/contentgen/TutorialContent.h"
#include "tools/contentgen/BuildingKindsContent.h"
#include "tools/contentgen/KindStrokes.h"
#include "tools/contentgen/TutorialScene.h"
#include "tools/palette/Palette.h"

using namespace contentgen;
using namespace contentgen::kinds;

namespace {

constexpr int kWidth = TutorialScene::kWidth;
constexpr int kHeight = TutorialScene::kHeight;

ShapeSheet Scene()
{
    return TutorialScene::Blank(palette::kMeadow);
}

void Rock(ShapeSheet& s, double cx, double cy, double r)
{
    s.Fill(Disc(cx, cy, r + 1.2), { 60, 55, 50 });
    s.Fill(Disc(cx, cy, r), kStone);
    s.Fill(Disc(cx - r / 3, cy - r / 3, r / 3), Shade(kStone, 1.25));
}

// A house of the level's kind: walls, a door and a pitched roof; a broken
// one has a hole in its roof and a fallen plank before it.
void House(ShapeSheet& s, double left, double top, bool broken)
{
    Shadow(s, left + 22, top + 44, 24, 4);
    s.Fill(Rect(left, top + 18, left + 44, top + 44), { 80, 60, 40 });
    s.Fill(Rect(left + 1.5, top + 19.5, left + 42.5, top + 42.5), palette::kWallLight);
    s.Fill(Rect(left + 17, top + 28, left + 27, top + 43), Shade(kWood, 0.8));
    s.Fill(Triangle(left - 4, top + 20, left + 22, top, left + 48, top + 20), Shade(palette::kRoofBrick, 0.6));
    s.Fill(Triangle(left - 1, top + 18.5, left + 22, top + 2.5, left + 45, top + 18.5), palette::kRoofBrick);
    if (!broken)
        return;
    s.Fill(Triangle(left + 24, top + 18.5, left + 30, top + 8, left + 38, top + 18.5), { 45, 30, 25 });
    EdgedSegment(s, left + 30, top + 50, left + 46, top + 46, 1.8, kWood);
}

void Hammer(ShapeSheet& s, double cx, double cy)
{
    EdgedSegment(s, cx - 10, cy + 12, cx + 4, cy - 4, 2.0, kWood);
    s.Fill(Segment(cx - 2, cy - 12, cx + 12, cy + 2, 4.5), { 50, 50, 55 });
    s.Fill(Segment(cx - 2, cy - 12, cx + 12, cy + 2, 3.5), { 120, 120, 130 });
}

// The farm as the board shows it, the thatched house with the wheat sheaf
// on its plaque, twice its size, and its field of wheat rows to the right.
void Farm(ShapeSheet& s)
{
    for (int row = 0; row < 4; row++)
        s.Fill(Rect(102, 16 + row * 9, 126, 21 + row * 9), { 225, 190, 70 });
    TutorialScene::ShowItem(s, 4, 14, 48, 32, 2.0, paintFarm);
}

bool WriteRocks(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Rect(0, 52, kWidth, 68), palette::kRoad);
    Rock(s, 56, 58, 10);
    Rock(s, 72, 62, 8);
    Rock(s, 66, 48, 7);
    return s.Save(at + "tutorial_rocks.png", false);
}

bool WriteHouses(const std::string& at)
{
    ShapeSheet s = Scene();
    House(s, 20, 26, true);
    Hammer(s, 96, 40);
    return s.Save(at + "tutorial_houses.png", false);
}

// The level clock as an hourglass, most of its sand already run down, and
// the sun low behind it.
bool WriteClock(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Rect(0, 0, kWidth, 56), { 250, 200, 120 });
    s.Fill(Disc(90, 56, 18), { 240, 120, 40 });
    s.Fill(Rect(0, 56, kWidth, kHeight), palette::kMeadow);
    const Rgb glass { 200, 230, 240 };
    const Rgb sand { 230, 180, 70 };
    s.Fill(Rect(40, 10, 76, 16), Shade(kWood, 0.8));
    s.Fill(Rect(40, 80, 76, 86), Shade(kWood, 0.8));
    s.Fill(Triangle(44, 16, 72, 16, 58, 48), glass);
    s.Fill(Triangle(44, 80, 72, 80, 58, 48), glass);
    s.Fill(Triangle(53, 36, 63, 36, 58, 46), sand);
    s.Fill(Rect(57, 46, 59, 72), sand);
    s.Fill(Triangle(47, 80, 69, 80, 58, 66), sand);
    return s.Save(at + "tutorial_clock.png", false);
}

// The farm and the food it has set out by its door, which a worker must
// fetch before it counts.
bool WriteFarm(const std::string& at)
{
    ShapeSheet s = Scene();
    Farm(s);
    TutorialScene::ShowItem(s, 34, 72, 16, 16, 1.5, paintFoodPile);
    TutorialScene::ShowItem(s, 58, 72, 16, 16, 1.5, paintFoodPile);
    return s.Save(at + "tutorial_farm.png", false);
}

// The farm after a quake: a jagged crack through the ground and the house,
// stones shaken loose around it.
bool WriteQuake(const std::string& at)
{
    ShapeSheet s = Scene();
    Farm(s);
    const double crack[][2] = { { 20, 96 }, { 30, 82 }, { 24, 70 }, { 38, 58 }, { 32, 44 }, { 46, 30 }, { 40, 18 } };
    for (size_t i = 0; i + 1 < std::size(crack); i++)
        s.Fill(Segment(crack[i][0], crack[i][1], crack[i + 1][0], crack[i + 1][1], 2.2), { 40, 25, 20 });
    Rock(s, 70, 86, 4);
    Rock(s, 10, 88, 3);
    Rock(s, 112, 40, 3);
    return s.Save(at + "tutorial_quake.png", false);
}

} // namespace

bool writeTutorialContent(const std::string& root)
{
    const std::string at = root + "images/";
    bool done = WriteRocks(at);
    done &= WriteHouses(at);
    done &= WriteClock(at);
    done &= WriteFarm(at);
    done &= WriteQuake(at);
    return done;
}
