// The head-up display on a level screen: its counters and texts follow the
// game events, the clock intro opens the level, presses on the bar stay off
// the board, the tips show over their fields and the task line tells each
// task where it stands. Input goes through the widget manager as the
// application sends it; frames step a test clock by 10 ms.

#include "framework/resources/ResourceAccess.h"
#include "game/board/levels/LevelTask.h"
#include "game/frontend/hud/TasksList.h"
#include "game/logic/managers/LevelManager.h"
#include "tests/support/HudScreenRig.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/hud/BonusBar.h"
#include "ui/hud/CriticalBar.h"
#include "ui/hud/StaticTextWidget.h"

#include <algorithm>
#include <iterator>

namespace k3test {
namespace {

class MainWidgetTest : public HudScreenRig {
protected:
    // The five counters' texts and the five carry texts, left to right.
    std::vector<std::wstring> Counters()
    {
        std::vector<std::wstring> texts;
        for (MainWidget::Counter c : { MainWidget::kFood, MainWidget::kWood, MainWidget::kStones, MainWidget::kGold,
                                       MainWidget::kWater })
            texts.push_back(Hud().GetCounter(c)->text);
        return texts;
    }
    std::vector<std::wstring> CarryTexts()
    {
        std::vector<std::wstring> texts;
        for (int c = 0; c < MainWidget::kCounterCount; c++)
            texts.push_back(Hud().GetCarryText(MainWidget::Counter(c))->text);
        return texts;
    }
    void Deliver(int32_t id)
    {
        EventsManager::Instance()->PostEvent(id, nullptr, 0);
        EventsManager::Instance()->ProcessEvents();
    }
    int Sounds(const std::string& id) { return int(std::count(host.calls.begin(), host.calls.end(), "sound " + id)); }
};

TEST_F(MainWidgetTest, CountersAndCarryTextsFollowTheirEvents)
{
    Start();
    EXPECT_EQ(Counters(), std::vector<std::wstring>(5, L"0"));
    EXPECT_EQ(CarryTexts(), std::vector<std::wstring>(5, L"")) << "carry bonus 0 shows nothing";

    // Each case changes the stock and the storehouse's carry bonus without
    // telling anyone, then delivers one event.
    struct Case {
        int32_t event;
        bool countersFollow, carryFollows;
    } cases[] = {
        { 9, true, true },   { 10, true, true }, { 11, true, true }, { 12, true, true },
        { 13, true, true },  { 14, true, true }, { 15, true, true }, { 35, true, true },
        { 63, true, true },  { 68, true, false }, { 16, false, false }, { 84, false, false },
    };
    int step = 0;
    for (const Case& c : cases) {
        step++;
        const std::vector<std::wstring> counters = Counters();
        const std::vector<std::wstring> carry = CarryTexts();
        Resources& stock = Resources::Instance();
        stock.food = step;
        stock.wood = step + 1;
        stock.stones = step + 2;
        stock.gold = step + 3;
        stock.water = 990 + step;
        buildings->store = step % 3;
        Deliver(c.event);
        const std::wstring n = std::to_wstring(step);
        const std::vector<std::wstring> expected = { n, std::to_wstring(step + 1), std::to_wstring(step + 2),
                                                     std::to_wstring(step + 3), std::to_wstring(990 + step) };
        EXPECT_EQ(Counters(), c.countersFollow ? expected : counters) << "event " << c.event;
        const std::wstring plus = step % 3 ? L"+" + std::to_wstring(step % 3) : L"";
        if (c.carryFollows)
            EXPECT_EQ(CarryTexts(), std::vector<std::wstring>(5, plus)) << "event " << c.event;
        else
            EXPECT_EQ(CarryTexts(), carry) << "event " << c.event;
    }
    EXPECT_EQ(Sounds("SND_BONUS_END"), 1) << "once per event 15";
    Deliver(15);
    EXPECT_EQ(Sounds("SND_BONUS_END"), 2);
}

TEST_F(MainWidgetTest, ClockIntroFillsTheBarThenPostsItsEventAndTheLevelStartsOnAClick)
{
    Start();
    Vela::CriticalBar& clock = *Hud().GetClockBar();
    std::vector<float> shown;
    for (int frame = 1; frame <= 99; frame++) {
        Frames(1);
        shown.push_back(clock.value.shown);
    }
    EXPECT_FALSE(Hud().IsIntroFinished());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the bar only grows";
    EXPECT_GT(shown[49], 0.6f) << "eased out: past the middle at half time";
    EXPECT_LT(shown[98], 1.0f);
    EXPECT_TRUE(std::find(scene.calls.begin(), scene.calls.end(), "click widget") == scene.calls.end());

    Frames(1); // 1000 ms: the bar is full; the scheduler sees the track
    Frames(1); // out on its next step, which posts the event
    EXPECT_TRUE(Hud().IsIntroFinished());
    EXPECT_EQ(clock.value.shown, 1.0f);
    EXPECT_EQ(clock.value.target, 1.0f);
    Frames(1); // the board hears 73 and lays out its start layer
    EXPECT_TRUE(std::find(scene.calls.begin(), scene.calls.end(), "click widget") != scene.calls.end());
    EXPECT_FALSE(game->GetBoard()->IsRunning());

    EventsManager::Instance()->PostEvent(GameEventId::kClickWidgetClicked, nullptr, 0);
    Frames(2);
    EXPECT_TRUE(game->GetBoard()->IsRunning());
    // A new start of the level runs the intro again from an empty bar.
    game->StartLevel(2);
    Frames(1);
    EXPECT_FALSE(Hud().IsIntroFinished());
    EXPECT_LT(clock.value.shown, 0.1f);
}

TEST_F(MainWidgetTest, ClockBarFollowsTheRemainingTimeClampedAndFreezes)
{
    Start();
    RunLevel();
    Vela::CriticalBar& clock = *Hud().GetClockBar();
    struct Case {
        int32_t total, remaining;
        float bar;
    } cases[] = { { 1000, 500, 0.5f }, { 1000, 1500, 1.0f }, { 1000, -20, 0.0f }, { 0, 0, 1.0f }, { 1000, 246, 0.246f } };
    for (const Case& c : cases) {
        levelClock->total = c.total;
        levelClock->remaining = c.remaining;
        Frames(2);
        EXPECT_FLOAT_EQ(clock.value.target, c.bar) << c.total << " " << c.remaining;
    }
    EXPECT_FALSE(clock.frozen);
    hudClock->clockSlot.kind = 2;
    hudClock->clockSlot.fraction = 0.5f;
    Frames(1);
    EXPECT_TRUE(clock.frozen);
    hudClock->clockSlot.fraction = 0.0f;
    Frames(1);
    EXPECT_FALSE(clock.frozen) << "a used-up clock bonus no longer freezes";
}

TEST_F(MainWidgetTest, ClockBarShowsOnlyInTimedModesPastLevelOne)
{
    struct Case {
        int level;
        bool timed, visible;
    } cases[] = { { 2, true, true }, { 1, true, false }, { 5, false, false } };
    for (const Case& c : cases) {
        Start(c.level, c.timed);
        EXPECT_EQ(Hud().GetClockBar()->visible, c.visible) << c.level << c.timed;
        manager.MouseMove(100, 25); // over the clock bar
        EXPECT_EQ(Hud().GetTopTip(), c.visible ? L"Time left" : L"") << c.level << c.timed;
        manager.MouseMove(100, 300);
    }
}

TEST_F(MainWidgetTest, PressesOnTheBarStayOffTheBoard)
{
    Start();
    RunLevel();
    struct Case {
        int y;
        bool reachesBoard;
        int boardY;
    } cases[] = { { 30, false, 0 }, { 54, false, 0 }, { 55, true, 1 }, { 74, true, 20 }, { 75, true, 21 }, { 400, true, 346 } };
    for (const Case& c : cases) {
        interaction->clicks.clear();
        Click(500, c.y);
        ASSERT_EQ(interaction->clicks.size(), c.reachesBoard ? 1u : 0u) << "y " << c.y;
        if (c.reachesBoard) {
            EXPECT_EQ(interaction->clicks[0], (NCell { c.boardY, 500 })) << "y " << c.y;
        }
    }
    // The menu button opens the game menu and the board hears nothing.
    interaction->clicks.clear();
    const Vela::ButtonWidget& menu = *Hud().GetMenuButton();
    Click(menu.x + menu.width / 2, menu.y + menu.height / 2);
    EXPECT_EQ(host.calls.back(), "menu");
    EXPECT_TRUE(interaction->clicks.empty());
}

TEST_F(MainWidgetTest, TopTipsShowOncePerFieldAndHideOutside)
{
    Start();
    struct Case {
        int x, y;
        const wchar_t* tip;
    } cases[] = {
        { 372, 26, L"Stones" }, { 445, 51, L"Stones" }, { 220, 40, L"Food" }, { 293, 40, L"Food" },
        { 296, 40, L"Wood" },   { 448, 40, L"Gold" },   { 597, 40, L"Water" }, { 219, 40, L"" },
        { 294, 40, L"" },       { 400, 25, L"" },       { 400, 52, L"" },      { 850, 30, L"Your score" },
    };
    for (const Case& c : cases) {
        manager.MouseMove(c.x, c.y);
        EXPECT_EQ(Hud().GetTopTip(), c.tip) << c.x << "," << c.y;
        if (*c.tip) {
            EXPECT_EQ(Hud().GetTooltip().GetText().substr(8), c.tip) << "after the colour code";
        }
        manager.MouseMove(700, 300); // the board: every tip goes
    }

    manager.MouseMove(250, 40);
    Frames(40); // the last tip fades out first
    ASSERT_EQ(Hud().GetTooltip().GetState(), Vela::Tooltip::kShown);
    manager.MouseMove(260, 45);
    Frames(1);
    EXPECT_EQ(Hud().GetTooltip().GetState(), Vela::Tooltip::kShown) << "the same tip is not restarted";
    manager.MouseMove(250, 300);
    EXPECT_EQ(Hud().GetTopTip(), L"");
    Frames(20);
    manager.MouseMove(250, 40);
    EXPECT_EQ(Hud().GetTopTip(), L"Food") << "back on the field, the tip shows again";
    EXPECT_NE(Hud().GetTooltip().GetState(), Vela::Tooltip::kHidden);
}

TEST_F(MainWidgetTest, TaskLineListsTheTasksAndTellsEachWhereItStands)
{
    media.strings.SetString(L"T_HOUSES", L"Houses");
    media.strings.SetString(L"T_WOOD", L"Wood");
    media.strings.SetString(L"GAME_TASK_X_LEFT", L"(%d left)");
    Start();
    counted::ptr<LevelTask> houses(new LevelTask()), wood(new LevelTask());
    houses->Init(3, "T_HOUSES", "house");
    wood->Init(1, "T_WOOD", "tree");
    houses->Advance();
    wood->Advance();
    hudClock->tasks = { houses, wood };
    Resources::Instance().score = 1234;
    Frames(10);
    const std::wstring first = L"^ffffff^|IMG_II_TASK_I| Houses (2 left)   ";
    const std::wstring second = L"^ffffff^|IMG_II_TASK_C| ^000000^Wood   ";
    EXPECT_EQ(Hud().GetTasksList()->GetLine(), first + second);
    // Each character of the fake face is 10 pixels, each icon 12.
    EXPECT_EQ(houses->panelX, 16);
    EXPECT_EQ(houses->panelWidth, 12 + 10 * 19);
    EXPECT_EQ(wood->panelX, 16 + houses->panelWidth);
    EXPECT_EQ(wood->panelWidth, 12 + 10 * 8);
    EXPECT_FLOAT_EQ(hudClock->taskX["tree"], float(wood->panelX)) << "the manager hears where the task stands";
    EXPECT_EQ(Hud().GetScoreValue()->text, L"1234");
    EXPECT_EQ(Hud().GetScoreCaption()->text, L"Score");
    EXPECT_EQ(Hud().GetMenuButton()->label, L"Menu");
}

// A line of tasks too long for the bar's band is written in a smaller face,
// the last one when none fits; a line that fits keeps the first.
TEST_F(MainWidgetTest, ATaskLineTooLongForTheBandTakesASmallerFace)
{
    media.strings.SetString(L"T_SHORT", L"Houses");
    media.strings.SetString(L"T_LONG", std::wstring(120, L'w'));
    Start();
    counted::ptr<LevelTask> task(new LevelTask());
    task->Init(1, "T_SHORT", "house");
    hudClock->tasks = { task };
    Frames(10);
    const TasksList& list = *Hud().GetTasksList();
    EXPECT_EQ(list.GetLineFont(), Vela::GetFontById(TasksList::kFaces[0]));

    task->Init(1, "T_LONG", "house");
    Frames(10);
    ASSERT_GT(12 + 10 * 124, TasksList::kLineRoom) << "the fake face's line is longer than the band";
    EXPECT_EQ(list.GetLineFont(), Vela::GetFontById(TasksList::kFaces[std::size(TasksList::kFaces) - 1]));
    EXPECT_EQ(task->panelWidth, list.GetLineFont()->StringWidth(task->line)) << "the flight lands on the line drawn";
}

TEST_F(MainWidgetTest, BarsAreBoundToTheLevelsSlotsAndTellThemTheirPlace)
{
    Start();
    for (int i = 0; i < 4; i++) {
        const BonusSlot& slot = levelClock->slots[size_t(i)];
        EXPECT_FLOAT_EQ(slot.panelX, float(615 + 47 * i + 14)) << i;
        EXPECT_FLOAT_EQ(slot.panelY, float(15 + 48)) << i;
        ASSERT_NE(Hud().GetBonusBar(i)->slot, nullptr);
    }
    EXPECT_FLOAT_EQ(hudClock->clockSlot.panelX, float(8 + 14));
    // A bonus on its way to slot 2 already fades its bar in; once it runs
    // the bar shows its icon and fill.
    BonusSlot& slot = levelClock->slots[2];
    slot.kind = 4;
    slot.pending = true;
    Frames(50);
    Vela::BonusBar& bar = *Hud().GetBonusBar(2);
    EXPECT_GT(bar.GetAlpha(), 0.3f);
    slot.pending = false;
    slot.fraction = 0.75f;
    Frames(60);
    EXPECT_FLOAT_EQ(bar.GetAlpha(), 1.0f);
    EXPECT_EQ(bar.GetIconCel(), 4) << "kind 4 shows cel 4";
    EXPECT_FLOAT_EQ(bar.value.target, 0.75f);
    EXPECT_FLOAT_EQ(Hud().GetBonusBar(0)->GetAlpha(), 0.0f) << "free slots stay hidden";
}

TEST_F(MainWidgetTest, SettingUpWithoutABoardOrLevelManagerRaises)
{
    MainWidget& hud = Hud();
    EXPECT_TRUE(RaisesNullPointer([&] { hud.InitForLevel(counted::ptr<LevelBoard>()); }));
    ManagerMakerTable::Register(ManagerSlot::Level, ManagerMakerTable::Maker());
    screenHost.description = MakeLevel();
    EXPECT_TRUE(RaisesNullPointer([&] { game->StartLevel(2); }));
    // Without its level manager the bar's update raises too; the board's
    // own tick carries on.
    EXPECT_TRUE(RaisesNullPointer([&] { hud.Update(); }));
}

} // namespace
} // namespace k3test

