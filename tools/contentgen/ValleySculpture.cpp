#include "tools/contentgen/ValleySculpture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace valley {
namespace {

constexpr uint32_t kClear = 0;
constexpr int kStages = 10;
// Each stage's top (the worker's y in the board) per sculpture: the game
// stands the worker there, so the stone must reach just that high.
constexpr int kStageTop[4][kStages] = {
    { 149, 130, 110, 80, 73, 52, 31, 31, 31, 25 },
    { 140, 95, 89, 73, 67, 36, 36, 36, 36, 27 },
    { 154, 134, 108, 100, 65, 65, 49, 49, 44, 29 },
    { 151, 134, 103, 77, 54, 54, 41, 41, 28, 28 },
};

struct Tone {
    double r, g, b;
};

// Stone of the four episodes: meadow sandstone, sea-blue granite, the
// desert's red sandstone, dark red lava rock.
constexpr Tone kStone[4] = { { 214, 184, 130 }, { 120, 160, 190 }, { 206, 142, 84 }, { 170, 86, 64 } };
constexpr Tone kGold { 236, 190, 70 };
constexpr Tone kRim { 40, 28, 18 };

uint32_t Pack(Tone c, double a = 255)
{
    auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(a) << 24;
}

Tone Scale(Tone c, double f)
{
    return { c.r * f, c.g * f, c.b * f };
}

// A rounded solid seen from the front: an ellipsoid (turned by `angle`) or
// a capsule round a segment. `lift` sets it forward of the figure's middle,
// so the nearer of two overlapping parts is the one seen; `clipBelow` cuts
// it off flat (a helmet's rim).
struct Part {
    enum Kind { Ellipsoid, Capsule } kind;
    double a, b, c, d, e;
    double lift = 0;
    double clipBelow = 1e9;
};

Part Oval(double cx, double cy, double rx, double ry, double lift = 0, double angle = 0)
{
    return { Part::Ellipsoid, cx, cy, rx, ry, angle, lift };
}

Part Limb(double ax, double ay, double bx, double by, double radius, double lift = 0)
{
    return { Part::Capsule, ax, ay, bx, by, radius, lift };
}

// Where a figure's surface faces at a pixel and how near it stands.
struct Surface {
    bool hit = false;
    double nx = 0, ny = 0, nz = 1, z = -1e9;
    int part = -1;
};

Surface OvalSurface(const Part& p, double x, double y)
{
    const double cosA = std::cos(p.e), sinA = std::sin(p.e);
    const double u = ((x - p.a) * cosA + (y - p.b) * sinA) / p.c;
    const double v = (-(x - p.a) * sinA + (y - p.b) * cosA) / p.d;
    const double d = u * u + v * v;
    if (d > 1.0)
        return {};
    const double nz = std::sqrt(1.0 - d);
    return { true, u * cosA - v * sinA, u * sinA + v * cosA, nz, p.lift + std::min(p.c, p.d) * nz };
}

Surface LimbSurface(const Part& p, double x, double y)
{
    const double dx = p.c - p.a, dy = p.d - p.b;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((x - p.a) * dx + (y - p.b) * dy) / length, 0.0, 1.0) : 0.0;
    const double ox = (x - (p.a + t * dx)) / p.e, oy = (y - (p.b + t * dy)) / p.e;
    const double d = ox * ox + oy * oy;
    if (d > 1.0)
        return {};
    const double nz = std::sqrt(1.0 - d);
    return { true, ox, oy, nz, p.lift + p.e * nz };
}

struct Pit {
    double x, y, r;
};

struct Figure {
    std::vector<Part> parts;
    // Carved hollows (eyes, nose) drawn dark over the stone.
    std::vector<Pit> pits;
};

// Every stage stands on this block, which stands on the plinth.
constexpr double kSocleLeft = 66, kSocleRight = 134, kSocleTop = 142, kPlinthTop = 158;

