// Painted scenes in the winter palette for the comics after episodes 1
// and 2 (the call to the coast, and the thaw):
// backdrops as wide as the first episode's, in bands of colour for skies
// and water, with hard-edged shapes over them.

#include "tools/contentgen/WinterComicsContent.h"
#include "tools/contentgen/ShapeSheet.h"

#include <cmath>

using namespace contentgen;

namespace {

constexpr int kBackW = 960;
constexpr int kBackH = 500;

Rgb Between(Rgb a, Rgb b, double t)
{
    auto part = [t](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
    return { part(a.r, b.r), part(a.g, b.g), part(a.b, b.b) };
}

// Horizontal bands from `top` to `bottom`, each a step nearer `to`.
void Bands(ShapeSheet& s, double top, double bottom, Rgb from, Rgb to, int steps = 24)
{
    const double step = (bottom - top) / steps;
    for (int i = 0; i < steps; i++)
        s.Fill(Rect(0, top + i * step, kBackW, top + (i + 1) * step + 1), Between(from, to, i / double(steps - 1)));
}

void SnowyFir(ShapeSheet& s, double x, double base, double height)
{
    const Rgb fir { 34, 70, 60 };
    const Rgb snow { 236, 242, 250 };
    s.Fill(Rect(x - height * 0.05, base - height * 0.15, x + height * 0.05, base), { 90, 60, 40 });
    for (int tier = 0; tier < 3; tier++) {
        const double top = base - height + tier * height * 0.28;
        const double half = height * (0.2 + tier * 0.09);
        const double bottom = top + height * 0.42;
        s.Fill(Triangle(x, top, x - half, bottom, x + half, bottom), fir);
        s.Fill(Triangle(x, top, x - half * 0.45, top + height * 0.16, x + half * 0.45, top + height * 0.16), snow);
    }
}

// The fishers' hut: plank walls, a slate roof and a door.
void FishersHut(ShapeSheet& s, double left, double top, double right, double bottom)
{
    const double middle = (left + right) / 2;
    s.Fill(Rect(left, top, right, bottom), { 110, 76, 48 });
    s.Fill(Rect(left + 4, top + 4, right - 4, bottom - 2), { 150, 105, 65 });
    s.Fill(Triangle(left - 10, top + 4, middle, top - 40, right + 10, top + 4), { 70, 90, 130 });
    s.Fill(Rect(middle - 10, bottom - 34, middle + 10, bottom), { 80, 54, 34 });
}

void Floe(ShapeSheet& s, double cx, double cy, double rx)
{
    s.Fill(Ellipse(cx, cy + 2, rx, rx * 0.22), { 120, 160, 190 });
    s.Fill(Ellipse(cx, cy, rx, rx * 0.22), { 232, 242, 250 });
}

// The bay as the ice breaks: far white mountains, a pale sky, the sea with
// drifting floes, a snowy shore of firs with the fishers' hut on the left.
bool WriteThaw(const std::string& path)
{
    ShapeSheet s(kBackW, kBackH);
    s.Cel(0);
    Bands(s, 0, 260, { 150, 190, 230 }, { 240, 236, 226 });
    s.Fill(Disc(720, 110, 44), { 255, 244, 200 });
    const double peaks[][3] = { { 120, 120, 190 }, { 300, 90, 230 }, { 480, 130, 170 }, { 640, 80, 240 }, { 840, 110, 200 } };
    for (const auto& p : peaks) {
        s.Fill(Triangle(p[0], p[1], p[0] - p[2], 270, p[0] + p[2], 270), { 150, 164, 190 });
        s.Fill(Triangle(p[0], p[1], p[0] - p[2] * 0.38, p[1] + 60, p[0] + p[2] * 0.38, p[1] + 60), { 240, 246, 252 });
    }
    Bands(s, 260, kBackH, { 70, 130, 180 }, { 30, 70, 130 }, 20);
    for (int i = 0; i < 6; i++)
        s.Fill(Rect(80 + i * 150, 300 + (i % 3) * 50, 150 + i * 150, 303 + (i % 3) * 50), { 150, 196, 226 });
    Floe(s, 560, 330, 60);
    Floe(s, 760, 400, 80);
    Floe(s, 430, 440, 50);
    Floe(s, 880, 300, 40);
    s.Fill(Ellipse(120, 520, 330, 190), { 232, 238, 246 });
    for (int i = 0; i < 5; i++)
        SnowyFir(s, 20 + i * 55, 380 + (i % 2) * 20, 150 + (i % 3) * 20);
    // The fishers' hut with its net hung to dry.
    FishersHut(s, 250, 330, 340, 390);
    s.Fill(Triangle(256, 322, 295, 292, 334, 322), { 236, 242, 250 });
    for (int knot = 0; knot < 6; knot++) {
        s.Fill(Segment(350 + knot * 10, 340, 350 + knot * 10, 384, 0.8), { 215, 200, 160 });
        s.Fill(Segment(350, 342 + knot * 8, 400, 342 + knot * 8, 0.8), { 215, 200, 160 });
    }
    return s.Save(path, false);
}

// The fishers' boat under sail, two of the workers aboard with a net.
bool WriteBoat(const std::string& path)
{
    ShapeSheet s(300, 180);
    s.Cel(0);
    const Rgb wood { 140, 95, 50 };
    s.Fill(Segment(150, 20, 150, 130, 3), { 90, 60, 36 });
    s.Fill(Triangle(156, 24, 156, 120, 240, 116), { 240, 232, 210 });
    s.Fill(Triangle(144, 40, 144, 120, 80, 118), { 226, 216, 190 });
    s.Fill(Triangle(40, 128, 260, 128, 236, 162), Shade(wood, 0.6));
    s.Fill(Triangle(40, 128, 64, 162, 236, 162), Shade(wood, 0.6));
    s.Fill(Rect(46, 128, 254, 140), wood);
    for (int worker = 0; worker < 2; worker++) {
        const double x = 100 + worker * 90;
        s.Fill(Rect(x - 9, 100, x + 9, 130), worker == 0 ? Rgb { 170, 50, 40 } : Rgb { 50, 90, 160 });
        s.Fill(Disc(x, 92, 9), { 240, 200, 160 });
        s.Fill(Ellipse(x, 85, 10, 5), { 120, 70, 40 });
    }
    for (int knot = 0; knot < 4; knot++)
        s.Fill(Segment(206 + knot * 8, 128, 214 + knot * 10, 170, 0.9), { 215, 200, 160 });
    return s.Save(path, true);
}

// The fishers' harbour on the winter coast after the storms: a dark sky
// full of blown snow over a rough grey sea, the jetty broken into posts
// and loose planks, the hut's roof torn open and its boat stove in on the
// snowy bank, where the workers come in from the right.
bool WriteHarbourStorm(const std::string& path)
{
    ShapeSheet s(kBackW, kBackH);
    s.Cel(0);
    Bands(s, 0, 240, { 70, 80, 100 }, { 150, 160, 172 });
    const double peaks[][3] = { { 150, 150, 200 }, { 420, 120, 240 }, { 700, 140, 220 }, { 900, 160, 160 } };
    for (const auto& p : peaks) {
        s.Fill(Triangle(p[0], p[1], p[0] - p[2], 250, p[0] + p[2], 250), { 104, 114, 134 });
        s.Fill(Triangle(p[0], p[1], p[0] - p[2] * 0.3, p[1] + 40, p[0] + p[2] * 0.3, p[1] + 40), { 200, 208, 220 });
    }
    Bands(s, 240, 430, { 60, 90, 110 }, { 36, 60, 84 }, 16);
    for (int i = 0; i < 14; i++) {
        const double x = 40 + (i * 137) % 900, y = 258 + (i * 53) % 150;
        s.Fill(Ellipse(x, y, 26 + (i % 3) * 8, 3), { 220, 232, 240 });
    }
    // The jetty: posts running out from the bank, planks left on a few.
    for (int post = 0; post < 7; post++) {
        const double x = 300 + post * 46, y = 410 - post * 18, h = 34 - post * 3;
        s.Fill(Rect(x - 4, y - h, x + 4, y), { 70, 48, 30 });
        s.Fill(Rect(x - 4, y - h, x + 4, y - h + 3), { 120, 86, 54 });
        if (post == 1 || post == 2 || post == 5)
            s.Fill(Segment(x - 20, y - h + 8, x + 26, y - h - 6, 3.5), { 150, 108, 66 });
    }
    s.Fill(Segment(560, 330, 610, 352, 3.5), { 150, 108, 66 });
    s.Fill(Segment(660, 300, 700, 296, 3.0), { 150, 108, 66 });
    // The snowy bank along the front, firs at its far end.
    s.Fill(Rect(0, 440, kBackW, kBackH), { 228, 236, 246 });
    for (int i = 0; i < 6; i++)
        s.Fill(Ellipse(80 + i * 170, 438 + (i % 2) * 8, 130, 34), { 228, 236, 246 });
    for (int i = 0; i < 3; i++)
        SnowyFir(s, 20 + i * 50, 430 + (i % 2) * 10, 140 + (i % 2) * 24);
    // The hut with a hole torn in its roof, its upturned boat stove in.
    FishersHut(s, 170, 360, 270, 430);
    s.Fill(Triangle(226, 362, 240, 336, 262, 362), { 40, 34, 40 });
    s.Fill(Triangle(270, 440, 390, 440, 372, 470), { 90, 60, 36 });
    s.Fill(Triangle(270, 440, 290, 470, 372, 470), { 90, 60, 36 });
    s.Fill(Rect(274, 440, 386, 448), { 140, 95, 50 });
    s.Fill(Triangle(316, 448, 340, 448, 326, 466), { 40, 30, 24 });
    // Snow blown slant across everything, scattered by a fixed sequence.
    unsigned seed = 12345;
    for (int i = 0; i < 110; i++) {
        seed = seed * 1103515245u + 12345u;
        const double x = (seed >> 8) % kBackW;
        seed = seed * 1103515245u + 12345u;
        const double y = (seed >> 8) % 470;
        s.Fill(Segment(x, y, x - 9, y + 5, 1.4), { 240, 244, 250 });
    }
    return s.Save(path, false);
}

// The desert where the snow ends, in the heat: golden dunes under a white
// sun, a line of palms and a ruined tower on the crest, the last snow
// melting into the sand in front.
bool WriteDesertEdge(const std::string& path)
{
    ShapeSheet s(kBackW, kBackH);
    s.Cel(0);
    Bands(s, 0, 300, { 240, 170, 90 }, { 250, 226, 160 });
    s.Fill(Disc(480, 120, 70), { 255, 250, 226 });
    const double dunes[][3] = { { 140, 280, 260 }, { 420, 270, 230 }, { 700, 285, 280 }, { 920, 275, 200 } };
    for (const auto& d : dunes) {
        s.Fill(Ellipse(d[0], d[1] + 40, d[2], 90), { 214, 160, 80 });
        s.Fill(Ellipse(d[0] - d[2] * 0.2, d[1] + 36, d[2] * 0.7, 70), { 236, 192, 110 });
    }
    s.Fill(Rect(600, 190, 640, 300), { 170, 120, 80 });
    s.Fill(Rect(596, 180, 646, 196), { 150, 104, 70 });
    for (int palm = 0; palm < 4; palm++) {
        const double x = 90 + palm * 60, base = 310;
        s.Fill(Segment(x, base, x + 10, base - 70, 3), { 120, 84, 50 });
        for (int leaf = 0; leaf < 5; leaf++)
            s.Fill(Segment(x + 10, base - 70, x + 10 + 30 * std::cos(leaf * 0.8 + 3.6), base - 70 + 20 * std::sin(leaf * 0.8 + 3.6) + 10, 3),
                   { 60, 120, 60 });
    }
    Bands(s, 320, kBackH, { 226, 184, 110 }, { 200, 160, 96 }, 12);
    s.Fill(Ellipse(150, 520, 420, 150), { 236, 240, 246 });
    s.Fill(Ellipse(620, 540, 260, 90), { 236, 240, 246 });
    for (int i = 0; i < 9; i++)
        s.Fill(Ellipse(60 + i * 100, 380 + (i % 3) * 30, 30 + (i % 2) * 16, 8), { 236, 240, 246 });
    for (int i = 0; i < 3; i++)
        SnowyFir(s, 30 + i * 60, 470 + (i % 2) * 14, 130 + (i % 2) * 20);
    return s.Save(path, false);
}

} // namespace

bool writeWinterComicsContent(const std::string& root)
{
    const std::string at = root + "images/";
    bool done = WriteThaw(at + "comics_thaw.png");
    done &= WriteBoat(at + "comics_boat.png");
    done &= WriteDesertEdge(at + "comics_desert_edge.png");
    done &= WriteHarbourStorm(at + "comics_harbour_storm.png");
    return done;
}
