/*
 * Checks the text a building shows under the pointer and the text it gives when a click is
 * refused. Each test puts buildings on the board, changes stock, free workers, animals or access,
 * and asks for the tooltip again, since it is worked out anew from the current state at each call.
 * Texts are mostly replaced by their ids, which makes a whole tooltip comparable as one string;
 * one test loads the game's own string tables instead.
 */
#include "framework/properties/VelaPropertiesParser.h"
#include "framework/util/StringUtils.h"
#include "tests/game/items/buildings/BuildingRig.h"

#include <sstream>

namespace k3test {
namespace {

// Every text shows as <ID>, so a tooltip reads as the ids it is made of.
class BuildingTooltipTest : public BuildingTest {
protected:
    void SetUp() override
    {
        // The base creates the level and sets the item names and colours; the lines after it add
        // the texts that tooltips are put together from.
        BuildingTest::SetUp();
        for (const char* id :
             { "GAME_BUILDING_IN_FIRE", "GAME_BUILDING_LEVEL_1", "GAME_BUILDING_LEVEL_2", "GAME_BUILDING_LEVEL_3",
               "GAME_BUILDING_LEVEL_4", "GAME_IS_EXTINGUISH", "GAME_IS_BUILDING", "GAME_PART_OF_TOWNSHIP",
               "GAME_TIP_BUILD_NEED", "GAME_TIP_BUILD_NEED_FOR_UPGRADE", "GAME_TIP_BUILD_NEED_FOR_REPAIR",
               "GAME_TIP_BUILD_NEED_FOR_FIREFIGHT", "GAME_TIP_BUILD_GIVES", "GAME_TIP_GIVES", "GAME_PATH_BLOCKED",
               "GAME_NOT_ENOUGH_RESOURCES", "GAME_NOT_ENOUGH_UNITS", "GAME_ANIMAL_ON_MAP" }) {
            std::string text = std::string("<") + id + ">";
            SetText(id, std::wstring(text.begin(), text.end()));
        }
        // Holds a number format, unlike the plain ids above, because the castle's line has a
        // number put into it.
        SetText("GAME_CASTLE_EXTRA", L"<EXTRA %d>");
        // Enough for the 4 wood mill_1 needs, so wood is missing only where a test lowers it.
        // Water is not stocked here, which is why a fire reports its water as missing.
        stock->wood = 10;
    }
};

// The number in the suffix is the level being worked towards while work goes on, and the
// building's own level otherwise.
TEST_F(BuildingTooltipTest, TheLevelSuffixFollowsStatusWorkAndChain)
{
    AddItem(*level, "mill_place", 10, 10);
    AddItem(*level, "mill_1", 10, 20);
    AddItem(*level, "mill_2", 20, 10);
    counted::ptr<ItemTemplate> burning = AddItem(*level, "mill_1", 20, 20);
    // Changes this one item: the other mill_1, added above, stays whole and shows its level. It
    // must be set before Start, when the board reads the level.
    burning->gameValues["broken_at_start"] = "true";
    AddItem(*level, "mill_broken_2", 30, 10);
    Start();
    Building& site = At(10, 10);
    Building& one = At(20, 10);
    Building& top = At(10, 20);
    Building& fire = At(20, 20);
    Building& ruin = At(10, 30);

    EXPECT_EQ(site.GetLevelText(), L"") << "a place nobody works on";
    site.StartBuild();
    // The place has level 0 and its next_level is mill_1, so the level shown is 1, taken from the
    // target.
    EXPECT_EQ(site.GetLevelText(), L" <GAME_BUILDING_LEVEL_1>") << "what is being built";
    EXPECT_EQ(one.GetLevelText(), L" <GAME_BUILDING_LEVEL_1>");
    one.StartBuild();
    EXPECT_EQ(one.GetLevelText(), L" <GAME_BUILDING_LEVEL_2>") << "upgrading shows the next level";
    EXPECT_EQ(top.GetLevelText(), L" <GAME_BUILDING_LEVEL_2>");
    // Levels 1 to 4 have a text. With 5 the suffix is empty, without even its leading space.
    top.level = 5;
    EXPECT_EQ(top.GetLevelText(), L"");
    EXPECT_EQ(fire.GetLevelText(), L" <GAME_BUILDING_IN_FIRE>");
    EXPECT_EQ(ruin.GetLevelText(), L"");
    ruin.StartRepair();
    // mill_broken_2 is repaired into mill_2, which names no next_level, so the suffix stays empty.
    // A burning mill_1, whose chain goes on to mill_2, does show its level during the repair.
    EXPECT_EQ(ruin.GetLevelText(), L"") << "the repaired template is the chain's last";
}

TEST_F(BuildingTooltipTest, APlainTooltipListsNeedsGiftsAndWhatIsMissing)
{
    AddItem(*level, "mill_1", 10, 10);
    Start();
    Building& mill = At(10, 10);
    Vela::TooltipText tip = mill.GetTooltip(false);
    // Three templates' worth of numbers are not mixed up here: the 4 wood needed and the last
    // line's 3 food and 1 wood are from mill_1, while the middle line's 5 food and 2 gold are what
    // mill_2 will give.
    EXPECT_EQ(tip.text, L"<HEAD_COLOR><T_MILL> <GAME_BUILDING_LEVEL_1>"
                        L"\n<LINES_COLOR><GAME_TIP_BUILD_NEED_FOR_UPGRADE>   4|IMG_II_WOOD|"
                        L"\n<LINES_COLOR><GAME_TIP_BUILD_GIVES>  5|IMG_II_FOOD|,   2|IMG_II_GOLD|"
                        L"\n<LINES_COLOR><GAME_TIP_GIVES>   3|IMG_II_FOOD|,   1|IMG_II_WOOD|");
    EXPECT_EQ(tip.backgroundIndex, 0);

    stock->wood = 1;
    tip = mill.GetTooltip(false);
    // The amount is the shortfall, not the price: 4 needed less 1 in stock leaves 3. The missing
    // part also switches the background from 0 to 1.
    EXPECT_NE(tip.text.find(L"|\n^ff0000^<GAME_NOT_ENOUGH_RESOURCES>   3|IMG_II_WOOD|"), std::wstring::npos)
        << "what is missing takes a line of its own: " << std::string(tip.text.begin(), tip.text.end());
    EXPECT_EQ(tip.backgroundIndex, 1);
}

// With the game's own texts, the line of what the next level will give and
// the line of what the building gives now say which is which, and what is
// missing stands on a line of its own, in both languages.
TEST_F(BuildingTooltipTest, TheShippedTextsTellEachLineApart)
{
    AddItem(*level, "mill_1", 10, 10);
    Start();
    // One wood against a need of 4 brings out the fifth line, the one for what is missing.
    stock->wood = 1;
    for (const char* table : { "res/xml/string_eng.xml", "res/xml/string_rus.xml" }) {
        SCOPED_TRACE(table);
        // Drops the <ID> texts first, so a text absent from the table cannot be covered by one the
        // fixture set, nor by the language before it.
        media.strings.Clear();
        Vela::VelaPropertiesParser parser(&media.strings);
        ASSERT_TRUE(parser.ParsePropertiesFile(Vela::ConvertToWString(std::string(K3_SOURCE_ROOT "/") + table)));
        // Each line of the tooltip up to its first amount: its title.
        std::vector<std::wstring> titles;
        std::wistringstream lines(At(10, 10).GetTooltip(false).text);
        for (std::wstring line; std::getline(lines, line);)
            titles.push_back(line.substr(0, line.find(L"  ")));
        // Stops here on a wrong count, because the checks below index up to titles[4].
        ASSERT_EQ(titles.size(), 5u) << "title, upgrade needs, next gives, gives, missing";
        EXPECT_NE(titles[2], titles[3]);
        // A search backwards from position 0 can match only at the start, so this tests for the
        // red colour mark as a prefix.
        EXPECT_EQ(titles[4].rfind(L"^ff0000^", 0), 0u);
    }
}

// Several reasons hold at once and one is named. Missing resources and missing workers each come
// before an animal on the map, and a blocked path comes before all three. Resources and workers
// are not set against each other without the blocked path.
TEST_F(BuildingTooltipTest, AClickIsRefusedForTheFirstReasonThatHolds)
{
    AddItem(*level, "mill_1", 10, 10);
    Start();
    Building& mill = At(10, 10);
    units->freeCount = 2;
    stock->wood = 0;
    // Stays active to the end, so each earlier answer also shows that its reason outranks the
    // animal.
    animals->active = true;
    EXPECT_EQ(Tip(mill.GetTooltip(true)), Tip(L"<LINES_COLOR><GAME_NOT_ENOUGH_RESOURCES>\n^ff0000^   4|IMG_II_WOOD|", 1));
    // Clearing the shortage lets the next reason through; the same is done with the workers below.
    stock->wood = 10;
    units->freeCount = 0;
    EXPECT_EQ(Tip(mill.GetTooltip(true)), Tip(L"<LINES_COLOR><GAME_NOT_ENOUGH_UNITS>", 1));
    units->freeCount = 2;
    EXPECT_EQ(Tip(mill.GetTooltip(true)), Tip(L"<LINES_COLOR><GAME_ANIMAL_ON_MAP>", 1));
    stock->wood = 0;
    units->freeCount = 0;
    // Wood, workers and the animal would now each refuse the click, yet the path alone is named.
    mill.SetAccessible(false);
    EXPECT_EQ(Tip(mill.GetTooltip(true)), Tip(L"<LINES_COLOR><GAME_PATH_BLOCKED>", 1)) << "whatever else is missing";
}

TEST_F(BuildingTooltipTest, WorkUnderWayNamesWhatIsBeingBuiltOrPutOut)
{
    AddItem(*level, "mill_place", 10, 10);
    counted::ptr<ItemTemplate> burning = AddItem(*level, "mill_1", 20, 20);
    burning->gameValues["broken_at_start"] = "true";
    Start();
    Building& site = At(10, 10);
    site.StartBuild();
    // Asked as for a click, a site under construction still answers with its name and progress
    // line, and neither needs nor a refusal appear.
    EXPECT_EQ(Tip(site.GetTooltip(true)),
              Tip(L"<HEAD_COLOR><T_MILL> <GAME_BUILDING_LEVEL_1>\n<LINES_COLOR><GAME_IS_BUILDING>"));
    Building& fire = At(20, 20);
    // mill_broken_1 asks for 1 wood and 2 water, but the fire's line lists the water alone. None
    // is in stock, so the whole 2 is repeated as missing.
    EXPECT_EQ(fire.GetTooltip(false).text,
              L"<HEAD_COLOR><T_MILL> <GAME_BUILDING_IN_FIRE>\n<LINES_COLOR><GAME_TIP_BUILD_NEED_FOR_FIREFIGHT>"
              L"   2|IMG_II_WATER|\n^ff0000^<GAME_NOT_ENOUGH_RESOURCES>   2|IMG_II_WATER|");
    fire.StartRepair();
    // Once the work has begun the needs are gone and the suffix changes from the fire to level 1.
    EXPECT_EQ(fire.GetTooltip(false).text,
              L"<HEAD_COLOR><T_MILL> <GAME_BUILDING_LEVEL_1>\n<LINES_COLOR><GAME_IS_EXTINGUISH>");
}

TEST_F(BuildingTooltipTest, TheCastleTellsHowManyWorkersItsNextLevelHouses)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<s>
        <template name="keep" type="building" subtype="castle" text="T_CASTLE">
          <tiles><tile sx="0" sy="0" pattern="1"/></tiles>
          <gamevalues status="normal" level="1" units="3" next_level="keep_2" need_wood="1"/></template>
        <template name="keep_2" type="building" subtype="castle" text="T_CASTLE">
          <gamevalues status="normal" level="2" units="5"/></template></s>)"));
    // The new templates have to be in the level before AddItem names one of them.
    level->AddTemplatesOfSection(document.child("s"));
    AddItem(*level, "keep", 30, 30);
    Start();
    std::wstring text = At(30, 30).GetTooltip(false).text;
    // The 5 is the units value of keep_2 itself, not the 2 workers gained over the 3 of keep. The
    // leading line break in the search shows that it has a line of its own.
    EXPECT_NE(text.find(L"\n<LINES_COLOR><EXTRA 5>"), std::wstring::npos) << std::string(text.begin(), text.end());

    // Two conversions with a single number to fill them would make formatting read an argument
    // that was never passed, so such a text has to be shown unformatted. The change is seen
    // without a restart, as the text is looked up at each call.
    SetText("GAME_CASTLE_EXTRA", L"<EXTRA %s %d>");
    text = At(30, 30).GetTooltip(false).text;
    EXPECT_NE(text.find(L"<EXTRA %s %d>"), std::wstring::npos) << "a text that is no one-number format stays as it is";
}

} // namespace
} // namespace k3test
