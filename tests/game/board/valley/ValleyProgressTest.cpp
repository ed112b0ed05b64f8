// The valley built from the player's progress: its places, the upgrades of
// every completed level, the sculptures' stages, the scripted reveal of the
// newest level with its delays and ribbons, the workers sent to the bushes,
// the click that ends the reveal, the one profile value it writes, and
// progress values from a damaged profile.

#include "tests/game/board/valley/ValleyRig.h"

#include "game/items/buildings/Building.h"
#include "game/logic/LogicMakers.h"
#include "game/logic/units/UnitsManager.h"

#include <algorithm>
#include <set>

namespace k3test {
namespace {

// Levels 1 to n won as experts, the map visited after the first `seen`.
ProfileImage Progress(int won, int seen)
{
    ProfileImage image;
    for (int level = 1; level <= won; level++)
        image.Level(level, 2);
    image.Visit(seen, {seen, 0, 0, 0});
    return image;
}

std::vector<std::string> Names(const std::vector<std::string>& timed)
{
    std::vector<std::string> names;
    for (const std::string& line : timed)
        names.push_back(line.substr(line.find(' ') + 1));
    return names;
}

std::vector<int> Gaps(const std::vector<std::string>& timed)
{
    std::vector<int> gaps;
    int last = 0;
    for (const std::string& line : timed) {
        const int at = std::stoi(line);
        gaps.push_back(at - last);
        last = at;
    }
    return gaps;
}

TEST_F(ValleyTest, BuildsItsPlacesFromTheValleyLevel)
{
    ObservedValley& field = Open(ProfileImage(), false, false);
    std::set<std::string> names;
    for (const auto& [name, place] : field.GetPlaces())
        names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"castle", "valley_bridge", "valley_chalice", "valley_house_a",
                                            "valley_house_b", "valley_totem", "valley_well_place",
                                            // the plots of episodes 2 to 4
                                            "valley_fisher_place", "valley_pump_place", "valley_sawmill_place",
                                            "valley_house_c", "valley_market_place", "valley_goldmine_place",
                                            "valley_stonepit_place", "valley_brewery_place", "valley_smithy_place",
                                            "valley_tower_place", "valley_workshop_place", "valley_temple_place"}));
    const ValleyEntry& house = field.GetPlaces().at("valley_house_a");
    EXPECT_EQ(std::make_pair(house.column, house.row), std::make_pair(14, 23));
    // Rewards wait for their level; buildings read as blocked road.
    EXPECT_FALSE(Item("valley_chalice").IsVisible());
    EXPECT_FALSE(Item("valley_totem").IsVisible());
    EXPECT_TRUE(Item("valley_house_a").IsVisible());
    EXPECT_EQ(Item("valley_house_a").GetTemplateAttr("text"), "GAME_ROAD_BLOCKED");
    EXPECT_EQ(Item("valley_bridge").GetTemplateAttr("text"), "VALLEY_BRIDGE");
    for (int e = 0; e < 4; e++)
        EXPECT_EQ(field.GetSculptureStage(e), 0) << e;
    // Never visited: the first episode's sculpture.
    EXPECT_EQ(field.GetSculptureIndex(), 0);
    EXPECT_EQ(host.gameScreenStops, 1);

    Step(100);
    EXPECT_EQ(Names(field.signals), std::vector<std::string>{"show_dlg"});
}

