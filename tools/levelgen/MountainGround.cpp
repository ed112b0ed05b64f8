#include "tools/levelgen/MountainGround.h"

#include "tools/levelgen/GroundColour.h"

#include <algorithm>
#include <cmath>

namespace {

bool MountainKindDiffers(char own, char other)
{
    return own != other;
}

bool MountainWalkableDiffers(char own, char other)
{
    return GroundMap::IsWalkableKind(own) != GroundMap::IsWalkableKind(other);
}

} // namespace

bool MountainGround::Applies(const GroundMap& map)
{
    return map.Episode() == "EP04" || map.LevelNumber() == kLavaLevel;
}

uint32_t MountainGround::Paint(char kind, int x, int y) const
{
    switch (kind) {
    case '=':
        return Gravel(x, y);
    case 'R':
        return Basalt(x, y);
    case '~':
        return Lava(x, y);
    case '^':
        return Cliff(x, y);
    default:
        return Stone(x, y);
    }
}

// Open ground: grey-brown scree with pebbles, a black crust of cooled lava
// along the pool's edge and scorched stone beyond it.
uint32_t MountainGround::Stone(int x, int y) const
{
    GroundColour stone = Ground(palette::kTuff);
    stone = ShadeGround(stone, static_cast<int>(30 * GroundPainter::Noise(x, y, 20, 21)) - 15);
    if (GroundPainter::Hash(x, y, 22) % 19 == 0)
        stone = ShadeGround(stone, -30); // pebbles
    const double lava = painter.Shore().Reach(x, y);
    if (lava < 3.0)
        return PackGround(ShadeGround({ 38, 28, 26 }, static_cast<int>(GroundPainter::Hash(x, y, 30) % 13) - 6));
    if (lava < 8.0)
        return PackGround(MixGround({ 70, 50, 42 }, stone, (lava - 3.0) / 5.0)); // scorched
    const GroundPainter::Border blocked = painter.NearestBorder(x, y, MountainWalkableDiffers);
    if (blocked.kind && blocked.distance < 3)
        stone = ShadeGround(stone, -12 * (3 - blocked.distance));
    return PackGround(stone);
}

// Roads: pale gravel between darker kerbs of packed grit.
uint32_t MountainGround::Gravel(int x, int y) const
{
    GroundColour gravel = Ground(palette::kGravelRoad);
    gravel = ShadeGround(gravel, static_cast<int>(18 * GroundPainter::Noise(x, y, 5, 23)) - 9);
    const uint32_t grain = GroundPainter::Hash(x, y, 24) % 11;
    if (grain == 0)
        gravel = ShadeGround(gravel, -40);
    else if (grain == 1)
        gravel = ShadeGround(gravel, 16);
    const GroundPainter::Border edge = painter.NearestBorder(x, y, MountainKindDiffers);
    if (edge.kind && edge.distance < 1)
        return PackGround({ 92, 84, 76 });
    if (edge.kind && edge.distance < 3)
        return PackGround(MixGround({ 136, 126, 112 }, gravel, edge.distance / 3.0));
    return PackGround(gravel);
}

// Rock: dark basalt with pale cracks and a lit rim.
uint32_t MountainGround::Basalt(int x, int y) const
{
    GroundColour rock = Ground(palette::kBasalt);
    rock = ShadeGround(rock, static_cast<int>(34 * GroundPainter::Noise(x, y, 10, 25)) - 17);
    if (std::abs(GroundPainter::Noise(x, y, 20, 26) - 0.5) < 0.025)
        rock = ShadeGround(rock, 34);
    const GroundPainter::Border open = painter.NearestBorder(x, y, MountainWalkableDiffers);
    if (open.kind && open.distance < 1)
        return PackGround({ 36, 32, 32 });
    if (open.kind && open.distance < 3)
        rock = ShadeGround(rock, 20);
    return PackGround(rock);
}

// Lava: a molten bed, hot yellow in its veins, with a glowing rim where it
// meets its crust; the game's moving lava glows over it through the mask.
uint32_t MountainGround::Lava(int x, int y) const
{
    const double heat = GroundPainter::Noise(x, y * 2, 14, 27);
    GroundColour lava = MixGround({ 170, 36, 8 }, { 250, 168, 40 }, heat * heat);
    const double depth = painter.Shore().Depth(x, y);
    if (depth < 3.0)
        lava = MixGround({ 255, 214, 96 }, lava, depth / 3.0); // the glowing rim
    return PackGround(lava);
}

// Cliffs: volcanic tuff, darker and redder than the scree.
uint32_t MountainGround::Cliff(int x, int y) const
{
    return painter.CliffFace(x, y, { { 116, 92, 80 }, { 40, 30, 28 }, 28 });
}
