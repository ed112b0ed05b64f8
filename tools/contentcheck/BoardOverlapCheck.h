#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class FaultList;
class GroundMap;
class LevelDescription;

// Two levels of one episode whose boards hold the same thing in most of
// their cells play and look like one level twice. A cell holds the kind of
// the item standing on it (type and subtype, over every cell the item
// covers; walkers take none) or, with no item there, its kind of ground as
// the map draws it (open, road, forest, rock, water, cliff, bridge deck).
// Two boards share a cell when it holds the same on both; over half of the
// cells shared is a fault naming both levels and the share.
class BoardOverlapCheck {
public:
    using Pair = std::pair<std::string, std::string>;

    // name: the level file's name without ".xml".
    void AddLevel(const std::string& name, const LevelDescription& level, const GroundMap& ground);
    void Report(FaultList& faults) const;

    // What each cell holds, row by row.
    static std::vector<std::string> CellsOf(const LevelDescription& level, const GroundMap& ground);
    static int SharedCells(const std::vector<std::string>& one, const std::vector<std::string>& other);

private:
    // The cells each pair of one episode's boards shares, earlier level first.
    std::map<Pair, int> Shares() const;

    struct Board {
        std::string name;
        std::vector<std::string> cells;
    };

    std::map<std::string, std::vector<Board>> episodes;
};
