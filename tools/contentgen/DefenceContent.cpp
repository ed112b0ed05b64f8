// The guard tower, the gate and the fortresses, in the castle's look but
// told apart from it at a glance: the castle is bluish-grey stone under a
// blue roof with round red-capped towers; the defences are warmer sandstone
// with square towers and battlements, red roofs only where they are the
// greater kind, and the wooden stockade is all logs. The places a flag, a
// banner or a guard is drawn at (the templates' animation points) stay on
// a keep's top, the gate's arch and the wall's foot.

#include "tools/contentgen/DefenceContent.h"

#include "tools/contentgen/KindStrokes.h"
#include "tools/contentgen/Masonry.h"
#include "tools/contentgen/ShapeSheet.h"
#include "tools/palette/Palette.h"

using namespace contentgen;
using namespace contentgen::kinds;

namespace {


void Shade70(ShapeSheet& s, double x0, double y0, double x1, double y1)
{
    s.Fill(Rect(x0, y0, x1, y1), palette::kInkTimber, 70);
}

// A square stone tower with its battlement, its right face out of the light
// and an arrow slit.
void SquareTower(ShapeSheet& s, double x0, double x1, double top, double bottom, Rgb stone)
{
    Battlement(s, x0, x1, top, Shade(stone, 1.06));
    Masonry(s, x0, top + 4, x1, bottom, stone);
    s.Fill(Rect(x1 - 3, top + 4, x1, bottom), Shade(stone, 0.78));
    const double cx = (x0 + x1) / 2 - 1;
    s.Fill(Rect(cx - 0.8, top + 11, cx + 0.8, top + 17), palette::kInkTimber);
}

// A round-topped gateway from x0 to x1 whose arch springs at `spring`:
// stone voussoirs round it, two wooden doors banded with iron.
void Gateway(ShapeSheet& s, double x0, double x1, double spring, double bottom, Rgb stone)
{
    const double cx = (x0 + x1) / 2, r = (x1 - x0) / 2;
    s.Fill(Without(Disc(cx, spring, r + 1.5), Rect(0, spring + 0.5, 999, 999)), Shade(stone, 1.18));
    s.Fill(Rect(x0, spring, x1, bottom), palette::kInkTimber);
    s.Fill(Disc(cx, spring, r), palette::kInkTimber);
    s.Fill(Rect(x0 + 1, spring, x1 - 1, bottom), palette::kDoorFort);
    s.Fill(Disc(cx, spring + 0.5, r - 1), palette::kDoorFort);
    s.Fill(Rect(cx - 0.5, spring - r + 1, cx + 0.5, bottom), Shade(palette::kDoorFort, 0.6));
    for (double x = x0 + 3.5; x < x1 - 1; x += 3)
        s.Fill(Rect(x, spring - r + 2, x + 0.6, bottom), Shade(palette::kDoorFort, 0.8));
    for (double y : { spring + 2, bottom - 5 })
        s.Fill(Rect(x0 + 1, y, x1 - 1, y + 1.2), palette::kIron);
}

// A portcullis half raised in a gateway: dark iron bars over the opening.
void Portcullis(ShapeSheet& s, double x0, double x1, double top, double bottom)
{
    for (double x = x0 + 2; x < x1 - 1; x += 3)
        s.Fill(Rect(x, top, x + 1, bottom), palette::kIron);
    for (double y = top + 2; y < bottom; y += 4)
        s.Fill(Rect(x0 + 1, y, x1 - 1, y + 1), palette::kIron);
}

bool Guardtower(const std::string& path)
{
    ShapeSheet s(32, 56);
    s.Fill(Ellipse(20, 53, 12, 3), { 20, 25, 15 }, 80);
    Masonry(s, 4, 46, 28, 55, Shade(palette::kSandstone, 0.9));
    s.Fill(Rect(24, 46, 28, 55), Shade(palette::kSandstone, 0.7));
    Masonry(s, 7, 18, 25, 47, palette::kSandstone);
    s.Fill(Rect(21, 18, 25, 47), Shade(palette::kSandstone, 0.78));
    // A lit window up the tower, an arrow slit below it, the door at its foot.
    s.Fill(Rect(12.5, 24, 19.5, 31), palette::kInkTimber);
    s.Fill(Rect(13.5, 25, 18.5, 31), palette::kLamplight);
    s.Fill(Rect(15.5, 25, 16.5, 31), palette::kDoorFort);
    s.Fill(Rect(15, 35, 17, 41), palette::kInkTimber);
    s.Fill(Rect(11, 46, 21, 55), palette::kInkTimber);
    s.Fill(Disc(16, 46, 5), palette::kInkTimber);
    s.Fill(Rect(12, 47, 20, 55), palette::kDoorFort);
    s.Fill(Disc(16, 47, 4), palette::kDoorFort);
    s.Fill(Rect(15.5, 43, 16.5, 55), Shade(palette::kDoorFort, 0.6));
    // The gallery on its corbels, under a pointed red roof.
    TowerRoof(s, 2, 30, 1, 14, palette::kRoofRed);
    s.Fill(Rect(3, 17, 29, 20), Shade(palette::kSandstone, 1.1));
    for (double x = 5; x < 28; x += 4)
        s.Fill(Rect(x, 20, x + 2, 22), Shade(palette::kSandstone, 0.75));
    Battlement(s, 3, 29, 13, Shade(palette::kSandstone, 1.06));
    return s.Save(path);
}

bool Gate(const std::string& path)
{
    ShapeSheet s(32, 48);
    paintGate(s);
    return s.Save(path);
}

// The stone forts: a keep behind a curtain wall with a portcullised gate,
// square corner towers; the greater one's towers under red roofs, with red
// banners on the wall.
void StoneFortress(ShapeSheet& s, bool greater)
{
    Shade70(s, 6, 40, 64, 48);
    const Rgb keep = Shade(palette::kSandstone, 0.94);
    Battlement(s, 18, 47, 0, keep);
    Masonry(s, 18, 4, 46, 30, keep);
    s.Fill(Rect(42, 4, 46, 30), Shade(keep, 0.78));
    for (double x : { 26.0, 37.0 }) {
        s.Fill(Rect(x - 1.5, 9, x + 1.5, 15), palette::kInkTimber);
        s.Fill(Rect(x - 0.5, 10, x + 0.5, 15), palette::kLamplight);
    }
    Battlement(s, 12, 53, 18, palette::kSandstone);
    Masonry(s, 12, 22, 53, 46, palette::kSandstone);
    s.Fill(Rect(12, 44, 53, 46), Shade(palette::kSandstone, 0.65));
    s.Fill(Rect(24, 32, 40, 46), palette::kInkTimber);
    s.Fill(Disc(32, 32, 8), palette::kInkTimber);
    s.Fill(Without(Disc(32, 32, 9.5), Rect(0, 32.5, 99, 99)), Shade(palette::kSandstone, 1.18));
    s.Fill(Rect(25, 33, 39, 46), { 60, 44, 30 });
    s.Fill(Disc(32, 33, 7), { 60, 44, 30 });
    Portcullis(s, 24, 40, 25, 40);
    if (greater)
        for (double x : { 15.0, 44.0 }) {
            s.Fill(Rect(x, 25, x + 6, 37), palette::kRoofRed);
            s.Fill(Triangle(x, 37, x + 3, 34, x + 3, 40), palette::kRoofRed);
            s.Fill(Triangle(x + 3, 34, x + 6, 37, x + 3, 40), Shade(palette::kRoofRed, 0.75));
            s.Fill(Disc(x + 3, 30, 1.5), kGold);
            s.Fill(Rect(x - 0.5, 24, x + 6.5, 25.2), kWood);
        }
    const double towerTop = greater ? 9 : 11;
    SquareTower(s, 0, 13, towerTop, 47, palette::kSandstone);
    SquareTower(s, 51, 64, towerTop, 47, palette::kSandstone);
    if (greater) {
        TowerRoof(s, -1, 14, towerTop - 9, towerTop + 3, palette::kRoofRed);
        TowerRoof(s, 50, 65, towerTop - 9, towerTop + 3, palette::kRoofRed);
    }
}

// A row of pointed logs from x0 to x1, every other one lit.
void Palisade(ShapeSheet& s, double x0, double x1, double top, double bottom)
{
    for (double x = x0; x + 3.5 <= x1 + 0.01; x += 4) {
        const Rgb log = Shade(palette::kLog, static_cast<int>(x) % 8 < 4 ? 1.08 : 0.9);
        s.Fill(Rect(x, top + 4, x + 3.5, bottom), log);
        s.Fill(Triangle(x, top + 4.5, x + 1.75, top, x + 3.5, top + 4.5), Shade(log, 1.12));
        s.Fill(Rect(x, top + 4, x + 1, bottom), Shade(log, 1.2));
    }
    s.Fill(Rect(x0, top + 9, x1, top + 10.5), Shade(palette::kLog, 0.6));
}

// The wooden stockade: a log keep under a shingled roof behind a palisade
// with a gate of planks, and two log watch huts on stilts at its corners.
void WoodenFortress(ShapeSheet& s)
{
    Shade70(s, 6, 40, 64, 48);
    s.Fill(Triangle(14, 11, 24, 1, 24, 11), Shade(palette::kShingle, 1.2));
    s.Fill(Rect(24, 1, 40, 11), Shade(palette::kShingle, 1.1));
    s.Fill(Triangle(40, 1, 40, 11, 50, 11), Shade(palette::kShingle, 0.75));
    for (double y = 3; y < 11; y += 2.5)
        s.Fill(Rect(17, y, 47, y + 0.7), Shade(palette::kShingle, 0.8));
    s.Fill(Rect(14, 10, 50, 11.5), Shade(palette::kShingle, 0.55));
    s.Fill(Rect(17, 11.5, 47, 30), palette::kLog);
    for (double y = 13; y < 30; y += 3)
        s.Fill(Rect(17, y, 47, y + 1), Shade(palette::kLog, 0.72));
    s.Fill(Rect(43, 11.5, 47, 30), Shade(palette::kLog, 0.78));
    for (double x : { 25.0, 38.0 }) {
        s.Fill(Rect(x - 1.5, 15, x + 1.5, 21), palette::kInkTimber);
        s.Fill(Rect(x - 0.5, 16, x + 0.5, 21), palette::kLamplight);
    }
    Palisade(s, 10, 54, 16, 47);
    s.Fill(Rect(24, 30, 40, 47), palette::kInkTimber);
    s.Fill(Rect(25, 31, 39, 47), Shade(palette::kDoorFort, 1.1));
    s.Fill(Rect(31.5, 31, 32.5, 47), Shade(palette::kDoorFort, 0.6));
    for (double y : { 34.0, 42.0 })
        s.Fill(Rect(25, y, 39, y + 1.5), Shade(palette::kDoorFort, 0.7));
    for (double x0 : { 0.0, 52.0 }) {
        const double x1 = x0 + 12;
        for (double x : { x0 + 1, x1 - 3 })
            s.Fill(Rect(x, 20, x + 2, 47), Shade(palette::kLog, 0.85));
        s.Fill(Rect(x0, 11, x1, 22), palette::kLog);
        for (double y = 13; y < 22; y += 3)
            s.Fill(Rect(x0, y, x1, y + 1), Shade(palette::kLog, 0.72));
        s.Fill(Rect(x1 - 3, 11, x1, 22), Shade(palette::kLog, 0.78));
        s.Fill(Triangle(x0 - 1, 11, (x0 + x1) / 2, 3, x1 + 1, 11), palette::kShingle);
        s.Fill(Triangle((x0 + x1) / 2, 3, x1 + 1, 11, (x0 + x1) / 2 + 1, 11), Shade(palette::kShingle, 0.72));
        s.Fill(Rect(x0 - 1, 10, x1 + 1, 11), Shade(palette::kShingle, 0.55));
    }
}

bool Fortress(const std::string& path, bool wooden, bool greater)
{
    ShapeSheet s(64, 48);
    if (wooden)
        WoodenFortress(s);
    else
        StoneFortress(s, greater);
    return s.Save(path);
}

} // namespace

