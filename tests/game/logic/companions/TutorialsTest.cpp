#include "tests/game/logic/companions/CompanionsRig.h"

namespace k3test {
namespace {

// An animals manager whose current animal the test sets.
class AnimalsWithOne : public FakeManager, public IAnimalsSource {
public:
    AnimalsWithOne() : FakeManager("animals") {}
    bool HasActiveAnimal() override { return animal.IsValid(); }
    counted::ptr<BoardItem> GetCurrentAnimal() override { return animal; }
    counted::ptr<BoardItem> animal;
};

// The fixture tutorial of level 5 on a board with the hut, the mill, the
// oak and the castle; the time bar's arrow point and wait from globals.
class TutorialsTest : public CompanionsBoardTest {
protected:
    void SetUp() override
    {
        CompanionsBoardTest::SetUp();
        content.writeText("tut_globals.xml", "<globals><Float id=\"TIMEBAR_TUT_X\" value=\"300\"/>"
                                             "<Float id=\"TIMEBAR_TUT_Y\" value=\"20\"/>"
                                             "<Integer id=\"TIMEBAR_TUT_WAIT_TIME\" value=\"2000\"/></globals>");
        globals.Load("tut_globals.xml");
        ManagerMakerTable::Register(ManagerSlot::Tutorials, [this] {
            tutorials = new TutorialsManager(&globals);
            return counted::ptr<BaseManager>(tutorials);
        });
        ManagerMakerTable::Register(ManagerSlot::Animals, [this] {
            animalsManager = new AnimalsWithOne();
            return counted::ptr<BaseManager>(animalsManager);
        });
        AddItem(*level, "hut", 12, 8, "hut");
        AddItem(*level, "hut", 20, 8, "mill");
        AddItem(*level, "oak", 36, 8, "oak");
        // The reader takes "res/xml/tutorial.xml" of the content folder.
        std::filesystem::create_directories("res/xml");
        std::filesystem::copy_file(FixturePath("tutorial.xml"), "res/xml/tutorial.xml");
        level->LoadTutorials(5);
    }
    // The level runs with its start's records spent on no steps; then the
    // manager takes the steps: an empty queue, no step fired, no arrows.
    void Start()
    {
        const std::vector<counted::ptr<TutorialTask>> steps = level->tutorialSteps;
        level->tutorialSteps.clear();
        Begin(5);
        level->tutorialSteps = steps;
        tutorials->InitWithLevel(board.get(), *level);
    }
    std::vector<std::string> QueueKinds() const
    {
        std::vector<std::string> kinds;
        for (const EventData& record : tutorials->GetQueue())
            kinds.push_back(record.kind + (record.tag.empty() ? "" : ":" + record.tag));
        return kinds;
    }
    // The arrow in a slot: "tag side x,y", or "-" for none.
    std::string ArrowAt(int slot) const
    {
        const TutorialArrow* arrow = tutorials->GetArrow(slot);
        if (!arrow)
            return "-";
        return tutorials->GetArrowTags()[static_cast<size_t>(slot)] + " " + std::to_string(arrow->GetSide()) + " "
               + std::to_string(static_cast<int>(arrow->GetX())) + "," + std::to_string(static_cast<int>(arrow->GetY()));
    }
    // Where an arrow of the side stands at the item: the 24 x 32 side
    // pictures half off its top centre, the 32 x 20 bottom one under it.
    static std::string Expected(const std::string& tag, int side, const LevelItem& item)
    {
        const int top = item.centerY - item.halfHeight;
        const int x = side == 0 ? item.centerX - 12 : side == 1 ? item.centerX + 12 : item.centerX;
        const int y = side == 2 ? top + 10 + 2 * item.halfHeight : top - 16;
        return tag + " " + std::to_string(side) + " " + std::to_string(x) + "," + std::to_string(y);
    }
    static void Place(LevelItem& item, int centerX, int centerY, int halfHeight)
    {
        item.centerX = centerX;
        item.centerY = centerY;
        item.halfHeight = halfHeight;
    }

