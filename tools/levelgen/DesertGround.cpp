#include "tools/levelgen/DesertGround.h"

#include "tools/levelgen/GroundColour.h"
#include "tools/levelgen/StoneFacets.h"
#include "tools/palette/Palette.h"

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

const GroundColour kSand = Ground(palette::kSandGround);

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

// Pale packed earth between dark kerbs: paler and greyer than the dunes and
// outlined on both sides, so even a road one cell wide shows across sand,
// palms and rock alike.
uint32_t DesertGround::Road(int x, int y) const
{
    GroundColour road = Ground(palette::kDesertRoad);
    road = ShadeGround(road, static_cast<int>(14 * DesertNoise(x, y, 7, 24)) - 7);
    if (DesertHash(x, y, 25) % 19 == 0)
        road = ShadeGround(road, -26); // grit
    const GroundPainter::Border edge = painter.NearestBorder(x, y, DesertKindDiffers);
    if (edge.kind && edge.distance < 2)
        return PackGround({ 104, 74, 48 });
    if (edge.kind && edge.distance < 4)
        return PackGround(MixGround({ 170, 138, 100 }, road, (edge.distance - 2) / 2.0));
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

// Sandstone boulders of mixed sizes, each rounded towards the light and
// shading the crevice below it, split here and there by a crack, with a
// dark rim against the sand: blocked ground must never pass for the dunes
// beside it, nor for a paved way.
uint32_t DesertGround::Sandstone(int x, int y) const
{
    const GroundPainter::Border open = painter.NearestBorder(x, y, DesertWalkableDiffers);
    if (open.kind && open.distance < 1)
        return PackGround({ 84, 50, 32 });
    // Bent so the crevices wander instead of ruling straight polygons.
    const double bentX = x + 0.5 + 7 * (DesertNoise(x, y, 11, 36) - 0.5);
    const double bentY = y + 0.5 + 7 * (DesertNoise(x, y, 11, 37) - 0.5);
    const bool large = DesertNoise(x, y, 48, 38) > 0.45;
    const StoneFacet facet = large ? StoneFacet::At(bentX, bentY, 22, 18, 28) : StoneFacet::At(bentX, bentY, 13, 11, 39);
    const double gap = 1.0 + 1.6 * DesertNoise(x, y, 6, 40);
    if (facet.crevice < gap)
        return PackGround({ 74, 42, 28 });
    GroundColour stone = ShadeGround({ 168, 114, 80 }, static_cast<int>(facet.id % 29) - 14);
    stone = ShadeGround(stone, static_cast<int>(40 * facet.Light()));
    stone = ShadeGround(stone, static_cast<int>(14 * DesertNoise(x, y, 3, 29)) - 7); // grain
    if (facet.crevice < gap + 2.5)
        stone = ShadeGround(stone, facet.dx + facet.dy > 0 ? -30 : 22); // rounded: lit edge, shaded edge
    if (large && std::abs(StoneFacet::At(bentX, bentY, 9, 9, 41).crevice) < 0.7 && facet.id % 3 == 0)
        stone = ShadeGround(stone, -36); // a crack across it
    return PackGround(stone);
}

// Still, green-blue oasis water, lighter over its sandy shallows.
uint32_t DesertGround::Oasis(int x, int y) const
{
    GroundColour water = Ground(palette::kOasisWater);
    water = ShadeGround(water, static_cast<int>(18 * DesertNoise(x, y * 3, 18, 31)) - 9);
    const double depth = painter.Shore().Depth(x, y);
    if (depth < 1.0)
        return PackGround({ 36, 84, 80 });
    if (depth < 5.0)
        water = MixGround({ 120, 190, 170 }, water, depth / 5.0);
    return PackGround(water);
}

// A sandstone bluff, redder than the boulders and split upright.
uint32_t DesertGround::Bluff(int x, int y) const
{
    return painter.CliffFace(x, y, { { 178, 116, 80 }, { 70, 36, 24 }, 32 });
}