TEST_F(ValleyTest, AppliesTheUpgradesOfEveryCompletedLevel)
{
    Open(Progress(3, 3), false, false);
    // The house named twice keeps its item and rose two levels; the other
    // house rose once.
    EXPECT_FALSE(Has("valley_house_a"));
    EXPECT_EQ(Item("valley_house_a_2").GetGameValue("level"), "2");
    EXPECT_EQ(Item("valley_house_a_2").GetAnchorCell(), (NCell{23, 14}));
    EXPECT_EQ(Item("valley_house_b_1").GetGameValue("level"), "1");
    // The plot gave way to a new well on its cell.
    EXPECT_FALSE(Has("valley_well_place"));
    EXPECT_EQ(Item("valley_well").GetBuildingStatus(), 3);
    EXPECT_EQ(Item("valley_well").GetAnchorCell(), (NCell{22, 27}));
    // The bridge is built and stays where it was drawn.
    LevelItem& bridge = Item("valley_bridge");
    EXPECT_TRUE(bridge.IsCompleted());
    EXPECT_TRUE(bridge.IsVisible());
    EXPECT_EQ(bridge.frame, 1) << "the built cel";
    // Level 4 is not won: the chalice stays hidden.
    EXPECT_FALSE(Item("valley_chalice").IsVisible());
    // The herald's board shows the player's total score.
    EXPECT_EQ(Item("valley_herald").customText, L"<HEAD_COLOR><VALLEY_HERALD>\n<LINES_COLOR><VALLEY_SCORE>3000");
}

TEST_F(ValleyTest, SculptureStagesCountWhatTheMapHasSeen)
{
    struct Case {
        std::array<int32_t, 4> seen;
        int wonEpisode1;
        int wonEpisode2;
        int index;
        std::array<int, 4> stages;
    };
    const Case cases[] = {
        {{3, 0, 0, 0}, 3, 0, 0, {4, 0, 0, 0}},  // nothing new: the map's count
        {{3, 0, 0, 0}, 4, 0, 0, {4, 0, 0, 0}},  // a new part waits for the sequence
        {{10, 2, 0, 0}, 10, 3, 1, {11, 3, 0, 0}}, // first sculpture finished
    };
    for (const Case& c : cases) {
        ProfileImage image;
        for (int level = 1; level <= c.wonEpisode1; level++)
            image.Level(level, 2);
        for (int level = 11; level <= 10 + c.wonEpisode2; level++)
            image.Level(level, 2);
        image.Visit(c.wonEpisode1, c.seen);
        ObservedValley& field = Open(image, false, false);
        EXPECT_EQ(field.GetSculptureIndex(), c.index) << c.seen[0];
        for (int e = 0; e < 4; e++)
            EXPECT_EQ(field.GetSculptureStage(e), c.stages[e]) << c.seen[0] << " sculpture " << e;
        valley.reset();
    }
}

TEST_F(ValleyTest, RevealsTheNewestLevelInTheScriptedOrderWithItsDelays)
{
    ProfileImage image = Progress(4, 3);
    image.TutorialShown();
    ObservedValley& field = Open(image, true, true, true);
    EXPECT_EQ(field.GetPendingNewItems().size(), 1u);
    EXPECT_EQ(field.GetSculptureIndex(), 0);
    EXPECT_EQ(field.GetSculptureStage(0), 4);

    StepMs(1000);
    EXPECT_FALSE(dialog.next->visible) << "hidden while the reveal runs";
    EXPECT_FALSE(Item("valley_chalice").IsVisible());
    StepMs(6000);

    EXPECT_EQ(Names(field.signals), (std::vector<std::string>{"hide_btn", "show_dlg", "pre_sculpture", "sculpture",
                                                              "new", "complete", "back_to_work"}));
    // Each delay counts from the signal before, in 10 ms frames; the first
    // frame only starts the generator.
    EXPECT_EQ(Gaps(field.signals), (std::vector<int>{20, 10, 1500, 200, 500, 100, 3000}));
    EXPECT_TRUE(dialog.next->visible);
    EXPECT_EQ(field.GetSculptureStage(0), 5);
    LevelItem& chalice = Item("valley_chalice");
    EXPECT_TRUE(chalice.IsVisible());
    const std::string centre =
        std::to_string(chalice.GetImageCentreX()) + "," + std::to_string(chalice.GetImageCentreY());
    ASSERT_EQ(host.ribbons->lines.size(), 2u);
    EXPECT_EQ(host.ribbons->lines[0].substr(0, host.ribbons->lines[0].find('@')), "<VALLEY_EXPERT_RIBBON>");
    EXPECT_EQ(host.ribbons->lines[1], "<VALLEY_NEW_RIBBON> <VALLEY_CHALICE>@" + centre);
    EXPECT_NE(std::find(host.sounds.begin(), host.sounds.end(), "1730 SND_VALLEY_S_PART"), host.sounds.end());
    EXPECT_NE(std::find(host.sounds.begin(), host.sounds.end(), "2230 SND_VALLEY_ITEM_NEW"), host.sounds.end());
    // Back to work at the new stage's point of the first sculpture.
    const ItemPoint origin = items.GetDrawOrigin(*valley->FindItemByTemplateName("sculpture_1"));
    EXPECT_TRUE(field.IsWorkerAnimationVisible());
    EXPECT_FLOAT_EQ(field.GetWorkerAnimation().x, origin.x + 189.0f);
    EXPECT_FLOAT_EQ(field.GetWorkerAnimation().y, origin.y + 73.0f);
}

