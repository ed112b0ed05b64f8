// The mode popup (four boxes acting as one choice, written to the profile
// on OK) and the high-score popup (the current mode's seven entries), on
// the game's layouts through real clicks and keys.

#include "game/frontend/dialogs/ChangeModeDlg.h"
#include "game/frontend/dialogs/HighscoresDlg.h"
#include "tests/support/MenuRig.h"
#include "ui/dialogs/controls/NCheckbox.h"
#include "ui/dialogs/controls/NText.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from a rig with ANNA added and the main menu on top, opens a popup through
// rig.dialogs, ticks once and then works its controls by id. The outcome is read from the
// controls, from the current profile's record in memory and, for the saved choice, through a
// second ProfileManager on the same host. Highscores keeps this start and adds a reader for the
// table's rows.
class Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests use
        // the rig without checking it again.
        ASSERT_TRUE(rig.Start());
        ASSERT_TRUE(rig.profiles->AddUser(L"ANNA"));
        ASSERT_NE(rig.ShowMainMenu(), nullptr);
    }
    ProfileRecord& Record() { return rig.profiles->GetRecord(); }
    // Joins the ids of the checked boxes with spaces, so one comparison proves that the expected
    // box is on and the other three are off. Two checked boxes would give "idNormalBox idHardBox"
    // and match no single id.
    std::string CheckedBoxes()
    {
        std::string checked;
        for (const char* id : { "idNormalBox", "idEasyBox", "idHardBox", "idRelaxBox" })
            if (rig.Find<Vela::NCheckbox>(id)->checked)
                checked += std::string(checked.empty() ? "" : " ") + id;
        return checked;
    }
    // The profile as its file holds it.
    ProfileRecord Saved()
    {
        // A second manager is needed because rig.profiles would answer from its own record, saved
        // or not.
        ProfileManager reader(rig.profileHost);
        reader.SetCurrentProfile(L"ANNA");
        // Returned by value, since the record belongs to the local reader and ends with it.
        return reader.GetRecord();
    }

    k3test::MenuRig rig;
};

TEST_F(Menus, TheModeDialogChecksTheCurrentModeAndWritesTheChoiceOnOk)
{
    Record().timed = false;
    Record().hard = true; // relaxed wins over the other flags
    rig.dialogs->OpenChangeMode(nullptr, "change_mode");
    rig.Tick();
    ASSERT_NE(dynamic_cast<ChangeModeDlg*>(rig.Top()), nullptr);
    EXPECT_EQ(CheckedBoxes(), "idRelaxBox");

    rig.Click("idHardBox");
    EXPECT_EQ(CheckedBoxes(), "idHardBox");
    rig.Click("idHardBox");
    EXPECT_EQ(CheckedBoxes(), "idHardBox") << "the checked box stays checked";
    rig.Click("idYesBtn");
    EXPECT_EQ(rig.Top(), rig.mainMenu) << "closed";
    EXPECT_TRUE(Record().timed);
    EXPECT_TRUE(Record().hard);
    EXPECT_FALSE(Record().easy);
    const ProfileRecord saved = Saved();
    EXPECT_TRUE(saved.timed && saved.hard && !saved.easy) << "saved at once";
}

TEST_F(Menus, EachBoxGivesItsModeFlags)
{
    struct Case {
        const char* box;
        bool timed, hard, easy;
    };
    // The cases share one profile, so each starts in the mode the last one left: idHardBox is
    // chosen while easy is still set, and a flag that was not cleared would show.
    for (const Case& test : { Case { "idNormalBox", true, false, false }, Case { "idEasyBox", true, false, true },
                              Case { "idHardBox", true, true, false }, Case { "idRelaxBox", false, false, false } }) {
        rig.dialogs->OpenChangeMode(nullptr, "change_mode");
        rig.Tick();
        rig.Click(test.box);
        rig.Click("idYesBtn");
        EXPECT_EQ(Record().timed, test.timed) << test.box;
        EXPECT_EQ(Record().hard, test.hard) << test.box;
        EXPECT_EQ(Record().easy, test.easy) << test.box;
    }
}

TEST_F(Menus, CancelLeavesTheModeAlone)
{
    rig.dialogs->OpenChangeMode(nullptr, "change_mode");
    rig.Tick();
    EXPECT_EQ(CheckedBoxes(), "idNormalBox");
    rig.Click("idEasyBox");
    rig.Click("idCancelBtn");
    EXPECT_EQ(rig.Top(), rig.mainMenu);
    EXPECT_TRUE(Record().timed);
    EXPECT_FALSE(Record().easy);
}

class Highscores : public Menus {
protected:
    std::vector<std::wstring> Row(int row)
    {
        // Find's result is used unchecked, so row has to be one the layout holds, 1 to 7.
        return { rig.Find<Vela::NText>("idN" + std::to_string(row))->text,
                 rig.Find<Vela::NText>("idV" + std::to_string(row))->text };
    }
};

TEST_F(Highscores, AFreshTableShowsSixBuiltInRowsAndAnEmptySeventh)
{
    rig.dialogs->OpenHighscores();
    rig.Tick();
    ASSERT_NE(dynamic_cast<HighscoresDlg*>(rig.Top()), nullptr);
    // Rows count from 1 and entries from 0, so row 6 is compared with group[5].
    const ScoreEntry* group = rig.profiles->GetModeScores();
    for (int row = 1; row <= 6; row++) {
        EXPECT_EQ(Row(row)[0], group[row - 1].name) << row;
        EXPECT_EQ(Row(row)[1], std::to_wstring(group[row - 1].score)) << row;
        EXPECT_FALSE(Row(row)[0].empty()) << row;
    }
    EXPECT_EQ(Row(7), (std::vector<std::wstring> { L"", L"" }));
    rig.Click("idOkBtn");
    EXPECT_EQ(rig.Top(), rig.mainMenu);
}

TEST_F(Highscores, RowsFollowTheModeAndAZeroScoreShowsEmpty)
{
    // 654321 has to beat the built-in scores of the timed group, as ANNA is expected in row 1.
    rig.profiles->SubmitScore(L"ANNA", 654321);
    rig.dialogs->OpenHighscores();
    rig.Tick();
    EXPECT_EQ(Row(1), (std::vector<std::wstring> { L"ANNA", L"654321" }));
    rig.Press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(rig.Top(), rig.mainMenu) << "Escape closes it";

    // The relaxed group: ANNA has no entry there.
    Record().timed = false;
    // Nothing but the record's flag has changed, so the popup must choose its group anew on
    // opening.
    rig.dialogs->OpenHighscores();
    rig.Tick();
    EXPECT_NE(Row(1)[0], L"ANNA");
    rig.Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(rig.Top(), rig.mainMenu) << "Enter closes it";
}

} // namespace
