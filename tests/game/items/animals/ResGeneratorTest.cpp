/*
 * Runs resource generators on a test board: bushes that ripen in place, spawners that drop items
 * on their cell, bonus generators that wait for their turn and a gold helper that fills a
 * shortfall. SetUpLevel builds the level from templates and placed items, starts the board and
 * flushes the queue of new items; the tests then step one generator at a time. A dropped product
 * first waits in the board's queue and lies on its cell only after a flush, which is why the tests
 * read the queue first. The list parsing and the refusal of bad values are tested as well.
 */
#include "game/board/stock/Resources.h"
#include "game/items/GoldHelper.h"
#include "game/items/ResGenerator.h"
#include "tests/support/AnimalsRig.h"
#include "toolkit/events/GameEventIds.h"

namespace k3test {
namespace {

// The times are chosen so that the checks are exact: where minimum and maximum are equal nothing
// is left to chance, and only the bushes draw a period from a range.
const char* kGeneratorTemplates = R"(
<template name="bush" type="res_generator" subtype="bush" image="IMG_BUSH" text="BUSH">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues gen_time_min_ms="3000" gen_time_max_ms="5000" gives_food="2"/></template>
<template name="bush_late" type="res_generator" subtype="bush" image="IMG_BUSH" text="BUSH">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues gen_time_min_ms="3000" gen_time_max_ms="5000" start_latency_min="1000" start_latency_max="1000" gives_food="2"/></template>
<template name="spawner" type="res_generator" subtype="stones_spring">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues gen_time_min_ms="1000" gen_time_max_ms="1000" start_latency_min="500" start_latency_max="500" resources="pile" probabilities="1"/></template>
<template name="pile" type="resource" subtype="stones">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues gives_stones="3"/></template>
<template name="bonusgen" type="res_generator" subtype="bonusgen">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues gen_time_min_ms="200" gen_time_max_ms="200" resources="boots" probabilities="1" bonus_count="2" index="1"/></template>
<template name="boots" type="bonus" subtype="boots" tag="boots">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles></template>
<template name="goldhelper" type="res_generator" subtype="goldhelper">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues gen_time_min_ms="1000" gen_time_max_ms="1000" resources="pile" probabilities="1" gives_gold="2"/></template>
<template name="goldrocks" type="obstacle" subtype="stones">
  <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
  <gamevalues need_gold="4"/></template>
)";

class ResGeneratorTest : public AnimalsBoardTest {
protected:
    // A level of open ground holding the given items: (template, column, row).
    void SetUpLevel(const std::vector<std::tuple<std::string, int, int>>& placed)
    {
        level = MakeLevel();
        AddTemplates(*level, kGeneratorTemplates);
        for (const auto& [name, column, row] : placed)
            AddItem(*level, name, column, row);
        Init(level);
        // Whatever was queued while the board started is placed now, so a test begins with an
        // empty queue.
        board->FlushNewItems();
    }
    // The row comes first here, while SetUpLevel takes the column first: a bush placed with 14, 10
    // is found as Generator(10, 14).
    ResGenerator& Generator(int row, int column)
    {
        ResGenerator* generator = At<ResGenerator>(row, column);
        if (!generator) {
            // Invisible spawners take no cell: find them in the item list.
            for (const LevelBoard::ItemPtr& item : board->GetItems())
                if (item->GetCell() == NCell{ row, column } && dynamic_cast<ResGenerator*>(RawPtr(item)))
                    generator = dynamic_cast<ResGenerator*>(RawPtr(item));
        }
        EXPECT_NE(generator, nullptr);
        return *generator;
    }

    counted::ptr<LevelDescription> level;
};

TEST(ResGeneratorLists, NamesSkipEmptyPiecesWhileEveryWeightCounts)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> names = {
        { "pile,gold", { "pile", "gold" } }, { "pile,,gold", { "pile", "gold" } }, { ",pile,", { "pile" } },
        { "", {} } };
    for (const auto& [text, expected] : names)
        EXPECT_EQ(ResGenerator::ParseNames(text), expected) << text;
    // An empty piece between commas or at the end counts as a weight of 0, but a wholly empty text
    // gives no weights. Reading a number stops at the first character that does not fit, so 7x
    // becomes 7.
    const std::vector<std::pair<std::string, std::vector<int32_t>>> weights = {
        { "", {} }, { "3,1", { 3, 1 } }, { "3,,1", { 3, 0, 1 } }, { "5,", { 5, 0 } }, { " 7x,-2", { 7, -2 } } };
    for (const auto& [text, expected] : weights)
        EXPECT_EQ(ResGenerator::ParseWeights(text), expected) << text;
}

TEST_F(ResGeneratorTest, NamesAndWeightsOfDifferentCountsStopTheGame)
{
    level = MakeLevel();
    // The empty name is skipped and leaves two names, while all three weights count, so the two
    // lists do not match.
    AddTemplates(*level, R"(<template name="broken" type="res_generator" subtype="spring">
        <gamevalues resources="pile,,pile" probabilities="1,2,2"/></template>)");
    AddItem(*level, "broken", 4, 4);
    EXPECT_DEATH(Init(level), "\"resources\" and \"probabilities\" MUST have same elements count");
}

