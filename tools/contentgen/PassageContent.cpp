// The passages' pictures and sounds, painted shape by shape and synthesised
// from formulas, so every run gives the same bytes: the ladder (lying,
// then standing), the hanging rope, the pair of teleport arches (locked
// with a padlock, open and glowing), the idol, the cart and the rock wall a
// worker breaks, and the barbarian and monk who guard a road.

#include "tools/contentgen/PassageContent.h"
#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/ItemPainter.h"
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

// Rimmed also round half-clear pixels, but only next to nearly opaque ones,
// so the arches' soft glow gets no rim.
const Rim kPassageRim { 100, 200, { 40, 30, 25 } };

Shape Minus(const Shape& a, const Shape& b)
{
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}


// The ladder lying, then standing; the rope (before it is thrown the board
// shows it only as a hint).
bool WriteLadder(const std::string& at)
{
    ShapeSheet s(24, 48, 2, 1, kPassageRim);
    s.Cel(0);
    ItemPainter::PaintLadder(s, false);
    s.Cel(1);
    ItemPainter::PaintLadder(s, true);
    return s.Save(at + "ladder.png");
}

bool WriteRope(const std::string& at)
{
    ShapeSheet s(24, 48, 1, 1, kPassageRim);
    ItemPainter::PaintRope(s);
    return s.Save(at + "rope.png");
}

// A stone arch, 32 x 32: dark and padlocked, then open with a violet glow.
bool WriteTeleport(const std::string& at)
{
    ShapeSheet s(32, 32, 2, 1, kPassageRim);
    const Shape arch = Minus(Rect(3, 4, 29, 31), Ellipse(16, 13, 9, 9));
    const Shape inside = [](double x, double y) { return (y > 13 && x > 7 && x < 25 && y < 31) || std::hypot(x - 16, y - 13) < 9; };
    for (int cel = 0; cel < 2; cel++) {
        s.Cel(cel);
        if (cel == 1)
            s.Glow(16, 18, 15, { 200, 150, 255 }, 150);
        s.Fill(inside, cel == 0 ? Rgb { 40, 30, 55 } : palette::kPortal);
        s.Fill(Minus(arch, inside), palette::kStoneWarm);
        s.Fill(Rect(3, 4, 29, 7), Shade(palette::kStoneWarm, 1.15));
        if (cel == 0) {
            s.Fill(Minus(Ellipse(16, 16, 4, 4.5), Ellipse(16, 16, 2.2, 2.7)), palette::kIronLight);
            s.Fill(Rect(11, 18, 21, 27), { 220, 180, 50 });
            s.Fill(Rect(15, 21, 17, 25), { 60, 40, 20 });
        } else {
            s.Fill(Ellipse(16, 20, 5, 8), { 230, 200, 255 });
            s.Fill(Ellipse(16, 20, 2, 4), { 255, 255, 255 });
        }
    }
    return s.Save(at + "teleport.png");
}

// A squat stone idol with gold eyes on a pedestal, 24 x 32.
bool WriteIdol(const std::string& at)
{
    ShapeSheet s(24, 32, 1, 1, kPassageRim);
    s.Fill(Rect(3, 25, 21, 31), Shade(palette::kStoneWarm, 0.8));
    s.Fill(Ellipse(12, 16, 8, 10), palette::kStoneWarm);
    s.Fill(Rect(6, 3, 18, 9), Shade(palette::kStoneWarm, 1.1));
    s.Fill(Disc(9, 13, 1.8), { 245, 200, 40 });
    s.Fill(Disc(15, 13, 1.8), { 245, 200, 40 });
    s.Fill(Rect(9, 19, 15, 21), Shade(palette::kStoneWarm, 0.6));
    return s.Save(at + "idol.png");
}

} // namespace

// A loaded wooden cart on two wheels across the road.
void contentgen::paintCart(ShapeSheet& s)
{
    s.Fill(Rect(3, 6, 29, 16), palette::kWoodPole);
    s.Fill(Rect(3, 6, 29, 8), Shade(palette::kWoodPole, 1.2));
    s.Fill(Ellipse(10, 6, 5, 3), { 225, 95, 45 });
    s.Fill(Ellipse(20, 5, 6, 3.5), { 245, 200, 40 });
    for (double cx : { 9.0, 23.0 }) {
        s.Fill(Minus(Disc(cx, 18, 5), Disc(cx, 18, 2)), Shade(palette::kWoodPole, 0.7));
        s.Fill(Disc(cx, 18, 1.2), palette::kIronLight);
    }
}

