#pragma once

#include "tools/levelgen/GroundMap.h"

#include <cstdint>

class GroundPainter;

// The cold episodes' forests seen from above: conifers as pointed stars of
// branches round a dark heart, lit from the top left, standing apart at an
// irregular spacing so their shade and the forest floor show between them.
// The winter's firs carry snow on their branches over snow; the mountains'
// pines stand over dark moss and needles. The ground picture paints them on
// the forest's cells and the canopy over-image leans the same trees, pixel
// for pixel, over the open ground beside the forest.
class ConiferForest {
public:
    enum class Look { None, SnowyFirs, Pines };
    // Which conifers the map's episode grows: None where its forest is the
    // meadow's broadleaves or the desert's palms.
    static Look For(const GroundMap& map);

    // Trees stand on a jittered lattice this many pixels wide, some points
    // empty, so the spacing is irregular.
    static constexpr int kStep = 11;
    struct Tree {
        double x = 0, y = 0, radius = 0;
        double turn = 0; // where round its heart its first branch points
        int branches = 8;
    };
    // The tree at lattice point (gx, gy); false where the point stands empty.
    static bool TreeAt(int gx, int gy, Tree& tree);

    // Where (x, y) lies on the tree in front there.
    struct Spot {
        Tree tree;
        double reach = 2.0; // distance over the star's outline at that angle: under 1 inside
        double angle = 0; // round the heart, from the right, y down
        double distance = 0; // from the heart over the tree's radius
        bool Covers(double limit) const { return reach < limit; }
    };
    // The front tree (lowest on the board, as the board is seen from the
    // south) whose outline shrunk to `limit` covers (x, y), among the trees
    // that stand on a forest cell; reach 2 when none does.
    static Spot TreeOver(const GroundMap& map, int x, int y, double limit = 1.0);

    ConiferForest(const GroundMap& map, Look look) : map(map), look(look) {}
    // The needles' colour at a covered spot.
    uint32_t CrownColour(const Spot& spot) const;
    // A forest pixel of the ground picture; `rim` where it meets open ground.
    uint32_t Pixel(int x, int y, bool rim) const;

private:
    uint32_t Floor(int x, int y, bool rim) const;

    const GroundMap& map;
    Look look;
};
