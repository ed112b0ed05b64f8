// The mountain tutorial scenes stand on grey scree with a gravel road, so
// the popups show the ground the episode's levels are painted with.

#include "tools/contentgen/MountainContent.h"
#include "tools/contentgen/GroundKindsContent.h"
#include "tools/contentgen/KindStrokes.h"
#include "tools/contentgen/TutorialScene.h"
#include "tools/palette/Palette.h"

#include <cmath>

using namespace contentgen;
using namespace contentgen::kinds;

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 96;

ShapeSheet Slope(bool road)
{
    ShapeSheet s(kWidth, kHeight);
    s.Cel(0);
    s.Fill(Rect(0, 0, kWidth, kHeight), palette::kScree);
    for (int i = 0; i < 40; i++)
        s.Fill(Disc((i * 37) % kWidth, (i * 53) % kHeight, 1.2), Shade(palette::kScree, 0.75));
    if (road) {
        s.Fill(Rect(0, 50, kWidth, 70), Shade(palette::kGravel, 0.7));
        s.Fill(Rect(0, 52, kWidth, 68), palette::kGravel);
    }
    return s;
}

// A flame of three tongues, red outside and yellow at the heart.
void Flame(ShapeSheet& s, double cx, double base, double height)
{
    const double w = height * 0.45;
    s.Fill(Triangle(cx - w, base, cx + w, base, cx, base - height), { 200, 50, 20 });
    s.Fill(Triangle(cx - w * 1.2, base, cx - w * 0.2, base, cx - w * 0.8, base - height * 0.6), { 200, 50, 20 });
    s.Fill(Triangle(cx + w * 0.2, base, cx + w * 1.2, base, cx + w * 0.8, base - height * 0.65), { 200, 50, 20 });
    s.Fill(Triangle(cx - w * 0.6, base, cx + w * 0.6, base, cx, base - height * 0.7), { 250, 140, 30 });
    s.Fill(Triangle(cx - w * 0.3, base, cx + w * 0.3, base, cx, base - height * 0.4), palette::kEmberBright);
}

void Bucket(ShapeSheet& s, double cx, double cy)
{
    s.Fill(Segment(cx - 8, cy - 10, cx + 8, cy - 10, 1.0), { 60, 50, 40 });
    s.Fill(Triangle(cx - 10, cy - 8, cx + 10, cy - 8, cx, cy + 10), Shade(kWood, 0.6));
    s.Fill(Rect(cx - 9, cy - 8, cx + 9, cy + 6), kWood);
    s.Fill(Ellipse(cx, cy - 8, 9, 3), kWater);
    for (int drop = 0; drop < 3; drop++)
        s.Fill(Disc(cx + 14 + drop * 5, cy - 4 + drop * 6, 2.0), kWater);
}

bool WriteFire(const std::string& at)
{
    ShapeSheet s = Slope(true);
    Shadow(s, 64, 66, 18, 4);
    Flame(s, 64, 64, 40);
    Bucket(s, 24, 34);
    return s.Save(at + "ep04_tutorial_fire.png", false);
}

// A crater torn in the road, its glowing floor, and the logs that fill it.
bool WriteCrater(const std::string& at)
{
    ShapeSheet s = Slope(true);
    s.Fill(Ellipse(60, 60, 24, 12), { 60, 44, 36 });
    s.Fill(Ellipse(60, 62, 19, 8), { 110, 40, 20 });
    s.Fill(Ellipse(60, 63, 10, 4), palette::kLava);
    for (int log = 0; log < 3; log++) {
        const double y = 20 + log * 8;
        EdgedSegment(s, 92, y, 120, y - 4, 3.0, kWood);
        s.Fill(Disc(92, y, 3.0), Shade(kWood, 1.3));
    }
    return s.Save(at + "ep04_tutorial_crater.png", false);
}

