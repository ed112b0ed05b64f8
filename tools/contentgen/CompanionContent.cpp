// The level companions' pictures, painted shape by shape: each shape is
// tested on 4 x 4 points per pixel for soft edges, and grown by a pixel and
// a half in a dark colour first for its outline, so it reads on grass and
// water alike. The output depends on nothing but this file.

#include "tools/contentgen/CompanionContent.h"
#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/Shapes.h"
#include "tools/palette/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;

using Rgb = palette::Rgb;

Rgb mix(Rgb a, Rgb b, double t)
{
    auto lerp = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return { lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b) };
}

using Shape = std::function<bool(double, double)>;

// A picture in engine words (red in the low byte), transparent at first;
// shapes are laid over what is there by their coverage.
class Canvas {
public:
    Canvas(int w, int h) : width(w), height(h), colour(size_t(w) * h, Rgb { 0, 0, 0 }), alpha(size_t(w) * h, 0) {}

    // The shape's part of the cel at (x0, y0) of size w x h, in the colour
    // the painter gives, at most `opacity` opaque.
    void paint(int x0, int y0, int w, int h, const Shape& inside, const std::function<Rgb(int, int)>& paint,
               double opacity = 1.0)
    {
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) {
                int hits = 0;
                for (int sy = 0; sy < 4; sy++)
                    for (int sx = 0; sx < 4; sx++)
                        hits += inside(x - x0 + (sx + 0.5) / 4, y - y0 + (sy + 0.5) / 4) ? 1 : 0;
                if (hits > 0)
                    over(x, y, paint(x - x0, y - y0), opacity * hits / 16.0);
            }
    }
    void fill(int x0, int y0, int w, int h, const Shape& inside, Rgb c, double opacity = 1.0)
    {
        paint(x0, y0, w, h, inside, [c](int, int) { return c; }, opacity);
    }
    bool save(const std::string& path) const
    {
        std::vector<uint32_t> words(colour.size());
        for (size_t i = 0; i < words.size(); i++) {
            const int a = static_cast<int>(std::lround(alpha[i] * 255));
            words[i] = uint32_t(colour[i].r) | uint32_t(colour[i].g) << 8 | uint32_t(colour[i].b) << 16
                       | uint32_t(a) << 24;
        }
        return writePngPixels(path, width, height, words);
    }

private:
    void over(int x, int y, Rgb c, double a)
    {
        const size_t i = size_t(y) * width + x;
        const double out = a + alpha[i] * (1 - a);
        if (out <= 0)
            return;
        colour[i] = mix(colour[i], c, a / out);
        alpha[i] = out;
    }

    int width, height;
    std::vector<Rgb> colour;
    std::vector<double> alpha;
};

Shape polygon(std::vector<std::pair<double, double>> points)
{
    return contentgen::PolygonShape(std::move(points));
}

Shape ellipse(double cx, double cy, double rx, double ry)
{
    return [=](double x, double y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1; };
}

// The shape grown by `by` pixels in eight directions, for its outline.
Shape grown(const Shape& shape, double by = 1.5)
{
    return [shape, by](double x, double y) {
        for (int i = 0; i < 8; i++)
            if (shape(x + by * std::cos(i * kPi / 4), y + by * std::sin(i * kPi / 4)))
                return true;
        return shape(x, y);
    };
}

// Points of a shape drawn along the axis (ax, ay), across it (-ay, ax),
// round the centre.
std::vector<std::pair<double, double>> turned(const std::vector<std::pair<double, double>>& local, double cx,
                                              double cy, double ax, double ay)
{
    std::vector<std::pair<double, double>> points;
    for (const auto& [along, across] : local)
        points.push_back({ cx + along * ax - across * ay, cy + along * ay + across * ax });
    return points;
}

// A shape drawn in the coordinates of a frame turned by the angle (radians)
// round (cx, cy): the shape sees (along, across).
Shape rotated(const Shape& local, double cx, double cy, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return [=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        return local(dx * c + dy * s, -dx * s + dy * c);
    };
}


