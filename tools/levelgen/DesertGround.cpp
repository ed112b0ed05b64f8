#include "tools/levelgen/DesertGround.h"

#include "tools/levelgen/GroundColour.h"

#include <algorithm>
#include <cmath>

namespace {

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

constexpr GroundColour kSand { 224, 194, 136 };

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
    GroundColour sand = ShadeGround(kSand, static_cast<int>(24 * DesertNoise(x, y, 40, 21)) - 12);
    const double ripple = std::sin(y * 0.55 + x * 0.12 + 9.0 * DesertNoise(x, y, 28, 22));
    sand = ShadeGround(sand, static_cast<int>(7 * ripple));
    if (DesertHash(x, y, 23) % 41 == 0)
        sand = ShadeGround(sand, -26); // pebbles
    const double water = painter.Shore().Reach(x, y);
    if (water < 7.0)
        return PackGround(MixGround({ 112, 150, 70 }, sand, water / 7.0)); // the oasis' green rim
    const GroundPainter::Border blocked = painter.NearestBorder(x, y, DesertWalkableDiffers);
    if (blocked.kind && blocked.distance < 3)
        sand = ShadeGround(sand, -10 * (3 - blocked.distance)); // drifted against whatever stands there
    return PackGround(sand);
}

// Packed earth, darker and redder than the sand, with ruts along its length.
uint32_t DesertGround::Road(int x, int y) const
{
    GroundColour road { 176, 138, 96 };
    road = ShadeGround(road, static_cast<int>(16 * DesertNoise(x, y, 7, 24)) - 8);
    if (DesertHash(x, y, 25) % 19 == 0)
        road = ShadeGround(road, -24); // grit
    const GroundPainter::Border edge = painter.NearestBorder(x, y, DesertKindDiffers);
    if (edge.kind && edge.distance < 1)
        return PackGround({ 128, 96, 62 });
    if (edge.kind && edge.distance < 3)
        return PackGround(MixGround({ 200, 166, 116 }, road, edge.distance / 3.0)); // sand blown onto the verge
    return PackGround(road);
}

// Palm crowns on the meadow's crown lattice (the canopy over-image leans the
// same crowns over the sand), their fronds as dark rays, over scrub and sand.
uint32_t DesertGround::Palms(int x, int y) const
{
    const GroundPainter::Border open = painter.NearestBorder(x, y, DesertWalkableDiffers);
    if (open.kind && open.distance < 1)
        return PackGround({ 96, 76, 44 });
    if (const PalmSpot palm = NearestPalm(x, y); palm.Covered())
        return FrondColour(palm.reach, palm.lit, palm.angle, palm.turn);
    GroundColour floor = ShadeGround({ 190, 158, 104 }, static_cast<int>(18 * DesertNoise(x, y, 9, 26)) - 9);
    if (DesertNoise(x, y, 4, 27) > 0.72)
        floor = { 120, 124, 70 }; // scrub
    if (NearestPalm(x - 2, y - 2).Covered())
        floor = ShadeGround(floor, -44); // the fronds' shade, the light from the top left
    return PackGround(floor);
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
    GroundColour frond = ShadeGround({ 78, 122, 46 }, static_cast<int>(20 * lit) - static_cast<int>(16 * reach * reach));
    if (reach > 0.22 && FrondOffset(reach, angle, turn) < 0.05)
        frond = ShadeGround(frond, -24); // the midrib
    return PackGround(frond);
}

// Sandstone in soft warm bands, split by dark seams, with a lit rim over the
// sand. Dusty rather than orange, and quietly banded: blocked ground stays
// behind the items standing beside it.
uint32_t DesertGround::Sandstone(int x, int y) const
{
    GroundColour stone { 190, 146, 110 };
    stone = ShadeGround(stone, static_cast<int>(18 * DesertNoise(x, y, 12, 28)) - 9);
    const int band = (y + static_cast<int>(6 * DesertNoise(x, 0, 24, 29))) / 5;
    stone = ShadeGround(stone, band % 3 == 0 ? 4 : (band % 3 == 1 ? 0 : -4));
    if (DesertHash(x / 3, y / 2, 30) % 97 == 0)
        stone = { 136, 100, 74 }; // weathered pits
    const GroundPainter::Border open = painter.NearestBorder(x, y, DesertWalkableDiffers);
    if (open.kind && open.distance < 1)
        return PackGround({ 100, 62, 40 });
    if (open.kind && open.distance < 3)
        stone = ShadeGround(stone, 16);
    return PackGround(stone);
}

// Still, green-blue oasis water, lighter over its sandy shallows.
uint32_t DesertGround::Oasis(int x, int y) const
{
    GroundColour water { 52, 132, 140 };
    water = ShadeGround(water, static_cast<int>(18 * DesertNoise(x, y * 3, 18, 31)) - 9);
    const double depth = painter.Shore().Depth(x, y);
    if (depth < 1.0)
        return PackGround({ 36, 84, 80 });
    if (depth < 5.0)
        water = MixGround({ 120, 190, 170 }, water, depth / 5.0);
    return PackGround(water);
}

// A sandstone bluff: steeper, darker strata with a deep shadow at its foot.
uint32_t DesertGround::Bluff(int x, int y) const
{
    GroundColour face { 164, 116, 84 };
    face = ShadeGround(face, static_cast<int>(16 * DesertNoise(x * 3, y, 16, 32)) - 8);
    if ((y + static_cast<int>(5 * DesertNoise(x, 0, 18, 33))) % 7 < 2)
        face = ShadeGround(face, -22);
    const GroundPainter::Border open = painter.NearestBorder(x, y, DesertWalkableDiffers);
    if (open.kind && open.distance < 2)
        return PackGround({ 86, 48, 30 });
    return PackGround(face);
}
