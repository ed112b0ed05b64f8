// The bush, the boar, the octopus and the viking, painted shape by shape in
// cel-local coordinates, and their sounds synthesised from formulas, so every
// run gives the same bytes. Figures get a one-pixel dark outline so they read
// on the meadow; facing rows follow the units' codes (0 towards the viewer,
// 2 right, 4 away, 6 left, odd codes between).

#include "tools/contentgen/AnimalContent.h"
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

// The animals' rim is a shade darker than the buildings'.
const Rim kAnimalRim { 1, 128, { 35, 28, 22 } };


// A round leafy bush; ripe, it carries red berries.
bool WriteBush(const std::string& root)
{
    ShapeSheet s(32, 32, 1, 2, kAnimalRim);
    for (int row = 0; row < 2; row++) {
        s.Cel(0, row);
        s.Fill(Ellipse(16, 20, 14, 11), Shade(palette::kLeaf, 0.8));
        s.Fill(Disc(10, 16, 7), palette::kLeaf);
        s.Fill(Disc(21, 15, 8), palette::kLeaf);
        s.Fill(Disc(15, 10, 6.5), Shade(palette::kLeaf, 1.15));
        s.Fill(Rect(14, 28, 18, 32), { 100, 70, 40 });
        if (row == 1) {
            const double berries[][2] = { { 9, 15 }, { 14, 20 }, { 20, 13 }, { 24, 20 }, { 16, 9 }, { 11, 23 } };
            for (const auto& b : berries) {
                s.Fill(Disc(b[0], b[1], 2.4), palette::kBerry);
                s.Fill(Disc(b[0] - 0.7, b[1] - 0.8, 0.8), { 255, 200, 200 });
            }
        }
    }
    return s.Save(root + "images/bush.png");
}

// A boar in profile facing right (body, snout, tusk, bristles, legs).
void Boar(ShapeSheet& s, double legSwing)
{
    s.Fill(Segment(10, 22, 9 - legSwing, 29, 1.6), Shade(palette::kBristle, 0.7));
    s.Fill(Segment(21, 22, 22 + legSwing, 29, 1.6), Shade(palette::kBristle, 0.7));
    s.Fill(Ellipse(15, 18, 11, 7.5), palette::kBristle);
    s.Fill(Ellipse(13, 13, 7, 2.5), Shade(palette::kBristle, 0.6));
    s.Fill(Ellipse(25, 18, 5.5, 4.5), Shade(palette::kBristle, 1.1));
    s.Fill(Rect(28, 17, 31, 21), { 210, 150, 130 });
    s.Fill(Segment(27, 21, 29, 18, 0.7), palette::kTusk);
    s.Fill(Disc(25, 16, 1.1), palette::kInkCharcoal);
    s.Fill(Ellipse(22, 12.5, 1.5, 2.5), Shade(palette::kBristle, 0.6));
}

bool WriteBoar(const std::string& root)
{
    // Row 0 faces left (towards a castle on the left), row 1 right.
    ShapeSheet standing(32, 32, 1, 2, kAnimalRim);
    standing.Cel(0, 0, true);
    Boar(standing, 0);
    standing.Cel(0, 1);
    Boar(standing, 0);
    bool done = standing.Save(root + "images/animal_boar.png");
    // Driven off: rolled up, legs kicking, tumbling away.
    ShapeSheet rolled(32, 32, 1, 1, kAnimalRim);
    rolled.Cel(0, 0);
    rolled.Fill(Segment(9, 9, 5, 3, 1.6), Shade(palette::kBristle, 0.7));
    rolled.Fill(Segment(22, 9, 27, 3, 1.6), Shade(palette::kBristle, 0.7));
    rolled.Fill(Disc(16, 18, 11), palette::kBristle);
    rolled.Fill(Disc(21, 21, 5), Shade(palette::kBristle, 1.1));
    rolled.Fill(Segment(18, 19, 20, 17, 0.8), palette::kInkCharcoal);
    rolled.Fill(Segment(18, 17, 20, 19, 0.8), palette::kInkCharcoal);
    rolled.Fill(Segment(24, 25, 27, 23, 0.7), palette::kTusk);
    done &= rolled.Save(root + "images/animal_boar_out.png");
    return done;
}

// The kick bar: a dark groove (row 0) and its red fill (row 1).
bool WriteKickBar(const std::string& root)
{
    ShapeSheet s(8, 32, 1, 2, kAnimalRim);
    s.Cel(0, 0);
    s.Fill(Rect(1, 1, 7, 31), { 50, 40, 35 });
    s.Fill(Rect(2, 2, 6, 30), { 90, 80, 70 });
    s.Cel(0, 1);
    s.Fill(Rect(2, 2, 6, 30), { 230, 60, 40 });
    s.Fill(Rect(2, 2, 3, 30), { 255, 150, 120 });
    return s.Save(root + "images/ii_animal_ver_bar.png", false);
}