TEST_F(ValleyTest, UpdatesAPlaceTheNewestLevelNamesAgainInPlace)
{
    ProfileImage image = Progress(3, 2);
    image.TutorialShown();
    ObservedValley& field = Open(image, true, false);
    const BoardItem* house = RawPtr(valley->FindItemByTemplateName("valley_house_a_1"));
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(field.GetChangedPlaces().count("valley_house_a"), 1u);
    EXPECT_EQ(field.GetNewPlaces().count("valley_house_b"), 1u);

    StepMs(5000);
    // Without expert no sculpture part: the new items 300 ms after the
    // tutorial check, the changed ones 500 ms later.
    EXPECT_EQ(Names(field.signals), (std::vector<std::string>{"hide_btn", "show_dlg", "new", "update", "complete",
                                                              "back_to_work"}));
    EXPECT_EQ(Gaps(field.signals)[2], 300);
    EXPECT_EQ(Gaps(field.signals)[3], 500);
    EXPECT_EQ(RawPtr(valley->FindItemByTemplateName("valley_house_a_2")), house) << "the house keeps its item";
    EXPECT_EQ(Item("valley_house_a_2").GetGameValue("level"), "2");
    ASSERT_EQ(host.ribbons->lines.size(), 2u);
    EXPECT_EQ(host.ribbons->lines[0].substr(0, host.ribbons->lines[0].find('@')),
              "<VALLEY_NEW_RIBBON> <VALLEY_HOUSE> <GAME_BUILDING_LEVEL_1>");
    EXPECT_EQ(host.ribbons->lines[1].substr(0, host.ribbons->lines[1].find('@')),
              "<VALLEY_HOUSE> <GAME_BUILDING_LEVEL_2>");
}

TEST_F(ValleyTest, SendsAWorkerToTheNextBushEvery700Ms)
{
    Open(Progress(3, 3), false, false);
    Step();
    std::vector<const BoardItem*> bushes;
    for (const auto& item : valley->GetItems())
        if (item->GetTemplateName() == "berries")
            bushes.push_back(RawPtr(item));
    ASSERT_EQ(bushes.size(), 5u);
    EXPECT_EQ(valley->GetWorkerTasks().size(), 5u);

    StepMs(5000);
    ASSERT_EQ(host.workers.size(), 5u);
    std::vector<const BoardItem*> sent;
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(host.workers[i].atMs, 710 + 700 * static_cast<int>(i)) << i;
        sent.push_back(host.workers[i].item);
    }
    std::sort(sent.begin(), sent.end());
    std::sort(bushes.begin(), bushes.end());
    EXPECT_EQ(sent, bushes) << "each bush once";
    EXPECT_TRUE(valley->GetWorkerTasks().empty());
    EXPECT_TRUE(valley->GetWorkerGenerator().IsRunning()) << "it keeps listening for bushes";
}

