#pragma once

#include "tools/levelgen/GroundPainter.h"

#include <cstdint>

// The desert episode's ground: rippled sand for open ground, a pale packed
// road between dark kerbs, palms and scrub for the forest, sandstone boulders
// for rock, a split sandstone face for cliffs, and an oasis with a green rim
// for water. It paints the same map kinds, along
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
    // A palm's own turn of its fronds, from its lattice point.
    static double PalmTurn(int gx, int gy);
    // Whether a palm crown covers the point at `reach` (distance over
    // radius) from its heart and `angle` round it: seven fronds, broad at the
    // heart and pointed at the rim, curling a little, the ground showing
    // between them, so a grove reads as palms and not as round bushes.
    static bool InFrond(double reach, double angle, double turn);
    // A frond's colour there, lit by `lit`, with a darker midrib.
    static uint32_t FrondColour(double reach, double lit, double angle, double turn);

private:
    uint32_t Sand(int x, int y) const;
    uint32_t Road(int x, int y) const;
    uint32_t Palms(int x, int y) const;
    struct PalmSpot {
        double reach = 2.0; // 2: no palm near
        double lit = 0, angle = 0, turn = 0;
        bool Covered() const { return reach < 1.0 && InFrond(reach, angle, turn); }
    };
    // The nearest palm crown over (x, y).
    static PalmSpot NearestPalm(int x, int y);
    uint32_t Sandstone(int x, int y) const;
    uint32_t Oasis(int x, int y) const;
    uint32_t Bluff(int x, int y) const;

    const GroundPainter& painter;
};
