// The menus' pictures: the main menu's sky, figures and foreground, and the
// popups' panel, buttons, check box, slider, name field and list. Every
// shape is painted from its formula, so the output depends on nothing but
// this file. Button and check-box sheets hold one state per row, as the
// dialog layouts expect ("multi_image").

#include "tools/contentgen/MenuContent.h"
#include "tools/contentgen/ContentFiles.h"

#include "engine/image/KImage.h"
#include "tools/palette/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

using Rgb = palette::Rgb;

uint32_t word(Rgb c, int a = 255)
{
    return uint32_t(std::clamp(c.r, 0, 255)) | uint32_t(std::clamp(c.g, 0, 255)) << 8 |
           uint32_t(std::clamp(c.b, 0, 255)) << 16 | uint32_t(std::clamp(a, 0, 255)) << 24;
}

Rgb mix(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    auto lerp = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return { lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b) };
}

constexpr uint32_t kClear = 0;

// Distance from a point to a rounded rectangle's inside (0 inside).
double outsideRoundRect(double x, double y, double x0, double y0, double x1, double y1, double radius)
{
    const double cx = std::clamp(x, x0 + radius, x1 - radius);
    const double cy = std::clamp(y, y0 + radius, y1 - radius);
    return std::max(0.0, std::hypot(x - cx, y - cy) - radius);
}

bool insideRoundRect(double x, double y, double x0, double y0, double x1, double y1, double radius)
{
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && outsideRoundRect(x, y, x0, y0, x1, y1, radius) <= 0;
}

// A control's plate: a rounded rectangle from (x0, y0) to (x1, y1) with an
// ink rim `rim` wide inside its edge; the rim's inner corners are rounded by
// innerRadius.
struct Plate {
    double x0, y0, x1, y1, radius, rim, innerRadius;
};

// Clear outside the plate, ink on its rim, the face's colour within (the
// face is asked only for pixels within).
uint32_t plate(double px, double py, const Plate& p, const std::function<Rgb()>& face)
{
    if (!insideRoundRect(px, py, p.x0, p.y0, p.x1, p.y1, p.radius))
        return kClear;
    if (!insideRoundRect(px, py, p.x0 + p.rim, p.y0 + p.rim, p.x1 - p.rim, p.y1 - p.rim, p.innerRadius))
        return word(palette::kInkWalnut);
    return word(face());
}

// A cheap repeatable ripple for grain and clouds: sums of sines.
double ripple(double x, double y, double scale)
{
    return 0.5 + 0.25 * std::sin(x / scale + 1.7 * std::sin(y / (scale * 1.9))) +
           0.25 * std::sin(y / (scale * 0.7) + 0.6 * std::cos(x / (scale * 2.3)));
}

// The popups' panel: parchment with a dark wooden frame and rounded
// corners, drawn stretched as a 3 x 3 box, so the corners sit in the outer
// thirds and the middle is plain enough to stretch.
uint32_t panel(int x, int y)
{
    constexpr double size = 120, radius = 22;
    const double px = x + 0.5, py = y + 0.5;
    if (!insideRoundRect(px, py, 0, 0, size, size, radius))
        return kClear;
    const double edge = std::min({ px, py, size - px, size - py });
    const bool corner = outsideRoundRect(px, py, 9, 9, size - 9, size - 9, radius - 9) > 0;
    if (edge < 3 || (corner && !insideRoundRect(px, py, 3, 3, size - 3, size - 3, radius - 3)))
        return word(palette::kInkWalnut);
    if (edge < 9 || corner)
        return word(mix(palette::kFrameWoodLight, palette::kFrameWood, edge < 6 ? 0.2 : 0.7));
    if (edge < 11 || !insideRoundRect(px, py, 11, 11, size - 11, size - 11, radius - 11))
        return word(palette::kInkWalnut);
    return word(mix(palette::kParchment, palette::kParchmentDark, std::clamp(1.0 - (edge - 11) / 30.0, 0.0, 1.0) * 0.6));
}

// A button face of one state: a rounded wooden plank with a lit top edge.
uint32_t buttonFace(int x, int y, int width, int height, Rgb top, Rgb bottom, bool sunk)
{
    const double px = x + 0.5, py = y + 0.5;
    const double radius = height * 0.35;
    return plate(px, py, { 1, 1, width - 1.0, height - 1.0, radius, 2, radius - 2 }, [&] {
        const double t = (py - 3) / (height - 6);
        Rgb face = mix(top, bottom, sunk ? 1.0 - t : t);
        // Grain along the plank.
        face = mix(face, bottom, 0.25 * ripple(px * 0.4, py * 3.0, 6.0));
        if (!sunk && py < 7)
            face = mix(face, { 255, 240, 210 }, 0.35);
        return face;
    });
}

