#pragma once

// Strokes the later levels' kinds share: shapes cut from shapes, the soft
// shadow every thing casts and the glint that makes a small find catch the
// eye.

#include "tools/contentgen/ShapeSheet.h"

namespace contentgen::kinds {

// Rimmed also round half-clear pixels next to nearly opaque ones, so the
// shadows and glows get no rim of their own.
inline const Rim kKindRim { 100, 200, palette::kInkTimber };

inline const Rgb kWood = palette::kWood;
inline const Rgb kStone = palette::kStoneWarm;
inline const Rgb kGold = palette::kGold;
inline const Rgb kWater = palette::kWater;
inline const Rgb kEarth = palette::kEarth;
inline const Rgb kLeaf = palette::kFoliage;

inline Shape Without(const Shape& a, const Shape& b)
{
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

inline Shape Either(const Shape& a, const Shape& b)
{
    return [=](double x, double y) { return a(x, y) || b(x, y); };
}

// A flat dark ellipse under a thing; paint it first, the thing over it.
inline void Shadow(ShapeSheet& s, double cx, double cy, double rx, double ry)
{
    s.Fill(Ellipse(cx, cy, rx, ry), { 20, 25, 15 }, 80);
}

// A four-pointed sparkle of the given reach, centred on a pixel's middle.
// Just short of solid, so it gets no dark rim and shines over what lies
// under it.
inline void Glint(ShapeSheet& s, double cx, double cy, double reach)
{
    const Rgb light { 255, 250, 205 };
    s.Fill(Segment(cx - reach, cy, cx + reach, cy, 0.5), light, 200);
    s.Fill(Segment(cx, cy - reach, cx, cy + reach, 0.5), light, 200);
    s.Fill(Disc(cx, cy, 1.2), { 255, 255, 255 }, 200);
}

// A thick line with a dark edge of its own, so logs and planks lying over
// one another stay apart.
inline void EdgedSegment(ShapeSheet& s, double ax, double ay, double bx, double by, double half, Rgb c)
{
    s.Fill(Segment(ax, ay, bx, by, half + 0.8), { 45, 30, 20 });
    s.Fill(Segment(ax, ay, bx, by, half), c);
}

} // namespace contentgen::kinds