// A fat arrow pointing along (ax, ay) through the cel's middle, lit from
// the tail (bright) to the tip (warm).
void paintArrow(Canvas& canvas, int w, int h, double ax, double ay, double length, Rgb tail, Rgb tip)
{
    const double norm = std::hypot(ax, ay);
    ax /= norm;
    ay /= norm;
    const double half = length / 2, head = length * 0.42;
    const std::vector<std::pair<double, double>> local = {
        { -half, -5 }, { half - head, -5 }, { half - head, -12 }, { half, 0 },
        { half - head, 12 }, { half - head, 5 }, { -half, 5 },
    };
    const Shape arrow = polygon(turned(local, w / 2.0, h / 2.0, ax, ay));
    canvas.fill(0, 0, w, h, grown(arrow), palette::kInkBronze);
    canvas.paint(0, 0, w, h, arrow, [=](int x, int y) {
        const double t = ((x - w / 2.0) * ax + (y - h / 2.0) * ay) / length + 0.5;
        return mix(tail, tip, std::clamp(t, 0.0, 1.0));
    });
}

bool writeArrows(const std::string& root)
{
    const Rgb tail { 255, 236, 120 }, tip { 240, 130, 30 };
    bool done = true;
    // Left of an item, pointing down and right at it; right, down and left;
    // below it, pointing up.
    Canvas left(48, 48);
    paintArrow(left, 48, 48, 1, 1, 54, tail, tip);
    done &= left.save(root + "images/tut_arrow_left.png");
    Canvas right(48, 48);
    paintArrow(right, 48, 48, -1, 1, 54, tail, tip);
    done &= right.save(root + "images/tut_arrow_right.png");
    Canvas bottom(36, 44);
    paintArrow(bottom, 36, 44, 0, -1, 40, tail, tip);
    done &= bottom.save(root + "images/tut_arrow_bottom.png");
    // The help sign: a green arrow pointing down at the item under it.
    Canvas sign(28, 36);
    paintArrow(sign, 28, 36, 0, 1, 32, { 200, 250, 140 }, { 60, 160, 50 });
    done &= sign.save(root + "images/ii_sign_arrow.png");
    return done;
}

// The bird seen from above, heading along +x of its own frame: a body, a
// head, a forked tail and two wings whose span and sweep follow the
// flap (frame 0 up, 1 half, 2 spread for the glide, 3 down).
Shape birdShape(int frame, bool wings)
{
    const double spans[4] = { 9, 12, 15, 12 };
    const double sweeps[4] = { -6, -3, 0, 3 };
    const double span = spans[frame], sweep = sweeps[frame];
    if (!wings) {
        const Shape body = ellipse(0, 0, 7.5, 2.8);
        const Shape head = ellipse(7.5, 0, 2.6, 2.2);
        const Shape beak = polygon({ { 9.5, -1 }, { 13, 0 }, { 9.5, 1 } });
        const Shape tail = polygon({ { -6, -1.5 }, { -13, -4 }, { -12, 0 }, { -13, 4 }, { -6, 1.5 } });
        return [=](double x, double y) { return body(x, y) || head(x, y) || beak(x, y) || tail(x, y); };
    }
    // Broad at the shoulder, curving back to a pointed tip.
    auto wing = [=](double side) {
        return polygon({ { 4, 1.5 * side },
                         { 3, span * 0.45 * side },
                         { 0 + sweep * 0.5, span * 0.8 * side },
                         { -6 + sweep, span * side },
                         { -3 + sweep * 0.5, span * 0.6 * side },
                         { -4, span * 0.3 * side },
                         { -4, 1.5 * side } });
    };
    const Shape upper = wing(-1), lower = wing(1);
    return [=](double x, double y) { return upper(x, y) || lower(x, y); };
}

// Rows by direction as the flights read them: row 0 flies left and down,
// row 1 right and down, row 2 right and up, row 3 left and up.
double rowHeading(int row)
{
    const double down = std::atan2(32.0, 48.0);
    const double headings[4] = { kPi - down, down, -down, kPi + down };
    return headings[row];
}

bool writeBirds(const std::string& root)
{
    constexpr int w = 48, h = 32;
    Canvas bird(w * 4, h * 4);
    Canvas shadow(w * 4, h * 4);
    for (int row = 0; row < 4; row++)
        for (int frame = 0; frame < 4; frame++) {
            const int x0 = frame * w, y0 = row * h;
            const double angle = rowHeading(row);
            const Shape wings = rotated(birdShape(frame, true), w / 2.0, h / 2.0, angle);
            const Shape body = rotated(birdShape(frame, false), w / 2.0, h / 2.0, angle);
            const Shape whole = [=](double x, double y) { return wings(x, y) || body(x, y); };
            bird.fill(x0, y0, w, h, grown(whole, 1.2), { 30, 26, 24 });
            bird.fill(x0, y0, w, h, wings, { 150, 132, 112 });
            bird.fill(x0, y0, w, h, body, { 96, 80, 66 });
            shadow.fill(x0, y0, w, h, whole, { 10, 20, 10 }, 0.35);
        }
    return bird.save(root + "images/bird.png") && shadow.save(root + "images/bird_shadow.png");
}