// The finds of the slopes: a white star of an edelweiss and a fire flower
// glowing among the stones.
bool WriteFinds(const std::string& at)
{
    ShapeSheet s = Slope(false);
    const double cx = 40, cy = 50;
    for (int petal = 0; petal < 8; petal++) {
        const double a = petal * 3.14159265 / 4;
        s.Fill(Segment(cx, cy, cx + 16 * std::cos(a), cy + 16 * std::sin(a), 4.0), { 120, 120, 110 });
        s.Fill(Segment(cx, cy, cx + 15 * std::cos(a), cy + 15 * std::sin(a), 3.0), { 245, 245, 235 });
    }
    s.Fill(Disc(cx, cy, 5), { 230, 200, 60 });
    s.Glow(92, 46, 26, palette::kEmberBright, 150);
    s.Fill(Segment(92, 76, 92, 50, 1.6), { 60, 110, 40 });
    for (int petal = 0; petal < 5; petal++) {
        const double a = -3.14159265 / 2 + (petal - 2) * 0.5;
        s.Fill(Segment(92, 50, 92 + 14 * std::cos(a), 50 + 14 * std::sin(a), 3.6), { 220, 50, 20 });
    }
    s.Fill(Disc(92, 48, 4), palette::kEmberBright);
    return s.Save(at + "ep04_tutorial_finds.png", false);
}

// A balloon over a lava flow, its basket under a striped envelope.
bool WriteBalloon(const std::string& at)
{
    ShapeSheet s = Slope(false);
    s.Fill(Rect(0, 58, kWidth, 82), { 60, 30, 20 });
    s.Fill(Rect(0, 61, kWidth, 79), palette::kLava);
    for (int vein = 0; vein < 6; vein++)
        s.Fill(Segment(vein * 22.0, 66, vein * 22.0 + 14, 72, 1.2), palette::kEmberBright);
    s.Fill(Disc(64, 28, 22), { 120, 40, 30 });
    s.Fill(Disc(64, 28, 21), { 220, 70, 50 });
    s.Fill(Ellipse(64, 28, 8, 21), { 245, 215, 80 });
    s.Fill(Segment(50, 44, 58, 58, 0.8), { 60, 50, 40 });
    s.Fill(Segment(78, 44, 70, 58, 0.8), { 60, 50, 40 });
    s.Fill(Rect(56, 56, 72, 66), Shade(kWood, 0.7));
    s.Fill(Rect(57.5, 57.5, 70.5, 64.5), kWood);
    return s.Save(at + "ep04_tutorial_balloon.png", false);
}

// Burning ground beside an idol: quench the idol's flame and the zones go out.
bool WriteFireZone(const std::string& at)
{
    ShapeSheet s = Slope(true);
    for (int zone = 0; zone < 4; zone++) {
        const double cx = 78 + (zone % 2) * 26, cy = 28 + (zone / 2) * 40;
        s.Glow(cx, cy, 18, { 250, 110, 30 }, 170);
        Flame(s, cx, cy + 8, 16);
    }
    Shadow(s, 28, 74, 12, 3);
    s.Fill(Rect(18, 30, 38, 74), { 70, 64, 60 });
    s.Fill(Rect(20, 32, 36, 72), { 128, 120, 112 });
    s.Fill(Rect(23, 40, 27, 44), { 40, 36, 34 });
    s.Fill(Rect(29, 40, 33, 44), { 40, 36, 34 });
    s.Fill(Rect(24, 52, 32, 55), { 40, 36, 34 });
    Flame(s, 28, 30, 14);
    return s.Save(at + "ep04_tutorial_fire_zone.png", false);
}

// A fire flower glowing on the ash field, and the water the pump there
// gives for the fire below.
bool WriteFireFlower(const std::string& at)
{
    ShapeSheet s = Slope(false);
    TutorialScene::ShowItem(s, 4, 14, 16, 16, 5.0, paintBurntGround, kKindRim);
    // The glow lies on a clear sheet first: the scene is all ground, and a
    // glow only lights what is still clear.
    ShapeSheet glow(kWidth, kHeight);
    glow.Cel(0);
    glow.Glow(44, 38, 34, palette::kEmberBright, 160);
    s.Stamp(glow, 0, 0);
    TutorialScene::ShowItem(s, 8, 4, 24, 24, 3.0, paintFireFlower, kKindRim);
    Bucket(s, 106, 66);
    return s.Save(at + "ep04_tutorial_fire_flower.png", false);
}

} // namespace

bool writeMountainContent(const std::string& root)
{
    const std::string at = root + "images/";
    bool done = WriteFire(at);
    done &= WriteCrater(at);
    done &= WriteFinds(at);
    done &= WriteBalloon(at);
    done &= WriteFireZone(at);
    done &= WriteFireFlower(at);
    return done;
}
