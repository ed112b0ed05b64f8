#pragma once

#include "tools/contentcheck/FaultList.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class LevelDescription;

// Whether a level's tasks can be done in principle, walking its ground
// from the castle: every task counts items the level has, and they can be
// reached once the road objects (the rocks on the road) before them are
// cleared. Also finds the road objects that stand on every route from the
// castle to some task item: a level built as a road network has one, and
// the note says which. Items are placed as the board places them: each
// blocks the cells its tiles cover. A transport station (a boat, balloon or
// diving bell, built or still to build) carries the walk on from where it
// is reached to its destination point.
class LevelRouteCheck {
public:
    // where: the level file's path for the fault lines; roadNetwork: the
    // level is drawn as roads through blocked ground, so it must have a
    // road object that closes the way to a task item.
    LevelRouteCheck(const LevelDescription& level, std::string where);
    void Run(bool roadNetwork, FaultList& faults, std::vector<std::string>& notes);

private:
    using Cell = std::pair<int, int>; // column, row
    struct Placed {
        std::string name;
        std::string tag;
        Cell at;
        std::vector<Cell> cells;
        bool roadObject = false;
        std::set<std::string> gives; // resource names: "wood", "food" ...
        std::string rideTo;          // a transport station's destination tag
    };

    void PlaceItems();
    // Which of the placed items border the area reached from the castle
    // with the road objects in `cleared` gone.
    std::vector<bool> Reached(const std::set<size_t>& cleared) const;
    void RideOn(const Placed& station, std::set<Cell>& seen, std::vector<Cell>& todo) const;
    std::vector<size_t> TaskItems(const std::string& tag) const;
    void CheckTask(const std::string& tag, int count, const std::vector<bool>& reachable, FaultList& faults);
    bool FindClosingRoadObject(std::vector<std::string>& notes) const;
    std::string Describe(const Placed& item) const;

    const LevelDescription& level;
    std::string where;
    std::vector<Placed> items;
    Cell start { -1, -1 };
};
