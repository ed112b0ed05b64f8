// The episode map and its screens, painted from formulas: an island in a
// blue sea with a country for each episode and the bonus levels, a trail
// through the levels' places and two volcanoes on the east coast whose
// craters sit where the map's smoke effects rise. The map's points are
// written beside the pictures from the same table the trail and the
// countries are painted from, so the marks stand on the trail.
// The output depends on nothing but this file.

#include "tools/contentgen/MapContent.h"
#include "tools/contentgen/ContentFiles.h"

#include "engine/image/KImage.h"
#include "tools/palette/Palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The map's y of the file is the screen's y minus the board's top.
constexpr int kBoardTop = 54;

using Rgb = palette::Rgb;

Rgb mix(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    auto lerp = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return { lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b) };
}

uint32_t word(Rgb c, int a = 255)
{
    return uint32_t(std::clamp(c.r, 0, 255)) | uint32_t(std::clamp(c.g, 0, 255)) << 8
        | uint32_t(std::clamp(c.b, 0, 255)) << 16 | uint32_t(std::clamp(a, 0, 255)) << 24;
}

// Repeatable ripples for grain, waves and forest crowns.
double ripple(double x, double y, double scale)
{
    return 0.5 + 0.25 * std::sin(x / scale + 1.7 * std::sin(y / (scale * 1.9)))
        + 0.25 * std::sin(y / (scale * 0.7) + 0.6 * std::cos(x / (scale * 2.3)));
}

// The marks of the 43 levels in screen pixels, in level order; a level's
// map point lies 11 right of and 22 below its mark (Dot's drawing). Each
// episode winds through a country of its own: the meadow in the south-west,
// winter and frozen lakes in the north-west, the desert along the north, the
// mountains round the volcanoes in the east; the bonus levels lie on a
// scorched spit in the south-east. Neighbouring marks stand at least 57
// apart across or 74 apart down, so their click areas do not overlap.
constexpr int kLevelCount = 43;
constexpr std::array<std::array<int, 2>, kLevelCount> kMarks = { {
    // episode 1
    { 110, 640 }, { 190, 655 }, { 270, 630 }, { 350, 655 }, { 430, 625 },
    { 450, 545 }, { 370, 520 }, { 290, 545 }, { 210, 520 }, { 130, 480 },
    // episode 2
    { 95, 400 }, { 165, 360 }, { 245, 385 }, { 325, 360 }, { 405, 380 },
    { 385, 290 }, { 305, 270 }, { 225, 290 }, { 150, 240 }, { 200, 165 },
    // episode 3
    { 275, 150 }, { 355, 130 }, { 435, 155 }, { 515, 130 }, { 595, 155 },
    { 675, 130 }, { 755, 160 }, { 710, 240 }, { 630, 260 }, { 540, 300 },
    // episode 4
    { 520, 400 }, { 600, 380 }, { 680, 400 }, { 760, 380 }, { 820, 450 },
    { 750, 510 }, { 670, 490 }, { 600, 540 }, { 680, 610 }, { 760, 640 },
    // the bonus levels
    { 850, 655 }, { 920, 620 }, { 985, 655 },
} };
constexpr int kLevelsPerEpisode = 10;
constexpr int kRegions = 5; // four episodes and the bonus spit
constexpr int kPointShiftX = 11;
constexpr int kPointShiftY = 22;

// Where the craters smoke (the map field's volcano effects).
constexpr double kCraters[3][2] = { { 924, 375 }, { 954, 375 }, { 978, 512 } };

// --- The island ----------------------------------------------------------

// Round humps of land that end at their radius, so land far from every
// mark stays sea however many marks there are; a hump's coast lies at 0.6
// of its radius.
struct Blob {
    double x, y, r;
};

constexpr Blob kFill[] = { { 300, 450, 230 }, { 300, 250, 200 }, { 600, 260, 190 }, { 660, 480, 210 },
                           { 860, 420, 170 }, { 939, 400, 190 }, { 978, 530, 160 }, { 470, 420, 170 },
                           { 830, 560, 120 } };