// One sheet: rows normal, over, pressed, disabled.
bool writeButtonSheet(const std::string& path, int width, int height)
{
    const Rgb tops[4] = { { 196, 140, 80 }, { 226, 176, 104 }, { 150, 96, 50 }, { 170, 164, 156 } };
    const Rgb bottoms[4] = { { 120, 72, 34 }, { 150, 96, 46 }, { 96, 58, 26 }, { 120, 116, 110 } };
    return writeImage(path, K_IMAGE_PNG, width, height * 4, [=](int x, int y) {
        const int row = y / height;
        return buttonFace(x, y % height, width, height, tops[row], bottoms[row], row == 2);
    });
}

// Row 0 checked (a green tick in the box), row 1 unchecked (the empty box).
uint32_t checkBox(int x, int y)
{
    constexpr int size = 32;
    const bool checkedRow = y < size;
    const double px = x + 0.5, py = (y % size) + 0.5;
    return plate(px, py, { 2, 2, size - 2, size - 2, 6, 3, 4 }, [&]() -> Rgb {
        // Two strokes: down-right from (9, 16) to (14, 22), up-right to (24, 9).
        auto near = [&](double ax, double ay, double bx, double by) {
            const double dx = bx - ax, dy = by - ay;
            const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            return std::hypot(ax + t * dx - px, ay + t * dy - py) < 2.6;
        };
        if (checkedRow && (near(9, 16, 14, 22) || near(14, 22, 24, 9)))
            return { 40, 130, 40 };
        return mix({ 255, 250, 232 }, palette::kParchmentDark, py / size);
    });
}

// A vertical groove the thumb slides along, as wide as the thumb so that
// both centre on one line.
uint32_t sliderTrack(int x, int y)
{
    constexpr double height = 200, left = 8, right = 22;
    const double px = x + 0.5, py = y + 0.5;
    return plate(px, py, { left, 0, right, height, 5, 2, 3 },
                 [&] { return mix({ 70, 44, 22 }, { 110, 72, 40 }, py / height); });
}

uint32_t sliderThumb(int x, int y)
{
    constexpr double width = 30, height = 18;
    const double px = x + 0.5, py = y + 0.5;
    return plate(px, py, { 0, 0, width, height, 6, 2, 4 },
                 [&] { return mix({ 250, 214, 120 }, { 200, 140, 50 }, py / height); });
}

// The light field the name is typed into.
uint32_t nameField(int x, int y)
{
    constexpr double width = 240, height = 40;
    const double px = x + 0.5, py = y + 0.5;
    return plate(px, py, { 0, 0, width, height, 8, 3, 5 },
                 [&] { return mix({ 255, 252, 240 }, { 246, 236, 210 }, py / height); });
}

uint32_t listBack(int x, int y)
{
    constexpr double width = 300, height = 240;
    const double px = x + 0.5, py = y + 0.5;
    return plate(px, py, { 0, 0, width, height, 8, 3, 5 }, [] { return Rgb { 252, 244, 222 }; });
}

// The list draws this bar at its side margin and the line's text 2 px in
// from there: the bar fills its picture from the left edge, and the picture
// is as wide as the list between its margins (300 - 2 x 14) so that its
// rounded right end is not cut off.
uint32_t listSelection(int x, int y)
{
    constexpr double width = 272, height = 28;
    const double px = x + 0.5, py = y + 0.5;
    if (!insideRoundRect(px, py, 0, 1, width, height - 1, 6))
        return kClear;
    return word(mix({ 236, 190, 110 }, { 206, 150, 70 }, py / height));
}

// The main menu's sky: dusk blue at the top to warm haze at the horizon,
// with long soft clouds.
uint32_t sky(int x, int y)
{
    const double t = y / 767.0;
    Rgb colour = mix({ 40, 82, 156 }, { 150, 196, 232 }, std::min(1.0, t * 1.5));
    colour = mix(colour, { 255, 214, 160 }, std::max(0.0, (t - 0.55) * 1.6));
    const double cloud = ripple(x * 0.35, y * 1.6, 40.0);
    const double band = std::exp(-std::pow((y - 170.0) / 70.0, 2)) + 0.7 * std::exp(-std::pow((y - 330.0) / 50.0, 2));
    const double amount = std::clamp((cloud - 0.55) * 2.5, 0.0, 1.0) * band;
    return word(mix(colour, { 255, 255, 255 }, amount * 0.8));
}