// A fish of the pond: a silver body with a tail, heading along +x.
Shape fishShape()
{
    const Shape body = ellipse(0, 0, 7, 3);
    const Shape tail = polygon({ { -5, 0 }, { -11, -4 }, { -10, 0 }, { -11, 4 } });
    return [=](double x, double y) { return body(x, y) || tail(x, y); };
}

// Rings spreading on the water where the fish goes in or comes out.
Shape ring(double cx, double cy, double radius, double width = 1.4)
{
    const Shape outer = ellipse(cx, cy, radius, radius * 0.45);
    const Shape inner = ellipse(cx, cy, radius - width, std::max(0.1, radius * 0.45 - width));
    return [=](double x, double y) { return outer(x, y) && !inner(x, y); };
}

// The resting strip: the fish's dark back just under the surface, its tail
// beating, inside two rings that spread and fade, so a fish spot reads on
// the board's water at a glance.
bool writeFishRipple(const std::string& root)
{
    constexpr int rw = 32, rh = 24;
    const double cx = rw / 2.0, cy = rh / 2.0 + 2;
    Canvas ripple(rw * 4, rh);
    for (int frame = 0; frame < 4; frame++) {
        const int x0 = frame * rw;
        const double wag = (frame % 2 == 0 ? 1 : -1) * 0.18;
        const Shape fish = rotated(fishShape(), cx, cy, -0.2 + wag * 0.3);
        const Shape tail = rotated(fishShape(), cx, cy, -0.2 + wag);
        ripple.fill(x0, 0, rw, rh, [=](double x, double y) { return fish(x, y) || (x < cx - 4 && tail(x, y)); },
                    { 14, 30, 56 }, 0.75);
        // The leading ring spreads to the cel's edge; the one behind it follows.
        const double leading = 7 + 2.5 * frame, following = leading - 4;
        ripple.fill(x0, 0, rw, rh, grown(ring(cx, cy, leading, 2.0), 0.6), { 20, 50, 90 }, 0.35);
        ripple.fill(x0, 0, rw, rh, ring(cx, cy, leading, 2.0), { 235, 246, 255 }, 0.95 - 0.15 * frame);
        if (frame > 0)
            ripple.fill(x0, 0, rw, rh, ring(cx, cy, following, 1.4), { 235, 246, 255 }, 0.7 - 0.1 * frame);
    }
    return ripple.save(root + "images/fish_ripple.png");
}

bool writeFish(const std::string& root)
{
    bool done = true;
    done &= writeFishRipple(root);
    // The jump: out of the water on the left, over an arc, back in on the
    // right, with rings at both ends.
    constexpr int jw = 48, jh = 40, frames = 8;
    Canvas jump(jw * frames, jh);
    const double water = jh - 8;
    for (int frame = 0; frame < frames; frame++) {
        const int x0 = frame * jw;
        const double p = frame / double(frames - 1);
        const double x = 10 + 28 * p, y = water - 24 * std::sin(kPi * p);
        const double angle = std::atan2(-24 * kPi * std::cos(kPi * p), 28.0);
        if (frame <= 2)
            jump.fill(x0, 0, jw, jh, ring(10, water, 4 + 3 * frame), { 225, 240, 255 }, 0.8 - 0.2 * frame);
        if (frame >= 5)
            jump.fill(x0, 0, jw, jh, ring(38, water, 4 + 3 * (frame - 5)), { 225, 240, 255 }, 0.8 - 0.2 * (frame - 5));
        if (frame == 0 || frame == frames - 1)
            continue;
        const Shape fish = rotated(fishShape(), x, y, angle);
        jump.fill(x0, 0, jw, jh, grown(fish, 1.2), { 30, 44, 70 });
        jump.paint(x0, 0, jw, jh, fish,
                   [=](int, int py) { return mix({ 215, 230, 245 }, { 110, 140, 180 }, std::clamp((py - y + 3) / 6, 0.0, 1.0)); });
    }
    done &= jump.save(root + "images/fish_jump.png");
    return done;
}

} // namespace

bool writeCompanionContent(const std::string& root)
{
    return writeArrows(root) && writeBirds(root) && writeFish(root);
}