TEST_F(ValleyTest, AClickEndsTheRevealAtOnceAndShowsNext)
{
    ProfileImage image = Progress(4, 3);
    image.TutorialShown();
    ObservedValley& field = Open(image, true, true, true);
    StepMs(100);
    ASSERT_FALSE(dialog.next->visible);

    // Other buttons and double clicks do not count.
    field.MouseDown(400, 300, 1, 1);
    field.MouseDown(400, 300, 0, 2);
    EXPECT_TRUE(field.GetSequence().IsRunning());

    field.MouseDown(400, 300, 0, 1);
    EXPECT_FALSE(field.GetSequence().IsRunning());
    EXPECT_TRUE(dialog.next->visible);
    EXPECT_TRUE(Item("valley_chalice").IsVisible());
    const size_t signalsAtClick = field.signals.size();
    StepMs(6000);
    EXPECT_EQ(field.signals.size(), signalsAtClick);
}

TEST_F(ValleyTest, AValleyFromTheMapShowsEverythingAtOnceAndIgnoresClicks)
{
    ObservedValley& field = Open(Progress(4, 3), false, false, true);
    EXPECT_TRUE(Item("valley_chalice").IsVisible()) << "from the map every completed level shows at once";
    EXPECT_TRUE(field.GetPendingNewItems().empty());
    dialog.next->SetVisible(false);
    field.MouseDown(400, 300, 0, 1);
    EXPECT_FALSE(dialog.next->visible);
}

TEST_F(ValleyTest, WritesOnlyTheValleyTutorialFlag)
{
    ProfileImage image = Progress(4, 3);
    image.Level(7, 1, 777).Level(12, 2, 1200);
    ObservedValley& field = Open(image, true, true);
    StepMs(6000);
    EXPECT_EQ(host.tutorialOpens, 1);
    ProfileRecord expected = image.Read();
    expected.CurrentMode().valleyTutorialShown = true;
    EXPECT_EQ(profiles.GetRecord(), expected);
    EXPECT_EQ(Names(field.signals).back(), "back_to_work");

    // Once shown, the next valley does not open it again.
    valley.reset();
    valley = std::make_unique<ObservedValley>(true, true, nullptr, "idValleyField", host, items, &host);
    valley->clock = &now;
    StepMs(200);
    EXPECT_EQ(host.tutorialOpens, 1);
}

TEST_F(ValleyTest, WaitsWhileTheTutorialIsOpen)
{
    host.openKeepsFlag = true;
    ObservedValley& field = Open(Progress(4, 3), true, true);
    StepMs(3000);
    EXPECT_EQ(Names(field.signals), (std::vector<std::string>{"hide_btn", "show_dlg"}));
    EXPECT_TRUE(host.workers.empty());
    const int ribbonsStepped = host.ribbons->steppedMs;

    host.tutorialOpen = false;
    StepMs(2000);
    EXPECT_GT(host.ribbons->steppedMs, ribbonsStepped);
    EXPECT_EQ(Names(field.signals).back(), "sculpture") << "the reveal goes on where it stopped";
    EXPECT_FALSE(host.workers.empty());
}

// Counts from a damaged or edited profile file: the valley opens, every
// sculpture stands at a stage it has, the worker stands on its sculpture.
TEST_F(ValleyTest, SurvivesOutOfRangeProfileValues)
{
    struct Case {
        int32_t openedAtVisit;
        std::array<int32_t, 4> seen;
    };
    const Case cases[] = {
        {4, {57, 0, 0, 0}},
        {4, {-3, 0, 0, 0}},
        {-20, {0, 0, 0, 0}},
        {2147483647, {2147483647, -2147483647 - 1, 11, 10}},
        {-2147483647 - 1, {1000, 1000, 1000, 1000}},
    };
    for (const Case& c : cases)
        for (bool interactive : {false, true}) {
            ProfileImage image;
            for (int level = 1; level <= 5; level++)
                image.Level(level, 2);
            image.Visit(c.openedAtVisit, c.seen);
            ObservedValley& field = Open(image, interactive, true);
            StepMs(6000);
            const int index = field.GetSculptureIndex();
            ASSERT_GE(index, 0) << c.seen[0];
            ASSERT_LE(index, 3) << c.seen[0];
            for (int e = 0; e < 4; e++) {
                EXPECT_GE(field.GetSculptureStage(e), 0) << c.seen[e];
                EXPECT_LE(field.GetSculptureStage(e), 11) << c.seen[e];
            }
            if (field.IsWorkerAnimationVisible()) {
                const ItemPoint origin =
                    items.GetDrawOrigin(*valley->FindItemByTemplateName("sculpture_" + std::to_string(index + 1)));
                EXPECT_FLOAT_EQ(field.GetWorkerAnimation().x, origin.x + 189.0f);
                EXPECT_GE(field.GetWorkerAnimation().y, origin.y + 25.0f);
                EXPECT_LE(field.GetWorkerAnimation().y, origin.y + 154.0f);
            }
            valley.reset();
        }
}

