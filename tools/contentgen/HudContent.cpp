// The head-up display's pictures, painted shape by shape on a small canvas:
// every shape gets a one-pixel dark outline so it reads on any ground. The
// output depends on nothing but this file.

#include "tools/contentgen/HudContent.h"
#include "tools/contentgen/ContentFiles.h"

#include "engine/image/KImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t)
{
    auto lerp = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return { lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b) };
}

// A picture in engine words (red in the low byte), transparent at first.
class Canvas {
public:
    Canvas(int w, int h) : width(w), height(h), words(size_t(w) * h, 0) {}

    void put(int x, int y, Rgb c, int a = 255)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        words[size_t(y) * width + x] = uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(a) << 24;
    }
    void clear(int x, int y) { put(x, y, { 0, 0, 0 }, 0); }
    // Every pixel of the area the test holds for, coloured by the painter.
    void paint(int x0, int y0, int w, int h, const std::function<bool(double, double)>& inside,
               const std::function<Rgb(int, int)>& colour)
    {
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++)
                if (inside(x + 0.5, y + 0.5))
                    put(x, y, colour(x, y));
    }
    void fill(int x0, int y0, int w, int h, const std::function<bool(double, double)>& inside, Rgb c)
    {
        paint(x0, y0, w, h, inside, [c](int, int) { return c; });
    }
    bool save(const std::string& path) const { return writePngPixels(path, width, height, words); }

    int width, height;
    std::vector<uint32_t> words;
};

