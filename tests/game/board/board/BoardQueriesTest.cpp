/*
 * Checks the questions a board answers about its items: searches by type, tag and template, sums
 * of yields and needs, the nearest source or building, and the cost of clearing the road to the
 * castle. Each test first places items in the level description, then calls Start, which builds
 * the board and marks every item accessible. After that it sets single fake items to the state it
 * needs and asks the board. Amounts are listed as food, wood, stones, gold, water.
 */
#include "tests/support/BoardFakes.h"

namespace k3test {
namespace {

// A board with the castle cell at (20, 8) (the fake units manager's) and
// items placed by the tests.
class BoardQueriesTest : public BoardTest {
protected:
    void SetUp() override
    {
        level = MakeLevel();
        AddTemplate(*level, "berries", "resource", "food", {{0, 0}}, {{"gives_food", "2"}});
        // Shares the type "resource" with the berries and also gives food, so a sum that went by
        // type alone would count it.
        AddTemplate(*level, "cave", "resource", "cave", {{0, 0}}, {{"gives_food", "5"}});
        AddTemplate(*level, "water", "resource", "water", {{0, 0}}, {{"gives_water", "3"}});
        AddTemplate(*level, "bush", "res_generator", "bush", {{0, 0}}, {{"gives_food", "4"}});
        // Covers two columns and has an empty subtype. The pine shares the type but has a subtype,
        // which lets the searches tell the two apart.
        AddTemplate(*level, "tree", "tree", "", {{0, 0}, {1, 0}}, {{"gives_wood", "2"}, {"need_food", "1"}});
        AddTemplate(*level, "pine", "tree", "pine", {{0, 0}}, {{"gives_wood", "1"}});
        AddTemplate(*level, "rocks", "obstacle", "res_stones", {{0, 0}},
                    {{"gives_stones", "2"}, {"road_object", "true"}});
        // Same type and subtype as the rocks with a different yield, so a search for gold or
        // stones has to go by what an item gives.
        AddTemplate(*level, "goldrocks", "obstacle", "res_stones", {{0, 0}}, {{"gives_gold", "2"}});
        AddTemplate(*level, "farm", "building", "farm", {{0, 0}});
        AddTemplate(*level, "castle", "building", "castle", {{0, 0}});
        AddTemplate(*level, "wreck", "wreck", "", {{0, 0}});
        AddTemplate(*level, "boat", "building", "boatstation", {{0, 0}}, {{"need_wood", "3"}});
        AddTemplate(*level, "fire", "afterfire", "", {{0, 0}});
    }
    void Place(const std::string& name, int column, int row, const std::string& tag = "")
    {
        // Works only before Start, since Init reads the description. The column comes first here
        // but the row comes first in At: Place("berries", 40, 20) is found with At(20, 40).
        AddItem(*level, name, column, row, tag);
    }
    void Start()
    {
        Init(level);
        // Makes the tests independent of which items the castle can reach; a test that needs an
        // inaccessible item switches it off afterwards.
        for (const LevelBoard::ItemPtr& item : board->GetItems())
            item->SetAccessible(true);
    }
    LevelBoard::ItemPtr At(int row, int column) { return board->GetItemAt(row, column); }
    counted::ptr<LevelDescription> level;
};

TEST_F(BoardQueriesTest, SearchesOverTheItemList)
{
    Place("pine", 2, 2, "p");
    Place("tree", 4, 4, "t");
    Place("castle", 30, 30);
    Place("castle", 30, 35);
    Start();
    At(2, 2)->SetAccessible(false);
    EXPECT_EQ(RawPtr(board->FindItem("tree", "")), RawPtr(At(4, 4)));          // accessible only
    EXPECT_EQ(RawPtr(board->FindItemByType("tree", "")), RawPtr(At(2, 2)));    // accessible or not
    LevelBoard::ItemList trees;
    // An empty subtype means something different in each search: FindItemByType accepts the pine
    // with it, while CollectItemsByType takes only items whose own subtype is empty.
    board->CollectItemsByType("tree", "", trees);
    ASSERT_EQ(trees.size(), 1u);                                                 // empty subtype only
    EXPECT_EQ(RawPtr(trees[0]), RawPtr(At(4, 4)));
    EXPECT_EQ(RawPtr(board->FindItemByTag("p")), RawPtr(At(2, 2)));
    EXPECT_FALSE(board->FindItemByTag("nothing").IsValid());
    // Of the two castles the one in row 30 comes first in the list, and both the template search
    // and GetCastle stop there.
    EXPECT_EQ(RawPtr(board->FindItemByTemplateName("castle")), RawPtr(At(30, 30)));
    EXPECT_EQ(RawPtr(board->GetCastle()), RawPtr(At(30, 30)));
    AsFake(At(30, 30)).imageCenter = {500, 480};
    EXPECT_FLOAT_EQ(board->GetCastleCenter().x, 500.0f);
}

TEST_F(BoardQueriesTest, CastleQueriesOnALevelWithoutCastle)
{
    Start();
    EXPECT_FALSE(board->GetCastle().IsValid());
    // Without a castle GetCastle gives an invalid reference, but GetCastleCenter has no item to
    // read from and raises.
    EXPECT_TRUE(RaisesNullPointer([&] { board->GetCastleCenter(); }));
    // The comma expression starts the level before asking about it, and its outer parentheses stop
    // the macro from taking the comma as an argument separator. 40 and 44 are the neighbours just
    // outside the range.
    for (int index : {40, 44})
        EXPECT_FALSE((Init(MakeLevel(), index), board->IsLevel41To43())) << index;
    for (int index : {41, 42, 43})
        EXPECT_TRUE((Init(MakeLevel(), index), board->IsLevel41To43())) << index;
}

TEST_F(BoardQueriesTest, HelperYieldsAndWorkingBuildings)
{
    Place("berries", 2, 2);
    Place("cave", 3, 2);
    Place("bush", 4, 2);
    Place("bush", 5, 2);
    Place("tree", 6, 2);
    Place("rocks", 9, 2);
    Place("farm", 2, 6);
    Place("farm", 6, 6);
    Start();
    ResourceAmounts gives, needs;
    board->SumFreeResourceYields(gives);
    EXPECT_EQ(gives, (ResourceAmounts{2, 0, 0, 0, 0})); // the cave is left out
    // The same variable is passed again, and the 2 food from the first sum is gone, so the call
    // starts from zero instead of adding to what it is given. The tree gives the wood and needs
    // the food; the rocks give the stones.
    board->SumTreeAndObstacleYields(gives, needs);
    EXPECT_EQ(gives, (ResourceAmounts{0, 2, 2, 0, 0}));
    EXPECT_EQ(needs, (ResourceAmounts{1, 0, 0, 0, 0}));
    // A bush counts if its product is there or due soon. The second one has 10000 - 4000 = 6000 ms
    // left and is not counted; with 5000 ms left it adds its 4 food, and the sum goes from 4 to 8.
    AsFake(At(2, 4)).generator = {true, true, true, 10000, 0};    // product present
    AsFake(At(2, 5)).generator = {true, true, false, 10000, 4000}; // 6000 ms to go
    EXPECT_EQ(board->SumBushFoodYield(), 4);
    AsFake(At(2, 5)).generator.elapsedMs = 5000;
    EXPECT_EQ(board->SumBushFoodYield(), 8);
    EXPECT_EQ(board->CountPendingRoadObjects(), 1);

    // The first farm decides: broken and idle, though the second works.
    AsFake(At(6, 2)).status = 1;
    AsFake(At(6, 6)).status = 3;
    EXPECT_FALSE(board->HasWorkingFoodBuilding());
    // The status of the first farm stays at 1, so its working flag is enough by itself.
    AsFake(At(6, 2)).working = true;
    EXPECT_TRUE(board->HasWorkingFoodBuilding());
    // Food 1 comes from the tree, wood 4 and gold 1 from the rocks, so the answer can combine
    // needs of different items.
    AsFake(At(2, 6)).canStart = true;
    AsFake(At(2, 9)).canStart = true;
    AsFake(At(2, 9)).needs = {0, 4, 0, 1, 0};
    EXPECT_EQ(board->GetMaxItemNeeds(), (ResourceAmounts{1, 4, 0, 1, 0}));
}

TEST_F(BoardQueriesTest, NearestSourcesBlinkByPathLength)
{
    // The path takes diagonal steps: from row 20, column 8 to row 22, column 14 is six steps, the
    // larger of 2 and 6. Row 18, column 2 is also six away, and this spot is twelve. On a tie the
    // item earlier in the list wins.
    Place("berries", 20, 20); // farther from the castle cell (20, 8)
    Place("berries", 14, 22); // six steps, later in the (row-sorted) list
    Place("berries", 2, 18);  // six steps, earlier
    Place("bush", 10, 10);    // no product: never a food source
    Place("rocks", 30, 5);    // stones only
    Place("goldrocks", 40, 5);
    Place("water", 8, 30);
    Start();
    // Asks for food, stones, gold and water but no wood. The goldrocks blink for gold although the
    // rocks are nearer, because the rocks give none.
    board->BlinkNearestSources({3, 0, 2, 1, 2});
    EXPECT_EQ(ItemAt(18, 2).blinks, 1);
    EXPECT_EQ(ItemAt(22, 14).blinks + ItemAt(20, 20).blinks, 0);
    EXPECT_EQ(ItemAt(5, 40).blinks, 1); // gold from the gold-giving rocks
    EXPECT_EQ(ItemAt(5, 30).blinks, 1); // stones
    EXPECT_EQ(ItemAt(30, 8).blinks, 1);
    EXPECT_EQ(ItemAt(10, 10).blinks, 0);
    EXPECT_FALSE(board->FindNearestSourceOfResource(1).IsValid()); // no wood at all
    // A number beyond the five resources gives an invalid reference, the same answer as for a
    // resource with no source.
    EXPECT_FALSE(board->FindNearestSourceOfResource(7).IsValid());
}

TEST_F(BoardQueriesTest, NearestBuildingTargetIsABrokenBuildingOrWreck)
{
    Place("farm", 10, 10);
    Place("wreck", 40, 30);
    Place("farm", 50, 30);
    Start();
    // The farm in row 10 is much nearer to this point but intact, so it is not a target and the
    // wreck is chosen.
    EXPECT_EQ(RawPtr(board->FindNearestBuildingTarget(20, 8)), RawPtr(At(30, 40)));
    AsFake(At(30, 50)).brokenAtStart = true;
    // From column 60 the farm, now broken, is 10 columns away and the wreck 20. Hidden ones no
    // longer count, as the last check shows.
    EXPECT_EQ(RawPtr(board->FindNearestBuildingTarget(30, 60)), RawPtr(At(30, 50)));
    AsFake(At(30, 40)).visible = false;
    AsFake(At(30, 50)).visible = false;
    EXPECT_FALSE(board->FindNearestBuildingTarget(20, 8).IsValid());
}

TEST_F(BoardQueriesTest, RoadNeedsSumWhatStandsBetweenCastleAndItem)
{
    // A wall of impassable ground on column 20, with a tree (two cells on
    // the road) and an unbuilt boat station in the only gaps on row 8.
    for (int r = 0; r < 44; r++) {
        // Columns 20 and 30 are closed in every row and then reopened in row 20 only, so a path
        // from the castle cell to column 40 has to cross both the tree and the boat station.
        level->passabilityRows[static_cast<size_t>(r)][20] = '0';
        level->passabilityRows[static_cast<size_t>(r)][30] = '0';
    }
    level->passabilityRows[20][20] = '1';
    level->passabilityRows[20][21] = '1';
    level->passabilityRows[20][30] = '1';
    Place("tree", 20, 20);
    Place("boat", 30, 20);
    Place("berries", 40, 20);
    Start();
    AsFake(At(20, 20)).canStart = true;
    // The tree lies on columns 20 and 21 of the road, yet its need is added once: food 1, not 2.
    // The station adds the 3 wood of its template while its status is 2.
    AsFake(At(20, 20)).needs = {1, 0, 0, 0, 0};
    AsFake(At(20, 30)).status = 2;
    const LevelBoard::ItemPtr target = At(20, 40);
    EXPECT_EQ(board->GetRoadNeedsToCastle(target), (ResourceAmounts{1, 3, 0, 0, 0}));
    AsFake(At(20, 30)).status = 3; // built: adds nothing
    EXPECT_EQ(board->GetRoadNeedsToCastle(target), (ResourceAmounts{1, 0, 0, 0, 0}));
}

TEST_F(BoardQueriesTest, AfterfiresHideByTag)
{
    Place("fire", 2, 2, "f");
    Place("fire", 4, 2, "f");
    Place("fire", 6, 2, "");
    Start();
    // The hide calls look for afterfires, so the fake items are given that kind tag by hand first.
    for (const LevelBoard::ItemPtr& item : board->GetItems())
        item->kindTag = "AFTERFIRE";
    board->HideAfterfireByTag("", 500);
    // An empty tag matches nothing, not even the fire whose own tag is empty. Otherwise one call
    // would hide all untagged fires.
    EXPECT_EQ(ItemAt(2, 6).hideMs, -1);
    board->HideAfterfireByTag("f", 500);
    EXPECT_EQ(ItemAt(2, 2).hideMs, 500);
    EXPECT_EQ(ItemAt(2, 4).hideMs, 500);
    board->HideAfterfireNowByTag("f");
    EXPECT_TRUE(ItemAt(2, 2).hiddenNow);
    EXPECT_FALSE(ItemAt(2, 6).hiddenNow);
}

} // namespace
} // namespace k3test
