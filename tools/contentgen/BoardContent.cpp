// The board's pictures and sounds, painted and synthesised from formulas
// only, so every run gives the same bytes. Tiles wrap seamlessly: every
// wave across them has a whole number of periods.

#include "tools/contentgen/BoardContent.h"
#include "tools/contentgen/ContentFiles.h"

#include "engine/image/KImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

uint32_t rgba(double r, double g, double b, double a)
{
    auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return byte(r) | byte(g) << 8 | byte(b) << 16 | byte(a) << 24;
}

// A soft round puff: full strength in the middle, fading to nothing at the
// rim, with a few lumps so that overlapping puffs do not look like discs.
double puff(int x, int y, int size)
{
    const double c = (size - 1) / 2.0;
    const double dx = (x - c) / c;
    const double dy = (y - c) / c;
    const double angle = std::atan2(dy, dx);
    const double rim = 0.85 + 0.1 * std::sin(5 * angle) + 0.05 * std::sin(9 * angle + 1.0);
    const double r = std::sqrt(dx * dx + dy * dy) / rim;
    return r >= 1.0 ? 0.0 : std::pow(1.0 - r * r, 1.5);
}

// Ripples of whole periods across a 64-pixel tile, between 0 and 1.
double ripples(int x, int y)
{
    const double u = x / 64.0;
    const double v = y / 64.0;
    const double wave = std::sin(kTau * (2 * u + v)) + 0.7 * std::sin(kTau * (3 * v - 2 * u) + 1.3)
        + 0.5 * std::sin(kTau * (u + 4 * v) + 2.1) + 0.3 * std::sin(kTau * 5 * u + 0.7);
    return (wave + 2.5) / 5.0;
}

// The selection ring's looks, one cel each: blocked, short of resources,
// can be done, no free worker.
constexpr double kRingColours[4][3] = {{150, 60, 55}, {235, 150, 40}, {95, 215, 70}, {80, 150, 235}};

// An ellipse seen from above at an angle, with soft edges, in cels side by
// side.
uint32_t ringPixel(int x, int y, int celWidth, int height)
{
    const int cel = x / celWidth;
    const double rx = celWidth / 2.0 - 1.5;
    const double ry = height / 2.0 - 1.5;
    const double dx = (x % celWidth + 0.5 - celWidth / 2.0) / rx;
    const double dy = (y + 0.5 - height / 2.0) / ry;
    const double distance = std::abs(std::sqrt(dx * dx + dy * dy) - 1.0) * std::min(rx, ry);
    const double strength = std::clamp(2.0 - distance, 0.0, 1.0);
    const double* colour = kRingColours[cel];
    return rgba(colour[0], colour[1], colour[2], 235 * strength);
}

// A cell's tile: a faint fill inside a brighter rim.
uint32_t tilePixel(int x, int y, double r, double g, double b)
{
    const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
    return rgba(r, g, b, rim ? 150 : 45);
}

bool writeMarks(const std::string& root)
{
    bool done = true;
    const struct {
        const char* name;
        int celWidth;
        int height;
    } rings[] = {{"sel_small.png", 40, 24}, {"sel_middle.png", 64, 36}, {"sel_big.png", 96, 52}};
    for (const auto& ring : rings)
        done &= writeImage(root + "images/" + ring.name, K_IMAGE_PNG, ring.celWidth * 4, ring.height,
                           [&](int x, int y) { return ringPixel(x, y, ring.celWidth, ring.height); });
    done &= writeImage(root + "images/tile16.png", K_IMAGE_PNG, 16, 16,
                       [](int x, int y) { return tilePixel(x, y, 255, 255, 255); });
    done &= writeImage(root + "images/tile16red.png", K_IMAGE_PNG, 16, 16,
                       [](int x, int y) { return tilePixel(x, y, 255, 60, 40); });
    // The cross where a click found nothing to do: two red bars.
    done &= writeImage(root + "images/ii_cross.png", K_IMAGE_PNG, 24, 24, [](int x, int y) {
        const double fromBars = std::min(std::abs(x - y), std::abs(x + y - 23)) / std::numbers::sqrt2;
        const double strength = std::clamp(3.0 - fromBars, 0.0, 1.0);
        return rgba(220, 40, 30, 255 * strength);
    });
    return done;
}

