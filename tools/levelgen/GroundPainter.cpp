#include "tools/levelgen/GroundPainter.h"

#include "tools/levelgen/ConiferForest.h"
#include "tools/levelgen/GroundColour.h"
#include "tools/levelgen/DesertGround.h"
#include "tools/levelgen/MountainGround.h"
#include "tools/levelgen/StoneFacets.h"
#include "tools/levelgen/WinterGround.h"

#include <algorithm>
#include <cmath>

namespace {

// Integer hash of a lattice point: the same bytes on every run and machine.
uint32_t GroundHash(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth value noise in 0..1 over a lattice `step` pixels wide.
double GroundNoise(int x, int y, int step, uint32_t seed)
{
    const int gx = x / step, gy = y / step;
    const double fx = (x % step) / double(step), fy = (y % step) / double(step);
    auto at = [&](int i, int j) { return (GroundHash(gx + i, gy + j, seed) & 0xFFFF) / 65535.0; };
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
    const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

bool KindDiffers(char own, char other)
{
    return own != other;
}

bool WalkableDiffers(char own, char other)
{
    return GroundMap::IsWalkableKind(own) != GroundMap::IsWalkableKind(other);
}

bool IsWaterAgainstLand(char own, char other)
{
    return own == '~' ? other != '~' : other == '~';
}

// Land meets water along the shore's outline, not along the cells' edges.
bool LandKindDiffers(char own, char other)
{
    return own != other && other != '~';
}

} // namespace

GroundPainter::GroundPainter(const GroundMap& map) : map(map) {}

GroundPainter::~GroundPainter() = default;

const ShoreOutline& GroundPainter::Shore() const
{
    if (!shore)
        shore = std::make_unique<ShoreOutline>(map);
    return *shore;
}

std::vector<uint32_t> GroundPainter::Paint() const
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = Pixel(x, y);
    return pixels;
}

std::vector<uint32_t> GroundPainter::PaintWaterMask() const
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
            pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = MaskPixel(x, y);
    return pixels;
}

uint32_t GroundPainter::MaskPixel(int x, int y) const
{
    if (!Shore().IsWater(x, y))
        return PackGround({ 0, 0, 0 });
    const int open = static_cast<int>(std::min(255.0, 255.0 * Shore().Depth(x, y) / 5.0));
    return PackGround({ open, open, open });
}

bool GroundPainter::HasWater() const
{
    for (int row = 0; row < GroundMap::kRows; row++)
        for (int column = 0; column < GroundMap::kColumns; column++)
            if (Kind(row, column) == '~')
                return true;
    return false;
}

// A bridge's deck is the bridge item's picture; the ground under it is the
// stream's.
char GroundPainter::Kind(int row, int column) const
{
    const char kind = map.At(row, column);
    return GroundMap::IsWaterKind(kind) ? '~' : kind;
}

uint32_t GroundPainter::Pixel(int x, int y) const
{
    const char kind = SurfaceKind(x, y);
    // The cold episodes grow conifers, in their own colours.
    if (const ConiferForest::Look look = ConiferForest::For(map); kind == 'T' && look != ConiferForest::Look::None)
        return ConiferForest(map, look).Pixel(x, y, NearestBorder(x, y, WalkableDiffers).distance < 1);
    const uint32_t meadow = PaintKind(kind, x, y);
    // Episode 2: the winter look.
    return WinterGround::Paints(map) ? WinterGround::Recolour(kind, meadow) : meadow;
}

// Water shows inside the shore's outline; the rest of a water cell is its
// bank, so the water's rounding never spills over the land beside it.
char GroundPainter::SurfaceKind(int x, int y) const
{
    if (Kind(y / kCell, x / kCell) != '~')
        return RaggedKind(x, y);
    return Shore().IsWater(x, y) ? '~' : BankKind(x, y);
}

// A bank is the open ground's shore, except that a forest, rock or cliff
// beside the water reaches down to a strip of shore at the water's edge,
// following the outline rather than the cell it stands in.
char GroundPainter::BankKind(int x, int y) const
{
    const Border land = NearestBorder(x, y, IsWaterAgainstLand);
    if (!land.kind || GroundMap::IsWalkableKind(land.kind) || Shore().Reach(x, y) < 3.0)
        return '.';
    return land.kind;
}

// Natural grounds meet along a ragged line a few pixels either side of the
// cells' edge, so a forest does not read as a staircase; roads keep their
// straight edges, and a cell's middle is always its own ground.
char GroundPainter::RaggedKind(int x, int y) const
{
    const char own = Kind(y / kCell, x / kCell);
    const Border border = NearestBorder(x, y, LandKindDiffers);
    if (own == '=' || !border.kind || border.kind == '=' || border.distance > 3)
        return own;
    return GroundNoise(x, y, 5, 11) * 7.0 > border.distance + 4.0 ? border.kind : own;
}

