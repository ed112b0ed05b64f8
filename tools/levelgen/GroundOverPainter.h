#pragma once

#include "tools/levelgen/BridgeRails.h"
#include "tools/levelgen/CanopyPainter.h"
#include "tools/levelgen/GroundMap.h"

#include <cstdint>
#include <vector>

// Everything of a level's ground that stands over the items, as the one
// over-image the level file names with the canopy's tag: the forest crowns
// leaning over the open ground and the bridges' front rails, the rails in
// front where both reach. One picture, so the board blends one more layer
// however much of the ground stands up.
class GroundOverPainter {
public:
    explicit GroundOverPainter(const GroundMap& map) : canopy(map), rails(map) {}
    // Whether there is anything to draw, so the level needs the over-image.
    bool Any() const { return canopy.HasEdge() || rails.Any(); }
    uint32_t Pixel(int x, int y) const;
    std::vector<uint32_t> Paint() const;

private:
    const CanopyPainter canopy;
    const BridgeRails rails;
};
