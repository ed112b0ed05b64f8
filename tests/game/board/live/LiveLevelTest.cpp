// What the running game does with the board's parts, played through the
// real screen, board, managers and items: bonuses reach their slots, comets
// stay with their level, ladders and notify points work, completed items
// free their cells, shaded items are tinted.

#include "game/items/buildings/Building.h"
#include "tests/game/board/live/LiveLevelRig.h"
#include "toolkit/effects/EffectsLayer.h"
#include "ui/hud/BonusBar.h"


namespace k3test {
namespace {

using LiveLevel = LiveLevelRig;

const BonusSlot* RunningSlot(LevelManager& clock, int32_t kind)
{
    if (kind == LevelManager::kClockBonusKind)
        return clock.GetClockSlot()->IsRunning() ? clock.GetClockSlot() : nullptr;
    for (const BonusSlot& slot : clock.GetBonusSlots())
        if (slot.kind == kind && slot.IsRunning())
            return &slot;
    return nullptr;
}

EffectsLayer& ScreenLayer(Game& game)
{
    return dynamic_cast<EffectsLayer&>(*game.GetEffectsLayer());
}

TEST_F(LiveLevel, EveryBonusKindAWorkerPicksUpFliesToItsSlotOnTheScreenAndRunsUnderTheIconItLayWith)
{
    struct Case {
        const char* name;
        int32_t kind;
    };
    const Case cases[] = {
        { "bonus_boots", 1 }, { "bonus_clock", 2 }, { "bonus_res", 3 }, { "bonus_road", 4 }, { "bonus_action", 5 },
    };
    std::vector<Placed> placed = { { "castle", 4, 18 } };
    for (size_t i = 0; i < std::size(cases); i++)
        placed.push_back({ cases[i].name, 16 + 4 * int(i), 24 });
    Play(Authored(placed));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Board().GetCarryBonus(), 0);

    for (const Case& bonus : cases) {
        SCOPED_TRACE(bonus.name);
        LevelItem* item = Find(bonus.name);
        ASSERT_NE(item, nullptr);
        // The player who fetched a hammer must see the hammer run on the bar.
        Vela::BonusBar bar("IMG_II_BAR_BONUS");
        bar.SetKind(bonus.kind);
        EXPECT_EQ(item->GetTemplateAttr("image"), "IMG_SH_BONUS");
        EXPECT_EQ(item->GetTemplateAttr("frame"), std::to_string(bar.GetIconCel()))
            << "the board shows another icon than the bonus bar";
        const int arrivedBefore = events.Count(GameEventId::kBonusCometArrived);
        ASSERT_TRUE(Send(*item, [&] { return !OnBoard(item); })) << "no worker picked it up";
        // The comet flies on the screen's layer, over the display.
        ASSERT_TRUE(FramesUntil([&] { return ScreenLayer(*game).GetCometCount() > 0; }));
        ASSERT_TRUE(FramesUntil([&] { return RunningSlot(Clock(), bonus.kind) != nullptr; }))
            << "the bonus never reached its slot";
        EXPECT_TRUE(FramesUntil([&] { return events.Count(GameEventId::kBonusCometArrived) == arrivedBefore + 1; }));
        EXPECT_TRUE(events.HasValue(GameEventId::kBonusActivated, bonus.kind));
        EXPECT_EQ(RunningSlot(Clock(), bonus.kind)->durationMs, 20000) << "the level's bonus time";
    }
    EXPECT_EQ(events.Count(GameEventId::kBonusPickedUp), int(std::size(cases)));
    EXPECT_EQ(Board().GetCarryBonus(), 1) << "the resource bonus runs";
}

TEST_F(LiveLevel, CometsStillFlyingWhenALevelEndsNeverLandInTheNextOne)
{
    const std::vector<Placed> placed = { { "castle", 4, 18 }, { "bonus_res", 20, 24 } };
    Play(Authored(placed));
    ASSERT_FALSE(HasFatalFailure());
    // The houses' task of level 1, as a repaired house launches it.
    const std::string task = "restore_township";
    ASSERT_TRUE(Clock().FindTask(task).IsValid());
    Board().LaunchTaskComet(task, 300, 300, 100, 10);
    Board().LaunchBonusComet(3, 0, 300, 300);
    ASSERT_GT(Scene().GetEffectsLayer().GetCometCount(), 0u);
    ASSERT_GT(ScreenLayer(*game).GetCometCount(), 0u);

    game->StopLevel(false);
    Play(Authored(placed));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Scene().GetEffectsLayer().GetCometCount(), 0u);
    EXPECT_EQ(ScreenLayer(*game).GetCometCount(), 0u);
    Frames(600);
    EXPECT_EQ(events.Count(GameEventId::kTaskCometArrived), 0);
    EXPECT_EQ(events.Count(GameEventId::kBonusCometArrived), 0);
    EXPECT_EQ(RunningSlot(Clock(), 3), nullptr);
    const counted::ptr<LevelTask> houses = Clock().FindTask(task);
    ASSERT_TRUE(houses.IsValid());
    EXPECT_EQ(houses->remaining, houses->target) << "no house counts before one is repaired";
}

