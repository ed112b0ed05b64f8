#pragma once

#include "tools/levelgen/GroundMap.h"

#include <cstdint>
#include <vector>

// The outline of a map's water (or lava) as it is painted: a smooth, rounded
// line drawn inside the water cells, so a shore never steps cell by cell, a
// lone cell is a round pool and a cell jutting out of a lake ends in a
// rounded tip. The rest of a water cell is its bank; the cells around the
// water are never water. Distances are in pixels of the background picture.
class ShoreOutline {
public:
    // What Reach and Depth give where the water (or the bank) is farther.
    static constexpr double kFar = 64.0;

    explicit ShoreOutline(const GroundMap& map);
    bool IsWater(int x, int y) const;
    // For a pixel outside the water: the pixels between it and the water,
    // 0 right beside it.
    double Reach(int x, int y) const;
    // For a pixel of the water: the pixels between it and the bank, 0 right
    // beside it.
    double Depth(int x, int y) const;

private:
    size_t Index(int x, int y) const;
    void Trace(const GroundMap& map);

    std::vector<uint8_t> water;
    // Reach outside the water, depth inside it.
    std::vector<float> distance;
};
