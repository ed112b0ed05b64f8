#pragma once

#include "tools/contentgen/ShapeSheet.h"

namespace contentgen {

// How a building of the settlement looks: its walls, its roof colour (one
// per kind), and whether smoke has a chimney to rise from.
struct CottageLook {
    Rgb wall;
    Rgb roof;
    double roofShare = 0.5; // of the picture's height, from the top
    bool chimney = true;
    bool upperWindows = false;
    // Snow over the lit back slope and the upper front slope, the lower
    // front slope left in the kind's roof colour.
    bool snow = false;
    Rgb footing { 128, 124, 118 };
};

// The front wall's free area left of the door, where a kind's plaque goes.
struct WallSpot {
    double x, y;
};

// A building seen from the front and a little above, filling its cel: a
// shingled roof with its ridge and a lit back slope, a timbered front wall
// on a stone footing with a door and windows, and a soft shadow to the
// lower right, so buildings stand out from the ground and from each other.
WallSpot PaintCottage(ShapeSheet& s, const CottageLook& look);

} // namespace contentgen
