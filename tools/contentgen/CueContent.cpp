// The level screen's cues, painted shape by shape on antialiased cel sheets
// and synthesised from formulas, so every run gives the same bytes. Sounds
// are Ogg Vorbis like the music; the ambient loops are cross-faded into
// themselves so they repeat without a seam.

#include "tools/contentgen/CueContent.h"

#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/Shapes.h"
#include "tools/contentgen/SoundSynth.h"
#include "tools/contentgen/WorkerFigure.h"
#include "tools/palette/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using contentgen::kRate;
using contentgen::kTau;
using contentgen::Ping;

// --- Pictures -------------------------------------------------------------------

// The resources' hues, as the head-up display's counters show them.

// The colour times f (the shared shading, for the figure sheets' colours).
Rgb Shade(Rgb c, double f)
{
    const contentgen::Rgb shaded = contentgen::Shade({ c.r, c.g, c.b }, f);
    return { shaded.r, shaded.g, shaded.b };
}

// Inside the polygon (even-odd rule).
Shape Polygon(std::vector<Point> points)
{
    double x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return { x0, y0, x1, y1, [points = std::move(points)](double x, double y) { return contentgen::InPolygon(points, x, y); } };
}

// A stroke with a dark edge of its own, for lines drawn inside a shape where
// the sheet's outline does not reach.
void InkedSegment(CelSheet& s, Point a, Point b, double half, Rgb c)
{
    s.Fill(Segment(a.x, a.y, b.x, b.y, half + 0.9), palette::kInkUmber);
    s.Fill(Segment(a.x, a.y, b.x, b.y, half), c);
}

// A map pin over an item: a round head on a point, both in `c`.
void PinSign(CelSheet& s, Rgb c)
{
    s.Fill(Polygon({ { 6, 18 }, { 22, 18 }, { 14, 34 } }), Shade(c, 0.8));
    s.Fill(Disc(14, 13, 11.5), c);
    s.Fill(Disc(14, 13, 9.5), Shade(c, 1.12));
}

// A road object the workers cannot clear yet: a red pin with a white "!".
bool WriteAttentionSign(const std::string& path)
{
    CelSheet s(28, 36, 1, 1);
    PinSign(s, palette::kWarning);
    s.Fill(Segment(14, 6.5, 14, 14, 2.0), palette::kSignWhite);
    s.Fill(Disc(14, 19, 2.2), palette::kSignWhite);
    return s.Save(path);
}

// A road object the workers can clear now: a white pin with a pick on it.
bool WriteRoadSign(const std::string& path)
{
    CelSheet s(28, 36, 1, 1);
    s.Fill(Polygon({ { 6, 18 }, { 22, 18 }, { 14, 34 } }), Shade(palette::kTick, 0.9));
    s.Fill(Disc(14, 13, 11.5), palette::kTick);
    s.Fill(Disc(14, 13, 9.2), palette::kSignWhite);
    InkedSegment(s, { 8.5, 19 }, { 18, 8 }, 1.3, palette::kWoodIcon);
    InkedSegment(s, { 10, 5.5 }, { 16.5, 6.5 }, 1.5, palette::kWorkerIron);
    InkedSegment(s, { 16.5, 6.5 }, { 21.5, 12 }, 1.5, palette::kWorkerIron);
    return s.Save(path);
}

// The mark over an item whose job is ordered: a green tick on a white disc.
bool WriteCheck(const std::string& path)
{
    CelSheet s(20, 20, 1, 1);
    s.Fill(Disc(10, 10, 9), palette::kTick);
    s.Fill(Disc(10, 10, 7.3), palette::kSignWhite);
    s.Fill(Segment(5.5, 10.5, 8.7, 13.8, 1.6), palette::kTick);
    s.Fill(Segment(8.7, 13.8, 14.6, 6.2, 1.6), palette::kTick);
    return s.Save(path);
}

