// Each desert tutorial picture is a small scene on the sand, as large as the
// meadow's, so the popups of every episode look alike.

#include "tools/contentgen/DesertContent.h"
#include "tools/contentgen/BuildingKindsContent.h"
#include "tools/contentgen/PassageContent.h"
#include "tools/contentgen/KindStrokes.h"
#include "tools/contentgen/TutorialScene.h"
#include "tools/palette/Palette.h"

using namespace contentgen;
using namespace contentgen::kinds;

namespace {

constexpr int kDesertWidth = TutorialScene::kWidth;
constexpr int kDesertHeight = TutorialScene::kHeight;

ShapeSheet DesertScene()
{
    ShapeSheet s = TutorialScene::Blank(palette::kDune);
    for (int ripple = 0; ripple < 6; ripple++)
        s.Fill(Ellipse(20 + ripple * 19, 12 + (ripple % 3) * 28, 14, 2), Shade(palette::kDune, 0.9));
    s.Fill(Rect(0, 52, kDesertWidth, 70), palette::kPackedSand);
    return s;
}

// A drift: a heap of sand across the road, lit from the top left.
void Drift(ShapeSheet& s, double cx, double cy, double r)
{
    s.Fill(Ellipse(cx, cy, r * 1.4, r * 0.8), Shade(palette::kDune, 0.8));
    s.Fill(Ellipse(cx - r * 0.1, cy - r * 0.1, r * 1.3, r * 0.7), palette::kDune);
    s.Fill(Ellipse(cx - r * 0.4, cy - r * 0.3, r * 0.5, r * 0.25), Shade(palette::kDune, 1.08));
}

void Shovel(ShapeSheet& s, double cx, double cy)
{
    EdgedSegment(s, cx - 12, cy - 22, cx + 4, cy + 6, 1.8, kWood);
    s.Fill(Triangle(cx, cy + 2, cx + 12, cy + 6, cx + 8, cy + 20), { 60, 60, 66 });
    s.Fill(Triangle(cx + 1.5, cy + 3.5, cx + 10.5, cy + 6.5, cx + 7.5, cy + 17), { 150, 150, 160 });
}

bool WriteSands(const std::string& at)
{
    ShapeSheet s = DesertScene();
    Drift(s, 58, 60, 16);
    Drift(s, 82, 64, 10);
    Shovel(s, 100, 30);
    return s.Save(at + "tutorial_sands.png", false);
}

// A crack splits the road; a plank laid over it closes it.
bool WriteCrack(const std::string& at)
{
    ShapeSheet s = DesertScene();
    const double crack[][2] = { { 54, 44 }, { 62, 52 }, { 56, 60 }, { 66, 68 }, { 60, 78 } };
    for (size_t i = 0; i + 1 < std::size(crack); i++)
        s.Fill(Segment(crack[i][0], crack[i][1], crack[i + 1][0], crack[i + 1][1], 3.2), { 50, 30, 20 });
    EdgedSegment(s, 80, 38, 112, 46, 4.0, kWood);
    EdgedSegment(s, 84, 48, 116, 56, 4.0, Shade(kWood, 0.85));
    return s.Save(at + "tutorial_crack.png", false);
}

// The haze in soft yellow-green blobs, as the board draws it over the cells
// the episode's acid covers.
void Haze(ShapeSheet& s, double cx, double cy)
{
    const double blobs[][3] = { { 0, 0, 30 }, { 22, 8, 22 }, { -20, 10, 20 } };
    for (const auto& blob : blobs)
        for (int ring = 4; ring >= 1; ring--) {
            // Opaque rings, from the sand's colour outside to the acid's
            // inside, so the picture reads the same over any popup.
            const double t = (5 - ring) / 4.0;
            const Rgb ringColour { static_cast<int>(palette::kDune.r + (palette::kAcid.r - palette::kDune.r) * t),
                                   static_cast<int>(palette::kDune.g + (palette::kAcid.g - palette::kDune.g) * t),
                                   static_cast<int>(palette::kDune.b + (palette::kAcid.b - palette::kDune.b) * t) };
            s.Fill(Disc(cx + blob[0], cy + blob[1], blob[2] * ring / 4.0), ringColour);
        }
}

bool WriteAcid(const std::string& at)
{
    ShapeSheet s = DesertScene();
    // The board's own wall, so the player knows it when he meets it.
    TutorialScene::ShowItem(s, 4, 26, 32, 32, 1.5, paintRockWall, kKindRim);
    Haze(s, 88, 40);
    return s.Save(at + "tutorial_acid.png", false);
}

// A stone idol on its plinth with a gold coin offered before it.
bool WriteIdol(const std::string& at)
{
    ShapeSheet s = DesertScene();
    Shadow(s, 50, 76, 18, 4);
    s.Fill(Rect(34, 62, 66, 76), { 110, 72, 46 });
    s.Fill(Rect(35.5, 63.5, 64.5, 74.5), { 190, 128, 84 });
    s.Fill(Ellipse(50, 40, 12, 22), { 90, 80, 70 });
    s.Fill(Ellipse(50, 40, 10.5, 20.5), kStone);
    s.Fill(Rect(44, 34, 48, 38), { 60, 50, 45 });
    s.Fill(Rect(52, 34, 56, 38), { 60, 50, 45 });
    s.Fill(Disc(92, 66, 8), Shade(kGold, 0.6));
    s.Fill(Disc(92, 66, 6.5), kGold);
    Glint(s, 89, 63, 3);
    Haze(s, 112, 20);
    return s.Save(at + "tutorial_idol.png", false);
}

// The carters' cart across the lane, the two food that pay them to roll it
// away, and the haze behind it that lifts when the lane opens.
bool WriteCart(const std::string& at)
{
    ShapeSheet s = DesertScene();
    Haze(s, 104, 84);
    TutorialScene::ShowItem(s, 6, 22, 32, 24, 2.5, paintCart, kKindRim);
    TutorialScene::ShowItem(s, 90, 4, 16, 16, 1.5, paintFoodPile);
    TutorialScene::ShowItem(s, 104, 16, 16, 16, 1.5, paintFoodPile);
    return s.Save(at + "tutorial_cart.png", false);
}

} // namespace

bool writeDesertContent(const std::string& root)
{
    const std::string at = root + "images/";
    bool done = WriteSands(at);
    done &= WriteCrack(at);
    done &= WriteAcid(at);
    done &= WriteIdol(at);
    done &= WriteCart(at);
    return done;
}