// Heights of the two ranges of hills and the figures' ground line.
double farHill(int x)
{
    return 470 + 40 * std::sin(x / 150.0) + 22 * std::sin(x / 53.0 + 1.0);
}
double nearHill(int x)
{
    return 560 + 30 * std::sin(x / 210.0 + 2.0) + 12 * std::sin(x / 41.0);
}

// A worker seen from the front: head, body and legs, about 60 pixels tall,
// standing on (cx, ground).
bool figure(double px, double py, double cx, double ground, Rgb& colour)
{
    const double head = std::hypot(px - cx, py - (ground - 52));
    if (head < 8) {
        colour = { 240, 200, 160 };
        return true;
    }
    if (head < 10) {
        colour = palette::kInkWalnut;
        return true;
    }
    const bool body = std::abs(px - cx) < 10 - (py - (ground - 40)) * 0.05 && py > ground - 42 && py < ground - 14;
    if (body) {
        colour = { 60, 110, 170 };
        return true;
    }
    const bool legs = py >= ground - 14 && py < ground && (std::abs(px - (cx - 5)) < 3 || std::abs(px - (cx + 5)) < 3);
    if (legs) {
        colour = { 90, 60, 30 };
        return true;
    }
    return false;
}

// --- The castle on the far hill ----------------------------------------------

// Two round corner towers with pointed roofs, a battlemented curtain wall
// with its gate between them and a taller keep behind: a castle at a glance
// even this small and far away.
// Clear of the tree in front, left of the buttons.
constexpr double kKeepX = 300;

// Down to just under the hill's line, so it stands in the hill.
double castleFoot(double px)
{
    return farHill(static_cast<int>(px)) + 2;
}

bool castleRoof(double px, double py, double cx, double top, double halfBase)
{
    const double base = top + 2.0 * halfBase;
    return py >= top && py < base && std::abs(px - cx) < halfBase * (py - top) / (base - top);
}

// Each solid of the castle, front first; 0 where none.
int castlePart(double px, double py)
{
    for (double cx : { kKeepX - 60, kKeepX + 60 }) {
        if (castleRoof(px, py, cx, 286, 21))
            return 1;
        if (std::abs(px - cx) < 17 && py >= 328 && py < castleFoot(px))
            return 2;
    }
    const bool merlon = py >= 352 && py < 362 && static_cast<int>(px - kKeepX + 43) / 9 % 2 == 0;
    if (px >= kKeepX - 43 && px < kKeepX + 43 && (merlon || (py >= 362 && py < castleFoot(px))))
        return 3;
    if (castleRoof(px, py, kKeepX, 262, 25))
        return 1;
    if (std::abs(px - kKeepX) < 22 && py >= 312 && py < 362)
        return 4;
    return 0;
}

Rgb castleStone(double px, double py, int part)
{
    const Rgb lit { 214, 206, 190 }, shaded { 128, 122, 118 };
    double light = 0.35;
    if (part == 2) { // round: lit on the left, deep on the right
        const double across = (px - (px < kKeepX ? kKeepX - 60 : kKeepX + 60)) / 17;
        light = 0.15 + 0.55 * (across + 1) / 2;
    } else if (part == 4) {
        light = 0.5; // the keep stands back, in the wall's shadow
    }
    Rgb stone = mix(lit, shaded, light);
    const int course = static_cast<int>(py) / 7;
    const bool joint = static_cast<int>(py) % 7 == 0 || static_cast<int>(px + (course % 2) * 6) % 12 == 0;
    return joint ? mix(stone, { 70, 64, 60 }, 0.45) : stone;
}

// The ridge of the roof over the pixel's tower or keep.
double roofRidge(double px)
{
    return px < kKeepX - 30 ? kKeepX - 60 : (px < kKeepX + 30 ? kKeepX : kKeepX + 60);
}

bool castleOpening(double px, double py)
{
    const double foot = castleFoot(kKeepX);
    const bool arch = py > foot - 21 || std::hypot(px - kKeepX, py - (foot - 21)) < 13;
    const bool gate = std::abs(px - kKeepX) < 13 && py > foot - 34 && arch;
    bool slit = std::abs(px - kKeepX) < 3 && py > 322 && py < 340;
    for (double cx : { kKeepX - 60, kKeepX + 60 })
        slit = slit || (std::abs(px - cx) < 3 && ((py > 346 && py < 362) || (py > 400 && py < 416)));
    return gate || slit;
}