bool writePictures(const std::string& root)
{
    bool done = true;
    done &= writeImage(root + "images/fog.png", K_IMAGE_PNG, 64, 64, [](int x, int y) {
        return rgba(235, 238, 242, 200 * puff(x, y, 64));
    });
    // A sickly haze rather than a paint: olive swirls through the yellow-green,
    // and lighter than the winter fog, so the puffs heaped over a whole zone
    // keep the swirls and let the ground's shapes show faintly through.
    done &= writeImage(root + "images/acid_zone.png", K_IMAGE_PNG, 64, 64, [](int x, int y) {
        const double p = puff(x, y, 64);
        const double swirl = 0.5 + 0.5 * std::sin(0.33 * x + 2.0 * std::sin(0.21 * y)) *
                                       std::cos(0.27 * y + 1.6 * std::sin(0.17 * x));
        return rgba(120 + 90 * swirl, 165 + 55 * swirl, 30 + 20 * swirl, 165 * p);
    });
    // Bright crests on deep blue, strongly contrasted: the board lays the
    // tile over the backdrop's own water at a tenth of its strength.
    done &= writeImage(root + "images/water.png", K_IMAGE_PNG, 64, 64, [](int x, int y) {
        const double crest = std::pow(ripples(x, y), 2);
        return rgba(10 + 220 * crest, 40 + 205 * crest, 110 + 145 * crest, 255);
    });
    // Dark crust with glowing orange veins where the ripples crest.
    done &= writeImage(root + "images/lava.png", K_IMAGE_PNG, 64, 64, [](int x, int y) {
        const double glow = std::pow(ripples(x, y), 3);
        return rgba(90 + 165 * glow, 20 + 150 * glow * glow, 10 + 40 * glow * glow * glow, 255);
    });
    // Level 2's water mask: open (white) on the pond of its backdrop, the
    // cells of columns 44-56 and rows 30-36, with a soft shore.
    done &= writeImage(root + "images/meadow_pond_alpha.png", K_IMAGE_PNG, 1024, 704, [](int x, int y) {
        const double inX = std::min(x - 44 * 16, 57 * 16 - 1 - x);
        const double inY = std::min(y - 30 * 16, 37 * 16 - 1 - y);
        const double open = std::clamp((std::min(inX, inY) + 1.0) / 4.0, 0.0, 1.0);
        return rgba(255 * open, 255 * open, 255 * open, 255);
    });
    return done && writeMarks(root);
}

// Seeded noise through a one-pole low-pass: a rumble whose colour follows
// the cut-off (0..1, lower is deeper).
std::vector<double> rumble(double seconds, double cutoff, const std::function<double(double)>& envelope)
{
    const size_t count = static_cast<size_t>(seconds * 22050);
    std::vector<double> out(count);
    uint32_t state = 12345;
    double low = 0.0;
    for (size_t i = 0; i < count; i++) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
        low += cutoff * (noise - low);
        out[i] = low * envelope(static_cast<double>(i) / static_cast<double>(count));
    }
    return out;
}

bool writeSounds(const std::string& root)
{
    bool done = true;
    // The earthquake: a deep rumble as long as the shake, swelling and dying.
    done &= writeWav(root + "sounds/earthquake.wav", rumble(1.5, 0.02, [](double t) {
        return 6.0 * std::sin(std::numbers::pi * t) * (1.0 + 0.3 * std::sin(kTau * 9 * t));
    }));
    // A cave opening: a short fall of stones.
    done &= writeWav(root + "sounds/cave.wav", rumble(0.8, 0.08, [](double t) {
        return 2.5 * std::exp(-4.0 * t) * (0.6 + 0.4 * std::abs(std::sin(kTau * 6 * t)));
    }));
    // An altar: a bell of three partials ringing out.
    std::vector<double> bell(22050);
    for (size_t i = 0; i < bell.size(); i++) {
        const double t = static_cast<double>(i) / 22050.0;
        const double ring = std::sin(kTau * 880 * t) + 0.5 * std::sin(kTau * 1320 * t) + 0.25 * std::sin(kTau * 2200 * t);
        bell[i] = 0.3 * ring * std::exp(-3.0 * t) * std::min(1.0, t * 200.0);
    }
    done &= writeWav(root + "sounds/altar.wav", bell);
    return done;
}

} // namespace

bool writeBoardContent(const std::string& root)
{
    const bool pictures = writePictures(root);
    const bool sounds = writeSounds(root);
    return pictures && sounds;
}
