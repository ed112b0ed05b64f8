#pragma once

#include "tools/levelgen/GroundMap.h"

#include <cstdint>
#include <string>
#include <vector>

// The forest's edge crowns leaning a few pixels out over the open ground and
// roads beside it or above it, with their shade, as a transparent picture at the board's
// size that the board draws over its items: workers and piles along a forest
// edge pass under the trees. The band stays narrow (never reaching a cell's
// middle), so nothing a player clicks is hidden. Pixels are engine words with
// alpha; the same map always gives the same pixels.
class CanopyPainter {
public:
    // How far a crown may reach past the forest's cells, in pixels.
    static constexpr int kReach = 4;
    // The level file's over-image entry carries this tag.
    static constexpr const char* kTag = "canopy";

    explicit CanopyPainter(const GroundMap& map) : map(map) {}
    std::vector<uint32_t> Paint() const;
    uint32_t Pixel(int x, int y) const;
    // Whether any forest cell borders open ground beside or below it, so
    // there is a canopy to draw.
    bool HasEdge() const;
    // The over-image's centre on the board: where it lies exactly over the
    // ground picture (the board draws its over-images two pixels up and left
    // of their place).
    static int CentreX();
    static int CentreY();

private:
    // Pixels between (x, y) and the nearest cell whose walkability is
    // `walkable` (looking for forest: a forest cell), among the eight around
    // its own that could lean over it or be leant over; kReach + 1 when none
    // is near.
    int GapTo(int x, int y, bool walkable) const;
    // The forest crown nearest to its edge over (x, y): its reach (distance
    // over radius, 2 or more when none covers it), how it is lit there and
    // the angle round its heart. A desert forest's crowns are its palms.
    struct CrownSpot {
        double reach = 2.0;
        double lit = 0;
        double angle = 0;
        double turn = 0; // a palm's own turn of its fronds
    };
    CrownSpot ForestCrown(int x, int y) const;
    // Whether the crown covers its spot within `limit` of its radius (a
    // palm only with its fronds).
    bool Covers(const CrownSpot& spot, double limit) const;
    // The crown (a conifer in the cold episodes) over (x, y) within `limit`
    // of its outline: its reach there and colour in the episode's look;
    // reach 2 when none covers it.
    struct Leaning {
        double reach = 2.0;
        uint32_t colour = 0;
    };
    Leaning CrownOver(int x, int y, double limit) const;
    // A broadleaf or palm crown's colour in the level's episode look.
    uint32_t CrownColour(const CrownSpot& spot) const;
    // Whether a leaning crown two pixels up and left shades (x, y).
    bool Shaded(int x, int y) const;

    const GroundMap& map;
};
