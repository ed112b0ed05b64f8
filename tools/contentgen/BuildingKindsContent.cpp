// The building kinds' pictures and work sounds, painted shape by shape and
// synthesised from formulas, so every run gives the same bytes. Every
// silhouette gets a one-pixel dark outline per cel so it reads on any
// ground; each kind keeps its own roof colour and an emblem on its wall
// (food red-orange, wood brown, stones grey, gold yellow, water blue).

#include "tools/contentgen/BuildingKindsContent.h"
#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/Cottage.h"
#include "tools/contentgen/DefenceContent.h"
#include "tools/contentgen/ItemPainter.h"
#include "tools/contentgen/ShapeSheet.h"
#include "tools/contentgen/WorksContent.h"
#include "tools/palette/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

using namespace contentgen;

namespace {


// A light disc on the wall that carries the kind's emblem.
void Plaque(ShapeSheet& s, double cx, double cy)
{
    // The dark disc is one pixel larger than the light one laid over it, which leaves a thin rim.
    // Swapping the two would hide the light face.
    s.Fill(Disc(cx, cy, 7.0), { 70, 50, 35 });
    s.Fill(Disc(cx, cy, 6.0), { 245, 240, 225 });
}

// Emblems, centred on (cx, cy) and about 10 pixels across.
void WheatEmblem(ShapeSheet& s, double cx, double cy)
{
    for (int i = -1; i <= 1; i++) {
        s.Fill(Segment(cx + i * 3, cy + 5, cx + i * 3, cy - 2, 0.6), { 150, 120, 40 });
        s.Fill(Ellipse(cx + i * 3, cy - 3, 1.3, 2.6), { 230, 190, 60 });
    }
}
void FishEmblem(ShapeSheet& s, double cx, double cy, Rgb colour)
{
    // The fish faces left, eye at cx - 2.5 and tail out to cx + 7, so it is not centred on cx. The
    // leaping fish in Machines moves left to match.
    s.Fill(Ellipse(cx, cy, 4.5, 2.5), colour);
    s.Fill(Triangle(cx + 3, cy, cx + 7, cy - 3, cx + 7, cy + 3), colour);
    s.Fill(Disc(cx - 2.5, cy - 0.5, 0.7), { 20, 20, 30 });
}
void DropEmblem(ShapeSheet& s, double cx, double cy)
{
    s.Fill(Disc(cx, cy + 1.5, 3.5), palette::kWater);
    // The triangle's base, 3.2 to either side at cy + 0.5, lies just inside the disc, which is
    // about 3.35 wide there, so point and belly join without a notch.
    s.Fill(Triangle(cx - 3.2, cy + 0.5, cx, cy - 5, cx + 3.2, cy + 0.5), palette::kWater);
}
void MugEmblem(ShapeSheet& s, double cx, double cy)
{
    s.Fill(Rect(cx - 3.5, cy - 3, cx + 2.5, cy + 5), { 200, 140, 40 });
    s.Fill(Rect(cx - 3.5, cy - 5, cx + 2.5, cy - 2), { 250, 250, 240 });
    s.Fill(Segment(cx + 3, cy - 1, cx + 4.5, cy + 2, 0.9), { 200, 140, 40 });
}
void BootEmblem(ShapeSheet& s, double cx, double cy)
{
    s.Fill(Rect(cx - 3, cy - 5, cx + 1, cy + 3), { 120, 70, 40 });
    s.Fill(Rect(cx - 3, cy + 1, cx + 5, cy + 5), { 120, 70, 40 });
}
void AnvilEmblem(ShapeSheet& s, double cx, double cy)
{
    s.Fill(Rect(cx - 5, cy - 3, cx + 5, cy), { 70, 70, 80 });
    s.Fill(Triangle(cx - 5, cy - 3, cx - 8, cy - 3, cx - 5, cy), { 70, 70, 80 });
    s.Fill(Rect(cx - 2, cy, cx + 2, cy + 3), { 70, 70, 80 });
    s.Fill(Rect(cx - 4, cy + 3, cx + 4, cy + 5), { 70, 70, 80 });
}
void GearEmblem(ShapeSheet& s, double cx, double cy)
{
    // The eight spokes run from the centre, but the disc painted next covers them out to 3.8, so
    // just their ends show as teeth.
    for (int i = 0; i < 8; i++) {
        double a = i * kTau / 8;
        s.Fill(Segment(cx, cy, cx + 5.5 * std::cos(a), cy + 5.5 * std::sin(a), 1.0), { 90, 110, 120 });
    }
    s.Fill(Disc(cx, cy, 3.8), { 110, 130, 140 });
    // The hub hole is paint in the plaque's own light colour, not a real gap. If the plaque's
    // colour changes, this one has to follow.
    s.Fill(Disc(cx, cy, 1.4), { 245, 240, 225 });
}
void SpearsEmblem(ShapeSheet& s, double cx, double cy)
{
    s.Fill(Segment(cx - 5, cy + 5, cx + 5, cy - 5, 0.7), palette::kWood);
    s.Fill(Segment(cx + 5, cy + 5, cx - 5, cy - 5, 0.7), palette::kWood);
    s.Fill(Triangle(cx + 5, cy - 5, cx + 2, cy - 4, cx + 4, cy - 2), { 190, 190, 200 });
    s.Fill(Triangle(cx - 5, cy - 5, cx - 2, cy - 4, cx - 4, cy - 2), { 190, 190, 200 });
}
void LogsEmblem(ShapeSheet& s, double cx, double cy)
{
    // The middle log sits 4 pixels higher than its neighbours and is lighter, which makes a small
    // pyramid of three.
    for (int i = 0; i < 3; i++)
        s.Fill(Disc(cx - 3.5 + i * 3.5, cy + (i == 1 ? -2.5 : 1.5), 2.2), i == 1 ? Shade(palette::kWood, 1.2) : palette::kWood);
}

// A building with a plaque and an emblem on its front wall.
void PaintBuilding(ShapeSheet& s, Rgb roof, const std::function<void(ShapeSheet&, double, double)>& emblem)
{
    // The cottage comes first because it returns the spot on its front wall. Plaque and emblem
    // both use that spot, and the emblem has to follow the plaque or be covered by it.
    const WallSpot spot = PaintCottage(s, { palette::kWall, roof, 0.45, false, false });
    Plaque(s, spot.x, spot.y);
    emblem(s, spot.x, spot.y);
}

bool Building(const std::string& path, int w, int h, Rgb roof, const std::function<void(ShapeSheet&, double, double)>& emblem)
{
    ShapeSheet s(w, h);
    PaintBuilding(s, roof, emblem);
    return s.Save(path);
}

// These two roofs are named because each is used twice: by the public paint function and by the
// picture saved in Buildings. Sharing the constant keeps the two alike.
constexpr Rgb kShoeRoof { 140, 80, 170 };
constexpr Rgb kFarmThatch { 200, 180, 60 };

bool Storehouse(const std::string& path)
{
    ShapeSheet s(64, 48);
    ItemPainter::PaintStorehouse(s);
    return s.Save(path);
}

} // namespace

