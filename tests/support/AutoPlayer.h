#pragma once

#include "game/board/levels/ResourceAmounts.h"

#include <cstdint>
#include <set>
#include <string>

class LevelBoard;
class LevelItem;

namespace k3test {

// Plays a level the way a player does: it looks at the board now and then
// and clicks items, through the board's own mouse handling. It sees what a
// player sees: the items shown, what each needs and gives (their
// tooltips), which ones take a click (the pointer), which ones no worker
// can reach yet, the task list, the stock, the fog or burning zones and
// whether a worker is free. It is greedy with a look ahead: task items
// (buildings and finds) first, the guard that quenches burning zones while
// they hide the board, the road objects while something the tasks want
// lies out of reach behind them, and the resources the next task items, the
// road objects and the open gathering tasks will want before any others,
// the nearest first.
class AutoPlayer {
public:
    explicit AutoPlayer(LevelBoard& board) : board(board) {}

    // One look at the board and the clicks it calls for; `now` is the
    // level's time in ms, for clicks that seem lost and are made again.
    void Look(uint32_t now);
    int Clicks() const { return clicks; }

private:
    enum Priority : int { kSkip = 0, kSpare = 10, kWanted = 50, kRoadAhead = 80, kTask = 100 };

    void DriveOffAnimals();
    bool ClickBest(uint32_t now);
    int Rate(LevelItem& item);
    bool IsOpenTask(const std::string& tag) const;
    bool WantedOutOfReach() const;
    // What the next task items and the open gathering tasks want that the
    // stock does not hold.
    ResourceAmounts Shortfall() const;
    // Whether fog or burning zones still hide cells of the board.
    bool FogShown() const;
    int Distance(const LevelItem& item) const;
    void Click(LevelItem& item);

    LevelBoard& board;
    // Buildings seen broken: repaired, they are done with (clicking them
    // again would build them up and spend what the tasks want kept).
    std::set<const LevelItem*> seenBroken;
    struct Pending {
        const LevelItem* item;
        uint32_t at;
        bool operator<(const Pending& other) const { return item < other.item; }
    };
    std::set<Pending> pending;
    int clicks = 0;
    // What this look found, for rating each item by.
    ResourceAmounts shortfall;
    bool wantedOutOfReach = false;
    bool fogShown = false;
};

} // namespace k3test