bool castle(double px, double py, Rgb& colour)
{
    const int part = castlePart(px, py);
    const bool pole = std::abs(px - kKeepX) < 1.2 && py >= 240 && py < 264;
    const bool flag = px >= kKeepX + 1 && px < kKeepX + 22 && py >= 240 && py < 252 - (px - kKeepX - 1) * 0.25;
    if (!part) {
        if (pole || flag)
            colour = pole ? Rgb { 60, 40, 24 } : Rgb { 200, 40, 40 };
        return pole || flag;
    }
    const bool rim = castlePart(px - 1, py) != part || castlePart(px + 1, py) != part
        || castlePart(px, py - 1) != part || castlePart(px, py + 1) != part;
    if (rim)
        colour = { 52, 40, 36 };
    else if (part == 1) // a roof, lit left of its ridge
        colour = mix({ 196, 70, 50 }, { 120, 36, 30 }, px < roofRidge(px) ? 0.1 : 0.6);
    else if (castleOpening(px, py))
        colour = { 46, 32, 24 };
    else
        colour = castleStone(px, py, part);
    return true;
}

// The middle layer: the far hills with a castle, and three workers on the
// near hill. Transparent above the hills.
uint32_t persons(int x, int y)
{
    const double px = x + 0.5, py = y + 0.5;
    Rgb colour {};
    const double figures[3] = { 190, 720, 790 };
    for (double cx : figures)
        if (figure(px, py, cx, nearHill(static_cast<int>(cx)) + 6, colour))
            return word(colour);
    if (py >= nearHill(x))
        return word(mix({ 96, 160, 70 }, { 60, 120, 50 }, (py - nearHill(x)) / 200.0));
    // The castle on the far hill, left of the middle.
    if (castle(px, py, colour))
        return word(colour);
    if (py >= farHill(x))
        return word(mix({ 110, 150, 110 }, { 90, 140, 90 }, (py - farHill(x)) / 100.0));
    return kClear;
}

// The front layer: dark grass along the bottom edge and a tree at each
// side, leaving the middle free for the buttons and the ribbons.
uint32_t front(int x, int y)
{
    const double px = x + 0.5, py = y + 0.5;
    const double grassTop = 700 + 10 * std::sin(px / 17.0) + 6 * std::sin(px / 5.3);
    if (py >= grassTop)
        return word(mix({ 50, 100, 40 }, { 30, 70, 25 }, (py - grassTop) / 68.0));
    for (double cx : { 70.0, 960.0 }) {
        const bool trunk = std::abs(px - cx) < 14 && py > 420;
        if (trunk)
            return word(mix({ 110, 70, 36 }, { 70, 44, 22 }, std::abs(px - cx) / 14.0));
        const double crown = std::hypot((px - cx) / 1.2, py - 360);
        if (crown < 110)
            return word(mix({ 70, 140, 60 }, { 36, 90, 34 }, 0.4 * crown / 110 + 0.6 * ripple(px, py, 9)));
        if (crown < 112)
            return word({ 24, 50, 20 });
    }
    return kClear;
}

} // namespace

bool writeMenuContent(const std::string& root)
{
    const std::string images = root + "images/";
    bool done = true;
    done &= writeImage(images + "main_sky.png", K_IMAGE_PNG, 1024, 768, sky);
    done &= writeImage(images + "main_pers.png", K_IMAGE_PNG, 1024, 768, persons);
    done &= writeImage(images + "main_front.png", K_IMAGE_PNG, 1024, 768, front);
    done &= writeImage(images + "dlg_panel.png", K_IMAGE_PNG, 120, 120, panel);
    done &= writeButtonSheet(images + "btn_menu.png", 240, 48);
    done &= writeButtonSheet(images + "btn_small.png", 150, 40);
    done &= writeImage(images + "dlg_checkbox.png", K_IMAGE_PNG, 32, 64, checkBox);
    done &= writeImage(images + "dlg_slider_track.png", K_IMAGE_PNG, 30, 200, sliderTrack);
    done &= writeImage(images + "dlg_slider_thumb.png", K_IMAGE_PNG, 30, 18, sliderThumb);
    done &= writeImage(images + "dlg_name_field.png", K_IMAGE_PNG, 240, 40, nameField);
    done &= writeImage(images + "dlg_list_bg.png", K_IMAGE_PNG, 300, 240, listBack);
    done &= writeImage(images + "dlg_list_sel.png", K_IMAGE_PNG, 272, 28, listSelection);
    return done;
}