// The stock meets the last task a second before the clock's end; the task's
// flight to its line lands later than that, and the level is still won: the
// clock stands while only the flights are left.
TEST_F(LiveLevel, AStockThatMeetsTheLastTaskInTimeWinsThoughItsFlightLandsAfterTheClock)
{
    counted::ptr<LevelDescription> level = Authored({ { "castle", 4, 18 } });
    counted::ptr<LevelTask> gold(new LevelTask());
    gold->Init(60, "TASK_GATHER_WOOD", "resource_gold");
    level->tasks = { gold };
    Play(level);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Clock().HasClock());
    constexpr int32_t kLeftMs = 1000;
    Clock().SetRemainingTime(kLeftMs);
    const uint32_t met = now;
    Resources::Instance().Add(0, 0, 0, 10, 0);
    ASSERT_TRUE(FramesUntil([&] { return Scene().GetEffectsLayer().GetCometCount() > 0; }))
        << "the met task launched no flight";
    const int32_t standing = Clock().GetRemainingTime();
    EXPECT_GT(standing, 0);
    ASSERT_TRUE(FramesUntil([&] { return events.Count(GameEventId::kTaskCometArrived, "resource_gold") > 0; }));
    EXPECT_GT(now - met, uint32_t(kLeftMs)) << "the flight landed before the clock would have run out";
    EXPECT_TRUE(FramesUntil([&] { return Board().IsWon() || Clock().IsTimeOver(); }));
    EXPECT_TRUE(Board().IsWon());
    EXPECT_FALSE(Clock().IsTimeOver());
    EXPECT_EQ(events.Count(GameEventId::kLevelTimeOver), 0);
    EXPECT_EQ(Clock().GetRemainingTime(), standing) << "the clock stood from the moment the stock met the task";
}

// A wall across the board at row 12; the ladder stands in it, its foot on
// the castle's side. The berries beyond are reached only over it.
TEST_F(LiveLevel, ALadderInAWallIsBuildableThenCarriesWorkersOver)
{
    Play(Authored({ { "castle", 4, 18 }, { "ladder", 10, 12 }, { "berries", 10, 8 } }, { { 12, {} } }));
    ASSERT_FALSE(HasFatalFailure());
    LevelItem* ladder = Find("ladder");
    LevelItem* berries = Find("berries");
    ASSERT_TRUE(ladder && berries);
    EXPECT_TRUE(ladder->IsAccessible()) << "the flood finds the ladder at its foot";
    EXPECT_FALSE(berries->IsAccessible());

    const int32_t score = Resources::Instance().score;
    ASSERT_TRUE(Send(*ladder, [&] { return ladder->IsCompleted(); })) << "the ladder was never built";
    EXPECT_TRUE(FramesUntil([&] { return events.Count(GameEventId::kLadderBuilt) == 1; }));
    // Nothing else on the way to the ladder and up it scores.
    ASSERT_GT(app.globals->GetInteger("S_ladder"), 0);
    EXPECT_EQ(Resources::Instance().score - score, app.globals->GetInteger("S_ladder")) << "the ladder's score";
    ASSERT_TRUE(FramesUntil([&] { return berries->IsAccessible(); }));
    const int32_t food = Resources::Instance().food;
    ASSERT_TRUE(Send(*berries, [&] { return !OnBoard(berries); })) << "nobody climbed to the berries";
    EXPECT_TRUE(FramesUntil([&] { return Resources::Instance().food > food; })) << "the food came home";
}

// The only gap in the wall at row 30 is the notify point's cell.
TEST_F(LiveLevel, ANotifyPointReportsOnceWhenTheFirstWorkerWalksThroughIt)
{
    Play(Authored({ { "castle", 4, 18 }, { "notify_point", 20, 30, "authored_pass" }, { "berries", 20, 36 },
                    { "stones", 24, 36 } },
                  { { 30, { 20 } } }));
    ASSERT_FALSE(HasFatalFailure());
    LevelItem* berries = Find("berries");
    LevelItem* stones = Find("stones");
    ASSERT_TRUE(berries && stones);
    ASSERT_TRUE(Send(*berries, [&] { return !OnBoard(berries); }));
    ASSERT_TRUE(FramesUntil([&] { return events.Count(GameEventId::kItemActionDone, "authored_pass") > 0; }));
    ASSERT_TRUE(Send(*stones, [&] { return !OnBoard(stones); }));
    Frames(300);
    EXPECT_EQ(events.Count(GameEventId::kItemActionDone, "authored_pass"), 1) << "a point reports once";
}