// A product that is no template would fail at every drop, and weights that
// are negative or sum past the int range would break the draw: the level's
// templates are refused as they are read (weights), or the level as it
// starts, naming the generator and the value.
TEST_F(ResGeneratorTest, ProductsThatAreNoTemplateAndBrokenWeightsStopTheGameAtTheStart)
{
    const std::pair<const char*, const char*> cases[] = {
        { R"(resources="pile,nothing" probabilities="1,1")", "\"resources\" names \"nothing\", which is no template" },
        { R"(resources="pile,pile" probabilities="2147483647,1")",
          "template 'broken' gamevalues probabilities '2147483647,1' is not whole numbers from 0 to 1000" },
        { R"(resources="pile" probabilities="-3")", "probabilities '-3' is not whole numbers from 0 to 1000" },
    };
    for (const auto& [values, message] : cases) {
        // The level is built anew for each case. The common templates go in first, so that pile is
        // known and the value under test is the only reason to stop.
        level = MakeLevel();
        AddTemplates(*level, kGeneratorTemplates);
        // The statement runs in a child process, so the stop ends that process and the loop goes
        // on. Adding the template belongs inside it because bad weights are refused at that point
        // already.
        EXPECT_DEATH(
            {
                AddTemplates(*level, std::string(R"(<template name="broken" type="res_generator" subtype="spring">)")
                                         + "<gamevalues " + values + "/></template>");
                AddItem(*level, "broken", 4, 4);
                Init(level);
            },
            message)
            << values;
    }
}

TEST_F(ResGeneratorTest, ABushRipeAtTheStartIsSilentAndALateOneAnnouncesItself)
{
    SetUpLevel({ { "bush", 10, 10 }, { "bush_late", 14, 10 } });
    ResGenerator& early = Generator(10, 10);
    ResGenerator& late = Generator(10, 14);
    // No update has run yet: without a start latency a bush is ripe as soon as the level is set
    // up.
    EXPECT_TRUE(early.IsHarvestable());
    EXPECT_EQ(early.frame, 1) << "the ripe picture";
    EXPECT_EQ(early.blinkPeriodsDone, early.blinkPeriodsWanted) << "no blink";
    EXPECT_EQ(world.Played("SND_BUSH_RES_GENERATED"), 0);

    // The latency is exactly 1000 ms, so this step uses it up and starts the bush without ripening
    // it.
    Step(late, 1000);
    EXPECT_TRUE(late.started);
    EXPECT_FALSE(late.ripe) << "it ripens on the update after its latency ran out";
    late.Update(10);
    EXPECT_TRUE(late.IsHarvestable());
    EXPECT_EQ(world.Played("SND_BUSH_RES_GENERATED"), 1);
    EXPECT_EQ(late.blinkPeriodsDone, 0) << "the blink restarted";
    EXPECT_TRUE(events.Take({ GameEventId::kGeneratorProduced }).empty()) << "90 only on the valley board";
}

TEST_F(ResGeneratorTest, ARipeBushWaitsForItsHarvestThenGrowsForANewPeriod)
{
    SetUpLevel({ { "bush", 10, 10 } });
    ResGenerator& bush = Generator(10, 10);
    // Eight seconds are longer than the longest period of 5000 ms, so a timer that ran under ripe
    // fruit would show here.
    Step(bush, 8000);
    EXPECT_TRUE(bush.ripe);
    EXPECT_EQ(bush.timer, 0) << "a bush does not grow while it carries fruit";
    EXPECT_TRUE(bush.GetGeneratorFacts().productPresent);

    bush.CompleteAction();
    EXPECT_FALSE(bush.ripe);
    EXPECT_FALSE(bush.IsActive());
    EXPECT_EQ(bush.frame, 0);
    EXPECT_EQ(bush.GetTooltip(false).text, L"") << "an unripe bush has nothing to say";
    // The first update after the harvest draws the new period and already counts its own 10 ms.
    bush.Update(10);
    EXPECT_GE(bush.period, 3000);
    EXPECT_LE(bush.period, 5000);
    EXPECT_EQ(bush.timer, 10);
    // The timer stands at 10, so this brings it to period - 10, and the single update after it
    // reaches the period exactly.
    Step(bush, bush.period - 20);
    EXPECT_FALSE(bush.ripe);
    bush.Update(10);
    EXPECT_TRUE(bush.ripe);
    EXPECT_EQ(world.Played("SND_BUSH_RES_GENERATED"), 1) << "only the first ripening at the start is silent";
}