Figure Bear()
{
    return { { Oval(100, 106, 40, 38), Oval(100, 116, 24, 24, 10), Oval(70, 136, 15, 9, 12), Oval(130, 136, 15, 9, 12),
               Limb(82, 96, 84, 128, 9, 14), Limb(118, 96, 116, 128, 9, 14), Oval(80, 38, 8, 8, 4),
               Oval(120, 38, 8, 8, 4), Oval(100, 58, 25, 22, 10), Oval(100, 68, 11, 8, 26) },
             { { 91, 54, 2.2 }, { 109, 54, 2.2 }, { 100, 64, 3 }, { 80, 38, 3.5 }, { 120, 38, 3.5 } } };
}

Figure Fish()
{
    return { { Oval(84, 142, 18, 7, 2, -0.35), Oval(116, 142, 18, 7, 2, 0.35), Limb(100, 118, 100, 140, 8, 4),
               Oval(128, 70, 8, 26, 0, 0.25), Oval(102, 100, 22, 30, 6, 0.1), Oval(100, 66, 27, 38, 8),
               Oval(80, 86, 10, 5, 18, 0.6), Oval(100, 38, 16, 12, 10) },
             { { 92, 46, 3 }, { 108, 46, 3 }, { 100, 29, 2 } } };
}

Figure Eagle()
{
    const double spread = 0.67, feathers = 0.44;
    return { { Oval(64, 58, 36, 12, 0, spread), Oval(136, 58, 36, 12, 0, -spread), Oval(70, 74, 30, 9, 2, feathers),
               Oval(130, 74, 30, 9, 2, -feathers), Oval(100, 138, 14, 8, 2), Oval(90, 140, 8, 5, 10),
               Oval(110, 140, 8, 5, 10), Oval(100, 100, 22, 42, 8), Oval(100, 84, 17, 20, 14),
               Oval(100, 46, 14, 13, 14), Limb(100, 50, 104, 60, 3.5, 26) },
             { { 94, 44, 1.8 }, { 106, 44, 1.8 } } };
}

Figure Warrior()
{
    Part helmet = Oval(100, 72, 38, 28, 12);
    helmet.clipBelow = 80;
    return { { Oval(100, 144, 50, 13, -2), Limb(100, 120, 100, 138, 16, 2), Oval(100, 100, 32, 40, 8),
               Oval(100, 124, 24, 16, 14), Limb(100, 90, 100, 104, 5, 22), helmet, Limb(62, 80, 138, 80, 5, 16),
               Limb(64, 66, 50, 46, 6, 6), Limb(50, 46, 52, 24, 4, 6), Limb(136, 66, 150, 46, 6, 6),
               Limb(150, 46, 148, 24, 4, 6) },
             { { 88, 88, 3 }, { 112, 88, 3 }, { 96, 114, 1.5 }, { 100, 115, 1.5 }, { 104, 114, 1.5 } } };
}

Figure Rubble()
{
    return { { Oval(80, 150, 18, 10), Oval(112, 148, 16, 12, 2), Oval(97, 140, 12, 9, 4) }, {} };
}

const Figure& FigureOf(int episode)
{
    static const Figure figures[5] = { Bear(), Fish(), Eagle(), Warrior(), Rubble() };
    return figures[std::clamp(episode, 0, 4)];
}

// The nearest part at the pixel, or the socle behind them all.
Surface SurfaceAt(const Figure& figure, bool socle, double x, double y)
{
    Surface best;
    for (size_t i = 0; i < figure.parts.size(); i++) {
        const Part& part = figure.parts[i];
        if (y > part.clipBelow)
            continue;
        Surface s = part.kind == Part::Ellipsoid ? OvalSurface(part, x, y) : LimbSurface(part, x, y);
        if (s.hit && s.z > best.z) {
            s.part = static_cast<int>(i);
            best = s;
        }
    }
    if (!best.hit && socle && x >= kSocleLeft && x < kSocleRight && y >= kSocleTop && y < kPlinthTop) {
        const bool top = y < kSocleTop + 4;
        return { true, 0, top ? -0.8 : 0.1, top ? 0.6 : 1.0, -10, 100 };
    }
    return best;
}

// Lit from the top left and a little from the front, as on the board.
double Diffuse(const Surface& s)
{
    const double lx = -0.45, ly = -0.55, lz = 0.70;
    const double length = std::sqrt(s.nx * s.nx + s.ny * s.ny + s.nz * s.nz);
    return std::max(0.0, (s.nx * lx + s.ny * ly + s.nz * lz) / length);
}