// The mark before each task of a level's loading page: a gold star with a
// lit upper half, as small as the text it leads.
bool WriteTaskStar(const std::string& path)
{
    auto star = [](double cx, double cy, double outer, double inner) {
        std::vector<Point> points;
        for (int i = 0; i < 10; i++) {
            const double radius = i % 2 ? inner : outer;
            const double angle = i * std::numbers::pi / 5;
            points.push_back({ cx + radius * std::sin(angle), cy - radius * std::cos(angle) });
        }
        return Polygon(points);
    };
    CelSheet s(16, 16, 1, 1);
    s.Fill(star(8, 8.6, 7.4, 3.1), Shade(palette::kGoldIcon, 0.8));
    s.Fill(Both(star(8, 8.6, 5.6, 2.3), Box(0, 0, 16, 8.6)), Shade(palette::kGoldIcon, 1.15));
    return s.Save(path);
}

// The icons rising over the board with a gain: the counters' pictures on a
// faint light halo so they read over any ground.
void Halo(CelSheet& s) { s.Fill(Disc(12, 12, 11.8), { 255, 250, 225 }, 0.3); }

void FloatFood(CelSheet& s)
{
    s.Fill(Disc(12, 13.5, 8), palette::kFoodBright);
    s.Fill(Disc(9, 10.5, 2.5), { 250, 150, 110 });
    InkedSegment(s, { 12, 6 }, { 13, 3 }, 0.8, palette::kWorkerWood);
    s.Fill(Segment(14, 4.5, 18, 3, 1.5), { 70, 150, 50 });
}

void FloatWood(CelSheet& s)
{
    for (double y : { 8.5, 16.5 }) {
        const double shift = y > 10 ? 2.0 : 0.0;
        InkedSegment(s, { 3.5 + shift, y }, { 18.5 + shift, y }, 3.4, palette::kWoodIcon);
        s.Fill(Disc(18.5 + shift, y, 3.0), palette::kWoodCut);
        s.Fill(Disc(18.5 + shift, y, 1.1), Shade(palette::kWoodIcon, 1.2));
    }
}

void FloatStones(CelSheet& s)
{
    const double stones[][4] = { { 7, 15.5, 5.5, 1.0 }, { 17, 16, 5, 0.85 }, { 12, 8.5, 5, 1.15 } };
    for (const auto& stone : stones) {
        s.Fill(Disc(stone[0], stone[1], stone[2] + 0.9), palette::kInkUmber);
        s.Fill(Disc(stone[0], stone[1], stone[2]), Shade(palette::kStone, stone[3]));
        s.Fill(Disc(stone[0] - 1.5, stone[1] - 1.5, 1.3), Shade(palette::kStone, stone[3] * 1.25));
    }
}

// A short stack of coins seen from the side: their thick milled edges and
// the top one's raised rim say "coin" even 16 pixels tall, where a flat
// disc with a mark on it read as a sign.
void FloatGold(CelSheet& s)
{
    const Rgb edge = Shade(palette::kGoldIcon, 0.68);
    const Rgb seam = Shade(palette::kGoldIcon, 0.4);
    double top = 0;
    for (int coin = 0; coin < 3; coin++) {
        const double x = coin == 1 ? 11.0 : 12.0;
        top = 16 - coin * 4.8;
        s.Fill(Ellipse(x, top + 3.2, 9.6, 4.2), seam);
        s.Fill(Ellipse(x, top + 2.4, 9.6, 4.2), edge);
        s.Fill(Box(x - 9.6, top, x + 9.6, top + 2.4), edge);
        s.Fill(Ellipse(x, top, 9.6, 4.2), palette::kGoldIcon);
    }
    s.Fill(Ellipse(12, top + 0.2, 6.8, 2.7), Shade(palette::kGoldIcon, 0.78));
    s.Fill(Ellipse(12, top + 0.5, 6, 2.2), { 255, 228, 110 });
    s.Fill(Ellipse(9.6, top - 0.4, 2.2, 0.8), palette::kSignWhite);
}

void FloatWater(CelSheet& s)
{
    s.Fill(Polygon({ { 12, 1.5 }, { 18.8, 12.5 }, { 5.2, 12.5 } }), palette::kWater);
    s.Fill(Disc(12, 14.5, 7.2), palette::kWater);
    s.Fill(Disc(9.5, 14, 2), { 170, 210, 255 });
}

