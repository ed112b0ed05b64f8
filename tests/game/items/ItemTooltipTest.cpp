/*
 * Checks the exact tooltip text an item builds from its template, from the stock and units of the
 * rig's world, and from its own state. The fixture loads short texts and three templates; the
 * tests then change the world or the item and ask GetTooltip again. With true it is asked about a
 * click and may answer with nothing but a reason for refusal, while false asks for the title,
 * needs and gives. The number beside an expected text is 1 where something is refused or missing
 * and 0 otherwise.
 */
#include "game/items/Obstacle.h"
#include "tests/support/ItemRig.h"

namespace k3test {
namespace {

// Texts with visible markers in place of the colour codes.
class ItemTooltipTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        // PILE_MORE holds a backslash and an n as two characters, not a line break; the cave's
        // tooltip is expected to turn the pair into one.
        const std::pair<const wchar_t*, const wchar_t*> texts[] = {
            { L"LINES_COLOR", L"^L^" },           { L"HEAD_COLOR", L"^H^" },
            { L"GAME_PATH_BLOCKED", L"Blocked" }, { L"GAME_NOT_ENOUGH_RESOURCES", L"Short:" },
            { L"GAME_NOT_ENOUGH_UNITS", L"Busy" }, { L"GAME_ANIMAL_ON_MAP", L"Animal" },
            { L"GAME_TIP_NEED", L"Needs:" },       { L"GAME_TIP_GIVES", L"Gives:" },
            { L"GAME_PART_OF_ROAD", L"(road)" },   { L"GAME_OBSTACLE_CAVE", L"Cave" },
            { L"PILE", L"Pile" },                  { L"PILE_MORE", L"A\\nB" },
            { L"ROAD_PILE", L"Road pile" },
        };
        for (const auto& [id, text] : texts)
            SetText(id, text);
        AddTemplates(R"(<template name="pile" type="resource" subtype="wood" image="IMG_PILE" text="PILE">
                          <gamevalues need_food="3" need_gold="20" gives_wood="4" gives_water="1"/></template>
                        <template name="cave" type="resource" subtype="cave" text="PILE" extra_text="PILE_MORE">
                          <gamevalues gives_gold="2" filled_up_cave="true"/></template>
                        <template name="swamp" type="obstacle" subtype="swamp" text="PILE"/>)");
    }
    // A new item is made for each call, so the answer depends on the world and on accessible as
    // they are now, not on what an earlier click left behind.
    Vela::TooltipText ClickTip(const char* entry)
    {
        counted::ptr<LevelItem> item = Make(entry);
        item->SetAccessible(accessible);
        return item->GetTooltip(true);
    }

    bool accessible = true;
};

TEST_F(ItemTooltipTest, TheFirstReasonToRefuseAClickIsTheWholeTooltip)
{
    const char* pile = R"(<item name="pile" x="0" y="0"/>)";
    // A blocked path and a shortage hold together here, so the first answer shows that the path is
    // checked before the stock. Once the path is free, 3 - 0 food and 20 - 15 gold are reported as
    // 3 and 5.
    world.stock.gold = 15;
    world.stock.food = 0;
    accessible = false;
    EXPECT_EQ(Tip(ClickTip(pile)), Tip(L"^L^Blocked", 1)) << "even with resources missing";
    accessible = true;
    EXPECT_EQ(Tip(ClickTip(pile)), Tip(L"^L^Short:\n^ff0000^   3|IMG_II_FOOD|,   5|IMG_II_GOLD|", 1));
    world.stock = { 100, 100, 100, 100, 100 };
    world.freeUnits = 0;
    EXPECT_EQ(Tip(ClickTip(pile)), Tip(L"^L^Busy", 1));
    world.freeUnits = 1;
    world.animal = true;
    EXPECT_EQ(Tip(ClickTip(pile)), Tip(L"^L^Animal", 1));
    // A stock far below zero is short by more than 32 bits hold: the count stops at the top.
    world.animal = false;
    // 3 - (-2147483648) is 2147483651, which is 4 more than an int32_t can hold. Gold is still
    // 100, so food is the one shortage listed.
    world.stock.food = INT32_MIN;
    EXPECT_EQ(Tip(ClickTip(pile)), Tip(L"^L^Short:\n^ff0000^   2147483647|IMG_II_FOOD|", 1));
}

TEST_F(ItemTooltipTest, ThePlainTooltipListsNeedsGivesAndWhatIsMissing)
{
    world.stock.gold = 15;
    counted::ptr<LevelItem> pile = Make(R"(<item name="pile" x="0" y="0"/>)");
    EXPECT_EQ(Tip(pile->GetTooltip(false)), Tip(L"^H^Pile\n^L^Needs:   3|IMG_II_FOOD|,   20|IMG_II_GOLD|"
                             L"\n^L^Gives:   4|IMG_II_WOOD|,   1|IMG_II_WATER|"
                             L"\n^ff0000^Short:   5|IMG_II_GOLD|",
                             1))
        << "what is missing takes a line of its own";
    // An inactive item answers a click question with the plain list of needs and gives. With 100
    // gold the line for the 5 missing also goes.
    pile->SetActive(false);
    world.stock.gold = 100;
    EXPECT_EQ(Tip(pile->GetTooltip(true)), Tip(L"^H^Pile\n^L^Needs:   3|IMG_II_FOOD|,   20|IMG_II_GOLD|"
                                                     L"\n^L^Gives:   4|IMG_II_WOOD|,   1|IMG_II_WATER|",
                                                     0))
        << "an item a worker is on its way to is not asked about clicks";

    counted::ptr<LevelItem> quiet = Make(R"(<item name="pile" x="0" y="0"/>)", false);
    EXPECT_EQ(Tip(quiet->GetTooltip(false)), Tip(L"Pile", 0)) << "items nobody plays show the bare title";
}

TEST_F(ItemTooltipTest, CavesShowTheirTitleAndExtraLinesButNoGives)
{
    // The title comes from GAME_OBSTACLE_CAVE instead of the template's own text, and the 2 gold
    // the cave gives are not listed.
    counted::ptr<LevelItem> cave = Make(R"(<item name="cave" x="0" y="0"/>)");
    EXPECT_EQ(Tip(cave->GetTooltip(false)), Tip(L"^H^Cave\nA^L^\nB", 0));
}

TEST_F(ItemTooltipTest, RoadObjectsNameThemselvesPartOfTheRoad)
{
    // Without road_text the road suffix is joined to the normal title; with it, the road text
    // replaces the title. A custom text then wins over both and is shown without the heading
    // marker.
    counted::ptr<LevelItem> plain = Make(R"(<item name="swamp" x="0" y="0"><gamevalues road_object="true"/></item>)");
    EXPECT_EQ(plain->GetTitle(), L"Pile (road)");
    counted::ptr<LevelItem> named
        = Make(R"(<item name="swamp" x="0" y="0" road_text="ROAD_PILE"><gamevalues road_object="true"/></item>)");
    EXPECT_EQ(named->GetTitle(), L"Road pile");
    named->SetCustomText(L"Mine");
    EXPECT_EQ(Tip(named->GetTooltip(true)), Tip(L"Mine", 0));
}

TEST_F(ItemTooltipTest, AClearedGroundObstacleHasNoTooltip)
{
    counted::ptr<Obstacle> swamp = Make<Obstacle>(R"(<item name="swamp" x="0" y="0"/>)");
    EXPECT_EQ(swamp->GetTooltip(false).text, L"^H^Pile");
    swamp->CompleteAction();
    EXPECT_EQ(Tip(swamp->GetTooltip(false)), Tip());
}

} // namespace
} // namespace k3test
