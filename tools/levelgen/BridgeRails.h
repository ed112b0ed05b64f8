#pragma once

#include "tools/levelgen/GroundMap.h"

#include <cstdint>
#include <vector>

// The front rail of each bridge on a ground map (a row of `H` cells), with
// its posts, as a transparent picture at the board's size that the board
// draws over its items: a worker crossing walks on the deck the bridge item
// draws and behind this rail, as the board is seen from the south. The rail
// runs across the deck's row just above where a crossing worker's feet
// stand (four pixels above its ground point, at row * 16 + 9), hiding the
// shins, and covers the front rail the bridge item's own picture has, so a
// bridge looks the same whether or not someone is on it. Pixels are engine
// words with alpha; the same map always gives the same pixels.
class BridgeRails {
public:
    // The rail's rows, counted down from the top of the deck's cell row.
    static constexpr int kRailTop = 5;
    static constexpr int kRailBottom = 8;
    // The posts reach down to the deck's front edge.
    static constexpr int kPostBottom = 16;

    struct Bridge {
        int row, firstColumn, lastColumn;
    };

    explicit BridgeRails(const GroundMap& map);
    const std::vector<Bridge>& Bridges() const { return bridges; }
    bool Any() const { return !bridges.empty(); }
    uint32_t Pixel(int x, int y) const;

private:
    // Whether (x, y) lies on the rail or a post of `bridge`, with the rim
    // of one pixel round them.
    static bool OnRail(const Bridge& bridge, int x, int y, bool withRim);
    static bool OnPost(const Bridge& bridge, int x, int y, bool withRim);
    static uint32_t Wood(const Bridge& bridge, int x, int y);

    std::vector<Bridge> bridges;
};