// Walls at rows 37 and 38 leave one way through: the two cells a pile of
// rocks stands on. Placed cleared, the rocks keep no cell.
TEST_F(LiveLevel, AnItemPlacedCompletedLeavesItsCellsOpen)
{
    for (bool completed : { false, true }) {
        SCOPED_TRACE(completed ? "placed cleared" : "placed whole");
        std::map<std::string, std::string> values;
        if (completed)
            values["action_complete"] = "true";
        Play(Authored({ { "castle", 4, 18 }, { "rocks", 30, 37, "", values }, { "berries", 30, 41 } },
                      { { 37, { 30, 31 } }, { 38, { 30, 31 } } }));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Board().GetItemAt(37, 30).IsValid(), !completed);
        EXPECT_EQ(Board().GetItemAt(38, 31).IsValid(), !completed);
        EXPECT_EQ(Find("berries")->IsAccessible(), completed);
        game->StopLevel(false);
    }
}

// The road from the castle to the berries crosses a pile of rocks (two
// cells of it) and nothing else.
TEST_F(LiveLevel, TheRoadNeedsLeaveTheBlockingCellsAsTheBoardsLastPath)
{
    Play(Authored({ { "castle", 4, 18 }, { "rocks", 30, 37 }, { "berries", 30, 41 } },
                  { { 37, { 30, 31 } }, { 38, { 30, 31 } } }));
    ASSERT_FALSE(HasFatalFailure());
    LevelBoard::ItemPtr berries = Board().FindItemRef(Find("berries"));
    const ResourceAmounts needs = Board().GetRoadNeedsToCastle(berries);
    EXPECT_EQ(needs.food, 1) << "the rocks' need";
    const std::vector<NCell>& path = Board().GetLastPath();
    ASSERT_FALSE(path.empty());
    for (const NCell& cell : path)
        EXPECT_EQ(RawPtr(Board().GetItemAt(cell.row, cell.column)), RawPtr(Board().FindItemRef(Find("rocks"))))
            << cell.row << "," << cell.column;
}

// A burning house is drawn in the board's shade: each channel of its
// picture scaled by the global grey over 255.
TEST_F(LiveLevel, ABurningHouseIsDrawnInTheShadeColourOfTheGlobals)
{
    Play(Authored({ { "castle", 4, 18 }, { "house_1", 30, 20, "burning", { { "broken_at_start", "true" } } } }));
    ASSERT_FALSE(HasFatalFailure());
    const int32_t grey = app.globals->GetInteger("SHADE_COLOR_VALUE");
    ASSERT_GT(grey, 0);
    ASSERT_LT(grey, 255);
    EXPECT_EQ(Board().GetShadeColour(), Vela::Color(grey, grey, grey));
    auto* house = dynamic_cast<Building*>(Find("burning"));
    ASSERT_NE(house, nullptr);
    ASSERT_TRUE(house->IsBrokenAtStart());

    EXPECT_GT(ShadedShare(*house, grey), 0.9);
}

// A whole fence placed broken burns in its broken cels; a worker sent with
// its wood mends it whole, and the tasks hear of it by its tag. A whole
// fence, placed so or mended, takes no worker.
TEST_F(LiveLevel, AWholeFencePlacedBrokenIsMendedWholeByAWorker)
{
    Play(Authored({ { "castle", 4, 18 }, { "fence_l", 30, 20, "fence_west", { { "broken_at_start", "true" } } },
                    { "fence_l", 36, 20, "fence_east" } }));
    ASSERT_FALSE(HasFatalFailure());
    auto* burnt = dynamic_cast<Building*>(Find("fence_west"));
    auto* whole = dynamic_cast<Building*>(Find("fence_east"));
    ASSERT_NE(burnt, nullptr);
    ASSERT_NE(whole, nullptr);
    const int32_t wholeFrame = whole->frame;
    EXPECT_TRUE(burnt->IsBrokenAtStart());
    EXPECT_EQ(burnt->frame, wholeFrame + 2) << "a fence's broken cels lie two on from its whole ones";
    EXPECT_TRUE(burnt->IsActive()) << "the burnt fence waits for a worker";
    EXPECT_FALSE(whole->IsActive());

    const int32_t woodBefore = Resources::Instance().wood;
    ASSERT_TRUE(Send(*burnt, [&] { return burnt->GetStatus() == BuildingStatus::Normal; }))
        << "no worker ever mended the fence";
    EXPECT_FALSE(burnt->IsBrokenAtStart());
    EXPECT_EQ(burnt->frame, wholeFrame);
    EXPECT_EQ(Resources::Instance().wood, woodBefore - burnt->GetIntGameValue("r_need_wood"));
    EXPECT_TRUE(FramesUntil([&] { return events.Count(GameEventId::kItemActionDone, "fence_west") == 1; }));
    Frames(50);
    EXPECT_FALSE(burnt->IsActive()) << "a mended fence has no more work";
}

} // namespace
} // namespace k3test
