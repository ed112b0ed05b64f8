#pragma once

#include "tools/levelgen/GroundMap.h"
#include "tools/levelgen/GroundPainter.h"

#include <cstdint>

// The fourth episode's look over the same ground kinds: stony open ground,
// gravel roads, dark basalt and cliffs, and where a map has
// water, a glowing lava bed with a black crust for its shore (its pine
// forest is ConiferForest's). The game lays
// its moving lava over the same mask on episode "EP04" and on level 41, so
// those levels are painted this way.
class MountainGround {
public:
    static constexpr int kLavaLevel = 41;
    static bool Applies(const GroundMap& map);

    explicit MountainGround(const GroundPainter& painter) : painter(painter) {}
    uint32_t Paint(char kind, int x, int y) const;

private:
    uint32_t Stone(int x, int y) const;
    uint32_t Gravel(int x, int y) const;
    uint32_t Basalt(int x, int y) const;
    uint32_t Lava(int x, int y) const;
    uint32_t Cliff(int x, int y) const;

    const GroundPainter& painter;
};