constexpr double kMarkReach = 105;

double hump(double x, double y, const Blob& blob, double squash)
{
    const double dx = x - blob.x, dy = (y - blob.y) * squash;
    const double q = (dx * dx + dy * dy) / (blob.r * blob.r);
    return q >= 1 ? 0 : 2.5 * (1 - q) * (1 - q);
}

// Above 1 on land, below at sea; smooth, so the coast is a clean curve.
double landField(double x, double y)
{
    double sum = 0;
    for (const Blob& blob : kFill)
        sum += hump(x, y, blob, 1.25);
    for (const auto& mark : kMarks)
        sum += hump(x, y, { double(mark[0]), double(mark[1]), kMarkReach }, 1.0);
    return sum + 0.06 * (ripple(x, y, 23) - 0.5);
}

// 0 at the foot of a mountain, 1 at its top.
double mountain(double x, double y, double cx, double cy, double radius)
{
    const double d = std::hypot(x - cx, (y - cy) * 1.4) / radius;
    return d >= 1 ? 0 : 1 - d;
}

double volcanoHeight(double x, double y)
{
    return std::max({ mountain(x, y, 939, 400, 90), mountain(x, y, 978, 530, 60) });
}

bool nearCrater(double x, double y, double& depth)
{
    depth = 0;
    for (const auto& crater : kCraters) {
        const double d = std::hypot(x - crater[0], (y - crater[1]) * 2.0);
        if (d < 11)
            depth = std::max(depth, 1 - d / 11);
    }
    return depth > 0;
}

// Distance from a point to the trail through the marks (screen pixels):
// each leg bends gently so the trail does not look ruled, and is sampled
// along its length.
double trailDistance(double x, double y)
{
    constexpr int kSamples = 80;
    constexpr double kBend = 9;
    double best = 1e9;
    for (size_t i = 0; i + 1 < kMarks.size(); i++) {
        const double ax = kMarks[i][0], ay = kMarks[i][1] + 14;
        const double bx = kMarks[i + 1][0], by = kMarks[i + 1][1] + 14;
        if (x < std::min(ax, bx) - 30 || x > std::max(ax, bx) + 30 || y < std::min(ay, by) - kBend - 30
            || y > std::max(ay, by) + kBend + 30)
            continue;
        // Legs bend to alternate sides, so a row of marks reads as one winding trail.
        const double bend = i % 2 == 0 ? kBend : -kBend;
        for (int k = 0; k <= kSamples; k++) {
            const double t = static_cast<double>(k) / kSamples;
            const double px = ax + t * (bx - ax), py = ay + t * (by - ay) + bend * std::sin(t * kPi);
            best = std::min(best, std::hypot(x - px, y - py));
        }
    }
    return best;
}

// A cone lit from the west: the slopes lighter left of the summit, with
// streaks running down, a dark line at the foot.
Rgb slope(int x, int y, double height)
{
    if (height < 0.05)
        return { 70, 56, 44 };
    const double summit = y < 480 ? 939 : 978;
    const double west = std::clamp((summit - x) / 80.0, -1.0, 1.0);
    const Rgb lit { 168, 146, 120 }, shadow { 86, 72, 62 };
    Rgb rock = mix(shadow, lit, 0.5 + 0.5 * west);
    const double streak = std::sin(std::atan2(y - 380.0, x - summit) * 23);
    return mix(rock, { 60, 50, 44 }, std::max(0.0, streak) * 0.25 * height + 0.25 * height);
}

Rgb sea(int x, int y)
{
    const Rgb deep { 28, 70, 132 }, shallow { 60, 132, 178 };
    const double field = landField(x, y);
    return mix(deep, shallow, std::clamp(field * 1.6 - 0.3, 0.0, 1.0) * 0.8 + 0.2 * ripple(x, y, 9));
}

