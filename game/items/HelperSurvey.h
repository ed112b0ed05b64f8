#pragma once

#include "game/board/levels/ResourceAmounts.h"

// A production building a resource helper counts on: whether the board has
// one at all (reachable or not), and what getting it going takes: the needs
// of the items blocking its road to the castle plus its own needs.
struct HelperBuilding {
    bool present = false;
    ResourceAmounts need;
};

// A building the player can reach now, with its own needs.
struct ReachableBuilding {
    bool present = false;
    ResourceAmounts needs;
};

// The board as the food, wood and gold helpers weigh it once a period. Every
// sum counts reachable items only.
struct HelperSurvey {
    ResourceAmounts stock;
    // Per resource, the largest need among the items that can start now.
    ResourceAmounts maxNeeds;
    // Resource piles that need nothing.
    ResourceAmounts freeYields;
    // Food of the bushes that are ripe or ripen within 5000 ms.
    int32_t bushFood = 0;
    // What the trees and obstacles that give something give and need.
    ResourceAmounts treeGives;
    ResourceAmounts treeNeeds;
    bool foodBuildingWorks = false;
    bool sawmillWorks = false;
    bool goldmineWorks = false;
    bool stonepitWorks = false;
    HelperBuilding farm;
    HelperBuilding fisher;
    HelperBuilding goldmine;
    HelperBuilding sawmill;
    ReachableBuilding reachableGoldmine;
    ReachableBuilding reachableSawmill;
    ReachableBuilding reachableStonepit;
};
