// Each winter tutorial picture is a small scene on snow, the size of the
// first episode's tutorial pictures, so the popups look alike.

#include "tools/contentgen/WinterContent.h"
#include "tools/contentgen/BuildingKindsContent.h"
#include "tools/contentgen/LevelKindsContent.h"
#include "tools/contentgen/WinterComicsContent.h"
#include "tools/contentgen/KindStrokes.h"
#include "tools/contentgen/TutorialScene.h"
#include "tools/palette/Palette.h"

#include <cmath>

using namespace contentgen;
using namespace contentgen::kinds;

namespace {

constexpr int kWidth = TutorialScene::kWidth;
constexpr int kHeight = TutorialScene::kHeight;

ShapeSheet Scene()
{
    return TutorialScene::Blank(palette::kSnow);
}

// Open water from `top` down, with a pale rim where it meets the snow.
void Bay(ShapeSheet& s, double top)
{
    s.Fill(Rect(0, top - 2, kWidth, kHeight), Shade(palette::kIce, 0.95));
    s.Fill(Rect(0, top, kWidth, kHeight), palette::kWaterCold);
    for (int i = 0; i < 5; i++)
        s.Fill(Rect(10 + i * 24, top + 8 + (i % 2) * 10, 22 + i * 24, top + 9.5 + (i % 2) * 10), Shade(palette::kWaterCold, 1.4));
}

void IceBlock(ShapeSheet& s, double cx, double cy, double r)
{
    s.Fill(Triangle(cx - r - 1, cy + r * 0.6 + 1, cx + 1, cy - r - 1, cx + r + 1, cy + r * 0.6 + 1), { 60, 90, 120 });
    s.Fill(Triangle(cx - r, cy + r * 0.6, cx, cy - r, cx + r, cy + r * 0.6), palette::kIce);
    s.Fill(Triangle(cx - r * 0.5, cy + r * 0.3, cx, cy - r * 0.6, cx + r * 0.1, cy + r * 0.3), { 235, 248, 255 });
}

// A log hut with a snowy roof, its door towards the viewer.
void Hut(ShapeSheet& s, double left, double top)
{
    Shadow(s, left + 20, top + 40, 22, 4);
    s.Fill(Rect(left, top + 16, left + 40, top + 40), Shade(palette::kHutWall, 0.5));
    s.Fill(Rect(left + 1.5, top + 17.5, left + 38.5, top + 38.5), palette::kHutWall);
    for (int log = 0; log < 4; log++)
        s.Fill(Rect(left + 1.5, top + 22 + log * 5, left + 38.5, top + 22.8 + log * 5), Shade(palette::kHutWall, 0.7));
    s.Fill(Rect(left + 15, top + 26, left + 25, top + 39), Shade(kWood, 0.6));
    s.Fill(Triangle(left - 4, top + 18, left + 20, top, left + 44, top + 18), Shade(palette::kRoofSlate, 0.6));
    s.Fill(Triangle(left - 1, top + 16.5, left + 20, top + 2, left + 41, top + 16.5), palette::kRoofSlate);
    s.Fill(Triangle(left + 4, top + 12, left + 20, top + 2, left + 36, top + 12), palette::kSnow);
}

void Boat(ShapeSheet& s, double cx, double cy)
{
    s.Fill(Ellipse(cx, cy, 20, 6.5), Shade(kWood, 0.45));
    s.Fill(Ellipse(cx, cy - 1, 18.5, 5), kWood);
    s.Fill(Ellipse(cx, cy - 2, 14, 2.5), Shade(kWood, 0.6));
    EdgedSegment(s, cx + 2, cy - 2, cx + 14, cy - 16, 1.2, Shade(kWood, 1.2));
}

bool WriteIce(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Rect(0, 50, kWidth, 70), palette::kTroddenSnow);
    IceBlock(s, 52, 58, 12);
    IceBlock(s, 70, 60, 10);
    IceBlock(s, 62, 48, 8);
    // A basket of food: what the worker who chops the ice takes with him.
    s.Fill(Ellipse(104, 30, 12, 7), Shade(kWood, 0.6));
    s.Fill(Disc(98, 26, 4.5), { 220, 90, 40 });
    s.Fill(Disc(106, 24, 4.5), { 230, 120, 40 });
    return s.Save(at + "tutorial_ice.png", false);
}

