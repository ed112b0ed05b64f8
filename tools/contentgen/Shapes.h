#pragma once

// What the picture painters share: colours, their shades, and shapes as
// tests of a point (x, y in pixels of a cel).

#include "tools/palette/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

namespace contentgen {

inline constexpr double kTau = 2.0 * std::numbers::pi;
// Samples per second of the generated sounds.
inline constexpr double kRate = 22050.0;

using Rgb = palette::Rgb;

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

// Even-odd rule: true when (x, y) lies inside the closed outline through
// `points` ({x, y} structs or pairs, at least one).
template <typename Points>
bool InPolygon(const Points& points, double x, double y)
{
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto [xi, yi] = points[i];
        const auto [xj, yj] = points[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

// The polygon as a shape. A point outside its bounding box is out before
// any edge is walked: painters test every sample point of the picture, and
// most lie far from a small polygon.
template <typename Points>
Shape PolygonShape(Points points)
{
    auto [x0, y0] = points[0];
    double x1 = x0, y1 = y0;
    for (const auto& [x, y] : points) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    return [=, points = std::move(points)](double x, double y) {
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && InPolygon(points, x, y);
    };
}

} // namespace contentgen
