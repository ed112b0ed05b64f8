/*
 * Drives a board through a level's life by events, signals, keys and clicks, and checks what comes
 * out: the stored result, the running and won states, the darkening, and the calls recorded by the
 * fake host and scene. The fixture starts level 2 with a profile file in its own temporary folder.
 * Events take effect on a tick, so the tests deliver an event and only then look at the board.
 * Stock and clock values are written straight into the fakes, and the board reads them when it
 * records a result.
 */
#include "tests/support/BoardFakes.h"

#include "tests/support/TempDir.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace k3test {
namespace {

class BoardEventsTest : public BoardTest {
protected:
    void SetUp() override
    {
        host.profileFile = folder.file("profile.dat");
        // Level 2 is the entry that ProfileEntry(2) reads back, and it is a level that earns a
        // time bonus, which level 1 does not.
        Init(MakeLevel(), 2);
    }
    void Deliver(int32_t id)
    {
        // The tick makes the board handle the event before the caller's next check. It also moves
        // board time on by 20, which counts toward any fade in progress.
        Post(id);
        Tick(20);
    }
    bool Called(const std::vector<std::string>& calls, const std::string& what) const
    {
        return std::find(calls.begin(), calls.end(), what) != calls.end();
    }
    std::vector<unsigned char> ProfileEntry(int index) const
    {
        std::ifstream in(host.profileFile, std::ios::binary);
        // The stream iterators copy raw bytes without skipping whitespace. The extra parentheses
        // around the first argument stop the line from being parsed as a function declaration.
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An entry is seven 32-bit values, 28 bytes. Entry 2 starts at byte 56 and needs a file of
        // at least 84 bytes; a missing or shorter file gives an empty vector, so a comparison
        // fails instead of reading past the end.
        const size_t start = static_cast<size_t>(index) * 28;
        if (bytes.size() < start + 28)
            return {};
        return {bytes.begin() + static_cast<std::ptrdiff_t>(start),
                bytes.begin() + static_cast<std::ptrdiff_t>(start + 28)};
    }
    void SetStock(int each, int score)
    {
        stock->food = stock->wood = stock->stones = stock->gold = stock->water = each;
        stock->score = score;
    }
    // A member of the fixture, so it exists before SetUp asks it for a path, and each test gets
    // its own.
    TempDir folder;
};

TEST_F(BoardEventsTest, WonLevelWritesTheProfileEntry)
{
    // Remaining time counts in whole thousands, so 300500 gives 300. The stock holds 5 of five
    // resources, 25 in all, and the score is 70 + 325 x 10 = 3320, stored low byte first as f8 0c.
    // The share left, 0.3005, is above the 0.246 limit, hence state 2. The elapsed 699500 is
    // 0x0aac6c.
    levelClock->total = 1000000;
    levelClock->remaining = 300500;
    levelClock->elapsed = 699500;
    SetStock(5, 70);
    Deliver(GameEventId::kBuildingPlaceDone);
    Deliver(GameEventId::kRepairStateEnded);
    Deliver(GameEventId::kArtefactTaken);
    Deliver(GameEventId::kLevelWon);

    // state 2, score 70 + (25 + 300) x 10, 25 left, counters 2 and 1, play time.
    const std::vector<unsigned char> expected = {
        2, 0, 0, 0,  0xf8, 0x0c, 0, 0,  25, 0, 0, 0,  2, 0, 0, 0,
        1, 0, 0, 0,  0x6c, 0xac, 0x0a, 0,  0, 0, 0, 0};
    EXPECT_EQ(ProfileEntry(2), expected);
    EXPECT_TRUE(board->IsWon());
    EXPECT_TRUE(Called(host.calls, "sound SND_GAME_WIN"));
    EXPECT_TRUE(Called(scene.calls, "win effect"));

    // A worse result later leaves the stored entry alone.
    SetStock(0, 0);
    // With no stock, no base score and no time left the new result would be 0 against the stored
    // 3320.
    levelClock->remaining = 0;
    board->RecordLevelResult();
    EXPECT_EQ(ProfileEntry(2), expected);
}

TEST_F(BoardEventsTest, ScoreAndGradeFollowLevelModeAndTimeLeft)
{
    // Each row has 5 of every resource, so 25 joins the whole seconds left. In the last two rows
    // (25 + 246) x 10 gives 2710 for both, but only 246001 of 1000000 lies above 0.246, so the
    // score is equal and the state differs.
    struct Case {
        int level;
        bool timed;
        int32_t remaining;
        int32_t score;
        int32_t state;
    } cases[] = {
        {1, true, 30500, 100, 1},          // level 1: no time bonus
        {2, true, 30500, 100 + 550, 1},    // (25 + 30) x 10
        {3, false, 30500, 100, 1},         // relaxed: no time bonus
        {4, true, 246000, 100 + 2710, 1},  // exactly 0.246 is not expert
        {5, true, 246001, 100 + 2710, 2},
    };
    for (const Case& c : cases) {
        // The level number is given to Init, so every row needs a new start. Each row also uses
        // its own level, so no better result stored by an earlier row can hide its own.
        Init(MakeLevel(), c.level);
        host.timed = c.timed;
        levelClock->total = 1000000;
        levelClock->remaining = c.remaining;
        SetStock(5, 100);
        board->RecordLevelResult();
        EXPECT_EQ(host.stored[c.level].score, c.score) << c.level;
        EXPECT_EQ(host.stored[c.level].state, c.state) << c.level;
    }
}

TEST_F(BoardEventsTest, LevelsOutsideTheCampaignWriteNoResult)
{
    Init(MakeLevel(), 44);
    levelClock->total = 1000;
    board->RecordLevelResult();
    // An index still at -1 shows that no profile entry was chosen for writing.
    EXPECT_EQ(host.workingIndex, -1);
}

TEST_F(BoardEventsTest, RunningStateFollowsTheLevelEvents)
{
    // The steps run on one board and build on each other. 84 starts the level, and 87 and 18 each
    // stop it without a win, which is why 84 is sent again in between. 86 stops it as won, and 83
    // clears the win without starting it again.
    struct Step {
        int32_t id;
        bool running;
        bool won;
    } steps[] = {{84, true, false}, {87, false, false}, {84, true, false}, {18, false, false},
                 {84, true, false}, {86, false, true},  {83, false, false}};
    for (const Step& step : steps) {
        Deliver(step.id);
        EXPECT_EQ(board->IsRunning(), step.running) << step.id;
        EXPECT_EQ(board->IsWon(), step.won) << step.id;
    }
    EXPECT_TRUE(Called(host.calls, "timeout"));
}

TEST_F(BoardEventsTest, DarkeningComesFromTheEveningOrTheVictory)
{
    Deliver(GameEventId::kEvening);
    EXPECT_TRUE(board->IsEvening());
    Tick(5000);
    const float halfWay = board->GetDarkening();
    EXPECT_GT(halfWay, 0.0f);
    EXPECT_LT(halfWay, 1.0f);
    // The win keeps the slower dusk fade.
    Deliver(GameEventId::kLevelWon);
    // These ticks add 4000, more than the 3200 that complete a fade begun by a win alone further
    // down. A value still below 1 therefore proves that the win did not switch to the faster fade.
    // The next 6000 complete the dusk fade.
    for (int i = 0; i < 20; i++)
        Tick(200);
    EXPECT_LT(board->GetDarkening(), 1.0f);
    for (int i = 0; i < 30; i++)
        Tick(200);
    EXPECT_FLOAT_EQ(board->GetDarkening(), 1.0f);

    // A new start drops the finished fade, so the win is now measured from 0 with no evening
    // before it.
    Init(MakeLevel());
    EXPECT_EQ(board->GetDarkening(), 0.0f);
    Deliver(GameEventId::kLevelWon);
    for (int i = 0; i < 16; i++)
        Tick(200);
    EXPECT_FLOAT_EQ(board->GetDarkening(), 1.0f);
}

TEST_F(BoardEventsTest, ClickWidgetHandsTheLevelOverAndFireworksFollowSignals)
{
    // Opening the HUD shows the click widget. The click removes it, and the board then posts the
    // start event itself, so one more tick is needed before the level runs.
    Deliver(GameEventId::kHudOpened);
    EXPECT_TRUE(Called(scene.calls, "click widget"));
    Deliver(GameEventId::kClickWidgetClicked);
    EXPECT_TRUE(Called(scene.calls, "click widget gone"));
    Tick(20); // the board's own 84
    EXPECT_TRUE(board->IsRunning());

    board->OnSignal("default", "3");
    board->OnSignal("default", "12");
    EXPECT_EQ(std::count(scene.calls.begin(), scene.calls.end(), "firework 3"), 1);
    // Counts every call that begins with "firework ", whatever its number, so a firework started
    // for "12" under another number would show up as a second one.
    EXPECT_EQ(std::count_if(scene.calls.begin(), scene.calls.end(),
                            [](const std::string& call) { return call.rfind("firework ", 0) == 0; }),
              1);
}

TEST_F(BoardEventsTest, EscapeAndFocusLossOpenTheMenuAsAllowed)
{
    // While paused, OpenGameMenu does nothing but key 24 still opens the menu. Unpaused,
    // OpenGameMenu works and key 25 adds no second call.
    board->SetPaused(true);
    board->OpenGameMenu();
    EXPECT_TRUE(host.calls.empty() || host.calls.back() != "menu");
    board->KeyDown(24);
    EXPECT_EQ(host.calls.back(), "menu");
    board->SetPaused(false);
    host.calls.clear();
    board->OpenGameMenu();
    board->KeyDown(25);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"menu"}));
    // A click once the win effect shows opens the statistics.
    scene.winActive = true;
    board->MouseDown(1, 1, 0, 1);
    EXPECT_EQ(host.calls.back(), "statistics 2");
}