// A built wall of squared blocks in courses, its top broken. Squared and
// coursed, not round: a heap of boulders read as the rocks that give
// stones, not as a way shut.
void contentgen::paintRockWall(ShapeSheet& s)
{
    const Rgb mortar = Shade(palette::kStoneWarm, 0.45);
    // Course tops from the foot up; the top course stands only at the sides.
    const double courses[4] = { 25, 19, 13, 7 };
    for (int course = 0; course < 4; course++) {
        const double top = courses[course];
        const double offset = course % 2 == 0 ? 0 : 4;
        s.Fill(Rect(1, top - 0.5, 31, top + 6.5), mortar);
        for (double left = 1 - offset; left < 31; left += 8) {
            if (course == 3 && left > 6 && left < 20)
                continue;
            const double shade = 0.9 + 0.08 * ((static_cast<int>(left) + course) % 3);
            s.Fill(Rect(std::max(left + 0.8, 1.8), top + 0.5, std::min(left + 7.2, 30.2), top + 5.5),
                   Shade(palette::kStoneWarm, shade));
            s.Fill(Rect(std::max(left + 0.8, 1.8), top + 0.5, std::min(left + 7.2, 30.2), top + 1.5),
                   Shade(palette::kStoneWarm, shade * 1.15));
        }
    }
    s.Fill(Segment(17, 13, 14, 20, 0.6), mortar);
    s.Fill(Segment(14, 20, 18, 26, 0.6), mortar);
}

