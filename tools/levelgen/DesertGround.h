#pragma once

#include "tools/levelgen/GroundPainter.h"

#include <cstdint>

// The desert episode's ground: rippled sand for open ground, a packed road,
// palms and scrub for the forest, banded sandstone for rock and cliffs, and
// an oasis with a green rim for water. It paints the same map kinds, along
// the same ragged borders, as the meadow; only the look differs.
class DesertGround {
public:
    static constexpr const char* kEpisode = "EP03";
    static bool Paints(const GroundMap& map) { return map.Episode() == kEpisode; }

    explicit DesertGround(const GroundPainter& painter) : painter(painter) {}
    uint32_t PaintKind(char kind, int x, int y) const;
    // Whether the crown lattice's point (gx, gy) holds a palm: most hold only
    // scrub. The canopy over-image leans only these crowns over the sand.
    static bool HasPalm(int gx, int gy);
    // A palm crown's colour at `reach` (distance over radius) from its
    // heart, lit by `lit`, `angle` round it (the gaps between fronds).
    static uint32_t FrondColour(double reach, double lit, double angle);

private:
    uint32_t Sand(int x, int y) const;
    uint32_t Road(int x, int y) const;
    uint32_t Palms(int x, int y) const;
    uint32_t Sandstone(int x, int y) const;
    uint32_t Oasis(int x, int y) const;
    uint32_t Bluff(int x, int y) const;

    const GroundPainter& painter;
};
