#pragma once

#include "game/board/levels/ResourceAmounts.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

class LevelBoard;
class LevelItem;
class UnitsManager;
class UserUnit;

namespace k3test {

// How quickly a player takes in the board and acts on it.
struct Pace {
    const char* name;
    // How long between two looks at the board.
    uint32_t lookEveryMs;
    // The most clicks one look leads to; kAnyClicks for one per free worker.
    int clicksPerLook;
    // How long a worker stands free before the player sees it: a look
    // finds it, a later one sends it.
    uint32_t reactionMs;
};

constexpr int kAnyClicks = 1 << 20;

// A machine: five looks a second, every free worker sent the moment it is
// seen. It shows what the best play reaches.
constexpr Pace kFastPace{ "fast", 200, kAnyClicks, 0 };

// A person: finding the next item on the board, reading its tooltip, moving
// the pointer there and clicking takes about a second, one item at a time.
// A worker coming home is noticed among everything else that moves on the
// board only at a look, and sent at the next one: from one to two seconds
// after it stood free.
constexpr Pace kHumanPace{ "human", 1000, 1, 1000 };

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
    AutoPlayer(LevelBoard& board, const Pace& pace) : board(board), pace(pace) {}

    // One look at the board and the clicks it calls for, as many as the
    // pace allows; `now` is the level's time in ms, for clicks that seem
    // lost and are made again.
    void Look(uint32_t now);
    int Clicks() const { return clicks; }

private:
    enum Priority : int { kSkip = 0, kSpare = 10, kWanted = 50, kRoadAhead = 80, kTask = 100 };

    // The workers free since at least the pace's reaction time.
    size_t NoticedFreeWorkers(UnitsManager& units, uint32_t now);
    // Returns the clicks it made, at most `budget`.
    int DriveOffAnimals(int budget);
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
    Pace pace;
    // Buildings seen broken: repaired, they are done with (clicking them
    // again would build them up and spend what the tasks want kept).
    std::set<const LevelItem*> seenBroken;
    struct Pending {
        const LevelItem* item;
        uint32_t at;
        bool operator<(const Pending& other) const { return item < other.item; }
    };
    std::set<Pending> pending;
    // When each free worker was first seen free.
    std::map<const UserUnit*, uint32_t> freeSince;
    int clicks = 0;
    // What this look found, for rating each item by.
    ResourceAmounts shortfall;
    bool wantedOutOfReach = false;
    bool fogShown = false;
};

} // namespace k3test