// --- The countries ----------------------------------------------------------

// Which country a level's mark belongs to: its episode, or the bonus spit.
int regionOf(size_t level)
{
    return std::min(static_cast<int>(level) / kLevelsPerEpisode, kRegions - 1);
}

Rgb meadowGround(int x, int y)
{
    const Rgb grass { 104, 168, 72 }, meadow { 132, 186, 86 }, forest { 46, 112, 52 };
    Rgb ground = mix(grass, meadow, ripple(x, y, 41));
    const double woods = ripple(x + 400, y - 130, 57);
    if (woods > 0.7 && trailDistance(x, y) > 30)
        ground = mix(forest, { 70, 136, 64 }, ripple(x, y, 4) * (woods > 0.75 ? 1 : 0.4));
    return ground;
}

// Snow with frozen lakes and clumps of dark firs dusted white.
Rgb winterGround(int x, int y)
{
    Rgb ground = mix({ 236, 242, 250 }, { 204, 216, 234 }, ripple(x, y, 37));
    const double lake = ripple(x + 211, y - 97, 45);
    const double clear = trailDistance(x, y);
    if (lake > 0.72 && clear > 22)
        return lake < 0.74 ? Rgb { 120, 150, 180 }
                           : mix({ 150, 196, 228 }, { 204, 230, 246 }, ripple(x * 3.0, y * 0.5, 5));
    const double firs = ripple(x - 300, y + 50, 29);
    if (firs > 0.76 && clear > 26)
        ground = ripple(x, y, 2) > 0.72 ? Rgb { 236, 240, 246 } : mix({ 34, 76, 62 }, { 56, 104, 80 }, ripple(x, y, 4));
    return ground;
}

// Dunes in long waves and red flat-topped rocks.
Rgb desertGround(int x, int y)
{
    const double wave = 0.5 + 0.5 * std::sin((x * 0.8 + y * 0.5) / 11 + 4 * ripple(x, y, 53));
    Rgb ground = mix({ 214, 176, 108 }, { 240, 212, 150 }, wave);
    const double mesa = ripple(x + 90, y + 300, 41);
    if (mesa > 0.76 && trailDistance(x, y) > 24)
        ground = mesa < 0.78 ? Rgb { 120, 64, 40 } : mix({ 176, 104, 64 }, { 200, 130, 84 }, ripple(x, y, 6));
    return ground;
}

// Bare rock in ridges, lit from the west, with snow on the high spots.
Rgb mountainGround(int x, int y)
{
    const double ridge = std::abs(std::sin(x / 17.0 + 2 * std::sin(y / 23.0)) * std::cos(y / 29.0 - std::sin(x / 31.0)));
    Rgb ground = mix({ 126, 112, 98 }, { 166, 150, 130 }, ridge);
    if (ripple(x + 50, y + 500, 33) > 0.77 && ridge > 0.5 && trailDistance(x, y) > 20)
        ground = mix({ 214, 218, 226 }, { 244, 246, 250 }, ridge);
    return ground;
}

// Black cinders with glowing cracks and a few green pools of acid.
Rgb scorchedGround(int x, int y)
{
    const double crack = std::abs(std::sin(x / 13.0 + 3 * std::sin(y / 17.0)) * std::sin(y / 11.0 + 2 * std::cos(x / 19.0)));
    if (crack < 0.03)
        return mix({ 255, 190, 60 }, { 220, 70, 20 }, crack / 0.03);
    if (ripple(x - 700, y, 13) > 0.87 && trailDistance(x, y) > 16)
        return mix({ 110, 190, 50 }, { 170, 230, 90 }, ripple(x * 2.0, y * 2.0, 3));
    return mix({ 48, 40, 42 }, { 86, 72, 68 }, ripple(x, y, 5));
}

Rgb regionGround(int region, int x, int y)
{
    switch (region) {
    case 0:
        return meadowGround(x, y);
    case 1:
        return winterGround(x, y);
    case 2:
        return desertGround(x, y);
    case 3:
        return mountainGround(x, y);
    default:
        return scorchedGround(x, y);
    }
}

