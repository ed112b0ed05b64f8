#pragma once

// What the picture painters share: colours, their shades, and shapes as
// tests of a point (x, y in pixels of a cel).

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace contentgen {

inline constexpr double kTau = 2.0 * std::numbers::pi;
// Samples per second of the generated sounds.
inline constexpr double kRate = 22050.0;

struct Rgb {
    int r, g, b;
};

// The colour times f, each part kept within 0..255.
inline Rgb Shade(Rgb c, double f)
{
    auto part = [f](int v) { return std::clamp(static_cast<int>(std::lround(v * f)), 0, 255); };
    return { part(c.r), part(c.g), part(c.b) };
}

using Shape = std::function<bool(double, double)>;

inline Shape Rect(double x0, double y0, double x1, double y1)
{
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

inline Shape Disc(double cx, double cy, double r)
{
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

inline Shape Ellipse(double cx, double cy, double rx, double ry)
{
    return [=](double x, double y) {
        const double dx = (x - cx) / rx;
        const double dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
}

// A thick line: every point within half of the segment from a to b.
inline Shape Segment(double ax, double ay, double bx, double by, double half)
{
    return [=](double x, double y) {
        const double dx = bx - ax;
        const double dy = by - ay;
        const double length = dx * dx + dy * dy;
        const double t = length > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0, 1.0) : 0.0;
        const double px = ax + t * dx - x;
        const double py = ay + t * dy - y;
        return px * px + py * py <= half * half;
    };
}

inline Shape Triangle(double ax, double ay, double bx, double by, double cx, double cy)
{
    return [=](double x, double y) {
        auto side = [&](double px, double py, double qx, double qy) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
        const double d1 = side(ax, ay, bx, by);
        const double d2 = side(bx, by, cx, cy);
        const double d3 = side(cx, cy, ax, ay);
        return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
    };
}

} // namespace contentgen
