#pragma once

#include "game/board/levels/ResourceAmounts.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class FaultList;
class ItemTemplate;
class LevelDescription;

// Whether a level's tasks can still be met after whatever a curious player
// spends on the way. The board gives a bounded amount of each resource no
// building or generator makes (the starting stock and what its items give);
// the tasks take their share (the stock targets, the items they count, the
// road objects, the guards it can pay and what gathering costs). Everything else a click can buy
// is a spend the player may make or not: an upgrade past what a task
// counts, a building no task names, a repair after a scheduled break, a
// ladder off the way. The worst player buys, among the spends they can
// afford together, those that take most of one resource; when that leaves
// the tasks short, the level can be made unwinnable and it is a fault.
class ResourceBudgetCheck {
public:
    static constexpr size_t kKinds = 5;
    using Amounts = std::array<int, kKinds>;

    // number: the level's place in the campaign (its break schedule and
    // road task hang on it).
    ResourceBudgetCheck(const LevelDescription& level, std::string where, int number);
    void Run(FaultList& faults);

private:
    // One click's price, and what it is for the fault line.
    struct Spend {
        Amounts needs {};
        std::string what;
    };
    // What a building's clicks buy, in the order the board offers them.
    struct Chain {
        std::vector<Spend> steps;
        std::string tag;
        // The first steps a task counts.
        size_t mandatory = 0;
        // A building's kind, and the level its first step leaves it at,
        // for the repairs its scheduled breaks call for.
        std::string type;
        std::string subtype;
        int firstLevel = 0;
    };
    struct Worst {
        int taken = -1;
        std::vector<const Spend*> spends;
    };

    void ReadItems();
    void ReadItem(const ItemTemplate& item, const ItemTemplate& kind);
    void ReadBuilding(const ItemTemplate& item, const ItemTemplate& kind, std::map<std::string, std::string> values);
    static void WriteOver(std::map<std::string, std::string>& values, const std::map<std::string, std::string>& over);
    void MarkProducts(const std::map<std::string, std::string>& values);
    static Chain OneSpend(const Amounts& needs, const std::string& what, const std::string& tag);
    void MarkMade(const Amounts& gives);
    bool IsTaskTag(const std::string& tag) const;
    const ItemTemplate* BrokenTemplate(const std::string& type, const std::string& subtype, int buildingLevel) const;
    void AddScheduledBreaks();
    void AddBreaks(const std::string& tag, int count);
    void TakeTaskSteps();
    Worst FindWorst(size_t kind) const;
    void Search(size_t kind, size_t chain, Amounts spent, std::vector<const Spend*>& chosen, Worst& worst,
                long& budget) const;
    bool Affordable(const Amounts& spent) const;
    std::string Describe(const ItemTemplate& item, const std::string& name) const;

    const LevelDescription& level;
    std::string where;
    int number;
    Amounts supply {};
    Amounts tasks {};
    std::array<bool, kKinds> made {};
    std::vector<Chain> chains;
    // What each guard no task names asks to let a worker by.
    std::vector<Amounts> guards;
    // How many items that are no buildings each task's tag counts.
    std::map<std::string, int> taskItems;
    // The largest amount of each kind the optional spends after a chain can
    // still take, for cutting the search short.
    std::vector<Amounts> restMost;
};