// The country of the nearest mark, its border wavy and blended over a few
// pixels with the next country.
Rgb countryGround(int x, int y)
{
    const double wx = x + 44 * (ripple(x, y, 31) - 0.5), wy = y + 44 * (ripple(y + 170, x, 27) - 0.5);
    std::array<double, kRegions> nearest;
    nearest.fill(1e9);
    for (size_t i = 0; i < kMarks.size(); i++) {
        double& best = nearest[size_t(regionOf(i))];
        best = std::min(best, std::hypot(wx - kMarks[i][0], wy - kMarks[i][1]));
    }
    std::array<int, kRegions> order { 0, 1, 2, 3, 4 };
    std::sort(order.begin(), order.end(), [&nearest](int a, int b) { return nearest[size_t(a)] < nearest[size_t(b)]; });
    const int first = order[0], second = order[1];
    const Rgb own = regionGround(first, x, y);
    const double margin = (nearest[size_t(second)] - nearest[size_t(first)]) / 2;
    return margin >= 1 ? own : mix(regionGround(second, x, y), own, 0.5 + 0.5 * margin);
}

Rgb land(int x, int y)
{
    const double field = landField(x, y);
    const Rgb sand { 226, 204, 140 };
    if (field < 1.12)
        return mix(sand, { 205, 180, 120 }, ripple(x, y, 3));
    Rgb ground = countryGround(x, y);
    const double height = volcanoHeight(x, y);
    if (height > 0) {
        ground = slope(x, y, height);
        double depth = 0;
        if (nearCrater(x, y, depth))
            ground = depth < 0.3 ? Rgb { 50, 30, 24 } : mix({ 200, 60, 20 }, { 255, 180, 60 }, depth);
    }
    const double trail = trailDistance(x, y);
    if (trail < 3.0)
        return { 176, 132, 80 };
    if (trail < 4.2)
        return { 118, 84, 50 };
    return ground;
}

// The coast's foam: a thin light band just off the beach.
bool foam(int x, int y)
{
    const double field = landField(x, y);
    return field > 0.9 && field < 0.97 && ripple(x, y, 5) > 0.45;
}

uint32_t mapPicture(int x, int y)
{
    const double field = landField(x, y);
    if (field >= 1.0)
        return word(land(x, y));
    return word(foam(x, y) ? mix(sea(x, y), { 230, 240, 250 }, 0.7) : sea(x, y));
}

// White where the drifting water shows, black over the land; a few pixels
// of ramp at the coast so the water fades in.
uint32_t waterMask(int x, int y)
{
    const double field = landField(x, y);
    const int level = static_cast<int>(std::lround(255 * std::clamp((1.0 - field) / 0.12, 0.0, 1.0)));
    return word({ level, level, level });
}

// --- Marks, arrow, frame ----------------------------------------------------