    Vela::GlobalValues globals;
    TutorialsManager* tutorials = nullptr;
    AnimalsWithOne* animalsManager = nullptr;
};

TEST_F(TutorialsTest, TheStartOpensTheFirstStepAndItsArrowsInOrder)
{
    Start();
    ASSERT_EQ(tutorials->GetSteps().size(), 7u);
    PostPlain(GameEventId::kLevelRunning);
    EXPECT_EQ(companionsHost.tutorials, std::vector<std::string>{"IMG_TUT_HOUSES TUT_HOUSES"});
    EXPECT_EQ(companionsScene.tooltipsHidden, 1) << "a hovered item's tip stays under the popup";
    EXPECT_EQ(ArrowAt(0), Expected("hut", 0, Tagged("hut")));
    EXPECT_EQ(ArrowAt(1), Expected("mill", 1, Tagged("mill")));
    EXPECT_EQ(tutorials->GetQueue().size(), 9u);

    // A worker free again runs a pass: the next "on_start" step, whose arrow
    // goes below the castle; the first step's arrows fade out.
    PostPlain(GameEventId::kWorkerFree);
    EXPECT_EQ(companionsHost.tutorials.back(), "IMG_TUT_CASTLE TUT_CASTLE");
    EXPECT_EQ(ArrowAt(0), Expected("castle", 2, Tagged("castle")));
    EXPECT_EQ(ArrowAt(1), "-");
    EXPECT_EQ(tutorials->GetHidingCount(), 2u);
    Steps(40);
    EXPECT_EQ(tutorials->GetHidingCount(), 0u) << "deleted once faded out";

    // Every "on_start" step has fired: the next pass only eats records.
    PostPlain(GameEventId::kWorkerFree);
    EXPECT_EQ(companionsHost.tutorials.size(), 2u);
    EXPECT_EQ(QueueKinds(), std::vector<std::string>{"on_start"}) << "the record then at the front stays";
}

TEST_F(TutorialsTest, AFullPassLeavesTheSecondRecordQueued)
{
    Start();
    for (const char* tag : {"a", "b", "c"})
        PostCompleted(GameEventId::kBuildingUpgraded, tag);
    EXPECT_EQ(QueueKinds(), (std::vector<std::string>{"building_complete:a", "building_complete:b",
                                                      "building_complete:c"}));
    PostPlain(GameEventId::kWorkerFree);
    EXPECT_EQ(QueueKinds(), std::vector<std::string>{"building_complete:b"});
    EXPECT_TRUE(companionsHost.tutorials.empty());
}

TEST_F(TutorialsTest, ConditionsCompareTheStockNowOrTheTagOrTheClicks)
{
    Start();
    struct Case {
        std::string type, tag, value;
        EventData record;
        int32_t wood;
        bool matches;
    };
    const Case cases[] = {
        {"resource_wood", "", ">5", {"resource_wood", "", 0, {}}, 5, true},
        {"resource_wood", "", ">5", {"resource_wood", "", 9, {}}, 4, false},
        {"resource_wood", "", "<3", {"resource_wood", "", 0, {}}, 3, true},
        {"resource_wood", "", "<3", {"resource_wood", "", 0, {}}, 4, false},
        {"resource_wood", "", "7", {"resource_wood", "", 3, {}}, 7, true},
        {"resource_wood", "", "7", {"resource_wood", "", 7, {}}, 8, false},
        {"resource_wood", "", "", {"resource_wood", "", 0, {}}, 0, false},
        {"resource_gold", "", "0", {"resource_wood", "", 0, {}}, 0, false},
        {"clicks_action_complete", "", "3", {"clicks_action_complete", "", 3, {}}, 0, true},
        {"clicks_action_complete", "", "3", {"clicks_action_complete", "", 2, {}}, 0, false},
        {"first_click", "mill", "", {"first_click", "mill", 0, {}}, 0, true},
        {"first_click", "mill", "", {"first_click", "hut", 0, {}}, 0, false},
    };
    for (const Case& c : cases) {
        stock->wood = c.wood;
        EXPECT_EQ(TutorialsManager::Matches({c.type, c.tag, c.value}, c.record), c.matches)
            << c.type << " " << c.value << " stock " << c.wood << " event " << c.record.value;
    }
}

TEST_F(TutorialsTest, AStockEventQueuesAndTheTimeBarStepWaitsOnTheSignal)
{
    Start();
    stock->AddWood(6);
    Deliver();
    EXPECT_EQ(QueueKinds(), std::vector<std::string>{"resource_wood"});
    EXPECT_EQ(tutorials->GetQueue().front().value, 6);
    PostPlain(GameEventId::kWorkerFree);
    EXPECT_EQ(companionsHost.tutorials, std::vector<std::string>{" TUT_CLOCK"});
    // The point of the globals, the bottom picture's half height down.
    EXPECT_EQ(ArrowAt(0), "time_bar 2 300,30");

    // The signal runs a pass after the wait: a record queued meanwhile
    // fires its step then, not before.
    PostPlain(GameEventId::kAnimalArrived);
    EXPECT_EQ(companionsHost.tutorials.size(), 2u) << "a front record is checked at once";
    PostCompleted(GameEventId::kFirstClick, "hut"); // no step: consumed
    PostTagged(GameEventId::kItemAccessible, "oak");
    EXPECT_EQ(QueueKinds(), std::vector<std::string>{"is_accessible:oak"});
    Steps(150);
    EXPECT_EQ(companionsHost.tutorials.size(), 2u);
    Steps(60);
    EXPECT_EQ(companionsHost.tutorials.back(), " TUT_OAK");
}

TEST_F(TutorialsTest, AReachableItemTheStockCannotPayForWaits)
{
    Start();
    Tagged("oak").needs.food = 2;
    EventsManager::Instance()->PostTagEvent(GameEventId::kItemAccessible, board->FindItemByTag("oak"), "oak", 0);
    Deliver();
    PostPlain(GameEventId::kWorkerFree);
    EXPECT_TRUE(companionsHost.tutorials.empty());
    EXPECT_FALSE(tutorials->GetSteps()[3]->shown);
    stock->food = 2;
    EventsManager::Instance()->PostTagEvent(GameEventId::kItemAccessible, board->FindItemByTag("oak"), "oak", 0);
    Deliver();
    PostPlain(GameEventId::kWorkerFree);
    EXPECT_EQ(companionsHost.tutorials, std::vector<std::string>{" TUT_OAK"});
}

// The first click on the mill meets a step whose arrow points at nothing:
// it is used up unseen; the next click meets the following step.
TEST_F(TutorialsTest, AStepWithoutTargetsIsLostAndClicksWithoutStepsChangeNothing)
{
    Start();
    PostCompleted(GameEventId::kFirstClick, "hut");
    EXPECT_TRUE(companionsHost.tutorials.empty());
    EXPECT_TRUE(tutorials->GetQueue().empty());
    PostCompleted(GameEventId::kFirstClick, "mill");
    EXPECT_TRUE(companionsHost.tutorials.empty());
    EXPECT_TRUE(tutorials->GetSteps()[4]->shown);
    PostCompleted(GameEventId::kFirstClick, "mill");
    EXPECT_EQ(companionsHost.tutorials, std::vector<std::string>{" TUT_MILL"});
    EXPECT_EQ(tutorials->GetArrowTags()[0], "mill");

    // An action starting at the mill hides its arrow.
    PostTagged(GameEventId::kItemActionStarted, "mill");
    EXPECT_EQ(ArrowAt(0), "-");
    EXPECT_EQ(tutorials->GetArrowTags()[0], "");
    EXPECT_EQ(tutorials->GetHidingCount(), 1u);
}

TEST_F(TutorialsTest, TheAnimalArrowPointsAtTheCurrentAnimalAndGoesWhenItLeaves)
{
    Start();
    animalsManager->animal = board->FindItemByTag("oak");
    Place(Tagged("oak"), 500, 300, 16);
    PostPlain(GameEventId::kAnimalArrived);
    EXPECT_EQ(companionsHost.tutorials, std::vector<std::string>{" TUT_ANIMAL"});
    EXPECT_EQ(ArrowAt(0), "animal 0 488,268");
    PostPlain(GameEventId::kAnimalLeaving);
    EXPECT_EQ(ArrowAt(0), "-");
}

TEST_F(TutorialsTest, ClicksAreCountedForTheActionRecords)
{
    Start();
    PostPlain(GameEventId::kTeleportClicked);
    PostPlain(GameEventId::kTeleportClicked);
    PostPlain(GameEventId::kItemActionComplete);
    EXPECT_EQ(tutorials->GetClickCount(), 2);
    ASSERT_EQ(tutorials->GetQueue().size(), 1u);
    EXPECT_EQ(tutorials->GetQueue().front().kind, "clicks_action_complete");
    EXPECT_EQ(tutorials->GetQueue().front().value, 2);
}

using TutorialsDeathTest = TutorialsTest;

TEST_F(TutorialsDeathTest, AnAnimalStepWithoutAnAnimalsManagerIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ManagerMakerTable::Register(ManagerSlot::Animals, [] { return counted::ptr<BaseManager>(); });
    Start();
    EXPECT_DEATH(PostPlain(GameEventId::kAnimalArrived), "TutorialsManager::CheckEvent AnimalsManager is not valid");
}

} // namespace
} // namespace k3test
