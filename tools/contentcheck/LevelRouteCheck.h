#pragma once

#include "tools/contentcheck/FaultList.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class ItemTemplate;
class LevelDescription;

// Whether a level's tasks can be done in principle, walking its ground
// from the castle: every task counts items the level has, and they can be
// reached once the road objects (the rocks on the road) before them are
// cleared. Also finds the road objects that stand on every route from the
// castle to some task item: a level built as a road network has one, and
// the note says which. Items are placed as the board places them: each
// blocks the cells its tiles cover. A guard that takes a payment or a blow
// (an idol, a cart, a breakable) also holds one cell shut, its start cell,
// until a worker who reached it has dealt with it. A transport station (a
// boat, balloon or diving bell, built or still to build) carries the walk
// on from where it is reached to its destination point.
class LevelRouteCheck {
public:
    // where: the level file's path for the fault lines; number: the level's
    // place in the campaign, 0 for the valley (the first 40 levels have the
    // level logic's own task of clearing every road object).
    LevelRouteCheck(const LevelDescription& level, std::string where, int number);
    // roadNetwork: the level is drawn as roads through blocked ground, so it
    // must have a road object that closes the way to a task item.
    void Run(bool roadNetwork, FaultList& faults, std::vector<std::string>& notes);

private:
    using Cell = std::pair<int, int>; // column, row
    static constexpr size_t kNone = static_cast<size_t>(-1);
    struct Placed {
        std::string name;
        std::string tag;
        Cell at;
        std::vector<Cell> cells;
        bool roadObject = false;
        std::set<std::string> gives; // resource names: "wood", "food" ...
        std::string rideTo;          // a transport station's destination tag
        std::optional<Cell> holds;   // the cell a guard holds shut
    };

    void PlaceItems();
    Placed Place(const ItemTemplate& item, const ItemTemplate& kind) const;
    // Which of the placed items border the area reached from the castle
    // with the items in `cleared` gone. The guards reached on the way are
    // dealt with and go, all but `kept`.
    std::vector<bool> Reached(const std::set<size_t>& cleared, size_t kept = kNone) const;
    std::vector<bool> Walk(const std::set<size_t>& gone) const;
    bool OnOpenGround(Cell cell) const;
    void RideOn(const Placed& station, std::set<Cell>& seen, std::vector<Cell>& todo) const;
    std::vector<size_t> TaskItems(const std::string& tag) const;
    void CheckTask(const std::string& tag, int count, const std::vector<bool>& reachable, FaultList& faults);
    void CheckGuards(const std::set<size_t>& roadObjects, FaultList& faults) const;
    bool FindClosingRoadObject(const std::set<size_t>& roadObjects, std::vector<std::string>& notes) const;
    std::string Describe(const Placed& item) const;

    const LevelDescription& level;
    std::string where;
    int number;
    std::vector<Placed> items;
    Cell start { -1, -1 };
};