namespace k3test {
namespace {

// The same bar over the game's own level manager: its slots, clock, bonus
// and tasks reach the bar as they reach it in the game.
TEST_F(MainWidgetTest, FollowsTheGamesLevelManager)
{
    LevelManager* level = nullptr;
    ManagerMakerTable::Register(ManagerSlot::Level, [&level] {
        level = new LevelManager();
        return counted::ptr<BaseManager>(level);
    });
    media.strings.SetString(L"T_WOOD", L"Wood");
    screenHost.description = MakeLevel();
    counted::ptr<LevelTask> task(new LevelTask());
    task->Init(1, "T_WOOD", "tree");
    screenHost.description->tasks.push_back(task);
    SetSetting(*screenHost.description, "leveltime_ms", "60000");
    game->StartLevel(2);
    ASSERT_NE(level, nullptr);
    for (size_t i = 0; i < 4; i++)
        EXPECT_FLOAT_EQ(level->GetBonusSlots()[i].panelX, float(615 + 47 * i + 14)) << i;
    EXPECT_FLOAT_EQ(level->GetClockSlot()->panelX, float(8 + 14));

    RunLevel();
    EXPECT_GT(Hud().GetClockBar()->value.target, 0.99f) << "a fresh clock is full";
    EXPECT_NE(Hud().GetTasksList()->GetLine().find(L"Wood"), std::wstring::npos);
    EXPECT_EQ(task->panelX, 16);

    // A carry bonus lands on the panel: its bar shows it and every count
    // shows the extra unit a pick-up now brings.
    level->ActivateBonus(3, 5000);
    Frames(120);
    const Vela::BonusBar& bar = *Hud().GetBonusBar(0);
    EXPECT_EQ(bar.GetKind(), 3);
    EXPECT_FLOAT_EQ(bar.GetAlpha(), 1.0f);
    EXPECT_GT(bar.value.target, 0.7f);
    EXPECT_EQ(CarryTexts(), std::vector<std::wstring>(5, L"+1"));
}

} // namespace
} // namespace k3test