namespace {

bool WriteCart(const std::string& at)
{
    ShapeSheet s(32, 24, 1, 1, kPassageRim);
    paintCart(s);
    return s.Save(at + "cart.png");
}

// The wall, then the rubble left of it, 32 x 32.
bool WriteBreakable(const std::string& at)
{
    ShapeSheet s(32, 32, 2, 1, kPassageRim);
    s.Cel(0);
    paintRockWall(s);
    s.Cel(1);
    s.Fill(Ellipse(8, 27, 4, 2.5), Shade(palette::kStoneWarm, 0.9));
    s.Fill(Ellipse(17, 28, 5, 2.5), palette::kStoneWarm);
    s.Fill(Ellipse(25, 27, 3, 2), Shade(palette::kStoneWarm, 1.1));
    return s.Save(at + "breakable.png");
}

// A standing figure, 32 x 32, centred; lean shifts the body sideways and
// arm raises the right arm.
void Figure(ShapeSheet& s, Rgb body, Rgb hair, double lean, double arm, double shift = 0)
{
    const double cx = 16 + shift;
    s.Fill(Segment(cx - 3, 22, cx - 4, 30, 1.6), Shade(body, 0.7));
    s.Fill(Segment(cx + 3, 22, cx + 4, 30, 1.6), Shade(body, 0.7));
    s.Fill(Ellipse(cx + lean, 17, 6, 7), body);
    s.Fill(Segment(cx - 5 + lean, 15, cx - 8 + lean, 22, 1.4), palette::kSkinTan);
    s.Fill(Segment(cx + 5 + lean, 15, cx + 9 + lean, 15 - arm, 1.4), palette::kSkinTan);
    s.Fill(Disc(cx + lean, 7, 4), palette::kSkinTan);
    s.Fill(Ellipse(cx + lean, 4.5, 4.5, 2.5), hair);
}

// The barbarian: idle sway, then the axe raised to warn.
bool WriteBarbarian(const std::string& at)
{
    const Rgb fur { 120, 80, 45 };
    const Rgb hair { 200, 120, 40 };
    ShapeSheet idle(32, 32, 4, 1, kPassageRim);
    ShapeSheet warn(32, 32, 4, 1, kPassageRim);
    for (int i = 0; i < 4; i++) {
        const double lean = std::sin(i * kTau / 4) * 1.2;
        idle.Cel(i);
        Figure(idle, fur, hair, lean, 2);
        idle.Fill(Segment(26 + lean, 8, 26 + lean, 20, 0.9), palette::kWoodPole);
        idle.Fill(Ellipse(27.5 + lean, 9, 2.5, 3), palette::kIronLight);
        warn.Cel(i);
        const double raise = 2 + i * 3;
        Figure(warn, fur, hair, 0, raise);
        warn.Fill(Segment(25, 15 - raise, 27, 3 - raise * 0.2, 0.9), palette::kWoodPole);
        warn.Fill(Ellipse(28, 4 - raise * 0.2, 3, 2.5), palette::kIronLight);
    }
    return idle.Save(at + "ep01_barbarian.png") && warn.Save(at + "ep01_barbarian_warn.png");
}

// A long robe to the ground with a rope belt over the figure.
void Robe(ShapeSheet& s, Rgb robe, double lean, double shift)
{
    const double cx = 16 + shift + lean;
    s.Fill(Ellipse(cx, 21, 6.5, 10), robe);
    s.Fill(Rect(cx - 6, 18, cx + 6, 19.5), palette::kRope);
}

// The monk in a grey robe: idle with folded hands, then walking off to the
// right.
bool WriteMonk(const std::string& at)
{
    const Rgb robe { 130, 130, 140 };
    const Rgb hood { 100, 100, 110 };
    ShapeSheet idle(32, 32, 4, 1, kPassageRim);
    ShapeSheet walk(64, 32, 6, 1, kPassageRim);
    for (int i = 0; i < 4; i++) {
        const double lean = std::sin(i * kTau / 4) * 0.8;
        idle.Cel(i);
        Figure(idle, robe, hood, lean, -2);
        Robe(idle, robe, lean, 0);
    }
    for (int i = 0; i < 6; i++) {
        walk.Cel(i);
        Figure(walk, robe, hood, 1, -2, 16 + i * 5);
        Robe(walk, robe, 1, 16 + i * 5);
    }
    return idle.Save(at + "ep01_monk.png") && walk.Save(at + "ep01_monk_walk.png");
}

std::vector<double> Sound(double seconds, const std::function<double(double)>& wave)
{
    std::vector<double> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = wave(static_cast<double>(i) / kRate);
    return samples;
}

// A seeded noise so the bytes never change.
double Noise(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
}

bool WriteSounds(const std::string& at)
{
    bool done = true;
    // A rising shimmer: a sweep with a tremolo.
    done &= writeWav(at + "teleport.wav", Sound(0.6, [](double t) {
        const double f = 300 + 900 * t / 0.6;
        const double envelope = std::sin(std::numbers::pi * t / 0.6);
        return 0.35 * envelope * (0.7 + 0.3 * std::sin(kTau * 18 * t)) * std::sin(kTau * f * t * 0.5 + std::sin(kTau * 7 * t));
    }));
    // Wooden wheels rumbling away.
    uint32_t state = 777;
    double low = 0;
    done &= writeWav(at + "cart.wav", Sound(0.8, [&](double t) {
        low = 0.92 * low + 0.08 * Noise(state);
        const double bumps = 0.6 + 0.4 * std::abs(std::sin(kTau * 5 * t));
        return 2.5 * low * bumps * std::exp(-2.2 * t);
    }));
    // A low hummed chant of two notes.
    done &= writeWav(at + "monk.wav", Sound(0.9, [](double t) {
        const double f = t < 0.45 ? 147 : 131;
        const double envelope = std::min(1.0, t * 8) * std::min(1.0, (0.9 - t) * 6);
        return 0.3 * envelope * (std::sin(kTau * f * t) + 0.4 * std::sin(kTau * 2 * f * t));
    }));
    return done;
}

} // namespace

bool writePassageContent(const std::string& root)
{
    const std::string images = root + "images/";
    bool done = WriteLadder(images) && WriteRope(images) && WriteTeleport(images);
    done = done && WriteIdol(images) && WriteCart(images) && WriteBreakable(images);
    done = done && WriteBarbarian(images) && WriteMonk(images);
    return done && WriteSounds(root + "sounds/");
}
