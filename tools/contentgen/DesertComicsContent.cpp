// The desert's closing comics, in the size of the first episode's pages:
// backdrops larger than the comics window so they can zoom, the haze a
// layer that slides away over them. Flat hard-edged shapes, lit from the
// sun on the right.

#include "tools/contentgen/DesertComicsContent.h"
#include "tools/contentgen/ShapeSheet.h"

#include <algorithm>
#include <cmath>

using namespace contentgen;

namespace {

constexpr int kDesertBackW = 960;
constexpr int kDesertBackH = 500;

Rgb Blend(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return { static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
             static_cast<int>(a.b + (b.b - a.b) * t) };
}

// The sky in bands from the zenith's colour to the horizon's.
void Sky(ShapeSheet& s, Rgb top, Rgb horizon, int until)
{
    for (int y = 0; y < until; y += 6)
        s.Fill(Rect(0, y, kDesertBackW, y + 6), Blend(top, horizon, double(y) / until));
}

// Everything below a rolling line of dunes: base height, swell and period.
Shape Dunes(double base, double swell, double period, double phase)
{
    return [=](double x, double y) {
        return y > base - swell * (0.65 * std::sin(x / period + phase) + 0.35 * std::sin(x / (period * 0.41) + 2 * phase));
    };
}

void Palm(ShapeSheet& s, double x, double y, double height)
{
    const Rgb trunk { 120, 86, 52 };
    const double topX = x + 10, topY = y - height;
    s.Fill(Segment(x, y, x + 4, y - height * 0.5, 6), trunk);
    s.Fill(Segment(x + 4, y - height * 0.5, topX, topY, 5), trunk);
    for (int i = 0; i < 8; i++) {
        const double t = i / 8.0;
        s.Fill(Ellipse(x + 10 * t * t, y - height * t, 6, 2.5), Rgb { 150, 110, 70 }); // the trunk's rings
    }
    for (int leaf = 0; leaf < 7; leaf++) {
        const double a = -2.9 + leaf * 0.5;
        s.Fill(Segment(topX, topY, topX + 44 * std::cos(a), topY + 18 + 30 * std::sin(a), 5), { 60, 120, 50 });
        s.Fill(Segment(topX, topY, topX + 40 * std::cos(a), topY + 16 + 28 * std::sin(a), 2.5), { 96, 160, 70 });
    }
}

// A flat-roofed sandstone house with a dark door and a window.
void SandHouse(ShapeSheet& s, double x, double y, double w, double h)
{
    s.Fill(Rect(x, y, x + w, y + h), { 184, 130, 86 });
    s.Fill(Rect(x + w * 0.62, y, x + w, y + h), { 156, 104, 66 });
    s.Fill(Rect(x - 4, y - 8, x + w + 4, y), { 140, 92, 58 });
    s.Fill(Rect(x + w * 0.2, y + h * 0.45, x + w * 0.4, y + h), { 70, 44, 30 });
    s.Fill(Rect(x + w * 0.7, y + h * 0.25, x + w * 0.85, y + h * 0.45), { 70, 44, 30 });
}

// The oasis town under a clear sky: dunes behind, the pond, palms and the
// houses on its bank.
bool WriteOasis(const std::string& path)
{
    ShapeSheet s(kDesertBackW, kDesertBackH);
    s.Cel(0);
    Sky(s, { 96, 160, 226 }, { 250, 226, 170 }, 300);
    s.Fill(Disc(780, 96, 44), { 255, 236, 150 });
    s.Fill(Dunes(250, 30, 90, 0.3), { 226, 178, 116 });
    s.Fill(Dunes(300, 22, 130, 1.4), { 236, 196, 134 });
    s.Fill(Dunes(360, 14, 70, 2.2), { 242, 210, 150 });
    s.Fill(Ellipse(470, 400, 240, 60), { 120, 160, 80 });
    s.Fill(Ellipse(470, 404, 214, 48), { 60, 140, 150 });
    s.Fill(Ellipse(430, 392, 120, 16), { 110, 186, 190 });
    SandHouse(s, 180, 250, 90, 70);
    SandHouse(s, 300, 226, 120, 90);
    SandHouse(s, 560, 240, 100, 76);
    SandHouse(s, 690, 262, 80, 60);
    Palm(s, 150, 380, 130);
    Palm(s, 270, 360, 110);
    Palm(s, 660, 370, 120);
    Palm(s, 770, 390, 140);
    return s.Save(path, false);
}

// The haze as soft yellow-green clouds on transparency, thinner at its rims.
bool WriteHaze(const std::string& path)
{
    ShapeSheet s(700, 260);
    s.Cel(0);
    const double blobs[][3] = { { 120, 140, 100 }, { 260, 110, 120 }, { 420, 130, 110 }, { 570, 150, 100 },
                                { 200, 180, 80 },  { 500, 190, 80 } };
    for (int ring = 3; ring >= 1; ring--)
        for (const auto& blob : blobs)
            s.Fill(Ellipse(blob[0], blob[1], blob[2] * ring / 3.0, blob[2] * ring / 5.0),
                   Blend({ 220, 230, 120 }, { 176, 214, 40 }, (3 - ring) / 2.0), 70 + 40 * (3 - ring));
    return s.Save(path, false);
}

// The caravan road east over the dunes toward the far mountains, one of them
// smoking: where the next journey goes.
bool WriteRoad(const std::string& path)
{
    ShapeSheet s(kDesertBackW, kDesertBackH);
    s.Cel(0);
    Sky(s, { 120, 150, 210 }, { 250, 200, 150 }, 300);
    s.Fill(Triangle(520, 260, 640, 120, 760, 260), { 110, 110, 140 });
    s.Fill(Triangle(612, 152, 640, 120, 668, 152), { 240, 240, 250 });
    s.Fill(Triangle(700, 260, 800, 150, 900, 260), { 96, 96, 126 });
    s.Fill(Triangle(780, 170, 800, 150, 820, 170), { 230, 230, 244 });
    s.Fill(Triangle(380, 262, 470, 170, 560, 262), { 100, 84, 96 });
    for (int puff = 0; puff < 6; puff++)
        s.Fill(Ellipse(470 + puff * 12, 160 - puff * 22, 16 + puff * 5, 10 + puff * 3), { 110, 100, 104 }, 200);
    s.Fill(Dunes(270, 16, 110, 0.8), { 230, 186, 124 });
    s.Fill(Dunes(330, 26, 150, 2.0), { 238, 200, 140 });
    // The road narrows into the distance.
    s.Fill(Triangle(380, 500, 680, 500, 560, 268), { 190, 148, 100 });
    s.Fill(Triangle(430, 500, 630, 500, 560, 268), { 176, 136, 92 });
    // The carters' cart on its way, its wheels and load.
    s.Fill(Rect(470, 380, 560, 420), { 130, 86, 50 });
    s.Fill(Rect(476, 356, 554, 382), { 200, 170, 110 });
    s.Fill(Disc(486, 424, 14), { 70, 50, 34 });
    s.Fill(Disc(486, 424, 6), { 150, 110, 70 });
    s.Fill(Disc(544, 424, 14), { 70, 50, 34 });
    s.Fill(Disc(544, 424, 6), { 150, 110, 70 });
    Palm(s, 130, 470, 150);
    Palm(s, 840, 480, 160);
    return s.Save(path, false);
}

} // namespace

bool writeDesertComicsContent(const std::string& root)
{
    const std::string at = root + "images/";
    bool done = WriteOasis(at + "comics_desert_oasis.png");
    done &= WriteHaze(at + "comics_desert_haze.png");
    done &= WriteRoad(at + "comics_desert_road.png");
    return done;
}