// Tooltip lines are 15 pixels apart.
constexpr int kInlineSide = 16;
// Clear columns beside an inline symbol: the text writer sets it right
// after the digit before it, which would otherwise touch its rim.
constexpr int kInlineLeftMargin = 4;
constexpr int kInlineRightMargin = 1;

bool WriteFloatIcons(const std::string& images)
{
    const std::pair<const char*, void (*)(CelSheet&)> icons[] = {
        { "ii_float_food.png", FloatFood },     { "ii_float_wood.png", FloatWood },
        { "ii_float_stones.png", FloatStones }, { "ii_float_gold.png", FloatGold },
        { "ii_float_water.png", FloatWater },
    };
    bool done = true;
    for (const auto& [file, paint] : icons) {
        CelSheet s(24, 24, 1, 1);
        Halo(s);
        paint(s);
        done &= s.Save(images + file);
        // The same symbol without its halo stands inline in tooltip texts,
        // at the height of their lines.
        CelSheet inline_(kInlineLeftMargin + kInlineSide + kInlineRightMargin, kInlineSide, 1, 1);
        inline_.SetScale(kInlineSide / 24.0);
        inline_.SetOffset(kInlineLeftMargin, 0);
        paint(inline_);
        done &= inline_.Save(images + "ii_" + std::string(file).substr(9));
    }
    return done;
}

// The banner behind the level-won text, 556 x 420: a gold star over a red
// plate; the text is written in white across the plate (from x 128, y 292).
bool WriteWinBanner(const std::string& path)
{
    CelSheet s(556, 420, 1, 1);
    std::vector<Point> star;
    for (int i = 0; i < 10; i++) {
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double radius = i % 2 == 0 ? 130.0 : 56.0;
        star.push_back({ 278 + radius * std::cos(angle), 150 + radius * std::sin(angle) });
    }
    s.Fill(Disc(278, 150, 140), palette::kGoldTrim, 0.25);
    s.Fill(Polygon(star), Shade(palette::kGoldTrim, 0.55));
    for (Point& p : star)
        p = { 278 + (p.x - 278) * 0.9, 150 + (p.y - 150) * 0.9 };
    s.Fill(Polygon(star), palette::kGoldTrim);
    s.Fill(Polygon({ { 40, 276 }, { 110, 276 }, { 110, 392 }, { 40, 392 }, { 66, 334 } }), palette::kRibbonDark);
    s.Fill(Polygon({ { 516, 276 }, { 446, 276 }, { 446, 392 }, { 516, 392 }, { 490, 334 } }), palette::kRibbonDark);
    s.Fill(Box(88, 262, 468, 382), palette::kInkUmber);
    s.Fill(Box(90, 264, 466, 380), palette::kRibbon);
    s.Fill(Box(90, 270, 466, 274), palette::kGoldTrim);
    s.Fill(Box(90, 370, 466, 374), palette::kGoldTrim);
    return s.Save(path);
}

// --- Sounds ---------------------------------------------------------------------

// A brass-like note: odd and even harmonics falling off, a quick swell in
// and a slow vibrato once the note is held.
double Brass(double t, double hz, double length)
{
    if (t < 0 || t > length)
        return 0;
    const double vibrato = t > 0.15 ? 0.004 * std::sin(kTau * 5.5 * t) : 0.0;
    double wave = 0;
    for (int k = 1; k <= 6; k++)
        wave += std::sin(kTau * k * hz * (1 + vibrato) * t) / (k * (k > 3 ? 1.6 : 1.0));
    const double envelope = std::min(1.0, t / 0.03) * std::min(1.0, (length - t) / 0.06) * (0.75 + 0.25 * std::exp(-6 * t));
    return 0.35 * envelope * wave;
}

// A struck bell: inharmonic partials, the higher ones dying sooner.
double Bell(double t, double hz, double decay)
{
    if (t < 0)
        return 0;
    return 0.5 * Ping(t, hz, decay) + 0.25 * Ping(t, hz * 2.76, decay * 1.8) + 0.12 * Ping(t, hz * 5.4, decay * 3);
}

