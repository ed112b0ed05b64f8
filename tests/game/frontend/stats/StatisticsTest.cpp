// The statistics popup over a won level: the count-up on a stepped clock,
// a press that shows everything at once, the stamp for an expert result in
// a timed mode, and where Continue leads for each kind of result.

#include "framework/resources/ResourceAccess.h"
#include "game/frontend/flow/NStatisticsField.h"
#include "game/frontend/flow/StatisticsDlg.h"
#include "tests/game/frontend/stats/FlowRig.h"
#include "toolkit/machines/NSignalsGenerator.h"
#include "toolkit/scripts/XmlEffect.h"
#include "ui/dialogs/controls/NText.h"
#include "ui/xml/TextReplace.h"

#include <gtest/gtest.h>

namespace {

class Statistics : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.StartFlow());
        ASSERT_TRUE(rig.profiles->AddUser(L"ANNA"));
    }

    // Levels 1 to `count` won with the score given, the map visited after.
    void WinLevels(int count, int score, int32_t state = LevelProgress::kWon)
    {
        ModeProgress& mode = rig.profiles->GetRecord().CurrentMode();
        for (int level = 1; level <= count; level++) {
            mode.levels[size_t(level)].state = state;
            mode.levels[size_t(level)].score = score;
        }
        rig.profiles->StoreMapVisit();
    }
    // The board's record of a won level, as it writes it.
    void Record(int level, int32_t state, int32_t score = 1250, int32_t resources = 37, int32_t buildings = 4,
                int32_t timeMs = 83500)
    {
        LevelProgress& result = rig.profiles->BeginLevelResult(level);
        result.state = state;
        result.score = score;
        result.resourcesLeft = resources;
        result.buildingsFinished = buildings;
        result.playTime = timeMs;
        rig.profiles->CommitLevelResult();
    }
    StatisticsDlg* Open(int level)
    {
        rig.dialogs->OpenStatistics(level);
        return dynamic_cast<StatisticsDlg*>(rig.Top());
    }
    std::wstring Value(const char* id)
    {
        auto* text = rig.Find<Vela::NText>(id);
        return text ? text->text : L"<missing " + Vela::ConvertToWString(id) + L">";
    }
    std::vector<std::wstring> Values()
    {
        return { Value("idResValue"), Value("idBuildingsValue"), Value("idTimeBonusValue"),
                 Value("idLevelScoreValue"), Value("idTotalValue") };
    }

    k3test::FlowRig rig;
};

TEST_F(Statistics, TimesShowAsTwoDigitMinutesAndSeconds)
{
    const struct {
        int ms;
        const wchar_t* shown;
    } cases[] = { { 83500, L"01:23" }, { 0, L"00:00" }, { 59999, L"00:59" }, { 600000, L"10:00" }, { 6000000, L"100:00" } };
    for (const auto& c : cases)
        EXPECT_EQ(StatisticsDlg::FormatTime(c.ms), c.shown) << c.ms;
}

TEST_F(Statistics, CountsTheResultUpLineByLineWithABurstEach)
{
    WinLevels(2, 500);
    Record(3, LevelProgress::kWon);
    StatisticsDlg* dialog = Open(3);
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::wstring> empty(5, L"");
    EXPECT_EQ(Values(), empty);

    // Each value 150 ms after its line's burst, the lines 250 ms apart (the
    // steps of 10 ms round each wait up).
    size_t bursts = 0;
    std::vector<int> shownAt(5, -1);
    for (int tick = 1; tick <= 130; tick++) {
        rig.Tick();
        bursts = std::max(bursts, dialog->GetField()->GetBurstCount());
        const std::vector<std::wstring> now = Values();
        for (size_t line = 0; line < 5; line++)
            if (shownAt[line] < 0 && !now[line].empty())
                shownAt[line] = tick * 10;
    }
    EXPECT_GE(bursts, 1u);
    const int expected[5] = { 151, 401, 651, 901, 1151 };
    for (size_t line = 0; line < 5; line++)
        EXPECT_NEAR(shownAt[line], expected[line], 30) << "line " << line;
    EXPECT_EQ(Values(), (std::vector<std::wstring> { L"37", L"4", L"01:23", L"1250", L"2250" }))
        << "the total is the mode's sum of won levels";
    EXPECT_FALSE(dialog->GetCountUp().IsRunning());
}

TEST_F(Statistics, APressShowsEveryValueAtOnceAndStopsTheCountUp)
{
    Record(1, LevelProgress::kWon, 300, 5, 2, 61000);
    StatisticsDlg* dialog = Open(1);
    ASSERT_NE(dialog, nullptr);
    rig.Tick(5);
    // On the panel's parchment, away from its texts and button.
    rig.ClickAt(dialog->x + 250, dialog->y + 420);
    EXPECT_EQ(Values(), (std::vector<std::wstring> { L"5", L"2", L"01:01", L"300", L"300" }));
    EXPECT_FALSE(dialog->GetCountUp().IsRunning());
    EXPECT_EQ(dialog->GetCountUp().GetSignalCount(), 0u) << "the lines not reached play no bursts";
    const size_t bursts = dialog->GetField()->GetBurstCount();
    rig.Tick(150);
    EXPECT_LE(dialog->GetField()->GetBurstCount(), bursts);
    rig.ClickAt(dialog->x + 250, dialog->y + 420);
    EXPECT_EQ(Value("idTotalValue"), L"300") << "a later press fills them again";
}

