#pragma once

#include "game/board/levels/ResourceAmounts.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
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
    // One look in this many, drawn at random, spends its click on something
    // the tasks do not need; 0: never.
    int strayOneIn = 0;
    // How long each tutorial step is read before it is closed. The game
    // stands still under the popup, so this is the player's time, not the
    // clock's; a player who reads looks at the board afresh afterwards.
    uint32_t readMs = 0;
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

// A player meeting the level for the first time: reads each tutorial step
// through, takes two seconds over each look to find the next thing worth a
// click among items not met before (a worker standing free is among what
// the slow look takes in, and is sent at once), clicks once, and now and
// then clicks something only to see what it does.
constexpr Pace kFirstTimePace{ "first time", 2000, 1, 0, 8, 6000 };

// Plays a level the way a player does: it looks at the board now and then
// and clicks items, through the board's own mouse handling. It sees what a
// player sees: the items shown, what each needs and gives (their
// tooltips), which ones take a click (the pointer), which ones no worker
// can reach yet, the task list, the stock, the fog or burning zones and
// whether a worker is free. It is greedy with a look ahead: task items
// (buildings and finds, and a broken building whose product an open
// gathering task wants) first, the guard that quenches burning zones while
// they hide the board, the road objects while something the tasks want
// lies out of reach behind them, and the resources the next task items, the
// road objects and the open gathering tasks will want before any others,
// the nearest first.
class AutoPlayer {
public:
    // seed: for the stray clicks, so that a play can be made again.
    AutoPlayer(LevelBoard& board, const Pace& pace, uint32_t seed = 1) : board(board), pace(pace), chance(seed) {}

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
    // What a look finds that every rating depends on.
    void Survey();
    bool ClickBest(uint32_t now);
    // A click on an item the tasks do not need; false when none is in reach.
    bool ClickStray();
    bool StrayLook();
    int Rate(LevelItem& item);
    bool IsOpenTask(const std::string& tag) const;
    bool WantedOutOfReach() const;
    // What the next task items and the open gathering tasks want that the
    // stock does not hold.
    ResourceAmounts Shortfall() const;
    // What the open gathering tasks still count up to.
    ResourceAmounts GatheringWants() const;
    // A broken building whose product those tasks want.
    static bool FeedsGathering(const LevelItem& item, const ResourceAmounts& gathering);
    // Whether fog or burning zones still hide cells of the board.
    bool FogShown() const;
    // Whether haze or fire zones cover the item's cell.
    bool UnderFog(const LevelItem& item) const;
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
    std::mt19937 chance;
};

} // namespace k3test