// A drum: a falling low tone and a noise burst.
double Drum(double t, double noise, double hz)
{
    if (t < 0)
        return 0;
    return std::exp(-9 * t) * std::sin(kTau * hz * (1 + 0.6 * std::exp(-25 * t)) * t) + 2.0 * noise * std::exp(-35 * t);
}

double Sweep(double t, double from, double to, double seconds)
{
    // The phase of an exponential glide from `from` to `to` Hz.
    const double k = std::log(to / from) / seconds;
    return std::sin(kTau * from * (std::exp(k * t) - 1) / k);
}

// A two-pole resonator over a signal: a band of noise around `hz`.
class Resonator {
public:
    Resonator(double hz, double sharpness) : r(sharpness), c(2 * sharpness * std::cos(kTau * hz / kRate)) {}
    double operator()(double x)
    {
        const double y = x + c * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        return y * (1 - r);
    }

private:
    double r, c;
    double y1 = 0, y2 = 0;
};

// A one-pole low pass; the smaller `share`, the darker.
class LowPass {
public:
    explicit LowPass(double share) : a(share) {}
    double operator()(double x) { return y += a * (x - y); }

private:
    double a;
    double y = 0;
};

// The samples scaled so their loudest is `peak`.
std::vector<double> Normalised(std::vector<double> samples, double peak)
{
    double loudest = 1e-9;
    for (double v : samples)
        loudest = std::max(loudest, std::abs(v));
    for (double& v : samples)
        v *= peak / loudest;
    return samples;
}

// `seconds` of a sound meant to repeat: rendered a little longer, its tail
// is cross-faded over its head with equal power, so the last sample runs on
// into the first. Periodic parts should fit the length a whole number of times.
std::vector<double> Loop(double seconds, const std::function<double(double, double)>& sample)
{
    constexpr double kOverlap = 0.3;
    const std::vector<double> longer = contentgen::Sound(seconds + kOverlap, sample);
    const auto count = static_cast<size_t>(seconds * kRate);
    const auto overlap = static_cast<size_t>(kOverlap * kRate * 0.9);
    std::vector<double> out(longer.begin(), longer.begin() + static_cast<std::ptrdiff_t>(count));
    for (size_t i = 0; i < overlap; i++) {
        const double w = kTau / 4 * static_cast<double>(i) / static_cast<double>(overlap);
        out[i] = longer[i] * std::sin(w) + longer[count + i] * std::cos(w);
    }
    return out;
}

struct Cue {
    const char* file;
    double peak;
    std::function<std::vector<double>()> make;
};

// A one-shot sound: a fresh formula each time it is rendered, so formulas
// may keep filter state.
template <typename Make>
std::function<std::vector<double>()> Once(double seconds, Make make)
{
    return [seconds, make] { return contentgen::Sound(seconds, make()); };
}

template <typename Make>
std::function<std::vector<double>()> Looped(double seconds, Make make)
{
    return [seconds, make] { return Loop(seconds, make()); };
}

// The level's end: a rising fanfare into a held chord over a cymbal.
std::function<double(double, double)> Fanfare()
{
    return [](double t, double n) {
        const double climb[] = { 392, 523.25, 659.25, 783.99 };
        double v = 0;
        for (int i = 0; i < 4; i++)
            v += Brass(t - 0.14 * i, climb[i], 0.13);
        for (double hz : { 523.25, 659.25, 783.99, 1046.5 })
            v += 0.6 * Brass(t - 0.6, hz, 1.75) * std::exp(-0.9 * std::max(0.0, t - 0.6));
        v += t > 0.6 ? 0.8 * n * std::exp(-3.5 * (t - 0.6)) : 0.0;
        return v;
    };
}

