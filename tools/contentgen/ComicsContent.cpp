// The comics pages' picture layers, the statistics panel and the expert
// stamp, painted from shapes with soft edges and a dark outline, and the
// statistics sounds. Backdrops are larger than the comics window so that
// they can slide and zoom without showing their edges; figures are on
// transparency so that they move over them.

#include "tools/contentgen/ComicsContent.h"
#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/Shapes.h"
#include "tools/palette/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;

// Channels run from 0 to 255 but stay fractional, so many layers can be blended without adding up
// rounding errors; writeWithHole rounds once, at the end.
struct Rgb {
    double r, g, b;
};

// t is clamped here, so painters may pass gradients that run past their ends. A fill such as (y -
// 360) / 300 goes negative above y 360 and simply gives the first colour.
Rgb mix(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

const Rgb kInk { palette::kInkSepia.r, palette::kInkSepia.g, palette::kInkSepia.b };

struct Point {
    double x, y;
};

// A picture being painted: straight (not premultiplied) colour and alpha.
class Canvas {
public:
    // Both arrays start at zero, so a new canvas is fully transparent. alpha takes its size from
    // colour, which works only while colour is declared before alpha in the class.
    Canvas(int width, int height) : width(width), height(height), colour(size_t(width) * height), alpha(colour.size()) {}

    // Lays the colour over the pixel with the coverage given.
    void blend(int x, int y, Rgb c, double cover)
    {
        // Pixels off the picture are dropped here, and zero coverage returns early, so the
        // division by the resulting alpha below never meets a zero.
        if (x < 0 || y < 0 || x >= width || y >= height || cover <= 0)
            return;
        cover = std::min(cover, 1.0);
        const size_t i = size_t(y) * width + x;
        const double below = alpha[i];
        const double out = cover + below * (1 - cover);
        // Straight alpha needs the new colour weighted by its share of the result. On an empty
        // pixel, cover 0.5 gives alpha 0.5 and weight 1, so the black start value does not darken
        // soft edges. On a pixel of alpha 0.5 the same cover gives alpha 0.75 and weight 2/3.
        colour[i] = out > 0 ? mix(colour[i], c, cover / out) : c;
        alpha[i] = out;
    }

    // A shape given by its signed distance (negative inside) within the
    // box: an outline of the width given (0: none) around a fill that may
    // change from point to point.
    void shape(double x0, double y0, double x1, double y1, const std::function<double(double, double)>& distance,
               const std::function<Rgb(double, double)>& fill, double outline = 1.5, double opacity = 1.0)
    {
        // The box is widened by the outline and one pixel for the soft edge, then cut to the
        // picture. Shapes may therefore lie partly or wholly outside; if nothing is left, the
        // loops do not run.
        const int left = std::max(0, int(std::floor(x0 - outline - 1)));
        const int top = std::max(0, int(std::floor(y0 - outline - 1)));
        const int right = std::min(width - 1, int(std::ceil(x1 + outline + 1)));
        const int bottom = std::min(height - 1, int(std::ceil(y1 + outline + 1)));
        for (int y = top; y <= bottom; y++)
            for (int x = left; x <= right; x++) {
                // Distances and fills are sampled at the pixel's centre. An edge on a whole
                // coordinate is then half a pixel away from the centres on both sides, giving full
                // cover inside and none outside.
                const double px = x + 0.5, py = y + 0.5;
                const double d = distance(px, py);
                // Ink goes over the whole shape first and the fill, shrunk by the outline, on top,
                // so the outline lies inside the shape's edge. With outline 1.5, a point at d = -1
                // stays pure ink and one at d = -2 is all fill. Outline 0 skips the ink, which
                // would otherwise show as a dark fringe along the soft edge.
                if (outline > 0)
                    blend(x, y, kInk, std::clamp(0.5 - d, 0.0, 1.0) * opacity);
                // Opacity scales the ink and the fill separately, so an outlined shape with
                // opacity below 1 shows some ink through its fill, not only what lay below.
                blend(x, y, fill(px, py), std::clamp(0.5 - (d + outline), 0.0, 1.0) * opacity);
            }
    }

    void ellipse(double cx, double cy, double rx, double ry, Rgb fill, double outline = 1.5, double opacity = 1.0)
    {
        // The lambda does not convert to Rgb, so this call picks the overload below and does not
        // call itself.
        ellipse(cx, cy, rx, ry, [fill](double, double) { return fill; }, outline, opacity);
    }
    void ellipse(double cx, double cy, double rx, double ry, const std::function<Rgb(double, double)>& fill,
                 double outline = 1.5, double opacity = 1.0)
    {
        // Exact for a circle, approximate for an ellipse: the relative distance is scaled by the
        // shorter radius. With radii 60 and 33, a point 10 pixels beyond the long end measures
        // 5.5, so edge and outline grow wider there. Both radii must be above zero because they
        // are divisors.
        shape(cx - rx, cy - ry, cx + rx, cy + ry, [=](double x, double y) {
            const double n = std::hypot((x - cx) / rx, (y - cy) / ry);
            return (n - 1) * std::min(rx, ry);
        }, fill, outline, opacity);
    }

    void polygon(const std::vector<Point>& points, Rgb fill, double outline = 1.5, double opacity = 1.0)
    {
        polygon(points, [fill](double, double) { return fill; }, outline, opacity);
    }
    void polygon(const std::vector<Point>& points, const std::function<Rgb(double, double)>& fill,
                 double outline = 1.5, double opacity = 1.0)
    {
        // The bounds start inside out. An empty list leaves them so, shape then finds no pixels,
        // and the distance function is never called. The values also still fit an int when shape
        // converts them.
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Point& p : points) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        // Holding the points by reference is enough, since shape calls the function only while it
        // runs and keeps no copy.
        shape(x0, y0, x1, y1, [&points](double x, double y) { return polygonDistance(points, x, y); }, fill, outline,
              opacity);
    }

    // A stroke with round ends.
    void line(Point a, Point b, double thickness, Rgb fill, double outline = 1.5)
    {
        // The distance to the segment less half the thickness gives the round ends, and a disc
        // when a equals b. The outline eats into the thickness, so thin strokes must pass 0: at
        // 1.6 wide with outline 1.5, the fill's cover at the middle would be 0.5 - (-0.8 + 1.5),
        // below zero, leaving only ink.
        shape(std::min(a.x, b.x) - thickness, std::min(a.y, b.y) - thickness, std::max(a.x, b.x) + thickness,
              std::max(a.y, b.y) + thickness,
              [=](double x, double y) { return segmentDistance(a, b, x, y) - thickness / 2; },
              [fill](double, double) { return fill; }, outline);
    }

    void rect(double x0, double y0, double x1, double y1, Rgb fill, double outline = 1.5)
    {
        polygon({ { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } }, fill, outline);
    }

    // Every pixel from the painter, opaque.
    void fill(const std::function<Rgb(double, double)>& paint)
    {
        // Full cover replaces whatever is there, so this has to come before any other painting on
        // the canvas.
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                blend(x, y, paint(x + 0.5, y + 0.5), 1.0);
    }

    // A hole of zero width and height contains no pixel, so the whole picture is kept.
    bool write(const std::string& path) const { return writeWithHole(path, 0, 0, 0, 0); }
    // The rectangle given is left fully transparent.
    bool writeWithHole(const std::string& path, int holeX, int holeY, int holeW, int holeH) const
    {
        std::vector<uint32_t> words(colour.size());
        for (size_t i = 0; i < words.size(); i++) {
            const Rgb& c = colour[i];
            auto byte = [](double v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
            // Red sits in the lowest byte and alpha in the highest. The clamp keeps a rounded
            // channel from spilling into its neighbour's bits.
            words[i] = byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(alpha[i] * 255) << 24;
            const int x = int(i % size_t(width)), y = int(i / size_t(width));
            // The right and bottom edges are exclusive: a hole at 90 of width 844 clears columns
            // 90 to 933. Clearing the whole word removes the colour as well as the alpha.
            if (x >= holeX && x < holeX + holeW && y >= holeY && y < holeY + holeH)
                words[i] = 0;
        }
        return writePngPixels(path, width, height, words);
    }

    static double segmentDistance(Point a, Point b, double x, double y)
    {
        // The point is projected onto the line and t held to the segment's ends. From (0, 0) to
        // (10, 0), the point (13, 4) gives t = 1.3, held to 1, and distance 5. The variable length
        // is the squared length; when it is zero, t stays 0 and the distance is to a.
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = dx * dx + dy * dy;
        const double t = length > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
        return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
    }

    static double polygonDistance(const std::vector<Point>& points, double x, double y)
    {
        double nearest = 1e9;
        // j trails i by one and starts at the last point, so the closing edge is measured too and
        // callers need not repeat the first point. Each sampled pixel visits every edge, so cost
        // grows with the number of points times the box's area.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
            nearest = std::min(nearest, segmentDistance(points[i], points[j], x, y));
        return contentgen::InPolygon(points, x, y) ? -nearest : nearest;
    }

    const int width;
    const int height;

private:
    // Row by row, pixel (x, y) at y * width + x; blend and writeWithHole both rely on this order.
    // Alpha runs from 0 to 1, unlike the colours.
    std::vector<Rgb> colour;
    std::vector<double> alpha;
};

// A repeatable ripple for clouds, grass and grain: sums of sines.
double ripple(double x, double y, double scale)
{
    // The two sines weigh 0.25 each around 0.5, so the result stays within 0 to 1 and can serve
    // directly as a mix weight. A larger scale gives broader waves; zero would divide by zero.
    return 0.5 + 0.25 * std::sin(x / scale + 1.7 * std::sin(y / (scale * 1.9))) +
           0.25 * std::sin(y / (scale * 0.7) + 0.6 * std::cos(x / (scale * 2.3)));
}

std::function<Rgb(double, double)> vertical(Rgb top, Rgb bottom, double y0, double y1)
{
    // Everything is captured by value, so the painter may outlive the arguments. Above y0 and
    // below y1 mix holds the end colours; the two must differ.
    return [=](double, double y) { return mix(top, bottom, (y - y0) / (y1 - y0)); };
}

// A ridge line across the picture: points along a sum of sines, closed at
// the bottom.
std::vector<Point> ridge(double width, double height, double base, double swell, double period, double phase)
{
    std::vector<Point> points;
    // The weights 0.6 and 0.4 add up to 1, so the line stays within swell of base: base 230 with
    // swell 60 keeps between 170 and 290. Starting at -10 and closing 10 beyond the right and
    // bottom puts the outline of those sides outside the picture.
    for (double x = -10; x <= width + 10; x += 8)
        points.push_back({ x, base - swell * (0.6 * std::sin(x / period + phase) + 0.4 * std::sin(x / (period * 0.43) + 2 * phase)) });
    points.push_back({ width + 10, height + 10 });
    points.push_back({ -10, height + 10 });
    return points;
}

void cloud(Canvas& c, double x, double y, double size, Rgb tone, double opacity = 1.0)
{
    // The puffs overlap without an outline, so no ink shows between them. Where two overlap the
    // cloud is denser: opacity 0.9 twice gives 0.99.
    c.ellipse(x, y, size, size * 0.55, tone, 0, opacity);
    c.ellipse(x - size * 0.7, y + size * 0.15, size * 0.6, size * 0.38, tone, 0, opacity);
    c.ellipse(x + size * 0.75, y + size * 0.12, size * 0.65, size * 0.4, tone, 0, opacity);
}

// A house seen from the front: walls, a roof of the colour given, a door
// and a window.
void house(Canvas& c, double x, double y, double w, double h, Rgb roof)
{
    const Rgb wall { 214, 182, 132 };
    // (x, y) is the top left of the box and y + h the ground. The walls begin at 0.4 h and the
    // roof, painted after them, reaches down to 0.45 h, so it hides their upper edge. The eaves
    // stick out by 0.12 w on both sides, beyond the given width.
    c.rect(x, y + h * 0.4, x + w, y + h, wall);
    c.polygon({ { x - w * 0.12, y + h * 0.45 }, { x + w / 2, y }, { x + w * 1.12, y + h * 0.45 } }, roof);
    c.rect(x + w * 0.4, y + h * 0.68, x + w * 0.6, y + h, { 96, 58, 30 });
    c.rect(x + w * 0.12, y + h * 0.55, x + w * 0.3, y + h * 0.7, { 250, 226, 140 });
}

void tree(Canvas& c, double x, double y, double size)
{
    // (x, y) is where the trunk starts, not the tree's foot, which is at y + 0.7 * size. The crown
    // reaches from y - 0.8 * size to y + 0.4 * size and is painted second, covering the trunk's
    // top.
    c.rect(x - size * 0.1, y, x + size * 0.1, y + size * 0.7, { 112, 72, 38 });
    c.ellipse(x, y - size * 0.2, size * 0.55, size * 0.6, [=](double px, double py) {
        return mix(Rgb { 70, 150, 60 }, Rgb { 36, 96, 40 }, (py - (y - size)) / (size * 1.2) + 0.2 * ripple(px, py, 4));
    });
}

enum class Tool { None, Axe, Hammer, Shovel, Staff };

// A villager: legs, tunic, arms (one raised when asked), head with hair
// or a horned helmet, and a tool in the right hand. (x, y) is the feet's
// middle; size the height.
void person(Canvas& c, double x, double y, double size, Rgb tunic, Tool tool, bool armUp, bool helmet = false,
            bool beard = false)
{
    // All offsets below are in hundredths of the height, measured up from the feet. Outline widths
    // are not scaled and stay in pixels.
    const double s = size / 100;
    const Rgb skin { 238, 196, 150 };
    const Rgb trousers { 92, 70, 50 };
    c.line({ x - 8 * s, y - 30 * s }, { x - 10 * s, y - 2 * s }, 9 * s, trousers);
    c.line({ x + 8 * s, y - 30 * s }, { x + 10 * s, y - 2 * s }, 9 * s, trousers);
    c.polygon({ { x - 18 * s, y - 28 * s }, { x - 14 * s, y - 68 * s }, { x + 14 * s, y - 68 * s }, { x + 18 * s, y - 28 * s } },
              tunic);
    c.rect(x - 17 * s, y - 40 * s, x + 17 * s, y - 35 * s, { 70, 44, 24 }, 1);
    const Point leftHand { x - 26 * s, y - 40 * s };
    // The tools hang on this point, so a raised arm carries its tool along. A raised tool rises
    // above the given size: the shovel's blade ends 98 + 38 + 11 = 147 units above the feet, and
    // the canvas must leave room for it.
    const Point rightHand = armUp ? Point { x + 26 * s, y - 98 * s } : Point { x + 26 * s, y - 40 * s };
    c.line({ x - 13 * s, y - 64 * s }, leftHand, 8 * s, tunic);
    c.line({ x + 13 * s, y - 64 * s }, rightHand, 8 * s, tunic);
    c.ellipse(leftHand.x, leftHand.y, 5 * s, 5 * s, skin, 1);
    switch (tool) {
    case Tool::Axe:
        c.line({ rightHand.x, rightHand.y + 14 * s }, { rightHand.x, rightHand.y - 26 * s }, 4 * s, { 150, 100, 50 }, 1);
        c.polygon({ { rightHand.x, rightHand.y - 26 * s }, { rightHand.x + 14 * s, rightHand.y - 32 * s },
                    { rightHand.x + 14 * s, rightHand.y - 14 * s }, { rightHand.x, rightHand.y - 18 * s } },
                  { 190, 196, 204 }, 1);
        break;
    case Tool::Hammer:
        c.line({ rightHand.x, rightHand.y + 12 * s }, { rightHand.x, rightHand.y - 22 * s }, 4 * s, { 150, 100, 50 }, 1);
        c.rect(rightHand.x - 9 * s, rightHand.y - 30 * s, rightHand.x + 9 * s, rightHand.y - 20 * s, { 120, 124, 132 }, 1);
        break;
    case Tool::Shovel:
        c.line({ rightHand.x, rightHand.y + 16 * s }, { rightHand.x, rightHand.y - 30 * s }, 4 * s, { 150, 100, 50 }, 1);
        c.ellipse(rightHand.x, rightHand.y - 38 * s, 7 * s, 11 * s, { 170, 176, 184 }, 1);
        break;
    case Tool::Staff:
        // Gripped just under its ball, so the raised staff stays whole
        // inside the chief's picture.
        c.line({ rightHand.x, rightHand.y + 52 * s }, { rightHand.x, rightHand.y - 18 * s }, 5 * s, { 130, 84, 40 }, 1);
        c.ellipse(rightHand.x, rightHand.y - 20 * s, 6 * s, 6 * s, { 240, 200, 60 }, 1);
        break;
    case Tool::None:
        break;
    }
    // The fist is painted after the tool so that it closes over the handle.
    c.ellipse(rightHand.x, rightHand.y, 5 * s, 5 * s, skin, 1);
    const double headY = y - 80 * s;
    c.ellipse(x, headY, 12 * s, 13 * s, skin);
    if (helmet) {
        // The horns come before the cap, which then covers their roots.
        c.polygon({ { x - 22 * s, headY - 14 * s }, { x - 13 * s, headY - 8 * s }, { x - 16 * s, headY - 2 * s } },
                  { 246, 240, 220 }, 1);
        c.polygon({ { x + 22 * s, headY - 14 * s }, { x + 13 * s, headY - 8 * s }, { x + 16 * s, headY - 2 * s } },
                  { 246, 240, 220 }, 1);
        c.ellipse(x, headY - 9 * s, 13 * s, 7 * s, { 150, 156, 166 });
    } else {
        c.ellipse(x, headY - 8 * s, 12 * s, 6 * s, { 200, 120, 50 }, 1);
    }
    if (beard)
        c.polygon({ { x - 11 * s, headY + 2 * s }, { x + 11 * s, headY + 2 * s }, { x, headY + 24 * s } },
                  { 226, 150, 60 }, 1);
    // The eyes reach down to 2.6 units below headY, past the beard's upper edge at 2, so they have
    // to be painted after it.
    c.ellipse(x - 4 * s, headY + 1 * s, 1.6 * s, 1.6 * s, kInk, 0);
    c.ellipse(x + 4 * s, headY + 1 * s, 1.6 * s, 1.6 * s, kInk, 0);
}

// --- Backdrops (960 x 500) ---------------------------------------------------

constexpr int kBackW = 960;
// Against the 844 x 418 window that writeComicsFrame cuts, this leaves 116 pixels across and 82
// down for sliding at full size.
constexpr int kBackH = 500;

// The valley on a fine day: sky and sun, far mountains, green hills and the
// river winding down to the front.
bool writeValleyBackdrop(const std::string& path)
{
    Canvas c(kBackW, kBackH);
    c.fill([](double x, double y) {
        Rgb sky = mix(Rgb { 110, 170, 230 }, Rgb { 220, 236, 246 }, y / 300);
        const double sun = std::hypot(x - 770, y - 100);
        // The glow is at its full weight of 0.7 within 24 pixels of the sun's middle and fades to
        // nothing at 144.
        return mix(sky, Rgb { 255, 246, 200 }, std::clamp(1.2 - sun / 120, 0.0, 1.0) * 0.7);
    });
    c.ellipse(770, 100, 42, 42, { 255, 226, 110 }, 0);
    cloud(c, 200, 90, 60, { 255, 255, 255 }, 0.9);
    cloud(c, 520, 60, 44, { 255, 255, 255 }, 0.85);
    // The ridges are filled down to the bottom of the picture, so they must be painted from far to
    // near; each one covers the lower part of the one behind it.
    c.polygon(ridge(kBackW, kBackH, 230, 60, 70, 0.4), vertical({ 132, 150, 190 }, { 160, 176, 200 }, 160, 300), 0);
    c.polygon(ridge(kBackW, kBackH, 300, 26, 110, 1.3), vertical({ 120, 180, 86 }, { 96, 160, 70 }, 270, 500));
    c.polygon(ridge(kBackW, kBackH, 380, 18, 90, 2.1), [](double x, double y) {
        return mix(Rgb { 110, 176, 80 }, Rgb { 84, 150, 60 }, 0.4 * ripple(x, y, 9) + (y - 360) / 300);
    });
    // The river comes from the hills to the front, widening.
    std::vector<Point> river;
    // One bank is followed down and the other back up, which keeps the polygon from crossing
    // itself. Half the width is 8 + 60 * t, so the river grows from 16 pixels at y 300 to 136 at y
    // 500. The slack in the loop limits keeps the last point even if adding 0.05 repeatedly ends
    // slightly past 1 or below 0.
    for (double t = 0; t <= 1.0001; t += 0.05)
        river.push_back({ 430 + 140 * std::sin(t * 3.2) + t * 60 - (8 + 60 * t), 300 + 200 * t });
    for (double t = 1; t >= -0.0001; t -= 0.05)
        river.push_back({ 430 + 140 * std::sin(t * 3.2) + t * 60 + (8 + 60 * t), 300 + 200 * t });
    c.polygon(river, [](double x, double y) { return mix(Rgb { 70, 130, 210 }, Rgb { 130, 190, 240 }, ripple(x, y, 6) * 0.6); });
    return c.write(path);
}

// The same valley in the storm: a dark sky with rain and lightning and the
// river risen over its banks.
bool writeStormBackdrop(const std::string& path)
{
    Canvas c(kBackW, kBackH);
    c.fill([](double x, double y) {
        return mix(mix(Rgb { 36, 40, 60 }, Rgb { 80, 86, 104 }, y / 400), Rgb { 20, 22, 34 }, 0.5 * ripple(x, y, 30));
    });
    // The clouds stand 140 pixels apart and each is about 189 wide, so they join into a closed
    // band.
    for (int i = 0; i < 7; i++)
        cloud(c, 80 + i * 140, 70 + 30 * std::sin(i * 1.7), 70, { 58, 62, 80 }, 0.9);
    // The lightning is painted before the mountains, which then hide its lower end.
    c.polygon({ { 620, 60 }, { 652, 60 }, { 628, 150 }, { 664, 150 }, { 590, 290 }, { 612, 180 }, { 580, 180 } },
              { 255, 250, 190 }, 2);
    // The mountains and hills repeat the period and phase used in writeValleyBackdrop, 20 pixels
    // lower, so their crests fall in the same places. Change both functions together to keep them
    // the same valley.
    c.polygon(ridge(kBackW, kBackH, 250, 60, 70, 0.4), vertical({ 54, 60, 82 }, { 64, 72, 92 }, 180, 320), 0);
    c.polygon(ridge(kBackW, kBackH, 320, 24, 110, 1.3), vertical({ 42, 76, 50 }, { 34, 62, 42 }, 290, 500));
    c.polygon(ridge(kBackW, kBackH, 400, 12, 60, 0.7), [](double x, double y) {
        return mix(Rgb { 50, 82, 120 }, Rgb { 90, 120, 150 }, ripple(x, y, 5) * 0.7);
    });
    // Slanting rain over everything.
    for (int i = 0; i < 260; i++) {
        // Stepping by a fixed amount and wrapping scatters the drops without a random generator,
        // so the picture is the same on each run. Drop 10 lands at x = 1370 mod 1060 - 50 = 260
        // and y = 710 mod 480 = 230. Streaks that cross the border are cut off by shape.
        const double x = std::fmod(i * 137.0, kBackW + 100.0) - 50;
        const double y = std::fmod(i * 71.0, kBackH - 20.0);
        c.line({ x, y }, { x - 10, y + 28 }, 1.6, { 180, 196, 220 }, 0);
    }
    return c.write(path);
}

// The village square before the chief's hall.
bool writeHallBackdrop(const std::string& path)
{
    Canvas c(kBackW, kBackH);
    c.fill([](double x, double y) {
        if (y < 260)
            return mix(Rgb { 250, 196, 130 }, Rgb { 180, 210, 236 }, 1 - y / 260);
        return mix(Rgb { 150, 130, 96 }, Rgb { 120, 100, 70 }, (y - 260) / 240 + 0.2 * ripple(x, y, 7));
    });
    c.polygon(ridge(kBackW, kBackH, 250, 20, 80, 0.9), vertical({ 110, 160, 90 }, { 96, 140, 80 }, 230, 260), 0);
    c.rect(280, 120, 680, 300, { 150, 96, 52 });
    // The planks lie from x 290 to 651 and y 126 to 296, inside the wall's outline. The roof and
    // door follow because they cover parts of them.
    for (int i = 0; i < 10; i++)
        c.rect(290 + i * 39, 126, 300 + i * 39, 296, { 128, 80, 42 }, 0);
    c.polygon({ { 250, 140 }, { 480, 30 }, { 710, 140 } }, { 170, 60, 44 });
    c.rect(440, 200, 520, 300, { 80, 48, 24 });
    c.line({ 480, 30 }, { 480, 4 }, 4, { 110, 70, 40 }, 1);
    c.polygon({ { 482, 6 }, { 520, 14 }, { 482, 24 } }, { 220, 60, 50 }, 1);
    house(c, 60, 170, 150, 130, { 190, 90, 50 });
    house(c, 760, 180, 140, 120, { 150, 70, 40 });
    tree(c, 230, 230, 80);
    tree(c, 730, 240, 70);
    return c.write(path);
}

// Far mountains with the fire mountain in the middle, smoking.
bool writeVolcanoBackdrop(const std::string& path)
{
    Canvas c(kBackW, kBackH);
    c.fill([](double x, double y) {
        return mix(Rgb { 230, 150, 110 }, Rgb { 130, 150, 200 }, 1 - y / 320 + 0.1 * ripple(x, y, 40));
    });
    // Each puff is 20 pixels higher and larger than the last, from 30 x 22 radii at y 150 to 78 x
    // 54 at y -10, partly off the picture. They come before the cone so that the smoke rises from
    // behind its rim.
    for (int i = 0; i < 9; i++)
        c.ellipse(480 + 30 * std::sin(i * 1.3) + i * 12, 150 - i * 20, 30 + i * 6, 22 + i * 4, { 90, 84, 86 }, 0, 0.7);
    c.polygon(ridge(kBackW, kBackH, 300, 50, 60, 0.2), vertical({ 96, 96, 130 }, { 120, 116, 140 }, 240, 340), 0);
    c.polygon({ { 300, 420 }, { 450, 170 }, { 510, 170 }, { 660, 420 } }, vertical({ 90, 70, 66 }, { 60, 48, 46 }, 170, 420));
    c.ellipse(480, 172, 32, 8, { 250, 110, 40 }, 1);
    c.polygon({ { 462, 176 }, { 474, 176 }, { 452, 260 }, { 440, 262 } }, { 240, 90, 30 }, 1);
    // This line stays between y 380 and 420, so the hills cover the cone's flat foot at 420.
    c.polygon(ridge(kBackW, kBackH, 400, 20, 90, 1.7), vertical({ 84, 120, 70 }, { 64, 100, 56 }, 370, 500));
    return c.write(path);
}

// --- Layers on transparency ----------------------------------------------------

// The village: a few houses around the hall, trees, a wooden bridge over
// the river in front.
bool writeVillageLayer(const std::string& path)
{
    // The layers are not given a fill, so all that stays unpainted keeps alpha 0 and lets the
    // backdrop through.
    Canvas c(600, 300);
    tree(c, 60, 170, 70);
    house(c, 90, 120, 110, 100, { 190, 80, 50 });
    house(c, 230, 70, 150, 150, { 160, 60, 44 });
    house(c, 400, 120, 110, 100, { 170, 100, 50 });
    tree(c, 540, 170, 80);
    c.rect(180, 240, 430, 254, { 170, 120, 70 });
    for (int i = 0; i < 6; i++)
        c.rect(190 + i * 42, 254, 198 + i * 42, 280, { 130, 90, 50 }, 1);
    return c.write(path);
}

// The bridge the flood breaks: two pillars and planks falling into the
// foam.
bool writeBrokenBridgeLayer(const std::string& path)
{
    Canvas c(700, 260);
    c.rect(80, 90, 140, 250, { 130, 126, 120 });
    c.rect(540, 90, 600, 250, { 130, 126, 120 });
    c.polygon({ { 40, 80 }, { 250, 80 }, { 262, 96 }, { 40, 96 } }, { 170, 120, 70 });
    c.polygon({ { 440, 80 }, { 660, 80 }, { 660, 96 }, { 452, 100 } }, { 170, 120, 70 });
    c.polygon({ { 290, 110 }, { 380, 140 }, { 374, 156 }, { 284, 126 } }, { 160, 110, 60 });
    c.polygon({ { 360, 180 }, { 420, 150 }, { 428, 164 }, { 368, 194 } }, { 160, 110, 60 });
    // The foam puffs are 60 wide and 48 apart, so they overlap into one strip. They come last to
    // cover the pillars' feet, which end at y 250.
    for (int i = 0; i < 14; i++)
        c.ellipse(40 + i * 48, 240 + 8 * std::sin(i * 2.1), 30, 12, { 220, 236, 250 }, 1);
    return c.write(path);
}

bool writeChiefLayer(const std::string& path)
{
    Canvas c(300, 360);
    // At size 260 a unit is 2.6 pixels. The raised hand is at 350 - 98 * 2.6 = 95.2 and the
    // staff's ball ends 26 units higher, at 27.6, so it stays on the canvas. A larger size or a
    // longer staff needs this sum again.
    person(c, 130, 350, 260, { 170, 40, 40 }, Tool::Staff, true, true, true);
    return c.write(path);
}

// Four workers with their tools, side by side.
bool writeWorkersLayer(const std::string& path, bool cheering)
{
    Canvas c(520, 270);
    const Rgb tunics[4] = { { 60, 110, 180 }, { 70, 140, 70 }, { 190, 140, 40 }, { 120, 80, 150 } };
    const Tool tools[4] = { Tool::Axe, Tool::Hammer, Tool::Shovel, Tool::Axe };
    // The heights alternate between 170 and 156, and the second worker has his arm up in both
    // pictures. The tightest fit is the raised shovel when cheering: 262 - 147 * 1.7 is about 12
    // pixels from the top.
    for (int i = 0; i < 4; i++)
        person(c, 70 + i * 125, 262, 170 - (i % 2) * 14, tunics[i], tools[i], cheering || i == 1);
    return c.write(path);
}

// The mended crossing: a stone bridge with a road over it.
bool writeRebuiltLayer(const std::string& path)
{
    Canvas c(700, 200);
    c.polygon({ { 20, 70 }, { 680, 70 }, { 680, 100 }, { 20, 100 } }, { 196, 170, 120 });
    for (int i = 0; i < 3; i++) {
        const double x = 90 + i * 210;
        // The seven points go around the pier and up into a notch peaking at y 140, so the arch is
        // left transparent rather than painted.
        c.polygon({ { x, 100 }, { x + 100, 100 }, { x + 100, 190 }, { x + 80, 190 }, { x + 50, 140 }, { x + 20, 190 },
                    { x, 190 } },
                  { 150, 146, 140 });
    }
    for (int i = 0; i < 12; i++)
        c.rect(30 + i * 56, 56, 38 + i * 56, 70, { 120, 90, 60 }, 1);
    return c.write(path);
}

// The comics screen around its window (90, 93, 844 x 418): dark wood with a
// gilt rim about the window and a parchment strip for the caption below.
bool writeComicsFrame(const std::string& path)
{
    Canvas c(1024, 768);
    c.fill([](double x, double y) {
        // Halving x and multiplying y by 2.5 stretches the ripple across and squeezes it down,
        // which turns it into lengthwise wood grain.
        return mix(Rgb { 70, 44, 26 }, Rgb { 40, 24, 14 }, 0.6 * ripple(x * 0.5, y * 2.5, 8) + y / 1600);
    });
    // This rectangle reaches 10 pixels beyond the window on all four sides. The hole cut at the
    // end removes its middle and leaves the rim, so the two sets of numbers must change together.
    c.rect(80, 83, 944, 521, { 214, 170, 70 }, 2);
    c.rect(120, 540, 904, 650, { 240, 224, 184 }, 2);
    // The window itself is cut out: whatever the page draws shows there.
    return c.writeWithHole(path, 90, 93, 844, 418);
}

// --- Statistics ----------------------------------------------------------------

constexpr int kPanelW = 500;
constexpr int kPanelH = 520;
// The lines' middles on the panel, as the popup's layout places them.
constexpr double kRowY[5] = { 104, 141, 178, 272, 310 };

void resourceIcon(Canvas& c, double x, double y)
{
    const Rgb colours[5] = { { 220, 90, 50 }, { 140, 90, 50 }, { 150, 150, 150 }, { 240, 200, 50 }, { 70, 140, 220 } };
    // Three discs form the lower row at y + 6 and two the upper row at y - 4. They are 10 apart
    // with radius 6, so later ones overlap earlier ones slightly.
    for (int i = 0; i < 5; i++)
        c.ellipse(x - 10 + (i % 3) * 10, y + 6 - (i / 3) * 10 + (i >= 3 ? 0 : 0), 6, 6, colours[i], 1);
}

void clockIcon(Canvas& c, double x, double y)
{
    c.ellipse(x, y, 13, 13, { 250, 246, 230 });
    c.line({ x, y }, { x, y - 8 }, 2.5, kInk, 0);
    c.line({ x, y }, { x + 6, y + 2 }, 2.5, kInk, 0);
}

std::vector<Point> star(double x, double y, double outer, double inner)
{
    std::vector<Point> points;
    for (int i = 0; i < 10; i++) {
        // y grows downwards, so -kPi / 2 points the first tip straight up. Even steps take the
        // outer radius and odd ones the inner. star(80, 82, 46, 20) starts at (80, 36) and has its
        // lowest notch at (80, 102).
        const double a = -kPi / 2 + i * kPi / 5;
        const double r = i % 2 ? inner : outer;
        points.push_back({ x + r * std::cos(a), y + r * std::sin(a) });
    }
    return points;
}

void cupIcon(Canvas& c, double x, double y)
{
    c.polygon({ { x - 12, y - 12 }, { x + 12, y - 12 }, { x + 6, y + 4 }, { x - 6, y + 4 } }, { 240, 200, 60 });
    c.rect(x - 2, y + 4, x + 2, y + 10, { 220, 180, 50 }, 1);
    c.rect(x - 9, y + 10, x + 9, y + 14, { 200, 160, 40 }, 1);
}

// Parchment in a wooden frame, an icon before each line and rules under
// the counted lines and the level score.
bool writeStatisticsPanel(const std::string& path)
{
    Canvas c(kPanelW, kPanelH);
    auto round = [](double x, double y, double x0, double y0, double x1, double y1, double radius) {
        // Signed distance to a rounded rectangle. Near the border it is the distance to an inner
        // rectangle, less the radius: with x0 = 2 and radius 26, a point at x 2 halfway down is 26
        // from it and gives 0. Inside that rectangle the distance to the nearest side takes over,
        // meeting the first formula at -radius. The box must be at least two radii wide and high
        // for clamp to be valid.
        const double cx = std::clamp(x, x0 + radius, x1 - radius);
        const double cy = std::clamp(y, y0 + radius, y1 - radius);
        const double outside = std::hypot(x - cx, y - cy) - radius;
        const bool within = x > x0 + radius && x < x1 - radius && y > y0 + radius && y < y1 - radius;
        return within ? -std::min({ x - x0, x1 - x, y - y0, y1 - y }) : outside;
    };
    c.shape(0, 0, kPanelW, kPanelH, [&](double x, double y) { return round(x, y, 2, 2, kPanelW - 2, kPanelH - 2, 26); },
            [](double x, double y) { return mix(Rgb { 182, 126, 70 }, Rgb { 128, 80, 40 }, ripple(x * 0.4, y * 2, 6)); },
            2);
    // The parchment is inset by 14 against the wood's 2, leaving a 12 pixel wooden frame. It must
    // be painted second, as both shapes are solid.
    c.shape(0, 0, kPanelW, kPanelH, [&](double x, double y) { return round(x, y, 14, 14, kPanelW - 14, kPanelH - 14, 18); },
            [](double x, double y) {
                return mix(Rgb { 246, 232, 196 }, Rgb { 226, 204, 158 }, 0.5 * ripple(x, y, 24));
            });
    // The rules follow the third and fifth rows, at y 200 and 334, so they move along when kRowY
    // changes.
    for (double y : { kRowY[2] + 22, kRowY[4] + 24 })
        c.line({ 40, y }, { kPanelW - 40, y }, 2, { 170, 130, 90 }, 0);
    resourceIcon(c, 56, kRowY[0]);
    // house takes its top left corner, unlike the other icons, which take their middle.
    // Subtracting 14, half its size, centres it on x 56 and the row.
    house(c, 42, kRowY[1] - 14, 28, 28, { 190, 80, 50 });
    clockIcon(c, 56, kRowY[2]);
    c.polygon(star(56, kRowY[3], 15, 7), { 250, 210, 60 });
    cupIcon(c, 56, kRowY[4]);
    return c.write(path);
}

// The expert seal: a red ring with a laurel of dots round a big star.
bool writeStamp(const std::string& path)
{
    Canvas c(160, 160);
    const Rgb red { 200, 40, 40 };
    c.ellipse(80, 80, 74, 74, red, 2);
    // Covering the red disc of radius 74 with one of 62 leaves a 12 pixel ring. The dots sit at
    // radius 68, the middle of that ring, one every 22.5 degrees.
    c.ellipse(80, 80, 62, 62, { 250, 236, 220 }, 2, 0.9);
    for (int i = 0; i < 16; i++) {
        const double a = i * kPi / 8;
        c.ellipse(80 + 68 * std::cos(a), 80 + 68 * std::sin(a), 3, 3, { 250, 220, 210 }, 0);
    }
    c.polygon(star(80, 82, 46, 20), red, 2);
    // The two strokes of the tick share the point (76, 98), where their round ends join; without
    // an outline no seam shows there.
    c.line({ 62, 84 }, { 76, 98 }, 7, { 250, 236, 220 }, 0);
    c.line({ 76, 98 }, { 100, 66 }, 7, { 250, 236, 220 }, 0);
    return c.write(path);
}

// A heavy thump: a falling low tone over a burst of dull noise.
std::vector<double> stampSound()
{
    constexpr int rate = 22050;
    std::vector<double> samples(size_t(rate * 0.35));
    // The fixed seed makes the noise, and so the written file, the same on each run.
    uint32_t state = 777;
    double low = 0;
    for (size_t i = 0; i < samples.size(); i++) {
        const double t = double(i) / rate;
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits become a value from -1 to just under 1. Keeping 0.8 of the last result
        // smooths out the fast changes, which makes the noise dull.
        low = 0.8 * low + 0.2 * (double(state >> 8) / 8388608.0 - 1.0);
        // The pitch is the rate at which the phase grows, 90 - 120 * t, not the bracket's 90 - 60
        // * t. It falls from 90 Hz to 48 Hz at the end, 0.35 s.
        const double tone = std::sin(2 * kPi * (90 - 60 * t) * t);
        samples[i] = std::exp(-14 * t) * (0.7 * tone + 0.6 * low);
    }
    return samples;
}

// Three rising bell notes.
std::vector<double> statisticsSound()
{
    constexpr int rate = 22050;
    const double notes[3] = { 523.25, 659.25, 783.99 };
    std::vector<double> samples(size_t(rate * 0.8));
    for (size_t i = 0; i < samples.size(); i++) {
        const double t = double(i) / rate;
        double value = 0;
        for (int n = 0; n < 3; n++) {
            // The notes start 0.15 s apart and ring on over each other. Each runs on its own time
            // u, so its sines begin at zero and it enters without a click.
            const double start = n * 0.15;
            if (t < start)
                continue;
            const double u = t - start;
            // Each note adds an overtone at twice its pitch and 0.3 of its strength. Three notes
            // can reach at most 3 * 0.25 * 1.3 = 0.975, so the sum stays below 1; a fourth note or
            // a higher factor would need this checked again.
            value += 0.25 * std::exp(-5 * u) * (std::sin(2 * kPi * notes[n] * u) + 0.3 * std::sin(4 * kPi * notes[n] * u));
        }
        samples[i] = value;
    }
    return samples;
}

} // namespace

