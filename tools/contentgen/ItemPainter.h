#pragma once

#include "tools/contentgen/ShapeSheet.h"

namespace contentgen {

// The strokes of the board items a tutorial picture shows again, each in
// its own cel's coordinates, so the item's sheet and the tutorial scene
// (through a zoomed sheet) paint the very thing the player meets.
class ItemPainter {
public:
    // The bridge over a stream, 32 x 24 on its two cells, the stream
    // showing through: the frame only (posts, the two beams the deck lies
    // on and both rails), the whole deck, and the deck broken through in
    // the middle.
    enum class Bridge { Frame, Deck, Broken };
    static void PaintBridge(ShapeSheet& s, Bridge state);

    // Two rails and five rungs, 24 x 48: lying in pieces at the foot, or
    // standing from the foot to the top.
    static void PaintLadder(ShapeSheet& s, bool standing);
    // The rope hanging from a stake at the top edge down to the foot,
    // 24 x 48.
    static void PaintRope(ShapeSheet& s);

    // An oak, 32 x 40: a broad crown of dark leaves with acorns over a
    // thick trunk; and the stump it leaves.
    static void PaintOak(ShapeSheet& s);
    static void PaintOakStump(ShapeSheet& s);

    // The storehouse, 64 x 48: a brown-roofed cottage with crates stacked
    // at both ends of its front.
    static void PaintStorehouse(ShapeSheet& s);
    // Three crates, about 12 pixels across, centred on (cx, cy).
    static void PaintCrates(ShapeSheet& s, double cx, double cy);
};

} // namespace contentgen