TEST_F(BoardEventsTest, DeveloperKeys)
{
    // Outside developer mode the keys must change nothing and log no cheat. The starting food of
    // 995 lets the later R key show that the stock is capped at 999.
    levelClock->total = 600000;
    levelClock->remaining = 600000;
    stock->food = 995;
    board->KeyChar('R');
    board->KeyChar('B');
    EXPECT_EQ(stock->food, 995);
    EXPECT_FALSE(board->IsShowBounds());
    EXPECT_TRUE(host.logLines.empty() || host.logLines.back().find("CHEAT") == std::string::npos);

    host.developer = true;
    board->KeyChar('b');
    // The keys are case-sensitive: 'b' does nothing, 'B' switches the bounds on.
    EXPECT_FALSE(board->IsShowBounds());
    board->KeyChar('B');
    EXPECT_TRUE(board->IsShowBounds());
    board->KeyChar('R');
    EXPECT_EQ(stock->food, 999);
    EXPECT_EQ(stock->wood, 10);
    board->KeyChar('F');
    board->KeyChar('F');
    EXPECT_FALSE(levelClock->boost);
    board->KeyChar('D');
    EXPECT_EQ(levelClock->remaining, 60000);
    board->KeyChar('V');
    EXPECT_EQ(levelClock->remaining, 60000);
    EXPECT_EQ(levelClock->checks, 1);
    // 539999 of 600000 is a share of about 0.9, well above the 0.246 needed for the expert state.
    // V leaves the time as it is; both keys raise the check count by one.
    board->KeyChar('E');
    EXPECT_EQ(levelClock->remaining, 539999);
    EXPECT_EQ(levelClock->checks, 2);
    // Takes the last six lines, one for each press of R, F, F, D, V and E. The B press came
    // earlier and so lies outside this range.
    const std::vector<std::string> lines(host.logLines.end() - 6, host.logLines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"CHEAT: add resources (R)", "CHEAT: speed boost bonus enabled (F)",
                                               "-CHEAT: speed boost bonus disabled (F)", "CHEAT: defeat level (D)",
                                               "CHEAT: complete level (V)", "CHEAT: complete level expert (E)"}));
}

} // namespace
} // namespace k3test