TEST_F(ValleyTest, TipsFollowTheMouseOverItemsWithATip)
{
    ObservedValley& field = Open(Progress(3, 3), false, false);
    LevelItem& well = Item("valley_well");
    // Widget coordinates: the board draws 54 pixels above its widget.
    field.MouseMove(well.centerX, well.centerY - NValleyField::kTopOffset);
    EXPECT_EQ(field.GetTooltip().GetState(), Vela::Tooltip::kFadingIn);
    const std::wstring wellTip = field.GetTooltip().GetText();
    EXPECT_NE(wellTip.find(L"157800"), std::wstring::npos) << "a built building's tip is green";

    // A bush has no tip: the well's stays.
    LevelItem& bush = Item("berries");
    field.MouseMove(bush.centerX, bush.centerY - NValleyField::kTopOffset);
    EXPECT_EQ(field.GetTooltip().GetText(), wellTip);

    LevelItem& sculpture = Item("sculpture_2");
    field.MouseMove(sculpture.centerX, sculpture.centerY - NValleyField::kTopOffset);
    EXPECT_NE(field.GetTooltip().GetText().find(L"<VALLEY_SCULPTURE_2>"), std::wstring::npos);
    EXPECT_NE(field.GetTooltip().GetText().find(L"<GAME_SCULPTURE_BROKEN>"), std::wstring::npos);

    // Empty ground hides it.
    field.MouseMove(1000, 690 - NValleyField::kTopOffset);
    EXPECT_NE(field.GetTooltip().GetState(), Vela::Tooltip::kFadingIn);
}

TEST_F(ValleyTest, PlaceOrTemplateMissingIsFatal)
{
    ObservedValley& field = Open(ProfileImage(), false, false);
    EXPECT_DEATH(field.CreateValleyItem("valley_well", "nowhere"), "Place was not found: 'nowhere'");
    EXPECT_DEATH(field.CreateValleyItem("no_such_template", "valley_well_place"), "no_such_template");
}

} // namespace
} // namespace k3test

namespace k3test {
namespace {

// With the game's own managers the castle's workers exist, every bush is
// handed to the units manager, and the reveal runs to its end beside them.
TEST_F(ValleyTest, RunsWithTheGamesOwnManagers)
{
    RegisterLogicManagers();
    // The birds fly from pictures this test does not load; they are not what
    // it checks.
    ManagerMakerTable::Register(ManagerSlot::Bird, [] { return counted::ptr<BaseManager>(new BaseManager()); });
    host.forwardWorkers = true;
    ProfileImage image = Progress(4, 3);
    image.TutorialShown();
    ObservedValley& field = Open(image, true, true);
    auto* units = dynamic_cast<UnitsManager*>(RawPtr(field.GetUnitsManager()));
    ASSERT_NE(units, nullptr);
    StepMs(8000);
    EXPECT_EQ(Names(field.signals).back(), "back_to_work");
    EXPECT_GE(host.workers.size(), 5u);
    EXPECT_FALSE(units->GetUnits().empty());
    ManagerMakerTable::Clear();
}

} // namespace
} // namespace k3test