uint32_t GroundPainter::PaintKind(char kind, int x, int y) const
{
    if (DesertGround::Paints(map))
        return DesertGround(*this).PaintKind(kind, x, y);
    // Episode 4 (and the lava bonus level): stone, gravel, pines and lava.
    if (MountainGround::Applies(map))
        return MountainGround(*this).Paint(kind, x, y);
    switch (kind) {
    case '=':
        return Road(x, y);
    case 'T':
        return Forest(x, y);
    case 'R':
        return Rock(x, y);
    case '~':
        return Water(x, y);
    case '^':
        return Cliff(x, y);
    default:
        return Grass(x, y);
    }
}

GroundPainter::Border GroundPainter::NearestBorder(int x, int y, bool (*differs)(char, char)) const
{
    const int row = y / kCell, column = x / kCell;
    const char own = Kind(row, column);
    Border nearest;
    for (int dr = -1; dr <= 1; dr++)
        for (int dc = -1; dc <= 1; dc++) {
            const int r = row + dr, c = column + dc;
            if ((dr == 0 && dc == 0) || r < 0 || c < 0 || r >= GroundMap::kRows || c >= GroundMap::kColumns)
                continue;
            const char other = Kind(r, c);
            if (!differs(own, other))
                continue;
            const int left = c * kCell, top = r * kCell;
            const int gapX = std::max({ left - x, 0, x - (left + kCell - 1) });
            const int gapY = std::max({ top - y, 0, y - (top + kCell - 1) });
            // The pixels between this one and that cell: 0 right beside it.
            const int distance = std::max(gapX, gapY) - 1;
            if (distance < nearest.distance)
                nearest = { other, distance };
        }
    return nearest;
}

uint32_t GroundPainter::Grass(int x, int y) const
{
    GroundColour grass = Ground(palette::kGrass);
    grass = ShadeGround(grass, static_cast<int>(28 * GroundNoise(x, y, 24, 1)) - 14);
    if (GroundHash(x, y, 2) % 23 == 0)
        grass = ShadeGround(grass, -22); // tufts
    // Wet sand at the water's edge, drying into the grass.
    const double reach = Shore().Reach(x, y);
    if (reach < 2.0)
        return PackGround(MixGround({ 168, 148, 104 }, { 214, 196, 142 }, reach / 2.0));
    if (reach < 6.0)
        return PackGround(MixGround({ 214, 196, 142 }, grass, (reach - 2.0) / 4.0));
    const Border blocked = NearestBorder(x, y, WalkableDiffers);
    if (blocked.kind && blocked.distance < 3)
        grass = ShadeGround(grass, -12 * (3 - blocked.distance)); // the foot of whatever stands there
    return PackGround(grass);
}

uint32_t GroundPainter::Road(int x, int y) const
{
    GroundColour dirt = Ground(palette::kDirtRoad);
    dirt = ShadeGround(dirt, static_cast<int>(20 * GroundNoise(x, y, 6, 3)) - 10);
    if (GroundHash(x, y, 4) % 17 == 0)
        dirt = ShadeGround(dirt, -30); // gravel
    const Border edge = NearestBorder(x, y, KindDiffers);
    if (edge.kind && edge.distance < 1)
        return PackGround({ 120, 92, 58 });
    if (edge.kind && edge.distance < 3)
        return PackGround(MixGround({ 160, 130, 86 }, dirt, edge.distance / 3.0));
    return PackGround(dirt);
}

GroundPainter::Crown GroundPainter::LatticeCrown(int column, int row)
{
    const uint32_t h = GroundHash(column, row, 5);
    return { column * kCrownStep + 6.0 + int(h % 7) - 3, row * kCrownStep + 6.0 + int((h >> 8) % 7) - 3,
             7.5 + (h >> 16) % 3 };
}

uint32_t GroundPainter::CrownColour(double reach, double lit)
{
    return PackGround(ShadeGround({ 46, 112, 48 }, static_cast<int>(22 * lit) - static_cast<int>(18 * reach * reach)));
}

uint32_t GroundPainter::Forest(int x, int y) const
{
    // Crowns lit from the top left over a dark understorey.
    double best = 2.0;
    double lit = 0;
    for (int gy = y / kCrownStep - 1; gy <= y / kCrownStep + 1; gy++)
        for (int gx = x / kCrownStep - 1; gx <= x / kCrownStep + 1; gx++) {
            const Crown crown = LatticeCrown(gx, gy);
            const double d = std::hypot(x - crown.x, y - crown.y) / crown.radius;
            if (d < best) {
                best = d;
                lit = ((crown.x - x) + (crown.y - y)) / crown.radius;
            }
        }
    const Border open = NearestBorder(x, y, WalkableDiffers);
    if (open.kind && open.distance < 1)
        return PackGround({ 18, 44, 20 });
    return best < 1.0 ? CrownColour(best, lit) : PackGround({ 30, 76, 36 });
}