// The fisher's hut on the shore, its net out in the water.
bool WriteFisher(const std::string& at)
{
    ShapeSheet s = Scene();
    Bay(s, 62);
    Hut(s, 14, 14);
    for (int knot = 0; knot < 5; knot++) {
        s.Fill(Segment(72 + knot * 9, 66, 72 + knot * 9, 86, 0.8), { 215, 200, 160 });
        s.Fill(Segment(72, 68 + knot * 4.5, 108, 68 + knot * 4.5, 0.8), { 215, 200, 160 });
    }
    s.Fill(Ellipse(88, 76, 6, 2.5), { 200, 210, 220 });
    s.Fill(Triangle(93, 76, 98, 72, 98, 80), { 200, 210, 220 });
    return s.Save(at + "tutorial_fisher.png", false);
}

// A pier with the boat alongside and the far shore across the water.
bool WriteBoat(const std::string& at)
{
    ShapeSheet s = Scene();
    Bay(s, 34);
    s.Fill(Rect(0, 84, kWidth, kHeight), palette::kSnow);
    s.Fill(Rect(14, 30, 40, 62), Shade(kWood, 0.5));
    s.Fill(Rect(15.5, 31.5, 38.5, 60.5), kWood);
    for (int plank = 0; plank < 5; plank++)
        s.Fill(Rect(15.5, 36 + plank * 5.5, 38.5, 36.8 + plank * 5.5), Shade(kWood, 0.7));
    Boat(s, 70, 58);
    s.Fill(Segment(96, 74, 116, 78, 0.8), Shade(palette::kWaterCold, 1.5));
    return s.Save(at + "tutorial_boat.png", false);
}

// The octopus rising in the bay, arms over the ice.
bool WriteOctopus(const std::string& at)
{
    ShapeSheet s = Scene();
    Bay(s, 40);
    const Rgb body { 170, 70, 120 };
    for (int arm = 0; arm < 6; arm++) {
        const double ax = 34 + arm * 12;
        s.Fill(Segment(64, 66, ax, 86 - (arm % 2) * 6, 3.2), Shade(body, 0.55));
        s.Fill(Segment(64, 66, ax, 86 - (arm % 2) * 6, 2.2), body);
    }
    s.Fill(Ellipse(64, 56, 17, 15), Shade(body, 0.55));
    s.Fill(Ellipse(64, 55, 15.5, 13.5), body);
    s.Fill(Disc(58, 54, 3.2), { 250, 250, 240 });
    s.Fill(Disc(70, 54, 3.2), { 250, 250, 240 });
    s.Fill(Disc(58.5, 55, 1.6), { 20, 20, 30 });
    s.Fill(Disc(70.5, 55, 1.6), { 20, 20, 30 });
    // The hand that drives it off.
    s.Fill(Ellipse(106, 24, 7, 9), { 240, 200, 160 });
    return s.Save(at + "tutorial_octopus.png", false);
}

// The diving bell's station on the shore and the bell under the water.
bool WriteUnderwater(const std::string& at)
{
    ShapeSheet s = Scene();
    Bay(s, 46);
    s.Fill(Rect(10, 18, 46, 44), Shade(kStone, 0.5));
    s.Fill(Rect(11.5, 19.5, 44.5, 42.5), kStone);
    s.Fill(Rect(24, 6, 32, 20), Shade(kWood, 0.7));
    s.Fill(Segment(28, 20, 78, 64, 0.7), { 60, 50, 40 });
    s.Fill(Ellipse(80, 72, 13, 12), Shade(kGold, 0.45));
    s.Fill(Ellipse(80, 71, 11.5, 10.5), Shade(kGold, 0.85));
    s.Fill(Disc(80, 70, 4.5), { 150, 210, 240 });
    for (int bubble = 0; bubble < 3; bubble++)
        s.Fill(Disc(92 + bubble * 4, 62 - bubble * 6, 1.6 + bubble * 0.5), { 200, 230, 250 });
    return s.Save(at + "tutorial_underwater.png", false);
}

// The pump on the shore drawing water into its trough.
bool WritePump(const std::string& at)
{
    ShapeSheet s = Scene();
    Bay(s, 66);
    s.Fill(Rect(30, 28, 62, 66), Shade(kWood, 0.5));
    s.Fill(Rect(31.5, 29.5, 60.5, 64.5), kWood);
    s.Fill(Triangle(26, 30, 46, 14, 66, 30), Shade(palette::kRoofSlate, 0.8));
    EdgedSegment(s, 60, 36, 84, 24, 1.6, Shade(kWood, 1.2));
    s.Fill(Rect(64, 50, 98, 62), Shade(kWood, 0.6));
    s.Fill(Rect(66, 52, 96, 58), kWater);
    for (int drop = 0; drop < 3; drop++)
        s.Fill(Disc(70 + drop * 3, 42 + drop * 4, 1.8), kWater);
    return s.Save(at + "tutorial_pump.png", false);
}