// Time is up: four muted notes sliding down a half step each, the last one
// held with a wide wobble.
std::function<double(double, double)> Lament()
{
    return [](double t, double) {
        const double notes[] = { 392, 370, 349.2, 329.6 };
        double v = 0;
        for (int i = 0; i < 3; i++)
            v += Brass(t - 0.42 * i, notes[i], 0.36);
        const double last = t - 1.26;
        if (last > 0) {
            const double wobble = 1 + 0.02 * std::sin(kTau * 4.5 * last) * std::min(1.0, last / 0.3);
            v += 0.8 * Brass(last, notes[3] * wobble, 0.9);
        }
        return v;
    };
}

// Dusk: crickets chirping in threes, a far bell and a breath of wind.
std::function<double(double, double)> Evening()
{
    return [wind = LowPass(0.02)](double t, double n) mutable {
        const double cycle = std::fmod(t, 0.6);
        const double chirp = cycle < 0.24 ? std::pow(std::sin(kTau * 12.5 * cycle), 2) : 0.0;
        const double crickets = 0.18 * chirp * std::sin(kTau * 4400 * t);
        const double fade = std::min({ 1.0, t / 0.6, (3.6 - t) / 0.8 });
        return fade * (crickets + 2.5 * wind(n)) + 0.5 * Bell(t - 0.2, 196, 1.4);
    };
}

// The desert: a dry wind swelling twice a loop with a thin whistle.
std::function<double(double, double)> Desert()
{
    return [body = LowPass(0.03), whistle = Resonator(880, 0.995)](double t, double n) mutable {
        const double swell = 0.6 + 0.4 * std::sin(kTau * t / 2.0);
        const double gust = 0.5 + 0.5 * std::sin(kTau * t / 4.0 + 1.0);
        return swell * 3.0 * body(n) + gust * gust * 0.5 * whistle(n);
    };
}

// The mountains: deep gusts with a low howl and a far eagle's cry once a loop.
std::function<double(double, double)> Mountains()
{
    return [body = LowPass(0.012), howl = Resonator(310, 0.997)](double t, double n) mutable {
        const double gust = 0.45 + 0.55 * std::pow(std::sin(kTau * t / 6.0 * 1.5), 2);
        const double crying = t - 3.4;
        double cry = 0;
        if (crying > 0 && crying < 0.55) {
            const double glide = 2600 - 900 * crying / 0.55;
            cry = 0.08 * std::sin(std::numbers::pi * crying / 0.55) * std::sin(kTau * glide * crying + 3 * std::sin(kTau * 28 * crying));
        }
        return gust * (4.0 * body(n) + 0.6 * howl(n)) + cry;
    };
}

// The snow: a soft airy hiss and now and then a tinkle of ice.
std::function<double(double, double)> Snow()
{
    return [low = LowPass(0.15)](double t, double n) mutable {
        const double hiss = n - low(n);
        const double swell = 0.7 + 0.3 * std::sin(kTau * t / 4.0);
        double tinkle = 0;
        for (double at : { 0.7, 1.9, 2.35, 3.3 })
            tinkle += 0.05 * Ping(std::max(0.0, t - at), 3100 + 700 * at, 18) * (t >= at ? 1 : 0);
        return swell * 1.6 * hiss + tinkle;
    };
}

// The comet flying to the panel: a band of noise fluttering.
std::function<double(double, double)> Rocket()
{
    return [band = Resonator(1300, 0.985)](double t, double n) mutable {
        return (0.7 + 0.3 * std::sin(kTau * 12 * t)) * band(n);
    };
}

// The vikings coming: war drums on a stomping beat and a horn swelling once a loop.
std::function<double(double, double)> VikingDrums()
{
    return [](double t, double n) {
        double v = 0;
        for (double at : { 0.0, 0.6, 0.9, 1.2, 1.8, 2.1 })
            v += Drum(t - at, n, at == 0.0 || at == 1.2 ? 62 : 80);
        const double horn = std::pow(std::sin(std::numbers::pi * t / 2.4), 2);
        return v + 0.5 * horn * Brass(t, 146.8, 2.4);
    };
}

// The vikings beaten: a last drum and a horn falling a fourth.
std::function<double(double, double)> VikingsGone()
{
    return [](double t, double n) {
        return Drum(t, n, 62) + 0.8 * Brass(t - 0.1, 293.7, 0.55) + 0.8 * Brass(t - 0.65, 220, 0.8) * std::exp(-1.5 * std::max(0.0, t - 0.65));
    };
}

