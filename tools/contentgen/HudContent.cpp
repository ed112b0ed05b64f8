// The head-up display's pictures, painted shape by shape on a small canvas:
// every shape gets a one-pixel dark outline so it reads on any ground. The
// output depends on nothing but this file.

#include "tools/contentgen/HudContent.h"
#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/Shapes.h"

#include "engine/image/KImage.h"
#include "tools/palette/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Rgb = palette::Rgb;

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
    return contentgen::PolygonShape(std::move(points));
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


// A fill that lights from the top edge down.
std::function<Rgb(int, int)> vertical(Rgb top, Rgb bottom, int y0, int h)
{
    return [=](int, int y) { return mix(top, bottom, std::clamp(double(y - y0) / std::max(1, h - 1), 0.0, 1.0)); };
}

// The clock bar: 4 cels of 150 x 22 (frame, normal, critical, frozen); the
// fills cover only the frame's trough (rows 5-16), where the bar draws them.
// It fits between the bar's left end and the food counter.
bool writeClockBar(const std::string& path)
{
    constexpr int w = 150, h = 22;
    Canvas c(w * 4, h);
    c.fill(0, 0, w, h, roundRect(0, 0, w, h, 6), palette::kInkBrown);
    c.paint(0, 0, w, h, roundRect(1, 1, w - 1, h - 1, 5), vertical(palette::kPanelWoodLight, palette::kPanelWood, 1, h - 2));
    c.fill(0, 0, w, h, roundRect(4, 4, w - 4, h - 4, 3), palette::kInkBrown);
    c.fill(0, 0, w, h, roundRect(5, 5, w - 5, h - 5, 2), palette::kInkTrough);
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

// The bonus bar: 4 cels of 28 x 96 (frame, idle look 1: a dim clock, idle
// look 2: a clock lit red, fill); the fill covers the trough (columns 5-22).
bool writeBonusBar(const std::string& path)
{
    constexpr int w = 28, h = 96;
    Canvas c(w * 4, h);
    for (int cel = 0; cel < 3; cel++) {
        const int x0 = cel * w;
        c.fill(x0, 0, w, h, roundRect(x0, 0, x0 + w, h, 6), palette::kInkBrown);
        c.paint(x0, 0, w, h, roundRect(x0 + 1, 1, x0 + w - 1, h - 1, 5), vertical(palette::kPanelWoodLight, palette::kPanelWood, 1, h - 2));
        c.fill(x0, 0, w, h, roundRect(x0 + 4, 4, x0 + w - 4, h - 4, 3), palette::kInkBrown);
        c.fill(x0, 0, w, h, roundRect(x0 + 5, 5, x0 + w - 5, h - 5, 2), palette::kInkTrough);
    }
    // Looks 1 and 2, shown by the time-freeze bar: its clock at rest, and
    // lit up red while the level's time runs short.
    const Rgb faces[2] = { { 120, 110, 90 }, { 255, 210, 200 } };
    const Rgb rims[2] = { { 70, 60, 45 }, { 220, 40, 30 } };
    for (int look = 0; look < 2; look++) {
        const int cx = (look + 1) * w + 14;
        c.fill(cx - 14, 0, w, h, disc(cx, 48, 10.5), palette::kInkBrown);
        c.fill(cx - 14, 0, w, h, disc(cx, 48, 9.5), rims[look]);
        c.fill(cx - 14, 0, w, h, disc(cx, 48, 7.5), faces[look]);
        c.fill(cx - 14, 0, w, h, segment(cx, 48, cx, 42.5, 1.0), palette::kInkBrown);
        c.fill(cx - 14, 0, w, h, segment(cx, 48, cx + 4, 50, 1.0), palette::kInkBrown);
    }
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
        c.fill(cel * s, 0, s, s, grown(shape), palette::kInkBrown);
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
    c.fill(0, 0, s, s, roundRect(0, 0, s, s, 9), palette::kInkBrown);
    c.fill(0, 0, s, s, roundRect(1, 1, s - 1, s - 1, 8), border);
    c.paint(0, 0, s, s, roundRect(3, 3, s - 3, s - 3, 6),
            [paper](int, int y) { return mix(mix(paper, { 255, 255, 255 }, 0.3), paper, std::min(1.0, y / 16.0)); });
    return c.save(path);
}

// The ribbon ends: a red band of rows 4-35 (the height a one-line ribbon is
// laid out with) on a 64-pixel-high picture. The left picture is the long
// band with its folded tail; the right one a piece of band and the far tail.

std::function<Rgb(int, int)> band()
{
    return [](int, int y) {
        if (y <= 5)
            return mix(palette::kRibbon, { 255, 255, 255 }, 0.3);
        return mix(palette::kRibbon, palette::kRibbonDark, std::clamp((y - 6) / 30.0, 0.0, 1.0) * 0.6);
    };
}

bool writeRibbonLeft(const std::string& path)
{
    constexpr int w = 1024, h = 64;
    Canvas c(w, h);
    auto tail = polygon({ { 0, 8 }, { 22, 8 }, { 22, 40 }, { 0, 40 }, { 9, 24 } });
    c.fill(0, 0, 26, h, grown(tail), palette::kInkBrown);
    c.fill(0, 0, 26, h, tail, palette::kRibbonDark);
    auto body = [](double x, double y) { return x >= 14 && y >= 4 && y <= 36; };
    c.fill(0, 0, w, h, grown(body), palette::kInkBrown);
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
    c.fill(0, 0, w, h, grown(tail), palette::kInkBrown);
    c.fill(0, 0, w, h, tail, palette::kRibbonDark);
    auto body = [](double x, double y) { return x <= 50 && y >= 4 && y <= 36; };
    c.fill(0, 0, w, h, grown(body), palette::kInkBrown);
    c.paint(0, 0, w, h, body, band());
    c.fill(0, 0, w, h, polygon({ { 50, 36 }, { 42, 36 }, { 42, 40 } }), { 70, 14, 12 });
    // The band runs on under the text: no outline at the left edge.
    for (int y = 3; y <= 37; y++)
        c.put(0, y, band()(0, y));
    return c.save(path);
}


// The stock icons of the bar, each in its resource's hue, drawn with their
// right edge at `right` and centred on row `cy`.
void paintResourceIcon(Canvas& c, int kind, int right, double cy)
{
    const double cx = right - 16;
    auto outlined = [&](const std::function<bool(double, double)>& shape, Rgb colour) {
        c.fill(right - 34, int(cy) - 16, 34, 32, grown(shape), palette::kInkBrown);
        c.fill(right - 34, int(cy) - 16, 34, 32, shape, colour);
    };
    switch (kind) {
    case 0: // food: a red-orange apple with a leaf
        outlined(disc(cx, cy + 1, 9), { 226, 84, 40 });
        c.fill(right - 34, int(cy) - 16, 34, 32, disc(cx - 3, cy - 2, 3), { 250, 150, 110 });
        outlined(segment(cx + 1, cy - 8, cx + 6, cy - 12, 1.8), { 70, 150, 50 });
        break;
    case 1: // wood: two brown logs
        for (double dy : { -5.0, 5.0 }) {
            outlined(segment(cx - 10, cy + dy, cx + 8, cy + dy, 4.5), { 140, 90, 45 });
            c.fill(right - 34, int(cy) - 16, 34, 32, disc(cx + 8, cy + dy, 3.2), { 210, 170, 110 });
        }
        break;
    case 2: // stones: three grey blocks
        outlined(disc(cx - 5, cy + 4, 6.5), { 150, 150, 155 });
        outlined(disc(cx + 6, cy + 4, 6), { 125, 125, 130 });
        outlined(disc(cx, cy - 5, 6), { 175, 175, 180 });
        break;
    case 3: // gold: a yellow coin
        outlined(disc(cx, cy, 9.5), { 240, 190, 40 });
        c.fill(right - 34, int(cy) - 16, 34, 32, disc(cx, cy, 6), { 255, 225, 100 });
        break;
    default: // water: a blue drop
        outlined(polygon({ { cx, cy - 12 }, { cx + 8, cy + 2 }, { cx - 8, cy + 2 } }), { 60, 130, 220 });
        outlined(disc(cx, cy + 3, 8), { 60, 130, 220 });
        c.fill(right - 34, int(cy) - 16, 34, 32, disc(cx - 3, cy + 2, 2.5), { 170, 210, 255 });
        break;
    }
}


// The bar across the top of the level screen, 1024 x 64: a band for the
// task line (rows 0-17), the wooden panel down to row 53 with a paper inset
// for each stock count and its icon beside it, the plate under the score,
// and a fringe of pegs below (rows 54-63) through which the board shows.
bool writeMainBar(const std::string& path)
{
    constexpr int w = 1024, h = 64;
    Canvas c(w, h);
    c.paint(0, 0, w, 18, [](double, double) { return true; }, vertical({ 150, 106, 62 }, { 120, 82, 46 }, 0, 18));
    for (int x = 0; x < w; x++)
        c.put(x, 17, palette::kInkBrown);
    c.fill(0, 14, w, 42, roundRect(-8, 14, w + 8, 54, 5), palette::kInkBrown);
    c.paint(0, 15, w, 39, roundRect(-8, 15, w + 8, 53, 4), vertical(palette::kPanelWoodLight, palette::kPanelWood, 15, 39));
    // Planks: a darker seam every 128 pixels.
    for (int x = 128; x < w; x += 128)
        for (int y = 16; y < 53; y++)
            c.put(x, y, mix(palette::kPanelWood, palette::kInkBrown, 0.5));
    // Pegs under the panel.
    for (int x = 24; x < w; x += 48) {
        c.fill(x - 6, 53, 12, 11, grown(roundRect(x - 4, 53, x + 4, 61, 3)), palette::kInkBrown);
        c.fill(x - 6, 53, 12, 11, roundRect(x - 4, 53, x + 4, 61, 3), palette::kPanelWood);
    }
    // The stock: icons at the left of each count, papers under the counts.
    const int counts[5] = { 258, 334, 410, 486, 562 };
    const int kinds[5] = { 0, 1, 2, 3, 4 }; // food, wood, stones, gold, water
    for (int i = 0; i < 5; i++) {
        const int x = counts[i];
        c.fill(x - 4, 18, 44, 36, roundRect(x - 3, 19, x + 38, 52, 4), palette::kInkBrown);
        c.paint(x - 4, 18, 44, 36, roundRect(x - 2, 20, x + 37, 51, 3), vertical({ 250, 240, 210 }, palette::kPaper, 20, 31));
        paintResourceIcon(c, kinds[i], x - 4, 36);
    }
    // The clock's recess and the plate under the score.
    c.fill(50, 12, 160, 28, roundRect(51, 12, 209, 40, 6), mix(palette::kPanelWood, palette::kInkBrown, 0.6));
    c.fill(800, 14, 112, 40, roundRect(801, 16, 907, 52, 6), palette::kInkBrown);
    c.fill(800, 14, 112, 40, roundRect(802, 17, 906, 51, 5), palette::kPanelPlate);
    return c.save(path);
}

// The score plate alone, as the bar has it: its size lays out the score.
bool writeScorePlate(const std::string& path)
{
    constexpr int w = 100, h = 34;
    Canvas c(w, h);
    c.fill(0, 0, w, h, roundRect(0, 0, w, h, 6), palette::kInkBrown);
    c.fill(0, 0, w, h, roundRect(1, 1, w - 1, h - 1, 5), palette::kPanelPlate);
    return c.save(path);
}

// The menu button, 3 cels of 104 x 34: normal, under the mouse, pressed. A
// lacquered red board so the white label reads.
bool writeMenuButton(const std::string& path)
{
    constexpr int w = 104, h = 34;
    Canvas c(w * 3, h);
    const Rgb tops[3] = { { 200, 70, 50 }, { 235, 100, 70 }, { 140, 40, 30 } };
    const Rgb bottoms[3] = { { 130, 36, 26 }, { 165, 56, 40 }, { 110, 30, 22 } };
    for (int cel = 0; cel < 3; cel++) {
        const int x0 = cel * w;
        const int shift = cel == 2 ? 1 : 0;
        c.fill(x0, 0, w, h, roundRect(x0 + 1, 1, x0 + w - 1, h - 1, 7), palette::kInkBrown);
        c.paint(x0, 0, w, h, roundRect(x0 + 2, 2 + shift, x0 + w - 2, h - 2, 6),
                vertical(tops[cel], bottoms[cel], 2 + shift, h - 4));
        // A light edge along the top reads as a raised board.
        if (cel != 2)
            for (int x = x0 + 8; x < x0 + w - 8; x++)
                c.put(x, 3, mix(tops[cel], { 255, 255, 255 }, 0.4));
    }
    return c.save(path);
}

// The task line's marks, 14 x 14: an open box, and the same box ticked.
bool writeTaskMark(const std::string& path, bool done)
{
    constexpr int s = 14;
    Canvas c(s, s);
    c.fill(0, 0, s, s, roundRect(1, 1, 13, 13, 2), palette::kInkBrown);
    c.fill(0, 0, s, s, roundRect(2, 2, 12, 12, 1.5), { 250, 244, 225 });
    if (done) {
        c.fill(0, 0, s, s, segment(3.5, 7, 6, 10, 1.3), { 30, 140, 40 });
        c.fill(0, 0, s, s, segment(6, 10, 11.5, 3, 1.3), { 30, 140, 40 });
    }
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
    done &= writeMainBar(images + "ii_mainbar_bg.png");
    done &= writeScorePlate(images + "ii_bar_score.png");
    done &= writeMenuButton(images + "ii_mainbar_button.png");
    done &= writeTaskMark(images + "ii_task_i.png", false);
    done &= writeTaskMark(images + "ii_task_c.png", true);
    return done;
}