uint32_t GroundPainter::Rock(int x, int y) const
{
    GroundColour stone = Ground(palette::kGroundRock);
    stone = ShadeGround(stone, static_cast<int>(40 * GroundNoise(x, y, 10, 6)) - 20);
    const double crack = std::abs(GroundNoise(x, y, 20, 7) - 0.5);
    if (crack < 0.025)
        stone = ShadeGround(stone, -45);
    const Border open = NearestBorder(x, y, WalkableDiffers);
    if (open.kind && open.distance < 1)
        return PackGround({ 62, 58, 54 });
    if (open.kind && open.distance < 3)
        stone = ShadeGround(stone, 18); // the lit rim
    return PackGround(stone);
}

uint32_t GroundPainter::Water(int x, int y) const
{
    GroundColour water = Ground(palette::kGroundWater);
    water = ShadeGround(water, static_cast<int>(22 * GroundNoise(x, y * 3, 18, 8)) - 11);
    const double depth = Shore().Depth(x, y);
    if (depth < 1.0)
        return PackGround({ 40, 76, 120 });
    if (depth < 5.0)
        water = MixGround({ 96, 156, 200 }, water, depth / 5.0); // shallows
    return PackGround(water);
}

uint32_t GroundPainter::Cliff(int x, int y) const
{
    return CliffFace(x, y, { { 138, 118, 96 }, { 52, 40, 30 }, 9 });
}

namespace {

bool CliffEnds(char own, char other)
{
    return own == '^' && other != '^';
}

} // namespace

// The cliff's relief: steep slopes up from every edge to a rough top, so it
// stands out of the ground around it like a mesa or a ridge; the face
// towards the viewer, at its foot, is the tallest, as the board is seen from
// a little to the south.
double GroundPainter::CliffHeight(int x, int y, uint32_t seed) const
{
    const Border edge = NearestBorder(x, y, CliffEnds);
    const double rise = edge.kind ? std::min(edge.distance + 1, 11) : 11;
    const double rough = 8.0 * GroundNoise(x, y, 13, seed) + 3.0 * GroundNoise(x, y, 5, seed + 1);
    // Broken into blocks, each a plane tilted its own way: angular, as rock
    // breaks, and never a smooth bank or a rounded log.
    const StoneFacet block = StoneFacet::At(x + 0.5, y + 0.5, 11, 9, seed + 5);
    const double tiltX = static_cast<int>(block.id % 9) - 4.0, tiltY = static_cast<int>(block.id / 9 % 9) - 4.0;
    const double blocks = 1.6 * (tiltX * block.dx + tiltY * block.dy);
    return std::min(1.8 * rise, 1.4 * ToFoot(x, y) + 6.0 * GroundNoise(x, 0, 7, seed + 4)) + rough + blocks;
}

int GroundPainter::ToFoot(int x, int y) const
{
    const int column = x / kCell;
    int row = y / kCell;
    while (row + 1 < GroundMap::kRows && Kind(row + 1, column) == '^')
        row++;
    return row + 1 < GroundMap::kRows ? (row + 1) * kCell - y : kCell * GroundMap::kRows;
}

// Lit from the top left as everything on the board: the slopes facing the
// light are bright, those facing away deep in shade, the top is rough rock
// with a few fissures, so a cliff reads as a raised mass of stone and not as
// planks or furrows.
uint32_t GroundPainter::CliffFace(int x, int y, const CliffStone& stone) const
{
    const Border open = NearestBorder(x, y, WalkableDiffers);
    if (open.kind && open.distance < 1)
        return PackGround(stone.crevice);
    const double slopeX = (CliffHeight(x + 1, y, stone.seed) - CliffHeight(x - 1, y, stone.seed)) / 2;
    const double slopeY = (CliffHeight(x, y + 1, stone.seed) - CliffHeight(x, y - 1, stone.seed)) / 2;
    const double light = (0.5 * slopeX + 0.6 * slopeY + 0.62) / std::sqrt(slopeX * slopeX + slopeY * slopeY + 1);
    GroundColour face = ShadeGround(stone.face, static_cast<int>(std::lround(90 * (light - 0.62))));
    // A few fissures wander across it.
    if (std::abs(GroundNoise(x, y, 22, stone.seed + 2) - 0.5) < 0.012)
        face = MixGround(stone.crevice, face, 0.35);
    face = ShadeGround(face, static_cast<int>(12 * GroundNoise(x, y, 2, stone.seed + 3)) - 6);
    return PackGround(face);
}

uint32_t GroundPainter::Hash(int x, int y, uint32_t seed)
{
    return GroundHash(x, y, seed);
}

double GroundPainter::Noise(int x, int y, int step, uint32_t seed)
{
    return GroundNoise(x, y, step, seed);
}

uint32_t GroundPainter::Pack(int r, int g, int b)
{
    return PackGround({ r, g, b });
}