// The help line explains the time bonus only where the board adds one: in
// timed mode, and not on the first level; elsewhere it says the score is
// the work's.
TEST_F(Statistics, TheStampComesOnlyForAnExpertResultInATimedMode)
{
    const struct {
        bool timed;
        int level;
        int32_t state;
        bool stamp;
        bool bonusHelp;
    } cases[] = {
        { true, 2, LevelProgress::kExpert, true, true },
        { true, 2, LevelProgress::kWon, false, true },
        { false, 2, LevelProgress::kExpert, false, false },
        { true, 1, LevelProgress::kWon, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "timed " << c.timed << " level " << c.level << " state " << c.state);
        rig.profiles->GetRecord().timed = c.timed;
        Record(c.level, c.state);
        StatisticsDlg* dialog = Open(c.level);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetStamp() != nullptr, c.stamp);
        std::wstring help = Vela::GetStringById(c.bonusHelp ? "STAT_HELP" : StatisticsDlg::kNoBonusHelp);
        Vela::ReplaceAll(help, L"\\n", L"\n");
        EXPECT_EQ(Value("idHelpText"), help);
        if (c.stamp) {
            rig.Tick(40);
            EXPECT_TRUE(dialog->GetStamp()->IsVisible());
            EXPECT_FLOAT_EQ(dialog->GetStamp()->params.scalex, 1.0f) << "the stamp has come down";
            EXPECT_EQ(dialog->GetStamp()->GetImage(), Vela::GetImageById("IMAGE_STAT_STAMP", true));
        }
        rig.Press(SDL_SCANCODE_ESCAPE);
        rig.PassFade();
    }
}

// Where Continue leads: each case is a fresh player's progress, the level
// just won and the valley table.
TEST_F(Statistics, ContinueLeadsToTheValleysTheEpisodeComicsOrTheMap)
{
    const struct {
        const char* name;
        int wonBefore;        // levels 1.. won and seen on the map
        int level;            // the level just won
        int32_t state;
        const char* table;    // achievements.xml levels, or null for none
        std::string expected;
        int comicsRecorded;   // the episode recorded as shown, 0: none
    } cases[] = {
        // No valley table has been read yet: no level's gains are known.
        { "no valley table at all", 3, 4, LevelProgress::kWon, nullptr, "map from game", 0 },
        { "expert first win", 0, 1, LevelProgress::kExpert, nullptr, "valleys expert 1", 0 },
        { "opens a level with valley gains", 3, 4, LevelProgress::kWon,
          "<level index=\"4\"><a base=\"hut\" new=\"house\"/></level>", "valleys 1", 0 },
        { "gains listed for another level", 3, 4, LevelProgress::kWon,
          "<level index=\"5\"><a base=\"hut\" new=\"house\"/></level>", "map from game", 0 },
        { "the episode's last level", 9, 10, LevelProgress::kWon, "", "comics after_episode_comics_1", 1 },
        { "replayed, nothing new", 5, 3, LevelProgress::kWon, "", "map from game", 0 },
        { "the whole campaign won", 42, 43, LevelProgress::kWon, "", "map from game", 0 },
    };
    DialogMakerTable::Register(DialogId::Comics, [this](const DialogArgs& args) {
        rig.opened.push_back("comics " + args.name);
        return new Vela::NDialog(rig.App(), "MessageMenu", nullptr);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.profiles->GetRecord().CurrentMode().Reset();
        rig.profiles->GetRecord().timed = true;
        WinLevels(c.wonBefore, 100);
        if (c.table)
            rig.LoadAchievements(c.table);
        Record(c.level, c.state);
        ASSERT_NE(Open(c.level), nullptr);
        rig.opened.clear();
        rig.Tick(ClickGuard::kGuardMs / 10);
        rig.Click("idContinueBtn");
        EXPECT_EQ(rig.opened, std::vector<std::string> { c.expected });
        for (int episode = 1; episode <= 4; episode++)
            EXPECT_EQ(rig.profiles->IsEpisodeComicsShown(episode), episode == c.comicsRecorded) << episode;
        rig.PassFade();
    }
    DialogMakerTable::Register(DialogId::Comics, nullptr);
}

// The level is won while the player is clicking on the board: a click that
// lands on Continue as the popup opens only shows the result at once; one
// made once it can be seen goes on.
TEST_F(Statistics, ContinueIsNotAnsweredByAClickMadeBeforeThePopupCouldBeSeen)
{
    WinLevels(4, 100);
    Record(2, LevelProgress::kWon);
    StatisticsDlg* dialog = Open(2);
    ASSERT_NE(dialog, nullptr);
    rig.Tick();
    rig.Click("idContinueBtn");
    EXPECT_TRUE(rig.opened.empty());
    EXPECT_EQ(rig.Top(), dialog);
    rig.Tick(ClickGuard::kGuardMs / 10);
    rig.Click("idContinueBtn");
    EXPECT_EQ(rig.opened, std::vector<std::string> { "map from game" });
}

TEST_F(Statistics, EnterAndEscapeContinueOtherKeysDoNothing)
{
    WinLevels(4, 100);
    Record(2, LevelProgress::kWon);
    ASSERT_NE(Open(2), nullptr);
    rig.Press(SDL_SCANCODE_SPACE);
    rig.Press(SDL_SCANCODE_A);
    EXPECT_TRUE(rig.opened.empty());
    rig.Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(rig.opened, std::vector<std::string> { "map from game" });
    rig.PassFade();
    Record(2, LevelProgress::kWon);
    ASSERT_NE(Open(2), nullptr);
    rig.Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(rig.opened.size(), 2u);
}

} // namespace