// One level mark of 76 x 64 centred on (46, 26): a disc of the state's
// colour with its sign, a dark rim and a soft shadow under it.
uint32_t checkMark(int cel, int x, int y)
{
    const double cx = 46, cy = 26, radius = 15.5;
    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    const double d = std::hypot(dx, dy);
    const Rgb ink { 40, 28, 18 };
    if (d > radius) {
        const double shadow = std::hypot(dx / 1.6, (y + 0.5 - (cy + radius + 1)) * 1.4);
        return shadow < 12 ? word({ 0, 0, 0 }, int(90 * (1 - shadow / 12))) : 0;
    }
    if (d > radius - 2)
        return word(ink);
    const Rgb fills[] = { { 246, 236, 206 }, { 70, 170, 70 }, { 240, 190, 40 }, { 80, 140, 220 }, { 140, 140, 140 } };
    const Rgb fill = mix(fills[cel], { 255, 255, 255 }, std::max(0.0, -dy / radius) * 0.35);
    bool sign = false;
    if (cel == 0) {
        sign = d < 5; // a plain dot: not played yet
    } else if (cel == 1 || cel == 3) {
        // A check: a short stroke down-right, a long one up-right.
        const double u = dx + 5, v = dy - 2;
        sign = (std::abs(u - (v + 4)) < 2.2 && u > -1 && u < 5) || (std::abs((u - 4) + (v + 1) * 1.2) < 2.2 && u > 3 && u < 12);
    } else if (cel == 2) {
        // A five-pointed star.
        const double angle = std::atan2(dy, dx) + kPi / 2;
        const double spike = std::abs(std::fmod(angle * 5 / (2 * kPi) + 10, 1.0) - 0.5) * 2;
        sign = d < 4.5 + 6.5 * spike;
    } else {
        // A padlock: a body and a shackle.
        const bool body = std::abs(dx) < 6.5 && dy > -1 && dy < 8;
        const double ring = std::hypot(dx, dy + 2);
        const bool shackle = dy < -1 && ring > 3 && ring < 5.8;
        sign = body || shackle;
    }
    if (sign)
        return word(cel == 0 ? Rgb { 170, 40, 30 } : cel == 4 ? Rgb { 50, 50, 50 } : Rgb { 255, 255, 255 });
    return word(fill);
}

// The arrow over the next level: 64 x 128 cels, the tip at (20, 89) in
// the resting cel, bobbing up and back over the animation.
constexpr int kArrowCels = 8;
constexpr int kArrowBob[kArrowCels] = { 6, 9, 11, 12, 11, 9, 6, 0 };

uint32_t arrowCel(int cel, int x, int y)
{
    const double px = x + 0.5 - 20, py = y + 0.5 - (89 - kArrowBob[cel]);
    // Head: a triangle from 30 above the tip; shaft 14 wide above it.
    const bool head = py <= 0 && py >= -30 && std::abs(px) <= (-py) * 0.62;
    const bool shaft = py < -30 && py >= -66 && std::abs(px) <= 7;
    const bool inside = head || shaft;
    const bool headRim = py <= 1.5 && py >= -31.5 && std::abs(px) <= (-py) * 0.62 + 2.2;
    const bool shaftRim = py < -29 && py >= -68 && std::abs(px) <= 9;
    if (inside) {
        const double light = std::clamp(0.5 - px / 16, 0.0, 1.0);
        return word(mix({ 190, 30, 24 }, { 255, 110, 70 }, light));
    }
    return headRim || shaftRim ? word({ 60, 14, 10 }) : 0;
}

Rgb plank(int x, int y)
{
    return mix({ 110, 70, 36 }, { 160, 110, 62 }, ripple(x * 0.25, y * 3.0, 6));
}

// A wooden band along the top and under the buttons at the bottom; the
// map shows through the rest.
uint32_t frame(int x, int y)
{
    // The top bar covers the 54 rows above the map's water layer (the board's
    // top), where the picture shows its sea without the moving water.
    constexpr int top = 53, bottom = 700;
    if (y == top || y == bottom)
        return word({ 40, 24, 12 });
    if (y < top || y > bottom)
        return word(plank(x, y));
    if (y == top + 1 || y == bottom - 1)
        return word({ 0, 0, 0 }, 90);
    return 0;
}

// A clump of three trees (48 x 48) and a small castle (64 x 64), drawn at
// half size on the map.
uint32_t trees(int x, int y)
{
    const double crowns[3][3] = { { 16, 20, 12 }, { 32, 16, 13 }, { 26, 30, 12 } };
    for (int i = 2; i >= 0; i--) {
        const double d = std::hypot(x + 0.5 - crowns[i][0], y + 0.5 - crowns[i][1]);
        if (d < crowns[i][2])
            return word(d > crowns[i][2] - 2 ? Rgb { 16, 50, 20 } : mix({ 40, 120, 44 }, { 90, 170, 70 }, (crowns[i][1] - y) / 16 + 0.3));
    }
    if (std::abs(x - 24) < 3 && y >= 38 && y < 46)
        return word({ 90, 56, 30 });
    return 0;
}

