#include "tools/levelgen/MountainGround.h"

#include <algorithm>
#include <cmath>

namespace {

struct MountainTone {
    int r, g, b;
};

MountainTone MountainShade(MountainTone c, int by)
{
    return { c.r + by, c.g + by, c.b + by };
}

MountainTone MountainMix(MountainTone a, MountainTone b, double t)
{
    auto mix = [t](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
    return { mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b) };
}

uint32_t MountainPack(MountainTone c)
{
    return GroundPainter::Pack(c.r, c.g, c.b);
}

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
    MountainTone stone { 142, 128, 108 };
    stone = MountainShade(stone, static_cast<int>(30 * GroundPainter::Noise(x, y, 20, 21)) - 15);
    if (GroundPainter::Hash(x, y, 22) % 19 == 0)
        stone = MountainShade(stone, -30); // pebbles
    const double lava = painter.Shore().Reach(x, y);
    if (lava < 3.0)
        return MountainPack(MountainShade({ 38, 28, 26 }, static_cast<int>(GroundPainter::Hash(x, y, 30) % 13) - 6));
    if (lava < 8.0)
        return MountainPack(MountainMix({ 70, 50, 42 }, stone, (lava - 3.0) / 5.0)); // scorched
    const GroundPainter::Border blocked = painter.NearestBorder(x, y, MountainWalkableDiffers);
    if (blocked.kind && blocked.distance < 3)
        stone = MountainShade(stone, -12 * (3 - blocked.distance));
    return MountainPack(stone);
}

// Roads: pale gravel between darker kerbs of packed grit.
uint32_t MountainGround::Gravel(int x, int y) const
{
    MountainTone gravel { 186, 178, 160 };
    gravel = MountainShade(gravel, static_cast<int>(18 * GroundPainter::Noise(x, y, 5, 23)) - 9);
    const uint32_t grain = GroundPainter::Hash(x, y, 24) % 11;
    if (grain == 0)
        gravel = MountainShade(gravel, -40);
    else if (grain == 1)
        gravel = MountainShade(gravel, 16);
    const GroundPainter::Border edge = painter.NearestBorder(x, y, MountainKindDiffers);
    if (edge.kind && edge.distance < 1)
        return MountainPack({ 92, 84, 76 });
    if (edge.kind && edge.distance < 3)
        return MountainPack(MountainMix({ 136, 126, 112 }, gravel, edge.distance / 3.0));
    return MountainPack(gravel);
}

// Rock: dark basalt with pale cracks and a lit rim.
uint32_t MountainGround::Basalt(int x, int y) const
{
    MountainTone rock { 84, 76, 74 };
    rock = MountainShade(rock, static_cast<int>(34 * GroundPainter::Noise(x, y, 10, 25)) - 17);
    if (std::abs(GroundPainter::Noise(x, y, 20, 26) - 0.5) < 0.025)
        rock = MountainShade(rock, 34);
    const GroundPainter::Border open = painter.NearestBorder(x, y, MountainWalkableDiffers);
    if (open.kind && open.distance < 1)
        return MountainPack({ 36, 32, 32 });
    if (open.kind && open.distance < 3)
        rock = MountainShade(rock, 20);
    return MountainPack(rock);
}

// Lava: a molten bed, hot yellow in its veins, with a glowing rim where it
// meets its crust; the game's moving lava glows over it through the mask.
uint32_t MountainGround::Lava(int x, int y) const
{
    const double heat = GroundPainter::Noise(x, y * 2, 14, 27);
    MountainTone lava = MountainMix({ 170, 36, 8 }, { 250, 168, 40 }, heat * heat);
    const double depth = painter.Shore().Depth(x, y);
    if (depth < 3.0)
        lava = MountainMix({ 255, 214, 96 }, lava, depth / 3.0); // the glowing rim
    return MountainPack(lava);
}

// Cliffs: banded volcanic tuff, dark at its foot.
uint32_t MountainGround::Cliff(int x, int y) const
{
    MountainTone face { 104, 80, 68 };
    face = MountainShade(face, static_cast<int>(22 * GroundPainter::Noise(x * 3, y, 16, 28)) - 11);
    if ((y + static_cast<int>(4 * GroundPainter::Noise(x, 0, 20, 29))) % 7 < 2)
        face = MountainShade(face, -30);
    const GroundPainter::Border open = painter.NearestBorder(x, y, MountainWalkableDiffers);
    if (open.kind && open.distance < 2)
        return MountainPack({ 52, 38, 32 });
    return MountainPack(face);
}