bool writeComicsContent(const std::string& root)
{
    // The folder names are appended directly, so root must end with a separator unless it is
    // empty.
    const std::string at = root + "images/";
    bool done = true;
    // &= does not stop at a failure as && would: the remaining pictures and sounds are still
    // written, and the result is false if at least one of them failed.
    done &= writeValleyBackdrop(at + "comics_valley.png");
    done &= writeStormBackdrop(at + "comics_storm.png");
    done &= writeHallBackdrop(at + "comics_hall.png");
    done &= writeVolcanoBackdrop(at + "comics_volcano.png");
    done &= writeVillageLayer(at + "comics_village.png");
    done &= writeBrokenBridgeLayer(at + "comics_bridge_broken.png");
    done &= writeChiefLayer(at + "comics_chief.png");
    done &= writeWorkersLayer(at + "comics_workers.png", false);
    done &= writeWorkersLayer(at + "comics_workers_cheer.png", true);
    done &= writeRebuiltLayer(at + "comics_bridge_mended.png");
    done &= writeComicsFrame(at + "comics_frame.png");
    done &= writeStatisticsPanel(at + "stat_panel.png");
    done &= writeStamp(at + "stat_stamp.png");
    done &= writeWav(root + "sounds/stamp.wav", stampSound());
    done &= writeWav(root + "sounds/statistics.wav", statisticsSound());
    return done;
}