// Fireworks: five bangs, each a thump and a crackling tail.
std::function<double(double, double)> Fireworks()
{
    return [seed = uint32_t { 99 }](double t, double n) mutable {
        double v = 0;
        for (double at : { 0.0, 0.45, 0.8, 1.35, 1.9 }) {
            const double u = t - at;
            if (u < 0)
                continue;
            seed = seed * 1664525u + 1013904223u;
            const bool spark = (seed >> 24) < 10;
            v += 0.8 * Drum(u, n, 70) + (u > 0.12 && spark ? 0.6 * std::exp(-2.5 * u) : 0.0);
        }
        return v;
    };
}

// A magic find: a quick run of bells up a pentatonic scale.
std::function<double(double, double)> Artefact()
{
    return [](double t, double) {
        const double run[] = { 1046.5, 1174.7, 1318.5, 1568, 1760, 2093 };
        double v = 0;
        for (int i = 0; i < 6; i++)
            v += Bell(t - 0.07 * i, run[i], 4.0) + 0.5 * Bell(t - 0.07 * i - 0.012, run[i] * 1.004, 4.0);
        return v;
    };
}

const std::vector<Cue>& Cues()
{
    using Formula = std::function<double(double, double)>;
    auto plain = [](Formula f) { return [f] { return f; }; };
    static const std::vector<Cue> cues = {
        { "game_win.ogg", 0.8, Once(2.4, Fanfare) },
        { "game_over.ogg", 0.75, Once(2.2, Lament) },
        { "taskend.ogg", 0.7, Once(1.0, plain([](double t, double) { return Bell(t, 1318.5, 5) + Bell(t - 0.13, 1975.5, 5); })) },
        { "evening.ogg", 0.6, Once(3.6, Evening) },
        { "fon_desert.ogg", 0.35, Looped(4.0, Desert) },
        { "fon_mountains.ogg", 0.35, Looped(6.0, Mountains) },
        { "fon_snow.ogg", 0.3, Looped(4.0, Snow) },
        { "bonus_acceleration.ogg", 0.6, Once(0.6, plain([](double t, double n) {
              return std::sin(std::numbers::pi * t / 0.6) * (Sweep(t, 300, 1500, 0.6) * 0.5 + 1.5 * n);
          })) },
        { "bonus_clock.ogg", 0.6, Once(0.8, plain([](double t, double n) {
              const double tick = Ping(t, 2500, 60) + n * std::exp(-120 * t);
              const double tock = t > 0.2 ? Ping(t - 0.2, 1800, 60) + n * std::exp(-120 * (t - 0.2)) : 0.0;
              return 0.6 * (tick + tock) + Bell(t - 0.42, 1568, 6);
          })) },
        { "bonus_end.ogg", 0.55, Once(0.6, plain([](double t, double) {
              return std::min(1.0, (0.6 - t) / 0.2) * Sweep(t, 900, 200, 0.6) * (0.8 + 0.2 * std::sin(kTau * 16 * t));
          })) },
        { "bonus_on_panel.ogg", 0.55, Once(0.5, plain([](double t, double) {
              return Bell(t, 1568, 9) + Bell(t - 0.05, 2093, 9) + Bell(t - 0.1, 2637, 9);
          })) },
        { "task_on_panel.ogg", 0.55, Once(0.45, plain([](double t, double n) {
              return Drum(t, n, 120) * 0.6 + 0.7 * Bell(t - 0.06, 1046.5, 10) + 0.7 * Bell(t - 0.14, 1568, 10);
          })) },
        { "rocket.ogg", 0.35, Looped(1.0, Rocket) },
        { "btn_click_metal.ogg", 0.5, Once(0.12, plain([](double t, double n) {
              return Ping(t, 2300, 45) + 0.6 * Ping(t, 3710, 60) + 0.4 * Ping(t, 5130, 80) + 2 * n * std::exp(-300 * t);
          })) },
        { "btn_sel_metal.ogg", 0.3, Once(0.07, plain([](double t, double) { return Ping(t, 3200, 70) + 0.4 * Ping(t, 4800, 90); })) },
        { "b_break.ogg", 0.8, Once(0.9, plain([rumble = LowPass(0.05)](double t, double n) mutable {
              const double crack = 2.5 * n * std::exp(-40 * t);
              const double knocks = Drum(t - 0.28, n, 150) * 0.5 + Drum(t - 0.42, n, 120) * 0.5;
              const double low = rumble(n);
              return crack + knocks + (t > 0.2 ? 5 * low * std::exp(-4 * (t - 0.2)) : 0.0);
          })) },
        { "b_build_btn.ogg", 0.55, Once(0.18, plain([](double t, double n) {
              return Ping(t, 420, 40) + 0.8 * n * std::exp(-90 * t) + (t > 0.04 ? 0.5 * Ping(t - 0.04, 880, 30) : 0.0);
          })) },
        { "b_res_generated.ogg", 0.55, Once(0.35, plain([](double t, double n) {
              return 1.5 * n * std::exp(-80 * t) + Bell(t - 0.03, 659.25, 12) + Bell(t - 0.12, 987.8, 10);
          })) },
        { "check.ogg", 0.5, Once(0.22, plain([](double t, double) { return Bell(t, 1174.7, 25) + Bell(t - 0.07, 1568, 20); })) },
        { "final_fireworks.ogg", 0.8, Once(3.0, Fireworks) },
        { "menu_scroll.ogg", 0.3, Once(0.12, plain([](double t, double n) {
              return std::sin(std::numbers::pi * t / 0.12) * (n + 0.3 * Ping(t, 1400, 40));
          })) },
        { "temple.ogg", 0.7, Once(2.2, plain([](double t, double) {
              return Ping(t, 110, 1.4) + 0.7 * Ping(t, 111.2, 1.5) + 0.5 * Ping(t, 171, 2) + 0.35 * Ping(t, 247, 2.6) + 0.2 * Ping(t, 330, 3.5);
          })) },
        { "unit_action_complete.ogg", 0.5, Once(0.4, plain([](double t, double) {
              return Bell(t, 783.99, 12) + 1.2 * Bell(t - 0.1, 1046.5, 8);
          })) },
        { "upgrade_begin.ogg", 0.6, Once(0.7, plain([](double t, double n) {
              double v = 0;
              for (int i = 0; i < 3; i++) {
                  const double u = t - 0.18 * i;
                  if (u >= 0)
                      v += Ping(u, 1900 + 250 * i, 25) + 0.5 * Ping(u, 2900 + 300 * i, 40) + 1.2 * n * std::exp(-150 * u);
              }
              return v;
          })) },
        { "upgrade_complete.ogg", 0.7, Once(1.1, plain([](double t, double) {
              const double notes[] = { 523.25, 659.25, 783.99, 1046.5 };
              double v = 0;
              for (int i = 0; i < 4; i++)
                  v += Bell(t - 0.09 * i, notes[i], 4) + 0.4 * Brass(t - 0.09 * i, notes[i], 0.4);
              return v;
          })) },
        { "viking_attack.ogg", 0.7, Looped(2.4, VikingDrums) },
        { "viking_attack_end.ogg", 0.7, Once(1.5, VikingsGone) },
        { "artefact.ogg", 0.6, Once(1.2, Artefact) },
    };
    return cues;
}

} // namespace

bool writeCueContent(const std::string& root)
{
    const std::string images = root + "images/";
    bool done = WriteAttentionSign(images + "ii_sign_attention.png");
    done &= WriteRoadSign(images + "ii_sign_road.png");
    done &= WriteCheck(images + "ii_res_check.png");
    done &= WriteTaskStar(images + "ii_star.png");
    done &= WriteFloatIcons(images);
    done &= WriteWinBanner(images + "tut_win_banner.png");
    for (const Cue& cue : Cues())
        done &= writeOgg(root + "sounds/" + cue.file, Normalised(cue.make(), cue.peak));
    return done;
}