uint32_t castle(int x, int y)
{
    const bool tower = (x >= 6 && x < 20) || (x >= 44 && x < 58);
    const bool merlon = (y >= 10 && y < 16) && (x / 5) % 2 == 0;
    const bool body = (y >= 16 && x >= 6 && x < 58) || (tower && y >= 6) || (merlon && x >= 6 && x < 58);
    const bool flag = x >= 32 && x < 44 && y >= 0 && y < 7 && x - 32 < 12 - y;
    const bool pole = x == 31 && y < 16;
    if (flag)
        return word({ 200, 40, 36 });
    if (pole)
        return word({ 60, 40, 20 });
    if (!body)
        return 0;
    const bool edge = x == 6 || x == 57 || y == 63 || (y == 16 && !tower);
    const bool gate = std::abs(x - 32) < 7 && y > 44;
    return word(edge ? Rgb { 60, 56, 60 } : gate ? Rgb { 70, 44, 24 } : mix({ 170, 170, 180 }, { 200, 200, 210 }, ripple(x, y, 3) * 0.5));
}

// --- The level loading screen, the hourglass ---------------------------------

uint32_t loadingPage(int x, int y)
{
    const double edge = std::min({ x, y, kWidth - 1 - x, kHeight - 1 - y });
    if (edge < 14)
        return word(plank(x, y));
    if (edge < 17)
        return word({ 40, 24, 12 });
    const Rgb paper = mix({ 244, 230, 192 }, { 224, 204, 156 }, std::clamp(1 - (edge - 17) / 90, 0.0, 1.0) * 0.8);
    // A faint compass rose in the page's middle.
    const double dx = x - 512.0, dy = y - 384.0, d = std::hypot(dx, dy);
    const double angle = std::atan2(dy, dx);
    const double spike = std::abs(std::fmod(angle * 4 / (2 * kPi) + 10, 1.0) - 0.5) * 2;
    const bool rose = d < 40 + 130 * spike * spike * spike || std::abs(d - 150) < 1.5;
    return word(rose ? mix(paper, { 180, 150, 100 }, 0.25) : mix(paper, { 210, 190, 140 }, ripple(x, y, 17) * 0.3));
}

// Two rows of 480 x 28: the empty groove, then the full bar.
uint32_t loadingBar(int x, int y)
{
    const bool full = y >= 28;
    const int ry = y % 28;
    const double px = x + 0.5, py = ry + 0.5;
    const double r = 13;
    const double cx = std::clamp(px, r, 480 - r);
    const double d = std::hypot(px - cx, py - 14);
    if (d > r)
        return 0;
    if (d > r - 2)
        return word({ 40, 24, 12 });
    if (!full)
        return word(mix({ 214, 192, 146 }, { 196, 172, 126 }, py / 28));
    return word(mix({ 250, 210, 80 }, { 200, 130, 30 }, py / 28));
}

uint32_t hourglass(int x, int y)
{
    const double px = x + 0.5 - 48, py = y + 0.5;
    if (py < 10 || py > 118)
        return (py >= 2 && py < 10) || (py > 118 && py <= 126) ? (std::abs(px) < 40 ? word(plank(x, y)) : 0) : 0;
    const double t = (py - 64) / 54; // -1 top, 1 bottom
    const double halfWidth = 6 + 28 * std::abs(t);
    if (std::abs(px) > halfWidth + 2)
        return 0;
    if (std::abs(px) > halfWidth)
        return word({ 60, 50, 40 });
    // All the sand has run down: the bottom bulb is full, the top empty.
    const bool sand = t > 0.25 || (std::abs(px) < 1.5 && t > -0.1);
    return sand ? word({ 220, 170, 80 }) : word({ 220, 236, 244 }, 170);
}