// A sea star on the shore, shining, by the water's edge.
bool WriteSeaStar(const std::string& at)
{
    ShapeSheet s = Scene();
    Bay(s, 70);
    const Rgb star { 240, 120, 60 };
    for (int arm = 0; arm < 5; arm++) {
        const double angle = arm * 2 * 3.14159265 / 5 - 3.14159265 / 2;
        const double tipX = 64 + 26 * std::cos(angle), tipY = 44 + 26 * std::sin(angle);
        s.Fill(Segment(64, 44, tipX, tipY, 7.5), Shade(star, 0.6));
        s.Fill(Segment(64, 44, tipX, tipY, 6), star);
    }
    s.Fill(Disc(64, 44, 8), Shade(star, 1.15));
    Glint(s, 96, 20, 8);
    return s.Save(at + "tutorial_seastar.png", false);
}

// The water temple on the shore; across the water the isle with the stones
// it is built of, and the boat that fetches them.
bool WriteTemple(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Rect(60, 0, kWidth, kHeight), Shade(palette::kIce, 0.95));
    s.Fill(Rect(62, 0, kWidth, kHeight), palette::kWaterCold);
    for (int i = 0; i < 3; i++)
        s.Fill(Rect(70 + i * 16, 60 + (i % 2) * 8, 80 + i * 16, 61.5 + (i % 2) * 8), Shade(palette::kWaterCold, 1.4));
    s.Fill(Ellipse(100, 32, 22, 14), Shade(palette::kIce, 0.95));
    s.Fill(Ellipse(100, 31, 20, 12), palette::kSnow);
    TutorialScene::ShowItem(s, 84, 12, 16, 16, 1.5, paintStonesPile);
    TutorialScene::ShowItem(s, 98, 18, 16, 16, 1.5, paintStonesPile);
    Boat(s, 96, 80);
    TutorialScene::ShowItem(s, 8, 6, 32, 56, 1.5, paintWaterTemple, kKindRim);
    return s.Save(at + "tutorial_temple.png", false);
}

// Driftwood afloat off the shore, and the logs a worker has fished out.
bool WriteDriftwood(const std::string& at)
{
    ShapeSheet s = Scene();
    Bay(s, 34);
    TutorialScene::ShowItem(s, 40, 44, 24, 16, 3.0, paintDriftwood, kKindRim);
    for (int log = 0; log < 2; log++) {
        const double y = 12 + log * 9;
        EdgedSegment(s, 14 + log * 4, y, 44 + log * 4, y - 3, 3.0, kWood);
        s.Fill(Disc(44 + log * 4, y - 3, 3.0), { 215, 180, 120 });
    }
    return s.Save(at + "tutorial_driftwood.png", false);
}

// The double-pace sign lying on a trodden road, footprints far apart
// behind it: the board's wing, so the player knows it when he meets it.
void PaceWing(ShapeSheet& s)
{
    for (int i = 0; i < 3; i++) {
        EdgedSegment(s, 5, 8 + i * 4, 19 - i * 3, 4 + i * 6, 2.3, { 210, 235, 250 });
        s.Fill(Segment(6, 8 + i * 4, 18 - i * 3, 4.3 + i * 6, 0.35), { 90, 130, 170 });
    }
}

bool WritePace(const std::string& at)
{
    ShapeSheet s = Scene();
    s.Fill(Rect(0, 58, kWidth, 82), palette::kTroddenSnow);
    for (int step = 0; step < 4; step++) {
        const double x = 8 + step * 15;
        s.Fill(Ellipse(x, 66 + (step % 2) * 8, 2.5, 1.6), Shade(palette::kTroddenSnow, 0.7));
        s.Fill(Segment(x - 10, 66 + (step % 2) * 8, x - 4, 66 + (step % 2) * 8, 0.6), palette::kSnow);
    }
    // Streaks behind the wing: it flies, and so will the workers.
    for (int streak = 0; streak < 3; streak++)
        s.Fill(Segment(30, 32 + streak * 9, 56, 30 + streak * 9, 1.2), Shade(palette::kIce, 0.75));
    TutorialScene::ShowItem(s, 62, 22, 24, 24, 2.5, PaceWing, kKindRim);
    return s.Save(at + "tutorial_pace.png", false);
}

} // namespace

bool writeWinterContent(const std::string& root)
{
    const std::string at = root + "images/";
    bool done = WriteIce(at);
    done &= WriteFisher(at);
    done &= WriteBoat(at);
    done &= WriteOctopus(at);
    done &= WriteUnderwater(at);
    done &= WritePump(at);
    done &= WriteSeaStar(at);
    done &= WriteTemple(at);
    done &= WriteDriftwood(at);
    done &= WritePace(at);
    done &= writeWinterComicsContent(root);
    return done;
}
