#pragma once

// The head-up display read back from a window of one back end: the bar, the
// clock bar's fill and looks, a running bonus, the counts, the menu button
// and a tip drawn over the bars that hang below the bar; then the game's
// own content drawn the same way. Each test program instantiates the suite
// with its back end. K3_KEEP_READBACK names a folder to keep the frames in.

#include "game/frontend/hud/TasksList.h"
#include "tests/support/HudScreenRig.h"
#include "tests/support/DrawnLetters.h"
#include "tests/support/DrawingRig.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/hud/BonusBar.h"
#include "ui/hud/CriticalBar.h"
#include "ui/hud/StaticTextWidget.h"
#include "game/board/levels/LevelTask.h"

namespace k3test {

class MainBarPixels : public HudScreenRig, public ::testing::WithParamInterface<int> {
protected:
    explicit MainBarPixels(const char* shippedFrom = nullptr) : HudScreenRig(GetParam(), shippedFrom) {}

    void SetUp() override { ASSERT_TRUE(windowOpen); }

    // The screen drawn into the window over green with the board left out
    // (it has no pictures here), read back as 0xRRGGBB words.
    std::vector<uint32_t> Shot(const std::string& name)
    {
        game->GetBoard()->SetVisible(false);
        const std::string backEnd = GetParam() == kRendererOpenGL ? "-gl" : "-d3d";
        return screen.Frame(name + backEnd, [this](Vela::Graphics& graphics) {
            manager.MarkAllDirty();
            manager.DrawScreen(&graphics);
        }, 0x336633);
    }
    static uint32_t Pixel(const std::vector<uint32_t>& frame, int x, int y)
    {
        return frame.at(size_t(y) * kWindowW + size_t(x));
    }
    // Pixels of the area near the colour.
    static int CountNear(const std::vector<uint32_t>& frame, int x1, int y1, int x2, int y2, uint32_t rgb)
    {
        int count = 0;
        for (int y = y1; y < y2; y++)
            for (int x = x1; x < x2; x++)
                count += bool(Near(Pixel(frame, x, y), rgb, 40));
        return count;
    }
    // A running level whose clock shows `share` of its time left, with its
    // bar already drawn down to it.
    void ShowClock(float share)
    {
        levelClock->total = 1000;
        levelClock->remaining = static_cast<int32_t>(share * 1000.0f);
        Frames(2);
        Hud().GetClockBar()->value.shown = Hud().GetClockBar()->value.target;
    }
};

TEST_P(MainBarPixels, BarCountsClockBonusesAndATipOverTheBars)
{
    using namespace hudcolours;
    Start();
    RunLevel();
    Resources::Instance().food = 12;
    buildings->store = 1;
    EventsManager::Instance()->PostEvent(GameEventId::kFoodChanged, nullptr, 12);
    BonusSlot& running = levelClock->slots[0];
    running.kind = 3;
    running.fraction = 1.0f;
    ShowClock(0.5f);
    Frames(120); // the bonus bar fades in
    Hud().GetClockBar()->value.shown = Hud().GetClockBar()->value.target;
    auto frame = Shot("mainbar-normal");
    EXPECT_TRUE(Near(Pixel(frame, 700, 5), kBar));
    EXPECT_TRUE(Near(Pixel(frame, 700, 160 - 1), 0x336633)) << "below the bar the screen shows";
    // Half of the clock bar's inner width is filled, the rest is frame.
    EXPECT_TRUE(Near(Pixel(frame, 80, 25), kClockNormal));
    EXPECT_TRUE(Near(Pixel(frame, 180, 25), kClockFrame));
    EXPECT_TRUE(Near(Pixel(frame, 20, 80), kBonusLookOne)) << "time-freeze bar at rest";
    // The running carry bonus: its fill, and its icon (cel 2) in the middle.
    EXPECT_TRUE(Near(Pixel(frame, 615 + 14, 15 + 20), kBonusFill));
    EXPECT_TRUE(Near(Pixel(frame, 615 + 14, 15 + 48), 0x0000FF));
    EXPECT_TRUE(Near(Pixel(frame, 662 + 14, 60), kBar) || Near(Pixel(frame, 662 + 14, 60), 0x336633))
        << "a free slot's bar is not drawn";
    EXPECT_GT(CountNear(frame, 258, 32, 294, 52, 0x000000), 15) << "the food count is written in black";
    EXPECT_GT(CountNear(frame, 258, 21, 294, 41, 0xFF0000), 10) << "its carry bonus in red";
    EXPECT_TRUE(Near(Pixel(frame, 913, 17), kButton));

    // At exactly 0.246 of the time left the freeze bar lights already while
    // the clock bar keeps its normal fill (it turns at or below 0.246 as a
    // double); below that both warn.
    ShowClock(0.246f);
    frame = Shot("mainbar-edge");
    EXPECT_TRUE(Near(Pixel(frame, 20, 80), kBonusLookTwo));
    EXPECT_TRUE(Near(Pixel(frame, 70, 25), kClockNormal));
    ShowClock(0.2f);
    manager.MouseMove(597, 40); // the water tip, centred over the first bonus bar
    Frames(20);
    frame = Shot("mainbar-critical");
    EXPECT_TRUE(Near(Pixel(frame, 70, 25), kClockCritical));
    EXPECT_TRUE(Near(Pixel(frame, 20, 80), kBonusLookTwo));
    const Vela::Tooltip& tip = Hud().GetTooltip();
    ASSERT_EQ(tip.GetState(), Vela::Tooltip::kShown);
    ASSERT_LT(tip.shownX, 615 + 14);
    ASSERT_GT(tip.shownX + tip.boxWidth, 615 + 14);
    EXPECT_TRUE(Near(Pixel(frame, 615 + 14, tip.shownY + tip.boxHeight - 4), kTipPaper, 40))
        << "the tip lies over the bonus bar";
}

INSTANTIATE_TEST_SUITE_P(BackEnd, MainBarPixels, ::testing::Values(K3_HUD_BACK_END), BackEndName);

class ShippedMainBar : public MainBarPixels {
protected:
    ShippedMainBar() : MainBarPixels(K3_SOURCE_DIR) {}
};

TEST_P(ShippedMainBar, GamePicturesReadOnTheBar)
{
    Start();
    RunLevel();
    Resources& stock = Resources::Instance();
    stock.food = 25;
    stock.wood = 140;
    stock.stones = 7;
    stock.gold = 999;
    stock.water = 60;
    stock.score = 4820;
    buildings->store = 2;
    EventsManager::Instance()->PostEvent(GameEventId::kWoodChanged, nullptr, 140);
    levelClock->slots[1].kind = 4;
    levelClock->slots[1].fraction = 0.6f;
    counted::ptr<LevelTask> wood(new LevelTask()), houses(new LevelTask());
    wood->Init(1, "TASK_GATHER_WOOD", "resource_wood");
    houses->Init(3, "TASK_REPAIR_HOUSES", "house");
    wood->done = true;
    houses->Advance();
    hudClock->tasks = { wood, houses };
    ShowClock(0.7f);
    manager.MouseMove(300, 40);
    Frames(120);
    Hud().GetClockBar()->value.shown = Hud().GetClockBar()->value.target;
    auto frame = Shot("mainbar-shipped");
    const Vela::VelaImage* bar = Vela::GetImageById("IMAGE_II_MAINBAR_BG", true);
    EXPECT_EQ(bar->GetWidth(), 1024);
    EXPECT_EQ(Hud().height, bar->GetHeight() + 60);
    EXPECT_EQ(Vela::GetImageById("IMAGE_II_MAINBAR_BUTTON", true)->GetCols(), 3);
    // The clock bar ends before the food icon, where the stock begins.
    EXPECT_LE(Hud().GetClockBar()->x + Hud().GetClockBar()->width, 220);
    EXPECT_EQ(Hud().GetScoreValue()->text, L"4820");
    EXPECT_EQ(Hud().GetTopTip(), L"Wood");
    EXPECT_GT(houses->panelX, wood->panelX + 40) << "the task line measures with the game's font and marks";
    EXPECT_GT(CountNear(frame, houses->panelX, 0, houses->panelX + 40, 17, 0xFFFFFF), 5) << "an open task is white";
    // The counts are dark on their paper, the label light on its button.
    EXPECT_GT(CountNear(frame, 334, 32, 370, 52, 0x000000), 20);
    EXPECT_GT(CountNear(frame, 915, 20, 1005, 45, 0xFFFFFF), 20);
}

// The bar's score plate covers rows 17-51 from x 802 to 906; the band for
// the task line ends where the panel's outline begins, at row 14.
TEST_P(ShippedMainBar, ScoreAndTaskLineStayOnTheirPlates)
{
    Start();
    RunLevel();
    Resources::Instance().score = 4820;
    counted::ptr<LevelTask> houses(new LevelTask());
    houses->Init(3, "TASK_REPAIR_HOUSES", "house");
    hudClock->tasks = { houses };
    ShowClock(0.7f);
    Frames(20);
    auto frame = Shot("mainbar-plates");
    auto whiteRow = [&](int x1, int x2, int y) { return CountNear(frame, x1, y, x2, y + 1, 0xFFFFFF) > 0; };
    std::vector<int> scoreRows;
    for (int y = 0; y < 64; y++)
        if (whiteRow(806, 903, y))
            scoreRows.push_back(y);
    ASSERT_FALSE(scoreRows.empty());
    EXPECT_GE(scoreRows.front(), 17) << "the caption stays on the plate";
    EXPECT_LE(scoreRows.back(), 51) << "the score stays on the plate";
    // Caption and score are two lines apart: some row between them is clear.
    bool gap = false;
    for (size_t i = 1; i < scoreRows.size(); i++)
        gap = gap || scoreRows[i] > scoreRows[i - 1] + 1;
    EXPECT_TRUE(gap) << "the score runs into its caption";
    const int taskLeft = houses->panelX, taskRight = houses->panelX + houses->panelWidth;
    EXPECT_GT(CountNear(frame, taskLeft, 0, taskRight, 14, 0xFFFFFF), 20) << "the open task is written in the band";
    EXPECT_EQ(CountNear(frame, taskLeft, 16, taskRight, 24, 0xFFFFFF), 0) << "the task line reaches into the panel";
    // The words (after the task's mark) keep clear of the window's top edge.
    EXPECT_EQ(CountNear(frame, taskLeft + 14, 0, taskRight, 3, 0xFFFFFF), 0) << "the task line touches the window's top";
}

// The task line in the game's font, in English and in Russian: every letter
// whole and on the line's baseline.
TEST_P(ShippedMainBar, TaskLineLettersAreWhole)
{
    Start();
    RunLevel();
    Vela::VelaFont* font = Vela::GetFontById("FONT_INGAME_TASK_10");
    const auto white = [](uint32_t rgb) { return (rgb >> 16 & 0xFF) > 190 && (rgb >> 8 & 0xFF) > 190 && (rgb & 0xFF) > 190; };
    for (const char* table : { "string_eng.xml", "string_rus.xml" }) {
        Vela::VelaPropertiesParser texts(&media.strings);
        ASSERT_TRUE(texts.ParsePropertiesFile(Vela::ConvertToWString(std::string(K3_SOURCE_DIR) + "/res/xml/" + table)));
        counted::ptr<LevelTask> wood(new LevelTask()), houses(new LevelTask());
        wood->Init(12, "TASK_GATHER_WOOD", "resource_wood");
        houses->Init(3, "TASK_REPAIR_HOUSES", "house");
        wood->Advance();
        houses->Advance();
        hudClock->tasks = { wood, houses };
        Frames(20);
        auto frame = Shot(std::string("taskline-") + table);

        TasksList* list = Hud().GetTasksList();
        auto [x, y] = ScreenOrigin(*list);
        y += (TasksList::kBandHeight - font->GetHeight()) / 2;
        DrawnLine line { &frame, kWindowW, font, list->GetLine(), x + TasksList::kTextLeft, std::max(y, 0),
                         y + font->GetHeight(), white };
        EXPECT_TRUE(LettersAreWhole(line)) << table;
    }
}

INSTANTIATE_TEST_SUITE_P(BackEnd, ShippedMainBar, ::testing::Values(K3_HUD_BACK_END), BackEndName);

} // namespace k3test
