/*
 * Tests the three helpers' decisions whether to produce, without a board or any items. Decide is a
 * plain function of a HelperSurvey, so each case starts from the same empty survey, changes a few
 * fields and states the expected answer. Read together, the cases form a chain: a helper steps in
 * when its good cannot be had from stock, from free yields or from a building whose road can be
 * paid for, and what that road costs is weighed in turn against other buildings.
 */
#include "game/items/FoodHelper.h"
#include "game/items/GoldHelper.h"
#include "game/items/WoodHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace k3test {
namespace {

// A board whose largest needs are 5 of food, wood and gold, with an empty
// stock and nothing else on it; each case changes what it names.
HelperSurvey EmptyBoard()
{
    HelperSurvey survey;
    // The amounts run food, wood, stones, gold and a fifth one. The building entries further down
    // use the same order after their flag for being present.
    survey.maxNeeds = { 5, 5, 0, 5, 0 };
    return survey;
}

struct Situation {
    const char* what;
    std::function<void(HelperSurvey&)> change;
    bool produce;
};

void Check(bool (*decide)(const HelperSurvey&), const std::vector<Situation>& situations)
{
    for (const Situation& situation : situations) {
        // A fresh survey per case keeps one case's changes out of the next.
        HelperSurvey survey = EmptyBoard();
        situation.change(survey);
        EXPECT_EQ(decide(survey), situation.produce) << situation.what;
    }
}

TEST(HelperDecision, TheGoldHelperFillsInOnlyWhereNoGoldCanBeHad)
{
    // With a largest need of 5 gold, 2 from free piles and 3 from trees just cover it. A goldmine
    // that is merely present also stops the helper, as its road costs nothing by default.
    Check(&GoldHelper::Decide, {
        { "no goldmine at all", [](HelperSurvey&) {}, true },
        { "the goldmine works", [](HelperSurvey& s) { s.goldmineWorks = true; }, false },
        { "the stock covers the largest need", [](HelperSurvey& s) { s.stock.gold = 5; }, false },
        { "free piles and trees cover it", [](HelperSurvey& s) { s.freeYields.gold = 2; s.treeGives.gold = 3; }, false },
        { "a goldmine whose road is free", [](HelperSurvey& s) { s.goldmine.present = true; }, false },
        { "a goldmine whose road needs gold",
          [](HelperSurvey& s) { s.goldmine = { true, { 0, 0, 0, 3, 0 } }; }, true },
        { "a goldmine whose road needs stones nobody has",
          [](HelperSurvey& s) { s.goldmine = { true, { 0, 0, 3, 0, 0 } }; }, true },
        { "... and a reachable stonepit to be had",
          [](HelperSurvey& s) {
              // The road's three stones are missing from the stock, but a stonepit that costs
              // nothing to reach can supply them, so the goldmine counts as obtainable.
              s.goldmine = { true, { 0, 0, 3, 0, 0 } };
              s.reachableStonepit = { true, {} };
          }, false },
        { "... and a working stonepit", [](HelperSurvey& s) {
              s.goldmine = { true, { 0, 0, 3, 0, 0 } };
              s.stonepitWorks = true;
          }, false },
        { "... and stones that trees give", [](HelperSurvey& s) {
              // The road also wants one wood that nobody has, and the answer is still no. Here the
              // stones given by the trees are what settles it.
              s.goldmine = { true, { 0, 1, 3, 0, 0 } };
              s.treeGives.stones = 3;
          }, false },
    });
}

TEST(HelperDecision, TheWoodHelperWeighsTheSawmillsRoad)
{
    Check(&WoodHelper::Decide, {
        { "no sawmill at all", [](HelperSurvey&) {}, true },
        { "the sawmill works", [](HelperSurvey& s) { s.sawmillWorks = true; }, false },
        { "trees give enough wood", [](HelperSurvey& s) { s.treeGives.wood = 5; }, false },
        { "a sawmill that needs wood", [](HelperSurvey& s) { s.sawmill = { true, { 0, 2, 0, 0, 0 } }; }, true },
        { "a sawmill that needs gold nobody has",
          [](HelperSurvey& s) { s.sawmill = { true, { 0, 0, 0, 2, 0 } }; }, true },
        { "... with a goldmine to be had and no stones needed",
          [](HelperSurvey& s) {
              s.sawmill = { true, { 0, 0, 0, 2, 0 } };
              s.reachableGoldmine = { true, {} };
          }, false },
        { "... with a goldmine too dear to be had",
          [](HelperSurvey& s) {
              // The goldmine that should pay for the sawmill's road itself costs 9 wood, and the
              // stock is empty. A building in reach therefore helps only if its own price can be
              // met.
              s.sawmill = { true, { 0, 0, 0, 2, 0 } };
              s.reachableGoldmine = { true, { 0, 9, 0, 0, 0 } };
          }, true },
        { "a sawmill that needs stones, a stonepit to be had",
          [](HelperSurvey& s) {
              s.sawmill = { true, { 0, 0, 2, 0, 0 } };
              s.reachableStonepit = { true, {} };
          }, false },
        { "a working goldmine counts as plenty of gold",
          [](HelperSurvey& s) {
              // No amount of gold is set; a goldmine at work is enough by itself.
              s.sawmill = { true, { 0, 0, 0, 2, 0 } };
              s.goldmineWorks = true;
          }, false },
    });
}

TEST(HelperDecision, TheFoodHelperAsksWhetherAFarmOrFisherCanBeGotGoing)
{
    // Bush food counts towards the need of 5, but 9 food from trees does not, unlike wood from
    // trees for the wood helper.
    Check(&FoodHelper::Decide, {
        { "neither farm nor fisher", [](HelperSurvey&) {}, true },
        { "a food building works", [](HelperSurvey& s) { s.foodBuildingWorks = true; }, false },
        { "the stock reaches the largest food need", [](HelperSurvey& s) { s.stock.food = 5; }, false },
        { "bushes about to ripen", [](HelperSurvey& s) { s.bushFood = 5; }, false },
        { "trees give no food that counts", [](HelperSurvey& s) { s.treeGives.food = 9; }, true },
        { "a farm the stock can pay for", [](HelperSurvey& s) {
              s.farm = { true, { 0, 2, 0, 0, 0 } };
              s.stock.wood = 2;
          }, false },
        { "a farm whose wood the trees give",
          [](HelperSurvey& s) {
              // Trees may pay for the farm's road even though their food is ignored: 2 wood meets
              // the price of 2, and in the next case 1 does not.
              s.farm = { true, { 0, 2, 0, 0, 0 } };
              s.treeGives.wood = 2;
          }, false },
        { "a farm needing more wood than the trees give",
          [](HelperSurvey& s) {
              s.farm = { true, { 0, 2, 0, 0, 0 } };
              s.treeGives.wood = 1;
          }, true },
        { "a farm needing wood, a sawmill to be had",
          [](HelperSurvey& s) {
              s.farm = { true, { 0, 2, 0, 0, 0 } };
              s.reachableSawmill = { true, {} };
          }, false },
        { "a farm needing more food than there is",
          [](HelperSurvey& s) {
              // One food in stock is below both the road's price of 2 and the largest need of 5,
              // so neither way out is open.
              s.farm = { true, { 2, 0, 0, 0, 0 } };
              s.stock.food = 1;
          }, true },
        { "the farm is short but the fisher can be paid",
          [](HelperSurvey& s) {
              // One payable building is enough. The farm lacks 4 gold, but the fisher's single
              // wood is in stock.
              s.farm = { true, { 0, 0, 0, 4, 0 } };
              s.fisher = { true, { 0, 1, 0, 0, 0 } };
              s.stock.wood = 1;
          }, false },
    });
}

} // namespace
} // namespace k3test
