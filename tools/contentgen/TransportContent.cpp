// The transport buildings and vehicles, painted shape by shape and
// synthesised from formulas, so every run gives the same bytes. Every
// silhouette gets a one-pixel dark outline per cel so it reads on any
// ground or water; the three stations share the wood of the piers and each
// shows its vehicle's emblem (a red balloon, a brown boat, a yellow
// submarine).

#include "tools/contentgen/TransportContent.h"
#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/ShapeSheet.h"
#include "tools/palette/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

using namespace contentgen;

namespace {

// The shape, cut to the rows above the line y = limit.
Shape Above(Shape shape, double limit)
{
    return [=](double x, double y) { return y < limit && shape(x, y); };
}


// The first two cels of every station: the marked-out site and the
// scaffolding over it, on a footprint of w x h at the bottom of the cel.
void SiteAndScaffolding(ShapeSheet& s, double footTop)
{
    const double w = s.celW;
    const double h = s.celH;
    s.Cel(0);
    s.Fill(Rect(4, footTop + 4, w - 4, h - 3), Shade(palette::kPlank, 0.75), 140);
    for (double x : { 5.0, w - 6.0 })
        for (double y : { footTop + 4.0, h - 5.0 })
            s.Fill(Rect(x, y - 3, x + 2, y + 2), palette::kPost);
    s.Cel(1);
    s.Fill(Rect(4, footTop + 4, w - 4, h - 3), Shade(palette::kPlank, 0.75), 140);
    for (double x : { 6.0, w / 2 - 1, w - 8.0 })
        s.Fill(Rect(x, footTop - 10, x + 2, h - 3), palette::kPost);
    for (double y : { footTop - 8, footTop + 2, h - 8 })
        s.Fill(Rect(4, y, w - 4, y + 2), palette::kPlank);
    s.Fill(Segment(6, h - 4, w - 7, footTop - 9, 0.8), palette::kPost);
}

// The balloon station: site, scaffolding, the built platform with its
// mooring mast, and the mast's top with a windsock, drawn over every item.
bool BalloonStation(const std::string& path)
{
    ShapeSheet s(48, 64, 4);
    SiteAndScaffolding(s, 34);
    s.Cel(2);
    s.Fill(Ellipse(24, 50, 21, 11), Shade(palette::kPlank, 0.8));
    s.Fill(Ellipse(24, 48, 20, 10), palette::kPlank);
    for (int i = 0; i < 5; i++)
        s.Fill(Rect(6, 41 + 3.5 * i, 42, 41.7 + 3.5 * i), Shade(palette::kPlank, 0.85));
    s.Fill(Rect(22, 14, 26, 50), palette::kPost);
    s.Fill(Segment(24, 20, 38, 47, 0.7), Shade(palette::kPost, 1.3));
    s.Fill(Segment(24, 20, 10, 47, 0.7), Shade(palette::kPost, 1.3));
    // The sign: a little red balloon.
    s.Fill(Rect(30, 42, 42, 54), { 240, 232, 210 });
    s.Fill(Disc(36, 46, 3.5), palette::kBalloon);
    s.Fill(Rect(35, 50, 38, 53), palette::kBasket);
    s.Cel(3);
    s.Fill(Rect(22, 2, 26, 16), palette::kPost);
    s.Fill(Triangle(26, 3, 40, 6, 26, 10), { 240, 120, 40 });
    s.Fill(Triangle(30, 4.2, 34, 5, 30, 8.5), { 250, 245, 235 });
    return s.Save(path);
}

// The boat station: site, scaffolding, and the pier with its boathouse.
bool BoatStation(const std::string& path)
{
    ShapeSheet s(48, 48, 3);
    SiteAndScaffolding(s, 22);
    s.Cel(2);
    s.Fill(Rect(4, 30, 44, 46), palette::kPlank);
    for (int i = 0; i < 6; i++)
        s.Fill(Rect(4 + 7 * i, 30, 4.8 + 7 * i, 46), Shade(palette::kPlank, 0.75));
    for (double x : { 5.0, 41.0 })
        s.Fill(Disc(x + 1, 45, 2.2), palette::kPost);
    s.Fill(Rect(8, 14, 30, 31), { 222, 205, 160 });
    s.Fill(Triangle(5, 15, 19, 3, 33, 15), palette::kWater);
    s.Fill(Rect(15, 22, 23, 31), { 90, 55, 30 });
    // The sign: a little boat.
    s.Fill(Rect(32, 16, 44, 26), { 240, 232, 210 });
    s.Fill(Ellipse(38, 22, 4.5, 2), palette::kHull);
    s.Fill(Segment(38, 17, 38, 21, 0.5), palette::kPost);
    return s.Save(path);
}

// The underwater passage: site, scaffolding, and the stone dock with the
// hatch the submarine is boarded through.
bool UnderWaterStation(const std::string& path)
{
    ShapeSheet s(48, 48, 3);
    SiteAndScaffolding(s, 22);
    s.Cel(2);
    s.Fill(Rect(3, 22, 45, 46), Shade(palette::kStoneLight, 0.8));
    s.Fill(Rect(4, 22, 44, 43), palette::kStoneLight);
    for (int i = 0; i < 4; i++)
        s.Fill(Rect(4, 27 + 5 * i, 44, 27.8 + 5 * i), Shade(palette::kStoneLight, 0.8));
    s.Fill(Disc(18, 33, 7), Shade(palette::kStoneLight, 0.55));
    s.Fill(Disc(18, 33, 5), { 60, 65, 75 });
    s.Fill(Segment(13, 33, 23, 33, 0.8), Shade(palette::kStoneLight, 1.2));
    s.Fill(Segment(18, 28, 18, 38, 0.8), Shade(palette::kStoneLight, 1.2));
    // The sign: a porthole with a little submarine.
    s.Fill(Disc(36, 30, 6), { 240, 232, 210 });
    s.Fill(Disc(36, 30, 4.5), palette::kWater);
    s.Fill(Ellipse(36, 31, 3.5, 1.6), palette::kYellowHull);
    s.Fill(Rect(35, 28, 37, 30), palette::kYellowHull);
    return s.Save(path);
}

// The parked boat, seen from above at a slight tilt, with its oars.
bool ParkedBoat(const std::string& path)
{
    ShapeSheet s(40, 24, 1);
    s.Cel(0);
    s.Fill(Segment(6, 4, 14, 11, 1.0), palette::kPost);
    s.Fill(Segment(34, 4, 26, 11, 1.0), palette::kPost);
    s.Fill(Ellipse(20, 14, 17, 7), palette::kHull);
    s.Fill(Ellipse(20, 13, 14, 5), Shade(palette::kHull, 1.45));
    s.Fill(Rect(17, 8, 23, 18), Shade(palette::kHull, 0.9));
    s.Fill(Ellipse(20, 21, 15, 1.5), palette::kFoam, 160);
    return s.Save(path);
}

// The submarine: a yellow hull with a conning tower and a porthole, its
// rows below `waterline` under water.
void Submarine(ShapeSheet& s, double dy, double waterline)
{
    auto cut = [&](const Shape& shape) { return Above(shape, waterline); };
    s.Fill(cut(Ellipse(20, 20 + dy, 16, 6)), palette::kYellowHull);
    s.Fill(cut(Ellipse(20, 19 + dy, 13, 3.5)), Shade(palette::kYellowHull, 1.1));
    s.Fill(cut(Rect(16, 9 + dy, 25, 18 + dy)), Shade(palette::kYellowHull, 0.9));
    s.Fill(cut(Rect(20, 5 + dy, 22, 10 + dy)), { 90, 90, 95 });
    s.Fill(cut(Disc(12, 20 + dy, 1.8)), { 60, 110, 170 });
    s.Fill(cut(Triangle(35, 20 + dy, 39, 15 + dy, 39, 25 + dy)), Shade(palette::kYellowHull, 0.8));
}

// Eight cels: the submarine sinks below the surface, leaving bubbles and a
// spreading ring. Played backwards it surfaces.
bool SubmarineDive(const std::string& path)
{
    ShapeSheet s(40, 32, 8);
    for (int cel = 0; cel < 8; cel++) {
        s.Cel(cel);
        const double sink = cel * 3.2;
        const double ring = 6 + cel * 1.6;
        s.Fill([=](double x, double y) {
            const double dx = (x - 20) / (ring * 1.6);
            const double dy = (y - 25) / (ring * 0.4);
            const double r = dx * dx + dy * dy;
            return r <= 1.0 && r >= 0.6;
        },
               palette::kFoam, 200 - cel * 20);
        Submarine(s, sink, 25.5);
        for (int b = 0; b < cel / 2; b++)
            s.Fill(Disc(14 + b * 5, 22 - b * 2.5, 1.2), palette::kFoam);
    }
    return s.Save(path);
}

// Four cels: the submarine rocks gently on the surface.
bool SubmarineIdle(const std::string& path)
{
    ShapeSheet s(40, 32, 4);
    const double lift[4] = { 0, -1, 0, 1 };
    for (int cel = 0; cel < 4; cel++) {
        s.Cel(cel);
        s.Fill(Ellipse(20, 26, 18, 2), palette::kFoam, 150);
        Submarine(s, lift[cel], 27);
    }
    return s.Save(path);
}

std::vector<double> Tones(double seconds, const std::function<double(double)>& wave)
{
    const size_t count = static_cast<size_t>(seconds * kRate);
    std::vector<double> out(count);
    for (size_t i = 0; i < count; i++) {
        const double t = static_cast<double>(i) / kRate;
        const double fade = std::min({ 1.0, t * 200.0, (seconds - t) * 100.0 });
        out[i] = fade * wave(t);
    }
    return out;
}

// Seeded noise through a one-pole filter whose cutoff may move with time.
std::vector<double> Noise(double seconds, uint32_t seed, const std::function<double(double)>& cutoff,
                          const std::function<double(double)>& envelope)
{
    uint32_t state = seed;
    double low = 0;
    return Tones(seconds, [&](double t) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        low += cutoff(t) * (noise - low);
        return low * envelope(t);
    });
}