// --- Sounds --------------------------------------------------------------------

struct Noise {
    uint32_t state = 4242;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

// Waves on a shore: filtered noise swelling three times a loop.
std::vector<double> shoreLoop()
{
    constexpr int count = 3 * 22050;
    Noise noise;
    std::vector<double> samples(count);
    double low = 0;
    for (int i = 0; i < count; i++) {
        low = 0.97 * low + 0.03 * noise.next();
        const double swell = 0.35 + 0.65 * std::pow(std::sin(kPi * 3 * i / count), 2);
        samples[size_t(i)] = 2.2 * swell * low;
    }
    return samples;
}

std::vector<double> blip(double frequency, double seconds, double loudness)
{
    const int count = static_cast<int>(22050 * seconds);
    std::vector<double> samples(size_t(count), 0.0);
    for (int i = 0; i < count; i++) {
        const double t = static_cast<double>(i) / 22050;
        samples[size_t(i)] = loudness * std::exp(-t * 18 / seconds * 0.4) * std::sin(2 * kPi * frequency * t);
    }
    return samples;
}

// --- The map's points ------------------------------------------------------------

bool writeMapXml(const std::string& path)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<!-- The episode map: one point per level in level order (y is measured from\n"
           "     the board's top, 54 pixels below the screen's), and the decorations by\n"
           "     template name at cell columns and rows. Written by tools/contentgen. -->\n"
           "<map>\n  <dots>\n";
    for (const auto& mark : kMarks)
        out << "    <point x=\"" << mark[0] + kPointShiftX << "\" y=\"" << mark[1] + kPointShiftY - kBoardTop
            << "\"/>\n";
    out << "  </dots>\n  <items>\n"
           "    <item name=\"map_castle\" x=\"3\" y=\"34\"/>\n"
           "    <item name=\"map_trees\" x=\"8\" y=\"32\"/>\n"
           "    <item name=\"map_trees\" x=\"20\" y=\"34\"/>\n"
           "    <item name=\"map_trees\" x=\"4\" y=\"28\"/>\n"
           "  </items>\n</map>\n";
    const std::string text = out.str();
    return writeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

} // namespace

bool writeMapContent(const std::string& root)
{
    bool done = true;
    done &= writeImage(root + "images/map_bg.png", K_IMAGE_PNG, kWidth, kHeight, mapPicture);
    done &= writeImage(root + "images/map_alpha.png", K_IMAGE_PNG, kWidth, kHeight, waterMask);
    done &= writeImage(root + "images/map_checks.png", K_IMAGE_PNG, 5 * 76, 64,
                       [](int x, int y) { return checkMark(x / 76, x % 76, y); });
    done &= writeImage(root + "images/map_arrow.png", K_IMAGE_PNG, kArrowCels * 64, 128,
                       [](int x, int y) { return arrowCel(x / 64, x % 64, y); });
    done &= writeImage(root + "images/main_under_up_double.png", K_IMAGE_PNG, kWidth, kHeight, frame);
    done &= writeImage(root + "images/map_trees.png", K_IMAGE_PNG, 48, 48, trees);
    done &= writeImage(root + "images/map_castle.png", K_IMAGE_PNG, 64, 64, castle);
    done &= writeImage(root + "images/loadlevel_bg.png", K_IMAGE_PNG, kWidth, kHeight, loadingPage);
    done &= writeImage(root + "images/loadlevel_bar.png", K_IMAGE_PNG, 480, 56, loadingBar);
    done &= writeImage(root + "images/timeout_glass.png", K_IMAGE_PNG, 96, 128, hourglass);
    done &= writeWav(root + "sounds/fon_map.wav", shoreLoop());
    done &= writeWav(root + "sounds/map_point_click.wav", blip(880, 0.08, 0.5));
    done &= writeWav(root + "sounds/map_point_sel.wav", blip(1320, 0.05, 0.25));
    done &= writeMapXml(root + "xml/levels/map.xml");
    return done;
}