TEST_F(ResGeneratorTest, ASpawnerWaitsWhileItsProductLiesOnItsCellOrAWorkerStandsThere)
{
    SetUpLevel({ { "spawner", 20, 20 } });
    ResGenerator& spawner = Generator(20, 20);
    EXPECT_FALSE(spawner.IsVisible());
    Step(spawner, 490);
    EXPECT_TRUE(board->GetNewItemQueue().empty()) << "its start latency runs";
    // 490 + 20 = 510 ms passes the latency of 500. The first product does not wait for the period
    // of 1000 ms as well.
    Step(spawner, 20);
    ASSERT_EQ(board->GetNewItemQueue().size(), 1u) << "the first product comes once the latency ran out";
    EXPECT_EQ(world.Played("SND_RES_GENERATED"), 1);
    // The product has to leave the queue and take its cell, otherwise the spawner would have
    // nothing to wait for.
    board->FlushNewItems();
    LevelBoard::ItemPtr pile = board->GetItemAt(20, 20);
    ASSERT_TRUE(pile.IsValid());
    EXPECT_EQ(pile->GetType(), "resource");

    Step(spawner, 5000);
    EXPECT_TRUE(board->GetNewItemQueue().empty()) << "the cell is taken";
    // Under its own product the spawner's time stands still, so removing the pile starts a whole
    // new period.
    EXPECT_EQ(spawner.timer, 0);

    board->RemoveItem(pile);
    world.workersOn.insert({ 20, 20 });
    // A worker holds back the drop but not the clock: 1500 ms pass the period of 1000, and one
    // update is enough once the cell is clear.
    Step(spawner, 1500);
    EXPECT_TRUE(board->GetNewItemQueue().empty()) << "a worker stands on the cell";
    world.workersOn.clear();
    spawner.Update(10);
    EXPECT_EQ(board->GetNewItemQueue().size(), 1u) << "its period ran out already: it drops at once";
}

TEST_F(ResGeneratorTest, ABonusGeneratorProducesOnlyInItsTurnAndNamesItsProduct)
{
    SetUpLevel({ { "bonusgen", 30, 12 } });
    ResGenerator& generator = Generator(12, 30);
    // Fifteen periods of 200 ms go by without effect. The wait does not count later either, as the
    // generator still needs 190 + 10 ms after its turn comes.
    Step(generator, 3000);
    EXPECT_TRUE(board->GetNewItemQueue().empty());
    generator.turnFlag = true;
    Step(generator, 190);
    EXPECT_TRUE(board->GetNewItemQueue().empty());
    generator.Update(10);
    ASSERT_EQ(board->GetNewItemQueue().size(), 1u);
    EXPECT_EQ(world.Played("SND_BONUS_RES_GENERATED"), 1);
    EXPECT_EQ(events.Take({ GameEventId::kBonusGenerated }), std::vector<std::string>{ "56:boots" });
}

TEST_F(ResGeneratorTest, OnTheValleyBoardBushesAnnounceEachRipeningAndSpawnersRest)
{
    SetUpLevel({ { "bush_late", 10, 10 }, { "spawner", 20, 20 } });
    world.valley = true;
    ResGenerator& bush = Generator(10, 10);
    ResGenerator& spawner = Generator(20, 20);
    // Both generators are taken off the level board by hand, since the fixture sets them up as on
    // a level.
    bush.SetOnLevelBoard(false);
    spawner.SetOnLevelBoard(false);
    // The latency takes 1000 ms and the ripening one more update of 10.
    Step(bush, 1010);
    EXPECT_TRUE(bush.ripe);
    bush.CompleteAction();
    // Six seconds cover the longest period of 5000 ms, so the bush is sure to ripen a second time.
    Step(bush, 6000);
    EXPECT_TRUE(bush.ripe);
    // Both ripenings were announced, the one after the latency and the one after the harvest.
    EXPECT_EQ(events.Take({ GameEventId::kGeneratorProduced }).size(), 2u);
    Step(spawner, 5000);
    EXPECT_TRUE(board->GetNewItemQueue().empty());
}

// With no goldmine on the board the gold helper drops a pile whenever the
// reachable gold falls short of the largest gold need; the pile gives its
// own amount of gold and nothing else, whatever its template says.
TEST_F(ResGeneratorTest, TheGoldHelperFillsAShortfallWithItsOwnGold)
{
    // The rocks need 4 gold, which makes that the largest gold need on the board.
    SetUpLevel({ { "goldhelper", 30, 30 }, { "goldrocks", 12, 20 } });
    ResGenerator& helper = Generator(30, 30);
    ASSERT_NE(dynamic_cast<GoldHelper*>(&helper), nullptr);
    EXPECT_TRUE(board->GetNewItemQueue().empty()) << "a helper produces only from its period";
    // Exactly the needed amount counts as covered, so a whole period passes without a drop. The
    // stock is weighed again later, and 1 gold against a need of 4 brings the pile.
    stock->gold = 4;
    Step(helper, 1000);
    EXPECT_TRUE(board->GetNewItemQueue().empty()) << "the stock covers the need";
    stock->gold = 1;
    Step(helper, 1000);
    ASSERT_EQ(board->GetNewItemQueue().size(), 1u);
    // The pile template gives 3 stones, but the helper's gives_gold of 2 replaces that, leaving
    // gold as the only amount.
    EXPECT_EQ(board->GetNewItemQueue().front()->GetGives(), (ResourceAmounts{ 0, 0, 0, 2, 0 }));
    EXPECT_EQ(world.Played("SND_RES_GENERATED"), 1);
}

} // namespace
} // namespace k3test
