/*
 * Finds pairs of levels in one episode whose boards are more than half alike. Each board is
 * flattened into a list of cell descriptions, items laid first and ground filling the rest, so
 * that comparing boards is comparing strings at equal positions. AddLevel stores the boards by
 * episode, and Report compares them once all levels are in; the order of the AddLevel calls
 * decides which of a pair counts as the earlier.
 */
#include "tools/contentcheck/BoardOverlapCheck.h"

#include "game/board/levels/LevelDescription.h"
#include "tools/contentcheck/FaultList.h"
#include "tools/contentcheck/KindTable.h"
#include "tools/levelgen/GroundMap.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kCells = GroundMap::kColumns * GroundMap::kRows;

std::string LevelFile(const std::string& name)
{
    return "res/xml/levels/" + name + ".xml";
}

// Where an item stands, by its level attributes; off the board is nowhere.
int CellIndex(int column, int row)
{
    if (column < 0 || row < 0 || column >= GroundMap::kColumns || row >= GroundMap::kRows)
        return -1;
    return row * GroundMap::kColumns + column;
}

int Coordinate(const ItemTemplate& item, const char* key)
{
    // atoi yields 0 for text that does not start with a number, which places such an item in
    // column or row 0.
    return std::atoi(item.GetAttribute(key).c_str());
}

// Each item's kind over the cells it covers; of two items on one cell the
// first placed is the one counted.
void LayItems(const LevelDescription& level, std::vector<std::string>& cells, std::vector<bool>& taken)
{
    for (const counted::ptr<ItemTemplate>& item : level.items) {
        // The position comes from the level's item, while the kind and the covered tiles come from
        // its template. An item without a template takes no cell.
        const counted::ptr<ItemTemplate> record = level.GetTemplate(item->name);
        if (!record.IsValid() || record->GetType() == "unit")
            continue;
        const KindTable::Kind kind = KindTable::KindOf(*record);
        const int column = Coordinate(*item, "x");
        const int row = Coordinate(*item, "y");
        std::vector<TileOffset> covered = record->tiles;
        // A template that lists no tiles still covers the cell the item stands on.
        if (covered.empty())
            covered.push_back({});
        for (const TileOffset& tile : covered) {
            const int at = CellIndex(column + tile.column, row + tile.row);
            // Tiles beyond the edge are dropped one by one, so an item partly off the board keeps
            // its other cells.
            if (at < 0 || taken[static_cast<size_t>(at)])
                continue;
            taken[static_cast<size_t>(at)] = true;
            cells[static_cast<size_t>(at)] = "item " + kind.first + " / " + kind.second;
        }
    }
}

// One decimal, so that a share just over half does not read as half.
std::string Percent(int part)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", 100.0 * part / kCells);
    return text;
}

} // namespace

std::vector<std::string> BoardOverlapCheck::CellsOf(const LevelDescription& level, const GroundMap& ground)
{
    std::vector<std::string> cells(kCells);
    std::vector<bool> taken(kCells, false);
    LayItems(level, cells, taken);
    // The "ground " and "item " prefixes keep a ground kind from ever matching an item kind.
    for (int row = 0; row < GroundMap::kRows; row++)
        for (int column = 0; column < GroundMap::kColumns; column++)
            if (const size_t at = static_cast<size_t>(CellIndex(column, row)); !taken[at])
                cells[at] = std::string("ground ") + ground.At(row, column);
    return cells;
}

int BoardOverlapCheck::SharedCells(const std::vector<std::string>& one, const std::vector<std::string>& other)
{
    int shared = 0;
    for (size_t at = 0; at < one.size() && at < other.size(); at++)
        if (one[at] == other[at])
            shared++;
    return shared;
}

void BoardOverlapCheck::AddLevel(const std::string& name, const LevelDescription& level, const GroundMap& ground)
{
    episodes[level.episodeSection].push_back({ name, CellsOf(level, ground) });
}

std::map<BoardOverlapCheck::Pair, int> BoardOverlapCheck::Shares() const
{
    std::map<Pair, int> shares;
    // Each pair is compared once: three boards give second with first, third with first and third
    // with second. Boards of different episodes never meet.
    for (const auto& [episode, boards] : episodes)
        for (size_t later = 1; later < boards.size(); later++)
            for (size_t earlier = 0; earlier < later; earlier++)
                shares[{ boards[earlier].name, boards[later].name }] =
                    SharedCells(boards[earlier].cells, boards[later].cells);
    return shares;
}

void BoardOverlapCheck::Report(FaultList& faults) const
{
    const std::map<Pair, int> shares = Shares();
    for (const auto& [pair, shared] : shares)
        if (shared * 2 > kCells)
            faults.Add(LevelFile(pair.second), "its board shares " + std::to_string(shared) + " of "
                                                   + std::to_string(kCells) + " cells (" + Percent(shared) + ") with "
                                                   + LevelFile(pair.first) + " of its episode: over half");
}