// Paints on the caller's sheet and leaves saving to the caller, so the same building can become
// part of another picture.
void contentgen::paintShoemaker(ShapeSheet& s)
{
    PaintBuilding(s, kShoeRoof, BootEmblem);
}

void contentgen::paintFarm(ShapeSheet& s)
{
    PaintBuilding(s, kFarmThatch, WheatEmblem);
}

// The positions are fixed for a 16 x 16 cel: the three discs span about 1.5 to 14.5 across and 2
// to 13.5 down. They do not scale with the sheet.
void contentgen::paintFoodPile(ShapeSheet& s)
{
    s.Fill(Disc(5, 10, 3.5), palette::kFood);
    s.Fill(Disc(11, 10, 3.5), Shade(palette::kFood, 1.1));
    s.Fill(Disc(8, 5.5, 3.5), Shade(palette::kFood, 0.9));
}

void contentgen::paintStonesPile(ShapeSheet& s)
{
    s.Fill(Disc(5, 10, 3.5), palette::kStone);
    s.Fill(Disc(11, 11, 3), Shade(palette::kStone, 0.85));
    s.Fill(Disc(8, 5.5, 3), Shade(palette::kStone, 1.15));
}

namespace {

// Small heaps of each resource, the buildings' products.
bool Piles(const std::string& root)
{
    bool done = true;
    // Gives each heap its own fresh sheet, so nothing of one shows in the next, and folds the
    // result of saving into done through the captured reference.
    auto pile = [&](const char* name, const std::function<void(ShapeSheet&)>& paint) {
        ShapeSheet s(16, 16);
        paint(s);
        done &= s.Save(root + "images/" + name);
    };
    pile("pile_food.png", paintFoodPile);
    pile("pile_wood.png", [](ShapeSheet& s) {
        s.Fill(Rect(1, 9, 15, 13), palette::kWood);
        s.Fill(Rect(2, 5, 14, 9), Shade(palette::kWood, 1.2));
        s.Fill(Disc(14, 11, 2), Shade(palette::kWood, 1.4));
    });
    pile("pile_stones.png", paintStonesPile);
    pile("pile_gold.png", [](ShapeSheet& s) {
        s.Fill(Ellipse(8, 11, 6, 3.5), Shade(palette::kGold, 0.85));
        s.Fill(Ellipse(8, 7, 3.5, 3), palette::kGold);
        s.Fill(Disc(6.5, 6, 1), { 255, 250, 200 });
    });
    pile("pile_water.png", [](ShapeSheet& s) {
        s.Fill(Rect(3, 5, 13, 14), Shade(palette::kWood, 1.1));
        s.Fill(Ellipse(8, 5, 5, 2), palette::kWater);
    });
    return done;
}

// Workers, 16 x 24, standing; what the arm holds tells the trade.
enum class Tool { None, Hoe, Rod, Net, Saw, Lever, Mug, Book, Balls, Bow, Hammer, Spear, Shoe, Knife, Crate, Horn };

// One trade's look and movement. The arm swings from one angle to the other and back within a
// strip; since y grows downwards, positive angles point below the shoulder.
struct Pose {
    Rgb shirt;
    Tool tool;
    // Arm angles in degrees (0 right, -90 up) at rest and at the far point.
    double from;
    double to;
    // The second arm mirrors the first across the body, but the tool is still drawn for the right
    // hand alone.
    bool bothArms = false;
};

// Paints one moment of the cycle, t running from 0 up to but not including 1. Body and arm come
// first and the tool last, placed from the hand's position (hx, hy), so it lies over them.
void Worker(ShapeSheet& s, double t, const Pose& pose)
{
    // The cosine eases the arm out and back: swing is 0 at t = 0, 1 at t = 0.5 and near 0 again at
    // the end. A hoe going from -60 to 40 degrees is at -10 when t = 0.25.
    double swing = 0.5 - 0.5 * std::cos(kTau * t);
    double angle = (pose.from + (pose.to - pose.from) * swing) * std::numbers::pi / 180.0;
    // Only empty-handed workers bob, in steps of half a pixel. The legs stay put: they start at 17
    // and the shirt ends no higher than 17.5, so no gap opens between them.
    double bob = pose.tool == Tool::None ? std::round(std::sin(kTau * t)) * 0.5 : 0.0;
    s.Fill(Rect(5, 17, 7.5, 24), { 60, 60, 90 });
    s.Fill(Rect(8.5, 17, 11, 24), { 60, 60, 90 });
    s.Fill(Rect(5, 9 + bob, 11, 18), pose.shirt);
    s.Fill(Disc(8, 5.5 + bob, 3.3), palette::kSkin);
    s.Fill(Rect(4.8, 1.8 + bob, 11.2, 4 + bob), Shade(pose.shirt, 0.6));
    double sx = 10.5;
    double sy = 10.5 + bob;
    double hx = sx + 5.5 * std::cos(angle);
    double hy = sy + 5.5 * std::sin(angle);
    s.Fill(Segment(sx, sy, hx, hy, 1.1), palette::kSkin);
    if (pose.bothArms)
        s.Fill(Segment(5.5, sy, 5.5 - 5.5 * std::cos(angle), hy, 1.1), palette::kSkin);
    double dx = std::cos(angle);
    double dy = std::sin(angle);
    switch (pose.tool) {
    case Tool::Hoe:
        // The handle passes through the hand, 4 pixels to either side along the arm's direction,
        // and the blade hangs off its far end.
        s.Fill(Segment(hx - 4 * dx, hy - 4 * dy, hx + 4 * dx, hy + 4 * dy, 0.6), palette::kWood);
        s.Fill(Segment(hx + 4 * dx, hy + 4 * dy, hx + 4 * dx + 2, hy + 4 * dy + 2, 0.8), { 150, 150, 160 });
        break;
    case Tool::Rod:
        s.Fill(Segment(hx, hy, hx + 6 * dx, hy + 6 * dy - 3, 0.5), palette::kWood);
        break;
    case Tool::Net:
        s.Fill(Ellipse(hx + 2, hy, 2.5 + swing * 1.5, 2.5), { 190, 200, 210 });
        break;
    case Tool::Saw:
        s.Fill(Rect(hx - 1, hy - 0.5, hx + 5, hy + 1.5), { 180, 180, 190 });
        break;
    case Tool::Lever:
        // Both ends share hx, so the lever stays upright on the floor line at 22 and slides
        // sideways as its top follows the hand.
        s.Fill(Segment(hx, hy, hx, 22, 0.7), { 70, 90, 120 });
        break;
    case Tool::Mug:
        s.Fill(Rect(hx - 1.5, hy - 2, hx + 1.5, hy + 2), { 200, 140, 40 });
        break;
    case Tool::Book:
        s.Fill(Rect(hx - 2.5, hy - 2, hx + 2.5, hy + 1.5), { 160, 40, 40 });
        break;
    case Tool::Balls:
        // The balls ignore the hands: they circle the point (8, 3) a third of a turn apart. One
        // whole turn per cycle brings them back to their places when the strip repeats.
        for (int i = 0; i < 3; i++) {
            double a = kTau * (t + i / 3.0);
            s.Fill(Disc(8 + 5 * std::cos(a), 3 - 2.5 * std::sin(a), 1.2), i == 0 ? palette::kFood : i == 1 ? palette::kGold : palette::kWater);
        }
        break;
    case Tool::Bow:
        s.Fill(Segment(hx, hy - 4, hx + 1.5, hy + 4, 0.5), palette::kWood);
        // The arrow slides 4 pixels to the right as the swing goes from 0 to 1, and back again
        // with the arm.
        s.Fill(Segment(hx - 3 + 4 * swing, hy, hx + 3 + 4 * swing, hy, 0.4), { 230, 230, 230 });
        break;
    case Tool::Hammer:
        s.Fill(Segment(hx, hy, hx + 3 * dx, hy + 3 * dy, 0.5), palette::kWood);
        s.Fill(Disc(hx + 3.5 * dx, hy + 3.5 * dy, 1.6), { 80, 80, 90 });
        break;
    case Tool::Spear:
        // The shaft spans nearly the whole height of the cel whatever the arm's angle; just its x
        // follows the hand.
        s.Fill(Segment(hx, 23, hx, 0.5, 0.5), palette::kWood);
        s.Fill(Triangle(hx - 1.2, 2.5, hx, 0, hx + 1.2, 2.5), { 200, 200, 210 });
        break;
    case Tool::Shoe:
        s.Fill(Rect(hx - 1, hy - 1, hx + 3, hy + 1.5), { 120, 70, 40 });
        break;
    case Tool::Knife:
        s.Fill(Segment(hx, hy, hx + 3 * dx, hy + 3 * dy, 0.5), { 210, 210, 220 });
        break;
    case Tool::Crate:
        s.Fill(Rect(hx - 2, hy - 2, hx + 2, hy + 2), palette::kWood);
        break;
    case Tool::Horn:
        s.Fill(Triangle(hx, hy, hx + 4, hy - 2.5, hx + 4, hy + 2.5), palette::kGold);
        break;
    case Tool::None:
        break;
    }
}

bool Strip(const std::string& path, int frames, const Pose& pose)
{
    ShapeSheet s(16, 24, frames);
    // Dividing by the number of frames makes the last cel of 16 stand at 15/16, not at 1. A cel at
    // 1 would repeat the first and make the loop stutter. The cast keeps the division from
    // dropping to 0.
    for (int cel = 0; cel < frames; cel++) {
        s.Cel(cel);
        Worker(s, static_cast<double>(cel) / frames, pose);
    }
    return s.Save(path);
}

bool Workers(const std::string& root)
{
    const std::string at = root + "images/";
    const Rgb green { 90, 150, 70 };
    const Rgb blue { 70, 110, 180 };
    const Rgb brown { 150, 100, 60 };
    const Rgb amber { 200, 140, 50 };
    const Rgb purple { 130, 80, 160 };
    const Rgb grey { 110, 110, 120 };
    const Rgb red { 190, 60, 50 };
    bool done = true;
    done &= Strip(at + "w_farmer.png", 16, { green, Tool::Hoe, -60, 40 });
    done &= Strip(at + "w_fisher.png", 16, { blue, Tool::Rod, -40, 0 });
    done &= Strip(at + "w_fisher_net.png", 16, { blue, Tool::Net, -70, 30 });
    done &= Strip(at + "w_sawyer.png", 16, { brown, Tool::Saw, 0, 20 });
    // A worker with nothing to do cheers, both arms waving over the head.
    done &= Strip(at + "w_happy.png", 16, { amber, Tool::None, -75, -40, true });
    done &= Strip(at + "w_pumper.png", 16, { Rgb { 60, 120, 200 }, Tool::Lever, -20, 50 });
    done &= Strip(at + "w_brewery_idle.png", 16, { amber, Tool::None, 60, 70 });
    // At -110 degrees the hand is at about (8.6, 5.3), almost the middle of the head, so the mug
    // ends up at the face.
    done &= Strip(at + "w_brewery_drink.png", 16, { amber, Tool::Mug, 40, -110 });
    done &= Strip(at + "w_shoemaker_idle.png", 16, { purple, Tool::None, 60, 70 });
    done &= Strip(at + "w_shoemaker_work.png", 16, { purple, Tool::Shoe, 10, 50 });
    done &= Strip(at + "w_store_work.png", 16, { brown, Tool::Crate, 30, -40 });
    done &= Strip(at + "w_store_read.png", 16, { brown, Tool::Book, -30, -50 });
    done &= Strip(at + "w_smith_hit.png", 16, { grey, Tool::Hammer, -100, 40 });
    done &= Strip(at + "w_smith_view.png", 16, { grey, Tool::Hammer, -40, -60 });
    done &= Strip(at + "w_workshop_sharp.png", 16, { Rgb { 80, 140, 110 }, Tool::Knife, 0, 30 });
    done &= Strip(at + "w_workshop_look.png", 16, { Rgb { 80, 140, 110 }, Tool::Knife, -60, -80 });
    done &= Strip(at + "w_barracks_idle.png", 16, { red, Tool::Spear, 80, 90 });
    done &= Strip(at + "w_barracks_shot.png", 16, { red, Tool::Bow, -10, 0 });
    // Twenty cels still hold one full swing, just in finer steps, since Strip divides by the frame
    // count.
    done &= Strip(at + "w_market_scream.png", 20, { Rgb { 210, 90, 120 }, Tool::Horn, -30, -60 });
    // The hands close in as the arms pass the vertical: the right one goes from x = 12.4 at -70
    // degrees to 8.6 at -110, and the left one mirrors it.
    done &= Strip(at + "w_market_jungler.png", 16, { Rgb { 210, 90, 120 }, Tool::Balls, -70, -110, true });
    done &= Strip(at + "w_fortress_guard.png", 16, { red, Tool::Spear, 70, 100 });
    // Equal angles hold the arm still and a worker with a tool does not bob, so these sixteen cels
    // are identical.
    done &= Strip(at + "w_fortress_stand.png", 16, { red, Tool::Spear, 90, 90 });
    done &= Strip(at + "w_gatekeeper.png", 16, { Rgb { 60, 140, 80 }, Tool::Spear, 80, 100 });
    return done;
}

// Machine strips and stills: what turns, flows or waves while the building
// works.
bool Machines(const std::string& root)
{
    const std::string at = root + "images/";
    bool done = true;
    // Each tooth is a triangle with its tip at radius 7 and its base at 4.5. The blade's disc of
    // radius 5 goes on afterwards and hides the bases.
    auto saw = [](ShapeSheet& s, double turn, double brightness) {
        for (int i = 0; i < 8; i++) {
            double a = turn + i * kTau / 8;
            s.Fill(Triangle(8 + 7 * std::cos(a), 8 + 7 * std::sin(a), 8 + 4.5 * std::cos(a + 0.35),
                            8 + 4.5 * std::sin(a + 0.35), 8 + 4.5 * std::cos(a - 0.35), 8 + 4.5 * std::sin(a - 0.35)),
                   Shade({ 190, 190, 200 }, brightness));
        }
        s.Fill(Disc(8, 8, 5), Shade({ 175, 175, 185 }, brightness));
        s.Fill(Disc(8, 8, 1.5), { 60, 60, 70 });
    };
    {
        ShapeSheet s(16, 16, 10);
        for (int cel = 0; cel < 10; cel++) {
            s.Cel(cel);
            // Ten cels turn the blade by 10/80 of a circle, exactly one of its eight teeth, so the
            // last cel runs on into the first. With another number of teeth or cels the divisor
            // must change too.
            saw(s, cel * kTau / 80, 1.0);
        }
        done &= s.Save(at + "a_saw.png");
        // The resting blade is a separate picture, at turn 0 and dimmed to 0.8, so it can be told
        // from the running one.
        ShapeSheet still(16, 16);
        saw(still, 0, 0.8);
        done &= still.Save(at + "saw_static.png");
    }
    {
        ShapeSheet s(16, 16, 10);
        for (int cel = 0; cel < 10; cel++) {
            s.Cel(cel);
            for (int i = 0; i < 4; i++) {
                // Neighbouring stalks are a quarter period apart, so the wave travels through
                // them. Only the upper end sways; the foot stays at y = 15.
                double sway = 1.8 * std::sin(kTau * (cel / 10.0 + i * 0.25));
                s.Fill(Segment(2.5 + i * 3.5, 15, 2.5 + i * 3.5 + sway, 6, 0.6), { 150, 120, 40 });
                s.Fill(Ellipse(2.5 + i * 3.5 + sway, 4.5, 1.3, 3), { 235, 195, 60 });
            }
        }
        done &= s.Save(at + "a_wheat.png");
    }
    {
        // Three rows of fish, one colour each: the copies drawn per level.
        const Rgb colours[3] = { { 170, 200, 230 }, { 240, 150, 50 }, { 110, 190, 90 } };
        ShapeSheet s(16, 16, 10, 3);
        for (int cel = 0; cel < 30; cel++) {
            s.Cel(cel);
            // The column gives the moment of the leap and the row, cel / 10, the colour, so the
            // three rows move alike. The fish crosses from x = 13 to the left and peaks at (8, 3)
            // when t = 0.5.
            double t = (cel % 10) / 10.0;
            s.Fill(Ellipse(8, 14, 7, 1.8), { 80, 150, 230 }, 200);
            FishEmblem(s, 13 - 10 * t, 12 - 9 * std::sin(std::numbers::pi * t), colours[cel / 10]);
        }
        done &= s.Save(at + "a_fish.png");
    }
    // The lever value shifts the free end of the handle up or down from y = 4, and the drops hang
    // 2.5 pixels apart below the spout. The still picture uses 3 and no drops.
    auto pump = [](ShapeSheet& s, double lever, int drops) {
        s.Fill(Rect(5, 4, 9, 16), { 70, 90, 120 });
        s.Fill(Rect(9, 5, 14, 7), { 70, 90, 120 });
        s.Fill(Segment(5, 4, 0.5, 4 + lever, 0.8), palette::kWood);
        for (int i = 0; i < drops; i++)
            s.Fill(Disc(13, 9 + i * 2.5, 0.9), palette::kWater);
    };
    {
        ShapeSheet s(16, 16, 10);
        for (int cel = 0; cel < 10; cel++) {
            s.Cel(cel);
            // The handle makes one full stroke in ten cels while the drops count 1, 2, 3 over and
            // over.
            pump(s, 4 * std::sin(kTau * cel / 10.0), 1 + cel % 3);
        }
        done &= s.Save(at + "a_pump.png");
        ShapeSheet still(16, 16);
        pump(still, 3, 0);
        done &= still.Save(at + "pump_static.png");
    }
    // Width is the x of the pennant's tip, so it has to stay inside the cel: 11 for the 12-pixel
    // sheet, 15 for the 16-pixel ones. Only the tip moves, by 1.5 pixels up and down; the edge at
    // the pole is fixed.
    auto flag = [](ShapeSheet& s, int cel, Rgb colour, double width) {
        double wave = 1.5 * std::sin(kTau * (cel % 10) / 10.0);
        s.Fill(Rect(1, 0, 2.2, s.celH), palette::kWood);
        s.Fill(Triangle(2, 1, width, 4 + wave, 2, 8), colour);
    };
    {
        // The castle's pennants: a red, a blue and a gold row.
        const Rgb colours[3] = { { 200, 40, 40 }, { 50, 80, 200 }, palette::kGold };
        ShapeSheet s(12, 16, 10, 3);
        for (int cel = 0; cel < 30; cel++) {
            s.Cel(cel);
            flag(s, cel, colours[cel / 10], 11);
        }
        done &= s.Save(at + "a_castle_flag.png");
    }
    {
        ShapeSheet s(16, 16, 10);
        for (int cel = 0; cel < 10; cel++) {
            s.Cel(cel);
            flag(s, cel, { 200, 40, 40 }, 15);
        }
        done &= s.Save(at + "a_fortress_flag.png");
    }
    {
        ShapeSheet s(16, 16, 10);
        for (int cel = 0; cel < 10; cel++) {
            s.Cel(cel);
            flag(s, cel, { 60, 150, 80 }, 15);
        }
        done &= s.Save(at + "a_gate_banner.png");
    }
    {
        // Chimney smoke of the dwellings: puffs rising and thinning.
        ShapeSheet s(16, 16, 10);
        for (int cel = 0; cel < 10; cel++) {
            s.Cel(cel);
            for (int i = 0; i < 2; i++) {
                // The second puff runs half a cycle behind, wrapped by fmod: in cel 7 it is at
                // 1.2, which becomes 0.2. By t = 0.9 a puff is down to about a tenth of its
                // strength, so its jump back to the bottom hardly shows.
                double t = std::fmod(cel / 10.0 + i * 0.5, 1.0);
                s.Fill(Disc(8 + 2 * std::sin(kTau * t), 14 - 11 * t, 2 + 2 * t), { 225, 225, 230 },
                       static_cast<int>(220 * (1 - t)));
            }
        }
        done &= s.Save(at + "a_smoke.png");
    }
    return done;
}

bool Buildings(const std::string& root)
{
    const std::string at = root + "images/";
    bool done = true;
    // The lambda supplies the colour that the other emblems do not take, and moves the fish one
    // pixel left because its tail reaches further than its nose.
    done &= Building(at + "b_fisher.png", 48, 48, { 40, 140, 150 },
                     [](ShapeSheet& s, double x, double y) { FishEmblem(s, x - 1, y, { 90, 150, 220 }); });
    done &= Building(at + "b_sawmill.png", 48, 48, { 120, 75, 40 }, LogsEmblem);
    done &= Building(at + "b_pump.png", 32, 48, { 50, 110, 200 }, DropEmblem);
    done &= Building(at + "b_brewery.png", 48, 48, { 210, 150, 40 }, MugEmblem);
    done &= Building(at + "b_shoe.png", 32, 40, kShoeRoof, BootEmblem);
    done &= Building(at + "b_blacksmith.png", 48, 48, { 70, 70, 80 }, AnvilEmblem);
    done &= Building(at + "b_workshop.png", 48, 48, { 70, 150, 110 }, GearEmblem);
    done &= Building(at + "b_barracks.png", 48, 48, { 180, 40, 40 }, SpearsEmblem);
    done &= Building(at + "b_farm_sign.png", 48, 32, kFarmThatch, WheatEmblem);
    done &= Storehouse(at + "b_storehouse.png");
    // These two get the root itself, not the images path, and their success counts towards this
    // function's result.
    done &= writeWorksContent(root);
    done &= writeDefenceContent(root);
    return done;
}

// Sounds: a sum of decaying partials, or seeded noise through a one-pole
// filter, with short fades at both ends so nothing clicks.
std::vector<double> Tones(double seconds, const std::function<double(double)>& wave)
{
    // A fraction of a sample is cut off. The fade rises over the first 5 ms and falls over the
    // last 10 ms; at t = 0.002 it is 0.4. The wave is called once per sample in rising order,
    // which FilteredNoise depends on.
    size_t count = static_cast<size_t>(seconds * kRate);
    std::vector<double> out(count);
    for (size_t i = 0; i < count; i++) {
        double t = static_cast<double>(i) / kRate;
        double fade = std::min({ 1.0, t * 200.0, (seconds - t) * 100.0 });
        out[i] = fade * wave(t);
    }
    return out;
}

// Cutoff says how far the output moves towards each new noise value: 0.8 follows it closely and
// hisses, while smaller values sound duller and quieter.
std::vector<double> FilteredNoise(double seconds, double cutoff, const std::function<double(double)>& envelope)
{
    // The fixed seed gives the same noise in every call. State and low are captured by reference
    // because they must carry over from one sample to the next.
    uint32_t state = 2024;
    double low = 0;
    return Tones(seconds, [&](double t) {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits of the state, divided by 2 to the 23rd, give 0 to just under 2, and
        // taking off 1 centres the noise on zero.
        double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        low += cutoff * (noise - low);
        return low * envelope(t);
    });
}

double Ping(double t, double start, double frequency, double decay)
{
    // Silence before the start lets several pings be added up in one wave. Time then counts from
    // the strike, so the sines begin at zero and the note starts without a step.
    if (t < start)
        return 0.0;
    double u = t - start;
    // The overtones at 2.76 and 5.4 times the pitch are not whole multiples, which makes it ring
    // like struck metal. The three parts could add up to 1.75, so callers scale it by 0.25 or 0.3.
    return std::exp(-decay * u)
        * (std::sin(kTau * frequency * u) + 0.5 * std::sin(kTau * frequency * 2.76 * u)
           + 0.25 * std::sin(kTau * frequency * 5.4 * u));
}

bool Sounds(const std::string& root)
{
    const std::string at = root + "sounds/";
    bool done = true;
    // Harvest: a rustle of straw.
    done &= writeWav(at + "b_gen_farm.wav", FilteredNoise(0.5, 0.35, [](double t) {
        // The half sine must span the length passed to FilteredNoise, here 0.5 in both places;
        // change them together. The second factor flutters between 0.2 and 1, 14 times a second.
        return 1.2 * std::sin(std::numbers::pi * t / 0.5) * (0.6 + 0.4 * std::sin(kTau * 14 * t));
    }));
    // A splash falling in pitch.
    done &= writeWav(at + "b_gen_fisher.wav", FilteredNoise(0.45, 0.5, [](double t) { return 1.5 * std::exp(-9 * t); }));
    // Three pick strokes on rock.
    done &= writeWav(at + "b_gen_mine.wav", Tones(0.7, [](double t) {
        // A decay of 30 leaves about a thousandth of a stroke after 0.22 s, so the three stay
        // separate.
        return 0.25 * (Ping(t, 0.0, 900, 30) + Ping(t, 0.22, 850, 30) + Ping(t, 0.44, 950, 30));
    }));
    // A saw's buzz, throbbing with each stroke.
    done &= writeWav(at + "b_gen_sawmill.wav", Tones(0.7, [](double t) {
        // The remainder climbs from 0 to 1 and drops back 140 times a second; doubling it and
        // taking off 1 turns it into a ramp from -1 to 1.
        double saw = 2.0 * std::fmod(140.0 * t, 1.0) - 1.0;
        return 0.3 * saw * (0.55 + 0.45 * std::sin(kTau * 6 * t));
    }));
    // A pump's gurgle: a low tone wobbling in pitch.
    done &= writeWav(at + "pump.wav", Tones(0.6, [](double t) {
        // The wobble sits inside the phase, so it bends the pitch and not the loudness: 6 cycles
        // of swing at 7 Hz move the frequency by up to about 264 Hz around 160.
        return 0.4 * std::sin(kTau * (160 * t + 6 * std::sin(kTau * 7 * t))) * std::exp(-1.5 * t);
    }));
    // The anvil: one bright ring.
    done &= writeWav(at + "blacksmith.wav", Tones(0.5, [](double t) { return 0.3 * Ping(t, 0, 1250, 9); }));
    // A whetstone's scrape.
    done &= writeWav(at + "workshop.wav", FilteredNoise(0.4, 0.8, [](double t) {
        return 0.8 * std::sin(std::numbers::pi * t / 0.4);
    }));
    // A market bell, two notes up.
    done &= writeWav(at + "market.wav", Tones(0.6, [](double t) {
        return 0.25 * (Ping(t, 0.0, 1046, 6) + Ping(t, 0.18, 1318, 6));
    }));
    // A horn call, a fourth up.
    done &= writeWav(at + "barracks.wav", Tones(0.7, [](double t) {
        double f = t < 0.3 ? 220.0 : 293.7;
        // Whole multiples of the pitch blend into one steady tone, unlike Ping's. It has no decay
        // of its own, so only the fades in Tones shape its start and end.
        double tone = std::sin(kTau * f * t) + 0.4 * std::sin(kTau * 2 * f * t) + 0.2 * std::sin(kTau * 3 * f * t);
        return 0.25 * tone;
    }));
    // A new worker: a rising major arpeggio.
    done &= writeWav(at + "b_new_unit.wav", Tones(0.6, [](double t) {
        // The notes start 0.12 s apart and die slowly enough to overlap; the first still has about
        // a fifth of its strength when the third begins, so they end as a chord.
        return 0.25 * (Ping(t, 0.0, 523, 7) + Ping(t, 0.12, 659, 7) + Ping(t, 0.24, 784, 6));
    }));
    return done;
}

} // namespace

bool writeBuildingKindsContent(const std::string& root)
{
    // The results are joined with &= and not &&, so a failed picture does not stop the later
    // groups from being written, yet the function still returns false.
    bool done = Buildings(root);
    done &= Workers(root);
    done &= Machines(root);
    done &= Piles(root);
    done &= Sounds(root);
    return done;
}