void contentgen::paintGreaterFortress(ShapeSheet& s)
{
    StoneFortress(s, true);
}

void contentgen::paintWoodenFortress(ShapeSheet& s)
{
    WoodenFortress(s);
}

void contentgen::paintGate(ShapeSheet& s)
{
    Shade70(s, 3, 42, 32, 48);
    Masonry(s, 0, 12, 32, 47, palette::kSandstone);
    Battlement(s, 0, 32, 8, Shade(palette::kSandstone, 1.06));
    s.Fill(Rect(28, 12, 32, 47), Shade(palette::kSandstone, 0.78));
    s.Fill(Rect(0, 45, 32, 47), Shade(palette::kSandstone, 0.65));
    Gateway(s, 8, 24, 24, 47, palette::kSandstone);
    // The pillars' lamps either side of the doors.
    for (double x : { 3.5, 27.5 }) {
        s.Fill(Rect(x - 1.5, 24, x + 1.5, 29), palette::kInkTimber);
        s.Fill(Rect(x - 0.5, 25, x + 0.5, 28), palette::kLamplight);
    }
}

bool writeDefenceContent(const std::string& root)
{
    const std::string at = root + "images/";
    bool done = Guardtower(at + "b_guardtower.png");
    done &= Gate(at + "b_gate.png");
    done &= Fortress(at + "b_fortress.png", false, false);
    done &= Fortress(at + "b_fortress_wood.png", true, false);
    done &= Fortress(at + "b_fortress2.png", false, true);
    return done;
}