// The octopus facing right: a head and four curling arms; rise 0 is hidden
// under the water, 1 fully up.
void Octopus(ShapeSheet& s, double rise, double wave)
{
    const double sink = (1.0 - rise) * 22.0;
    auto below = [sink](const Shape& shape) {
        return [=](double x, double y) { return y < 24 && shape(x, y - sink); };
    };
    for (int arm = 0; arm < 4; arm++) {
        double bx = 7 + arm * 6;
        double tip = bx + std::sin(wave + arm) * 3.0;
        s.Fill(below(Segment(bx + 2, 17, tip, 24, 1.8)), Shade(palette::kOctopus, 0.85));
    }
    s.Fill(below(Ellipse(16, 12, 10, 8.5)), palette::kOctopus);
    s.Fill(below(Disc(12, 9, 2.2)), { 250, 190, 225 });
    s.Fill(below(Disc(20, 12, 2.3)), { 255, 255, 255 });
    s.Fill(below(Disc(21, 12, 1.2)), palette::kInkCharcoal);
    s.Fill(Ellipse(16, 25, 14, 3), palette::kWaterSoft, 200);
    s.Fill(Ellipse(16, 25, 9 + rise * 4, 1.2), { 200, 230, 255 }, 220);
}

bool WriteOctopus(const std::string& root)
{
    ShapeSheet swim(32, 32, 6, 2, kAnimalRim);
    for (int row = 0; row < 2; row++)
        for (int cel = 0; cel < 6; cel++) {
            swim.Cel(cel, row, row == 0);
            Octopus(swim, cel / 5.0, cel * 0.6);
        }
    bool done = swim.Save(root + "images/ep02_octopuss_swim.png");
    ShapeSheet stay(32, 32, 4, 2, kAnimalRim);
    for (int row = 0; row < 2; row++)
        for (int cel = 0; cel < 4; cel++) {
            stay.Cel(cel, row, row == 0);
            Octopus(stay, 1.0, cel * kTau / 4.0);
        }
    done &= stay.Save(root + "images/ep02_octopuss.png");
    return done;
}

enum class Pose { kStand, kWalk, kHit, kAngry };

// The viking in a 24 x 32 cel: horned helmet, red beard, red tunic, an axe.
// Side views face right (mirrored for the left); front and back views are
// symmetric; the views away from the viewer show hair instead of a face.
void Viking(ShapeSheet& s, int facing, Pose pose, int cel)
{
    const bool side = facing % 4 != 0;
    const bool away = facing >= 3 && facing <= 5;
    const double phase = cel * kTau / 4.0;
    const double bob = pose == Pose::kAngry ? -std::abs(std::sin(phase)) * 3.0 : 0.0;
    const double step = pose == Pose::kWalk ? std::sin(phase) * 3.0 : 0.0;
    s.Fill(Segment(10 - step, 22 + bob, 9 - step, 30, 1.8), Shade(palette::kTunic, 0.5));
    s.Fill(Segment(14 + step, 22 + bob, 15 + step, 30, 1.8), Shade(palette::kTunic, 0.5));
    s.Fill(Ellipse(12, 18 + bob, 6.5, 6.5), palette::kTunic);
    s.Fill(Rect(6, 20 + bob, 18, 22 + bob), { 90, 60, 30 });
    s.Fill(Disc(12, 10 + bob, 5), palette::kSkin);
    if (away) {
        // From behind: hair and a braid, at most a sliver of cheek.
        s.Fill(Disc(side ? 11 : 12, 10.5 + bob, 5), palette::kBeard);
        s.Fill(Segment(side ? 11 : 12, 13 + bob, side ? 11 : 12, 18 + bob, 1.5), Shade(palette::kBeard, 0.8));
    } else {
        s.Fill(Ellipse(side ? 14 : 12, 13.5 + bob, 4, 3.5), palette::kBeard);
        if (side)
            s.Fill(Disc(15, 9 + bob, 0.9), palette::kInkCharcoal);
        else {
            s.Fill(Disc(10.5, 9 + bob, 0.8), palette::kInkCharcoal);
            s.Fill(Disc(13.5, 9 + bob, 0.8), palette::kInkCharcoal);
        }
    }
    s.Fill(Ellipse(12, 7 + bob, 5.5, 3.5), palette::kHelmet);
    s.Fill(Segment(7, 6 + bob, 4, 1 + bob, 1.1), { 250, 245, 230 });
    s.Fill(Segment(17, 6 + bob, 20, 1 + bob, 1.1), { 250, 245, 230 });
    // The axe: carried, raised and struck down when hitting, shaken in anger.
    double angle = 0.9;
    if (pose == Pose::kHit)
        angle = -1.2 + cel * 0.8;
    else if (pose == Pose::kAngry)
        angle = -0.6 + std::sin(phase) * 0.5;
    const double hx = side ? 16 : 18;
    const double hy = 18 + bob;
    const double ex = hx + std::cos(angle) * 8.0;
    const double ey = hy + std::sin(angle) * 8.0 - 4.0;
    s.Fill(Segment(hx, hy, ex, ey, 0.9), palette::kEarth);
    s.Fill(Disc(ex, ey, 2.6), palette::kHelmet);
    s.Fill(Disc(hx, hy, 1.8), palette::kSkin);
}