Tone Stone(Tone stone, const Surface& s, int x, int y)
{
    const double grain = 0.96 + 0.04 * std::sin(x * 1.7 + y * 0.9) * std::sin(y * 2.3 - x * 0.4);
    return Scale(stone, (0.42 + 0.68 * Diffuse(s)) * grain);
}

// Polished gold: deep where it turns away, with bright glints where it
// faces the light.
Tone Gold(const Surface& s)
{
    const double light = Diffuse(s);
    const double glint = std::pow(light, 14.0) * 200;
    const Tone lit = Scale(kGold, 0.34 + 0.72 * light);
    return { lit.r + glint, lit.g + glint, lit.b + glint * 0.7 };
}

// The plinth under every stage: a slab, its top lit.
uint32_t PlinthPixel(double x, double y)
{
    if (x < 44 || x >= 156 || y < kPlinthTop || y >= 176)
        return kClear;
    if (x < 45 || x >= 155 || y < kPlinthTop + 1 || y >= 175)
        return Pack(kRim);
    return Pack(y < kPlinthTop + 5 ? Tone { 162, 150, 130 } : Tone { 118, 106, 90 });
}

struct Stage {
    int episode;
    int index; // 0 rubble, 1..10 building, 11 finished
    int top;   // the built stone reaches up to here (0: all of it)
};

bool Built(const Stage& stage, double x, double y)
{
    return y >= stage.top && SurfaceAt(FigureOf(stage.index == 0 ? 4 : stage.episode), stage.index > 0, x, y).hit;
}

uint32_t StonePixel(const Stage& stage, int px, int py)
{
    const double x = px + 0.5, y = py + 0.5;
    const Figure& figure = FigureOf(stage.index == 0 ? 4 : stage.episode);
    const Surface s = SurfaceAt(figure, stage.index > 0, x, y);
    if (!Built(stage, x - 1, y) || !Built(stage, x + 1, y) || !Built(stage, x, y - 1) || !Built(stage, x, y + 1))
        return Pack(kRim);
    const bool finished = stage.index == 11;
    Tone tone = finished ? Gold(s) : Stone(Scale(kStone[stage.episode], stage.index == 0 ? 0.8 : 1.0), s, px, py);
    // A fold where one part stands well in front of another.
    for (const auto& [dx, dy] : { std::pair { 1, 0 }, std::pair { 0, 1 } }) {
        const Surface next = SurfaceAt(figure, stage.index > 0, x + dx, y + dy);
        if (next.part != s.part && std::abs(next.z - s.z) > 4)
            tone = Scale(tone, 0.72);
    }
    for (const Pit& pit : figure.pits)
        if (std::hypot(x - pit.x, y - pit.y) < pit.r)
            tone = Scale(tone, finished ? 0.45 : 0.5);
    if (!finished && stage.index > 0) {
        if (y < stage.top + 3 && stage.top > 0)
            tone = Scale(tone, 1.18); // the fresh cut on top
        else if (py % 12 == 0)
            tone = Scale(tone, 0.86); // the courses laid so far
    }
    return Pack(tone);
}

uint32_t ScaffoldPixel(const Stage& stage, double x, double y)
{
    const bool pole = (std::abs(x - 170) < 2 || std::abs(x - 206) < 2) && y > stage.top - 10 && y < kPlinthTop;
    const bool plank = std::abs(y - (stage.top + 20)) < 2 && x > 166 && x < 210;
    return pole || plank ? Pack({ 120, 84, 44 }) : kClear;
}

} // namespace

uint32_t SculpturePixel(int episode, int px, int py)
{
    const int index = px / kCelW;
    const Stage stage { episode, index, index == 0 || index >= 11 ? 0 : kStageTop[episode][index - 1] };
    const int x = px % kCelW;
    const double cx = x + 0.5, cy = py + 0.5;
    if (const uint32_t plinth = PlinthPixel(cx, cy); plinth != kClear)
        return plinth;
    if (Built(stage, cx, cy))
        return StonePixel(stage, x, py);
    return index >= 1 && index <= kStages ? ScaffoldPixel(stage, cx, cy) : kClear;
}

} // namespace valley
