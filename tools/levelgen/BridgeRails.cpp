/*
 * Gathers a map's bridges once, in the constructor, then works out any pixel from them without
 * storing a picture. Pixel asks OnRail and OnPost about each bridge in turn, and Wood colours what
 * they hit.
 */
#include "tools/levelgen/BridgeRails.h"

#include "tools/levelgen/GroundPainter.h"

#include <algorithm>

namespace {

constexpr int kCell = GroundPainter::kCell;

// Red sits in the lowest byte; a part outside 0 to 255 would spill into its neighbours.
uint32_t Opaque(int r, int g, int b)
{
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 | 0xFF000000u;
}

} // namespace

BridgeRails::BridgeRails(const GroundMap& map)
{
    for (int row = 0; row < GroundMap::kRows; row++)
        for (int column = 0; column < GroundMap::kColumns; column++) {
            if (map.At(row, column) != 'H')
                continue;
            // Cells come row by row from the left, so only the last bridge can grow: H at columns
            // 3, 4 and 5 gives { row, 3, 5 }.
            if (!bridges.empty() && bridges.back().row == row && bridges.back().lastColumn == column - 1)
                bridges.back().lastColumn = column;
            else
                bridges.push_back({ row, column, column });
        }
}

// Posts at both ends and one at each joint between the deck's cells.
bool BridgeRails::OnPost(const Bridge& bridge, int x, int y, bool withRim)
{
    const int rim = withRim ? 1 : 0;
    const int top = bridge.row * kCell + kRailTop - 1, bottom = bridge.row * kCell + kPostBottom;
    if (y < top - rim || y >= bottom + rim)
        return false;
    // One post more than there are cells: at 16 pixels a cell, columns 3 and 4 give x 49 to 51, 63
    // to 65 and 76 to 78, the outer two flush with the rail's ends.
    for (int column = bridge.firstColumn; column <= bridge.lastColumn + 1; column++) {
        const int left = column == bridge.firstColumn ? column * kCell + 1
            : column == bridge.lastColumn + 1         ? column * kCell - 4
                                                      : column * kCell - 1;
        if (x >= left - rim && x < left + 3 + rim)
            return true;
    }
    return false;
}

bool BridgeRails::OnRail(const Bridge& bridge, int x, int y, bool withRim)
{
    const int rim = withRim ? 1 : 0;
    const int left = bridge.firstColumn * kCell, right = (bridge.lastColumn + 1) * kCell;
    const int top = bridge.row * kCell + kRailTop, bottom = bridge.row * kCell + kRailBottom;
    return x >= left + 1 - rim && x < right - 1 + rim && y >= top - rim && y < bottom + rim;
}

// Lit along the top, darker underneath, the grain in short streaks.
uint32_t BridgeRails::Wood(const Bridge& bridge, int x, int y)
{
    const int fromTop = y - (bridge.row * kCell + kRailTop);
    int shade = fromTop <= 0 ? 34 : fromTop == 1 ? 0 : -26;
    // Where post and rail cross, the rail's shade stays.
    if (OnPost(bridge, x, y, false) && !OnRail(bridge, x, y, false))
        shade = (x % kCell + 16) % 3 == 0 ? 18 : -14;
    if ((x * 7 + y * 3) % 11 == 0)
        shade -= 16;
    return Opaque(std::clamp(140 + shade, 0, 255), std::clamp(95 + shade, 0, 255), std::clamp(50 + shade, 0, 255));
}

uint32_t BridgeRails::Pixel(int x, int y) const
{
    for (const Bridge& bridge : bridges) {
        // The wood is tested first because the rim's test takes in the wood too and would paint
        // over it.
        if (OnRail(bridge, x, y, false) || OnPost(bridge, x, y, false))
            return Wood(bridge, x, y);
        if (OnRail(bridge, x, y, true) || OnPost(bridge, x, y, true))
            return Opaque(40, 30, 25);
    }
    return 0;
}