bool WriteVikingSheet(const std::string& path, Pose pose)
{
    ShapeSheet s(24, 32, 4, 8, kAnimalRim);
    for (int facing = 0; facing < 8; facing++)
        for (int cel = 0; cel < 4; cel++) {
            s.Cel(cel, facing, facing >= 5);
            Viking(s, facing, pose, cel);
        }
    return s.Save(path);
}

bool WriteVikings(const std::string& root)
{
    bool done = WriteVikingSheet(root + "images/viking_stand.png", Pose::kStand);
    done &= WriteVikingSheet(root + "images/viking_walk.png", Pose::kWalk);
    done &= WriteVikingSheet(root + "images/sh_viking_hit.png", Pose::kHit);
    done &= WriteVikingSheet(root + "images/sh_viking_angry.png", Pose::kAngry);
    return done;
}

// Sounds: partials with decaying envelopes.
std::vector<double> Tones(double seconds, const std::function<double(double)>& sample)
{
    std::vector<double> out;
    const int count = static_cast<int>(seconds * kRate);
    for (int i = 0; i < count; i++)
        out.push_back(sample(i / kRate));
    return out;
}

bool WriteSounds(const std::string& root)
{
    // A soft two-note chime: a bush carries fruit.
    bool done = writeWav(root + "sounds/bush_res_generated.wav", Tones(0.45, [](double t) {
        double a = std::exp(-t * 9) * std::sin(kTau * 880 * t);
        double b = t > 0.12 ? std::exp(-(t - 0.12) * 9) * std::sin(kTau * 1175 * t) : 0.0;
        return 0.3 * (a + b);
    }));
    // A short pop: a pile appears.
    done &= writeWav(root + "sounds/res_generated.wav", Tones(0.2, [](double t) {
        return 0.45 * std::exp(-t * 25) * std::sin(kTau * (300 + 900 * t) * t);
    }));
    // A rising sparkle of three notes: a bonus appears.
    done &= writeWav(root + "sounds/bonus_res_generated.wav", Tones(0.5, [](double t) {
        const double notes[] = { 1047, 1319, 1568 };
        double sum = 0;
        for (int i = 0; i < 3; i++) {
            double start = i * 0.1;
            if (t >= start)
                sum += std::exp(-(t - start) * 8) * std::sin(kTau * notes[i] * t);
        }
        return 0.22 * sum;
    }));
    // A dull thump: a kick.
    done &= writeWav(root + "sounds/animal_kick.wav", Tones(0.18, [](double t) {
        return 0.6 * std::exp(-t * 30) * std::sin(kTau * (140 - 200 * t) * t);
    }));
    // A falling squeal: the animal runs off.
    done &= writeWav(root + "sounds/animal_out.wav", Tones(0.5, [](double t) {
        double f = 900 - 700 * t;
        return 0.3 * std::sin(kTau * f * t + 3 * std::sin(kTau * 30 * t)) * std::min(1.0, (0.5 - t) * 8);
    }));
    // A horn call: vikings come.
    done &= writeWav(root + "sounds/viking_animal.wav", Tones(0.9, [](double t) {
        double envelope = std::min(1.0, t * 10) * std::min(1.0, (0.9 - t) * 5);
        double f = t < 0.35 ? 196 : 262;
        return 0.3 * envelope * (std::sin(kTau * f * t) + 0.4 * std::sin(kTau * 2 * f * t));
    }));
    return done;
}

} // namespace

bool writeAnimalContent(const std::string& root)
{
    bool done = WriteBush(root);
    done &= WriteBoar(root);
    done &= WriteKickBar(root);
    done &= WriteOctopus(root);
    done &= WriteVikings(root);
    done &= WriteSounds(root);
    return done;
}
