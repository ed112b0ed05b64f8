#include "tools/levelgen/DesertGround.h"

#include <algorithm>
#include <cmath>

namespace {

struct Sandy {
    int r, g, b;
};

uint32_t DesertPack(Sandy c)
{
    auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(c.r) | clamp(c.g) << 8 | clamp(c.b) << 16 | 0xFF000000u;
}

Sandy DesertShade(Sandy c, int by)
{
    return { c.r + by, c.g + by, c.b + by };
}

Sandy DesertMix(Sandy a, Sandy b, double t)
{
    auto mix = [t](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
    return { mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b) };
}

// Integer hash of a lattice point, so every run paints the same bytes.
uint32_t DesertHash(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 2246822519u ^ seed * 3266489917u;
    h = (h ^ (h >> 15)) * 2246822519u;
    return h ^ (h >> 13);
}

// Smooth value noise in 0..1 over a lattice `step` pixels wide.
double DesertNoise(int x, int y, int step, uint32_t seed)
{
    const int gx = x / step, gy = y / step;
    const double fx = (x % step) / double(step), fy = (y % step) / double(step);
    auto at = [&](int i, int j) { return (DesertHash(gx + i, gy + j, seed) & 0xFFFF) / 65535.0; };
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
    const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

// How far round the crown, in radians, a point lies from the nearest of a
// palm's seven frond axes; the fronds curl a little towards their tips.
double FrondOffset(double reach, double angle, double turn)
{
    constexpr double kSpacing = 2.0 * 3.14159265358979 / 7.0;
    return std::fabs(std::remainder(angle - turn - 0.45 * reach, kSpacing));
}

bool DesertKindDiffers(char own, char other)
{
    return own != other;
}

bool DesertWalkableDiffers(char own, char other)
{
    return GroundMap::IsWalkableKind(own) != GroundMap::IsWalkableKind(other);
}

constexpr Sandy kSand { 224, 194, 136 };

} // namespace

uint32_t DesertGround::PaintKind(char kind, int x, int y) const
{
    switch (kind) {
    case '=':
        return Road(x, y);
    case 'T':
        return Palms(x, y);
    case 'R':
        return Sandstone(x, y);
    case '~':
        return Oasis(x, y);
    case '^':
        return Bluff(x, y);
    default:
        return Sand(x, y);
    }
}

// Wind ripples run across the dunes: a slow wave bent by the noise, so the
// lines wander instead of ruling the board.
uint32_t DesertGround::Sand(int x, int y) const
{
    Sandy sand = DesertShade(kSand, static_cast<int>(24 * DesertNoise(x, y, 40, 21)) - 12);
    const double ripple = std::sin(y * 0.55 + x * 0.12 + 9.0 * DesertNoise(x, y, 28, 22));
    sand = DesertShade(sand, static_cast<int>(7 * ripple));
    if (DesertHash(x, y, 23) % 41 == 0)
        sand = DesertShade(sand, -26); // pebbles
    const double water = painter.Shore().Reach(x, y);
    if (water < 7.0)
        return DesertPack(DesertMix({ 112, 150, 70 }, sand, water / 7.0)); // the oasis' green rim
    const GroundPainter::Border blocked = painter.NearestBorder(x, y, DesertWalkableDiffers);
    if (blocked.kind && blocked.distance < 3)
        sand = DesertShade(sand, -10 * (3 - blocked.distance)); // drifted against whatever stands there
    return DesertPack(sand);
}

// Packed earth, darker and redder than the sand, with ruts along its length.
uint32_t DesertGround::Road(int x, int y) const
{
    Sandy road { 176, 138, 96 };
    road = DesertShade(road, static_cast<int>(16 * DesertNoise(x, y, 7, 24)) - 8);
    if (DesertHash(x, y, 25) % 19 == 0)
        road = DesertShade(road, -24); // grit
    const GroundPainter::Border edge = painter.NearestBorder(x, y, DesertKindDiffers);
    if (edge.kind && edge.distance < 1)
        return DesertPack({ 128, 96, 62 });
    if (edge.kind && edge.distance < 3)
        return DesertPack(DesertMix({ 200, 166, 116 }, road, edge.distance / 3.0)); // sand blown onto the verge
    return DesertPack(road);
}

// Palm crowns on the meadow's crown lattice (the canopy over-image leans the
// same crowns over the sand), their fronds as dark rays, over scrub and sand.
uint32_t DesertGround::Palms(int x, int y) const
{
    const GroundPainter::Border open = painter.NearestBorder(x, y, DesertWalkableDiffers);
    if (open.kind && open.distance < 1)
        return DesertPack({ 96, 76, 44 });
    if (const PalmSpot palm = NearestPalm(x, y); palm.Covered())
        return FrondColour(palm.reach, palm.lit, palm.angle, palm.turn);
    Sandy floor = DesertShade({ 190, 158, 104 }, static_cast<int>(18 * DesertNoise(x, y, 9, 26)) - 9);
    if (DesertNoise(x, y, 4, 27) > 0.72)
        floor = { 120, 124, 70 }; // scrub
    if (NearestPalm(x - 2, y - 2).Covered())
        floor = DesertShade(floor, -44); // the fronds' shade, the light from the top left
    return DesertPack(floor);
}

DesertGround::PalmSpot DesertGround::NearestPalm(int x, int y)
{
    PalmSpot best;
    for (int gy = y / GroundPainter::kCrownStep - 1; gy <= y / GroundPainter::kCrownStep + 1; gy++)
        for (int gx = x / GroundPainter::kCrownStep - 1; gx <= x / GroundPainter::kCrownStep + 1; gx++) {
            if (!HasPalm(gx, gy))
                continue;
            const GroundPainter::Crown crown = GroundPainter::LatticeCrown(gx, gy);
            const double d = std::hypot(x - crown.x, y - crown.y) / crown.radius;
            if (d < best.reach)
                best = { d, ((crown.x - x) + (crown.y - y)) / crown.radius, std::atan2(y - crown.y, x - crown.x),
                         PalmTurn(gx, gy) };
        }
    return best;
}

// Palms stand apart: most lattice points hold only scrub.
bool DesertGround::HasPalm(int gx, int gy)
{
    return DesertHash(gx, gy, 34) % 10 < 4;
}

double DesertGround::PalmTurn(int gx, int gy)
{
    return static_cast<double>(DesertHash(gx, gy, 35) % 628) / 100.0;
}

bool DesertGround::InFrond(double reach, double angle, double turn)
{
    return reach < 0.22 || FrondOffset(reach, angle, turn) < 0.07 + 0.36 * (1.0 - reach);
}

uint32_t DesertGround::FrondColour(double reach, double lit, double angle, double turn)
{
    Sandy frond = DesertShade({ 78, 122, 46 }, static_cast<int>(20 * lit) - static_cast<int>(16 * reach * reach));
    if (reach > 0.22 && FrondOffset(reach, angle, turn) < 0.05)
        frond = DesertShade(frond, -24); // the midrib
    return DesertPack(frond);
}

// Sandstone in soft warm bands, split by dark seams, with a lit rim over the
// sand. Dusty rather than orange, and quietly banded: blocked ground stays
// behind the items standing beside it.
uint32_t DesertGround::Sandstone(int x, int y) const
{
    Sandy stone { 190, 146, 110 };
    stone = DesertShade(stone, static_cast<int>(18 * DesertNoise(x, y, 12, 28)) - 9);
    const int band = (y + static_cast<int>(6 * DesertNoise(x, 0, 24, 29))) / 5;
    stone = DesertShade(stone, band % 3 == 0 ? 4 : (band % 3 == 1 ? 0 : -4));
    if (DesertHash(x / 3, y / 2, 30) % 97 == 0)
        stone = { 136, 100, 74 }; // weathered pits
    const GroundPainter::Border open = painter.NearestBorder(x, y, DesertWalkableDiffers);
    if (open.kind && open.distance < 1)
        return DesertPack({ 100, 62, 40 });
    if (open.kind && open.distance < 3)
        stone = DesertShade(stone, 16);
    return DesertPack(stone);
}

// Still, green-blue oasis water, lighter over its sandy shallows.
uint32_t DesertGround::Oasis(int x, int y) const
{
    Sandy water { 52, 132, 140 };
    water = DesertShade(water, static_cast<int>(18 * DesertNoise(x, y * 3, 18, 31)) - 9);
    const double depth = painter.Shore().Depth(x, y);
    if (depth < 1.0)
        return DesertPack({ 36, 84, 80 });
    if (depth < 5.0)
        water = DesertMix({ 120, 190, 170 }, water, depth / 5.0);
    return DesertPack(water);
}

// A sandstone bluff: steeper, darker strata with a deep shadow at its foot.
uint32_t DesertGround::Bluff(int x, int y) const
{
    Sandy face { 164, 116, 84 };
    face = DesertShade(face, static_cast<int>(16 * DesertNoise(x * 3, y, 16, 32)) - 8);
    if ((y + static_cast<int>(5 * DesertNoise(x, 0, 18, 33))) % 7 < 2)
        face = DesertShade(face, -22);
    const GroundPainter::Border open = painter.NearestBorder(x, y, DesertWalkableDiffers);
    if (open.kind && open.distance < 2)
        return DesertPack({ 86, 48, 30 });
    return DesertPack(face);
}
