#include "tools/levelgen/CanopyPainter.h"

#include "game/board/picture/WaterBG.h"
#include "tools/levelgen/ConiferForest.h"
#include "tools/levelgen/DesertGround.h"
#include "tools/levelgen/GroundPainter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kClear = 0;

uint32_t WithAlpha(uint32_t word, int alpha)
{
    return (word & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
}

uint32_t Darker(uint32_t word, int by)
{
    uint32_t out = word & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= static_cast<uint32_t>(std::max(0, int(word >> shift & 0xFF) - by)) << shift;
    return out;
}

int FloorDiv(double value, int step)
{
    return static_cast<int>(std::floor(value / step));
}

} // namespace

std::vector<uint32_t> CanopyPainter::Paint() const
{
    std::vector<uint32_t> pixels(static_cast<size_t>(GroundPainter::kWidth) * GroundPainter::kHeight);
    for (int y = 0; y < GroundPainter::kHeight; y++)
        for (int x = 0; x < GroundPainter::kWidth; x++)
            pixels[static_cast<size_t>(y) * GroundPainter::kWidth + static_cast<size_t>(x)] = Pixel(x, y);
    return pixels;
}

bool CanopyPainter::HasEdge() const
{
    for (int row = 0; row < GroundMap::kRows; row++)
        for (int column = 0; column < GroundMap::kColumns; column++)
            if (map.IsWalkable(row, column))
                for (int dr = 0; dr <= 1; dr++)
                    for (int dc = -1; dc <= 1; dc++)
                        if (map.At(row + dr, column + dc) == 'T')
                            return true;
    return false;
}

int CanopyPainter::CentreX()
{
    return GroundPainter::kWidth / 2 + 2;
}

// The ground picture stands on the board's bottom edge, so the canopy does too.
int CanopyPainter::CentreY()
{
    return WaterBG::kBottom - GroundPainter::kHeight / 2 + 2;
}

// Crowns lean out only where the open ground meets forest beside it or below
// it (the board is seen from the south: a forest above a road stands behind
// what walks there, one below it in front), and only as far as kReach, shrinking as they go so the band's outer edge is a row of rounded
// tips, not a straight cut. Where no crown reaches, the crowns' shade falls
// two pixels down and right (the light comes from the top left, as on the
// forest itself).
uint32_t CanopyPainter::Pixel(int x, int y) const
{
    const int row = y / GroundPainter::kCell, column = x / GroundPainter::kCell;
    const char own = map.At(row, column);
    int depth = 0; // pixels out from the forest's cells
    if (GroundMap::IsWalkableKind(own))
        depth = GapTo(x, y, false) + 1;
    else if (own != 'T' || GapTo(x, y, true) > 1)
        return kClear; // deep in the forest the background has the crowns already
    if (depth > kReach + 2)
        return kClear;
    const double limit = 1.0 - 0.09 * depth;
    if (const Leaning crown = CrownOver(x, y, limit); depth <= kReach && crown.reach < limit) {
        const bool rim = crown.reach > limit - 0.12;
        return WithAlpha(rim ? Darker(crown.colour, 22) : crown.colour, rim ? 200 : 255);
    }
    return depth > 0 && Shaded(x, y) ? WithAlpha(0, 72) : kClear;
}

bool CanopyPainter::Shaded(int x, int y) const
{
    const int fromX = x - 2, fromY = y - 2;
    if (fromX < 0 || fromY < 0 || !map.IsWalkable(fromY / GroundPainter::kCell, fromX / GroundPainter::kCell))
        return false;
    const int depth = GapTo(fromX, fromY, false) + 1;
    const double limit = 1.0 - 0.09 * depth;
    return depth <= kReach && CrownOver(fromX, fromY, limit).reach < limit;
}

CanopyPainter::Leaning CanopyPainter::CrownOver(int x, int y, double limit) const
{
    if (const ConiferForest::Look look = ConiferForest::For(map); look != ConiferForest::Look::None) {
        const ConiferForest::Spot tree = ConiferForest::TreeOver(map, x, y, limit);
        return tree.Covers(limit) ? Leaning { tree.reach, ConiferForest(map, look).CrownColour(tree) } : Leaning {};
    }
    const CrownSpot crown = ForestCrown(x, y);
    return Covers(crown, limit) ? Leaning { crown.reach, CrownColour(crown) } : Leaning {};
}

bool CanopyPainter::Covers(const CrownSpot& crown, double limit) const
{
    return crown.reach < limit && (!DesertGround::Paints(map) || DesertGround::InFrond(crown.reach, crown.angle, crown.turn));
}

uint32_t CanopyPainter::CrownColour(const CrownSpot& crown) const
{
    if (DesertGround::Paints(map))
        return DesertGround::FrondColour(crown.reach, crown.lit, crown.angle, crown.turn);
    return GroundPainter::CrownColour(crown.reach, crown.lit);
}

int CanopyPainter::GapTo(int x, int y, bool walkable) const
{
    const int row = y / GroundPainter::kCell, column = x / GroundPainter::kCell;
    // Only forest level with or below the open ground stands in front of it.
    const int skippedRow = walkable ? 1 : -1;
    int nearest = kReach + 1;
    for (int dr = -1; dr <= 1; dr++)
        for (int dc = -1; dc <= 1; dc++) {
            const int r = row + dr, c = column + dc;
            if ((dr == 0 && dc == 0) || dr == skippedRow || r < 0 || c < 0 || r >= GroundMap::kRows
                || c >= GroundMap::kColumns)
                continue;
            if (map.IsWalkable(r, c) != walkable || (!walkable && map.At(r, c) != 'T'))
                continue;
            const int left = c * GroundPainter::kCell, top = r * GroundPainter::kCell;
            const int gapX = std::max({ left - x, 0, x - (left + GroundPainter::kCell - 1) });
            const int gapY = std::max({ top - y, 0, y - (top + GroundPainter::kCell - 1) });
            nearest = std::min(nearest, std::max(gapX, gapY) - 1);
        }
    return nearest;
}

CanopyPainter::CrownSpot CanopyPainter::ForestCrown(int x, int y) const
{
    const int step = GroundPainter::kCrownStep;
    const bool palms = DesertGround::Paints(map);
    CrownSpot best;
    for (int gy = FloorDiv(y, step) - 1; gy <= FloorDiv(y, step) + 1; gy++)
        for (int gx = FloorDiv(x, step) - 1; gx <= FloorDiv(x, step) + 1; gx++) {
            if (palms && !DesertGround::HasPalm(gx, gy))
                continue;
            const GroundPainter::Crown crown = GroundPainter::LatticeCrown(gx, gy);
            if (map.At(FloorDiv(crown.y, GroundPainter::kCell), FloorDiv(crown.x, GroundPainter::kCell)) != 'T')
                continue;
            const double d = std::hypot(x - crown.x, y - crown.y) / crown.radius;
            if (d < best.reach)
                best = { d, ((crown.x - x) + (crown.y - y)) / crown.radius, std::atan2(y - crown.y, x - crown.x),
                         palms ? DesertGround::PalmTurn(gx, gy) : 0.0 };
        }
    return best;
}