// Bubbles: short pitch-gliding blips, rising or falling over the sound.
std::vector<double> Bubbles(double seconds, bool rising)
{
    return Tones(seconds, [=](double t) {
        const double step = 0.07;
        const double u = std::fmod(t, step);
        const double n = std::floor(t / step);
        const double base = rising ? 300 + 60 * n : 700 - 50 * n;
        const double pitch = base * (1.0 + 4.0 * u);
        return 0.45 * std::exp(-40 * u) * std::sin(kTau * pitch * u);
    });
}

bool Sounds(const std::string& root)
{
    const std::string at = root + "sounds/";
    bool done = true;
    // The burner's roar as the balloon lifts off.
    done &= writeWav(at + "out_balloon.wav", Noise(0.8, 31, [](double) { return 0.12; }, [](double t) {
                         return 2.2 * std::min(1.0, t * 6) * std::exp(-2.5 * t);
                     }));
    // A push off the pier: a splash and two oar strokes.
    done &= writeWav(at + "out_boat.wav", Noise(0.7, 57, [](double) { return 0.45; }, [](double t) {
                         return 1.2 * (std::exp(-14 * t) + 0.7 * std::exp(-30 * std::abs(t - 0.35)));
                     }));
    done &= writeWav(at + "submarine_down.wav", Bubbles(0.7, false));
    done &= writeWav(at + "submarine_up.wav", Bubbles(0.7, true));
    return done;
}

} // namespace

bool writeTransportContent(const std::string& root)
{
    const std::string at = root + "images/";
    bool done = true;
    done &= BalloonStation(at + "b_balloon_station.png");
    done &= BoatStation(at + "b_boat_station.png");
    done &= UnderWaterStation(at + "b_underwater.png");
    done &= ParkedBoat(at + "boat_alone.png");
    done &= SubmarineDive(at + "submarine_dive.png");
    done &= SubmarineIdle(at + "submarine_idle.png");
    done &= Sounds(root);
    return done;
}