// Shape tests on pixel centres.
std::function<bool(double, double)> roundRect(double x0, double y0, double x1, double y1, double radius)
{
    return [=](double x, double y) {
        if (x < x0 || x > x1 || y < y0 || y > y1)
            return false;
        const double cx = std::clamp(x, x0 + radius, x1 - radius), cy = std::clamp(y, y0 + radius, y1 - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}
std::function<bool(double, double)> disc(double cx, double cy, double radius)
{
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}
std::function<bool(double, double)> segment(double ax, double ay, double bx, double by, double half)
{
    return [=](double x, double y) {
        const double dx = bx - ax, dy = by - ay;
        const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        const double px = ax + t * dx - x, py = ay + t * dy - y;
        return px * px + py * py <= half * half;
    };
}
std::function<bool(double, double)> polygon(std::vector<std::pair<double, double>> points)
{
    return [points](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    };
}
// The shape grown by one pixel, for its outline.
std::function<bool(double, double)> grown(const std::function<bool(double, double)>& shape)
{
    return [shape](double x, double y) {
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if (shape(x + dx, y + dy))
                    return true;
        return false;
    };
}

const Rgb kOutline { 40, 24, 12 };
const Rgb kWood { 122, 78, 40 };
const Rgb kWoodLight { 168, 116, 64 };
const Rgb kTrough { 34, 22, 14 };

// A fill that lights from the top edge down.
std::function<Rgb(int, int)> vertical(Rgb top, Rgb bottom, int y0, int h)
{
    return [=](int, int y) { return mix(top, bottom, std::clamp(double(y - y0) / std::max(1, h - 1), 0.0, 1.0)); };
}

// The clock bar: 4 cels of 220 x 22 (frame, normal, critical, frozen); the
// fills cover only the frame's trough (rows 5-16), where the bar draws them.
bool writeClockBar(const std::string& path)
{
    constexpr int w = 220, h = 22;
    Canvas c(w * 4, h);
    c.fill(0, 0, w, h, roundRect(0, 0, w, h, 6), kOutline);
    c.paint(0, 0, w, h, roundRect(1, 1, w - 1, h - 1, 5), vertical(kWoodLight, kWood, 1, h - 2));
    c.fill(0, 0, w, h, roundRect(4, 4, w - 4, h - 4, 3), kOutline);
    c.fill(0, 0, w, h, roundRect(5, 5, w - 5, h - 5, 2), kTrough);
    const Rgb fills[3][2] = { { { 140, 230, 100 }, { 40, 140, 40 } },
                              { { 250, 120, 90 }, { 170, 30, 20 } },
                              { { 200, 235, 255 }, { 80, 150, 220 } } };
    for (int look = 0; look < 3; look++) {
        const int x0 = w * (look + 1);
        c.paint(x0, 5, w, 12, [](double, double) { return true; }, vertical(fills[look][0], fills[look][1], 5, 12));
        // A bright line along the top reads as a glassy tube.
        for (int x = x0; x < x0 + w; x++)
            c.put(x, 6, mix(fills[look][0], { 255, 255, 255 }, 0.45));
    }
    return c.save(path);
}

// The bonus bar: 4 cels of 28 x 96 (frame, idle look 1: a dim star, idle
// look 2: a padlock, fill); the fill covers the trough (columns 5-22).
bool writeBonusBar(const std::string& path)
{
    constexpr int w = 28, h = 96;
    Canvas c(w * 4, h);
    for (int cel = 0; cel < 3; cel++) {
        const int x0 = cel * w;
        c.fill(x0, 0, w, h, roundRect(x0, 0, x0 + w, h, 6), kOutline);
        c.paint(x0, 0, w, h, roundRect(x0 + 1, 1, x0 + w - 1, h - 1, 5), vertical(kWoodLight, kWood, 1, h - 2));
        c.fill(x0, 0, w, h, roundRect(x0 + 4, 4, x0 + w - 4, h - 4, 3), kOutline);
        c.fill(x0, 0, w, h, roundRect(x0 + 5, 5, x0 + w - 5, h - 5, 2), kTrough);
    }
    // Look 1: a dim star in the trough.
    std::vector<std::pair<double, double>> star;
    for (int i = 0; i < 10; i++) {
        const double angle = -M_PI / 2 + i * M_PI / 5, radius = i % 2 == 0 ? 9.0 : 4.0;
        star.push_back({ w + 14 + radius * std::cos(angle), 48 + radius * std::sin(angle) });
    }
    c.fill(w, 0, w, h, grown(polygon(star)), { 20, 14, 8 });
    c.fill(w, 0, w, h, polygon(star), { 110, 100, 80 });
    // Look 2: a padlock.
    const int lx = 2 * w;
    c.fill(lx, 0, w, h, segment(lx + 10, 46, lx + 10, 40, 2.2), { 20, 14, 8 });
    c.fill(lx, 0, w, h, segment(lx + 18, 46, lx + 18, 40, 2.2), { 20, 14, 8 });
    c.fill(lx, 0, w, h, segment(lx + 10, 40, lx + 18, 40, 2.2), { 20, 14, 8 });
    c.fill(lx, 0, w, h, segment(lx + 10, 46, lx + 10, 40, 1.2), { 170, 170, 175 });
    c.fill(lx, 0, w, h, segment(lx + 18, 46, lx + 18, 40, 1.2), { 170, 170, 175 });
    c.fill(lx, 0, w, h, segment(lx + 10, 40, lx + 18, 40, 1.2), { 170, 170, 175 });
    c.fill(lx, 0, w, h, roundRect(lx + 6, 45, lx + 22, 58, 2), { 20, 14, 8 });
    c.fill(lx, 0, w, h, roundRect(lx + 7, 46, lx + 21, 57, 1.5), { 200, 160, 60 });
    c.fill(lx, 0, w, h, disc(lx + 14, 50.5, 1.6), { 60, 40, 10 });
    c.fill(lx, 0, w, h, segment(lx + 14, 51, lx + 14, 54.5, 0.8), { 60, 40, 10 });
    // The fill: gold, brighter at its middle column.
    const int fx = 3 * w;
    c.paint(fx + 5, 5, 18, h - 10, [](double, double) { return true; }, [fx](int x, int) {
        const double t = std::abs((x - fx) - 13.5) / 9.0;
        return mix({ 255, 226, 110 }, { 200, 130, 20 }, t);
    });
    return c.save(path);
}

// The bonus icons, 5 cels of 24 x 24: boots, clock, sack, hammer, wing (the
// cels of bonus kinds 1, 2, 3, 5, 4).
bool writeBonusIcons(const std::string& path)
{
    constexpr int s = 24;
    Canvas c(s * 5, s);
    auto outlined = [&](int cel, const std::function<bool(double, double)>& shape, Rgb colour) {
        c.fill(cel * s, 0, s, s, grown(shape), kOutline);
        c.fill(cel * s, 0, s, s, shape, colour);
    };
    // Boots: a shaft and a foot.
    outlined(0, polygon({ { 7, 3 }, { 14, 3 }, { 14, 14 }, { 21, 16 }, { 21, 21 }, { 5, 21 }, { 7, 14 } }),
             { 150, 90, 40 });
    c.fill(0, 0, s, s, roundRect(4.5, 19, 21.5, 21.5, 0.5), { 70, 40, 20 });
    // Clock: a white face with two hands.
    outlined(1, disc(s + 12, 12, 9.5), { 245, 240, 225 });
    c.fill(s, 0, s, s, segment(s + 12, 12, s + 12, 5.5, 1.0), { 40, 30, 30 });
    c.fill(s, 0, s, s, segment(s + 12, 12, s + 17, 14, 1.0), { 40, 30, 30 });
    // Sack: a round bag tied at the top.
    outlined(2, disc(2 * s + 12, 14.5, 7.5), { 205, 150, 80 });
    outlined(2, polygon({ { 2 * s + 8, 3 }, { 2 * s + 16, 3 }, { 2 * s + 13.5, 8 }, { 2 * s + 10.5, 8 } }),
             { 205, 150, 80 });
    c.fill(2 * s, 0, s, s, segment(2 * s + 9, 8, 2 * s + 15, 8, 0.9), { 120, 60, 20 });
    // Hammer: a handle and a grey head.
    outlined(3, segment(3 * s + 6, 20, 3 * s + 15, 9, 1.6), { 160, 110, 60 });
    outlined(3, polygon({ { 3 * s + 10, 6 }, { 3 * s + 16, 1.5 }, { 3 * s + 22, 8.5 }, { 3 * s + 16, 13 } }),
             { 165, 170, 180 });
    // Wing: three feathers sweeping back.
    for (int i = 0; i < 3; i++)
        outlined(4, segment(4 * s + 5, 8 + i * 4, 4 * s + 19 - i * 3, 4 + i * 6, 2.3), { 210, 235, 250 });
    return c.save(path);
}

// A tooltip background, boxed 3 x 3 (corners of 16 pixels keep their size).
bool writeTipBackground(const std::string& path, Rgb paper, Rgb border)
{
    constexpr int s = 48;
    Canvas c(s, s);
    c.fill(0, 0, s, s, roundRect(0, 0, s, s, 9), kOutline);
    c.fill(0, 0, s, s, roundRect(1, 1, s - 1, s - 1, 8), border);
    c.paint(0, 0, s, s, roundRect(3, 3, s - 3, s - 3, 6),
            [paper](int, int y) { return mix(mix(paper, { 255, 255, 255 }, 0.3), paper, std::min(1.0, y / 16.0)); });
    return c.save(path);
}

// The ribbon ends: a red band of rows 4-35 (the height a one-line ribbon is
// laid out with) on a 64-pixel-high picture. The left picture is the long
// band with its folded tail; the right one a piece of band and the far tail.
const Rgb kBand { 176, 46, 38 };
const Rgb kBandDark { 110, 24, 20 };

std::function<Rgb(int, int)> band()
{
    return [](int, int y) {
        if (y <= 5)
            return mix(kBand, { 255, 255, 255 }, 0.3);
        return mix(kBand, kBandDark, std::clamp((y - 6) / 30.0, 0.0, 1.0) * 0.6);
    };
}

bool writeRibbonLeft(const std::string& path)
{
    constexpr int w = 1024, h = 64;
    Canvas c(w, h);
    auto tail = polygon({ { 0, 8 }, { 22, 8 }, { 22, 40 }, { 0, 40 }, { 9, 24 } });
    c.fill(0, 0, 26, h, grown(tail), kOutline);
    c.fill(0, 0, 26, h, tail, kBandDark);
    auto body = [](double x, double y) { return x >= 14 && y >= 4 && y <= 36; };
    c.fill(0, 0, w, h, grown(body), kOutline);
    c.paint(0, 0, w, h, body, band());
    // The fold where the band turns under.
    c.fill(0, 0, 26, h, polygon({ { 14, 36 }, { 22, 36 }, { 22, 40 } }), { 70, 14, 12 });
    return c.save(path);
}

bool writeRibbonRight(const std::string& path)
{
    constexpr int w = 64, h = 64;
    Canvas c(w, h);
    auto tail = polygon({ { 40, 8 }, { 64, 8 }, { 55, 24 }, { 64, 40 }, { 40, 40 } });
    c.fill(0, 0, w, h, grown(tail), kOutline);
    c.fill(0, 0, w, h, tail, kBandDark);
    auto body = [](double x, double y) { return x <= 50 && y >= 4 && y <= 36; };
    c.fill(0, 0, w, h, grown(body), kOutline);
    c.paint(0, 0, w, h, body, band());
    c.fill(0, 0, w, h, polygon({ { 50, 36 }, { 42, 36 }, { 42, 40 } }), { 70, 14, 12 });
    // The band runs on under the text: no outline at the left edge.
    for (int y = 3; y <= 37; y++)
        c.put(0, y, band()(0, y));
    return c.save(path);
}

} // namespace

bool writeHudContent(const std::string& root)
{
    const std::string images = root + "images/";
    bool done = true;
    done &= writeClockBar(images + "ii_progress_normal.png");
    done &= writeBonusBar(images + "ii_bar_bonus.png");
    done &= writeBonusIcons(images + "sh_bonus.png");
    done &= writeTipBackground(images + "ii_tips_bg.png", { 246, 232, 190 }, { 150, 104, 50 });
    done &= writeTipBackground(images + "ii_tips_red_bg.png", { 246, 196, 180 }, { 170, 50, 36 });
    done &= writeRibbonLeft(images + "ii_ribbon_text_left.png");
    done &= writeRibbonRight(images + "ii_ribbon_text_right.png");
    return done;
}
