#pragma once

#include "tools/levelgen/GroundMap.h"

#include <cstdint>

// The second episode's ground: the meadow's painting turned to winter, kind
// by kind, so every edge and shore the meadow painter draws keeps its
// shape: grass under snow, roads of trodden snow, rock glazed with ice,
// water colder and darker. Only the colours change, so passability and
// picture still come from the one map. The forest is not the meadow's
// turned white but snowy firs of its own (ConiferForest).
class WinterGround {
public:
    // The levels whose episode is the winter one ("EP02").
    static bool Paints(const GroundMap& map);
    // The winter colour of a pixel the meadow painter gave `meadow` for a
    // ground of `kind`; engine words, red in the low byte.
    static uint32_t Recolour(char kind, uint32_t meadow);
};
