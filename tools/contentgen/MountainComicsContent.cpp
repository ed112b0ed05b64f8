// Painted with the hard-edged shapes of the cel sheets, in bands where a
// sky or a slope shades, so the pages read in the comics' palette.

#include "tools/contentgen/MountainComicsContent.h"
#include "tools/contentgen/KindStrokes.h"

#include <cmath>

using namespace contentgen;
using namespace contentgen::kinds;

namespace {

constexpr int kBackW = 960;
constexpr int kBackH = 500;

Rgb Blend(Rgb a, Rgb b, double t)
{
    auto part = [t](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
    return { part(a.r, b.r), part(a.g, b.g), part(a.b, b.b) };
}

// A mountain ridge's silhouette: below a wavy line through `base`.
Shape Ridge(double base, double height, double wave, double phase)
{
    return [=](double x, double y) {
        return y > base - height * (0.5 + 0.3 * std::sin(x / wave + phase) + 0.2 * std::sin(x / (wave * 0.37) + phase * 2));
    };
}

// The sky's bands down to `stop`, shading from top to bottom over `until`.
void Sky(ShapeSheet& s, Rgb top, Rgb bottom, int until, int stop)
{
    for (int band = 0; band < stop; band += 10)
        s.Fill(Rect(0, band, kBackW, band + 10), Blend(top, bottom, double(band) / until));
}

void Pine(ShapeSheet& s, double x, double base, double height)
{
    s.Fill(Rect(x - height * 0.05, base - height * 0.25, x + height * 0.05, base), Shade(kWood, 0.6));
    for (int tier = 0; tier < 3; tier++) {
        const double top = base - height * (1.0 - tier * 0.22), bottom = base - height * (0.45 - tier * 0.15);
        const double half = height * (0.2 + tier * 0.08);
        s.Fill(Triangle(x - half, bottom, x + half, bottom, x, top), Shade({ 40, 96, 72 }, 1.0 - tier * 0.1));
    }
}

// The fire mountain asleep: a clear evening, a thin white steam from its
// crater, black cooled lava down its flanks, pines on the green slopes in
// front.
bool WriteVolcanoCalm(const std::string& at)
{
    ShapeSheet s(kBackW, kBackH);
    s.Cel(0);
    Sky(s, { 120, 160, 220 }, { 250, 210, 170 }, 320, 320);
    s.Fill(Ridge(330, 120, 70, 0.4), { 130, 140, 176 });
    // A cone cut off flat at its crater by the sky painted again above it,
    // lit from the left.
    s.Fill(Triangle(250, 420, 480, 150, 710, 420), { 96, 80, 74 });
    s.Fill(Triangle(250, 420, 480, 150, 480, 420), { 112, 94, 86 });
    Sky(s, { 120, 160, 220 }, { 250, 210, 170 }, 320, 170);
    s.Fill(Disc(180, 110, 38), { 255, 236, 170 });
    s.Fill(Ellipse(480, 168, 28, 6), { 58, 48, 46 });
    for (int puff = 0; puff < 6; puff++)
        s.Fill(Ellipse(486 + puff * 9 + 8 * std::sin(puff * 1.4), 130 - puff * 18, 14 + puff * 4, 9 + puff * 2),
               { 240, 240, 244 });
    // The cooled lava: black tongues with a last red seam.
    s.Fill(Triangle(455, 170, 400, 420, 470, 420), { 34, 30, 32 });
    s.Fill(Triangle(505, 170, 520, 420, 600, 420), { 34, 30, 32 });
    s.Fill(Segment(462, 240, 440, 380, 1.5), { 190, 60, 30 });
    s.Fill(Ridge(500, 110, 90, 1.7), { 96, 150, 74 });
    s.Fill(Ridge(520, 60, 60, 3.1), { 78, 130, 62 });
    for (int i = 0; i < 14; i++)
        Pine(s, 30 + i * 70 + 12 * std::sin(i * 2.3), 470 + 18 * std::sin(i * 1.1), 80 + 20 * std::sin(i * 0.7));
    return s.Save(at + "comics_ep4_volcano_calm.png", false);
}

void Balloon(ShapeSheet& s, double cx, double cy, double r, Rgb envelope, Rgb stripe)
{
    s.Fill(Disc(cx, cy, r), envelope);
    s.Fill(Ellipse(cx, cy, r * 0.35, r), stripe);
    s.Fill(Triangle(cx - r * 0.8, cy + r * 0.55, cx + r * 0.8, cy + r * 0.55, cx, cy + r * 1.2), envelope);
    s.Fill(Segment(cx - r * 0.5, cy + r * 0.9, cx - r * 0.25, cy + r * 1.4, 0.8), { 60, 50, 40 });
    s.Fill(Segment(cx + r * 0.5, cy + r * 0.9, cx + r * 0.25, cy + r * 1.4, 0.8), { 60, 50, 40 });
    s.Fill(Rect(cx - r * 0.3, cy + r * 1.4, cx + r * 0.3, cy + r * 1.7), kWood);
}

// Three balloons carrying the news, the nearest the largest.
bool WriteBalloons(const std::string& at)
{
    ShapeSheet s(600, 300);
    s.Cel(0);
    Balloon(s, 110, 90, 34, { 220, 70, 50 }, { 245, 215, 80 });
    Balloon(s, 300, 60, 24, { 60, 120, 200 }, { 240, 240, 240 });
    Balloon(s, 470, 120, 46, { 90, 160, 80 }, { 245, 215, 80 });
    return s.Save(at + "comics_ep4_balloons.png");
}

// Fireworks over the valley's feast: bursts of rays in the resource
// colours, each with a bright heart.
bool WriteFireworks(const std::string& at)
{
    ShapeSheet s(840, 300);
    s.Cel(0);
    const struct {
        double x, y, r;
        Rgb c;
    } bursts[] = { { 140, 110, 70, kGold }, { 360, 70, 56, { 230, 80, 60 } }, { 560, 120, 80, kWater },
                   { 740, 80, 50, { 250, 250, 240 } } };
    for (const auto& burst : bursts) {
        for (int ray = 0; ray < 16; ray++) {
            const double a = ray * kTau / 16;
            s.Fill(Segment(burst.x + burst.r * 0.3 * std::cos(a), burst.y + burst.r * 0.3 * std::sin(a),
                           burst.x + burst.r * std::cos(a), burst.y + burst.r * std::sin(a), 2.0),
                   burst.c);
            s.Fill(Disc(burst.x + burst.r * 1.08 * std::cos(a), burst.y + burst.r * 1.08 * std::sin(a), 3.0),
                   Shade(burst.c, 1.2));
        }
        s.Fill(Disc(burst.x, burst.y, burst.r * 0.12), { 255, 250, 220 });
    }
    return s.Save(at + "comics_ep4_fireworks.png");
}

} // namespace

bool writeMountainComicsContent(const std::string& root)
{
    const std::string at = root + "images/";
    bool done = WriteVolcanoCalm(at);
    done &= WriteBalloons(at);
    done &= WriteFireworks(at);
    return done;
}
