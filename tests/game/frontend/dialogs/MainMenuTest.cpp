// The main menu: where "Play" leads for the player's progress, Enter and
// Escape, the greeting and mode ribbons, the delayed high scores, and the
// web-page button that opens web addresses only.

#include "game/frontend/dialogs/DialogMakerTable.h"
#include "game/frontend/dialogs/ExitDlg.h"
#include "game/frontend/dialogs/HighscoresDlg.h"
#include "game/frontend/dialogs/MainMenuDlg.h"
#include "game/frontend/dialogs/NMainField.h"
#include "platform/system/Shell.h"
#include "tests/support/MenuRig.h"
#include "ui/dialogs/controls/NButton.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Drives the main menu with real clicks and key presses and checks where they lead. The fixture
// starts the menu rig, then puts recording makers in the dialog table for the comics and the map,
// so a test reads from the recorded strings which screen was asked for and with which arguments.
// The popups over the menu are the game's own dialogs, found as the top dialog. Tests add a player
// to the profiles first where the outcome depends on one, and advance time by the rig's ticks of
// 10 ms.
class MainMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Start());
        // The screens the menu leads to, recorded; plain dialogs stand in.
        DialogMakerTable::Register(DialogId::Comics, [this](const DialogArgs& args) {
            opened.push_back("comics " + args.name);
            return new Vela::NDialog(rig.App(), "MessageMenu", nullptr);
        });
        DialogMakerTable::Register(DialogId::Map, [this](const DialogArgs& args) {
            opened.push_back(std::string("map") + (args.flag ? " from game" : ""));
            return new Vela::NDialog(rig.App(), "MessageMenu", nullptr);
        });
    }
    void TearDown() override
    {
        // The table is static and the makers hold this fixture's address, so they must be out of
        // it before the fixture is destroyed.
        DialogMakerTable::Register(DialogId::Comics, nullptr);
        DialogMakerTable::Register(DialogId::Map, nullptr);
    }
    MainMenuDlg* Menu() { return dynamic_cast<MainMenuDlg*>(rig.mainMenu); }
    // Plays from the menu shown again each time.
    std::string PlayFromMenu()
    {
        // Emptied each time, so the last entry can only come from this click; a click that opened
        // neither screen gives "nothing" instead of an older answer.
        opened.clear();
        if (!rig.ShowMainMenu())
            return "no menu";
        rig.Click("idStartGame");
        return opened.empty() ? "nothing" : opened.back();
    }

    k3test::MenuRig rig;
    std::vector<std::string> opened;
};

TEST_F(MainMenu, PlayLeadsToTheComicsNotSeenYetThenToTheMap)
{
    ASSERT_TRUE(rig.profiles->AddUser(L"ANNA"));
    EXPECT_EQ(PlayFromMenu(), "comics comics_01") << "a fresh player sees the introduction";
    // The test marks the introduction as seen itself, because a plain dialog stood in for the
    // comics.
    rig.profiles->SetIntroComicsShown();
    EXPECT_EQ(PlayFromMenu(), "map");

    for (int i = 0; i < 10; i++)
        rig.profiles->CompleteNextLevel();
    EXPECT_EQ(PlayFromMenu(), "comics after_episode_comics_1") << "ten levels: the first episode's end";
    // Nothing in the test sets this mark: the click on Play did, which is why the next Play goes
    // on to the map.
    EXPECT_TRUE(rig.profiles->IsEpisodeComicsShown(1));
    EXPECT_EQ(PlayFromMenu(), "map") << "seen once";
}

TEST_F(MainMenu, EnterPlaysAndEscapeAsksToQuit)
{
    ASSERT_TRUE(rig.profiles->AddUser(L"ANNA"));
    ASSERT_NE(rig.ShowMainMenu(), nullptr);
    rig.Press(SDL_SCANCODE_ESCAPE);
    ASSERT_NE(dynamic_cast<ExitDlg*>(rig.Top()), nullptr);
    rig.Click("idNoBtn");
    // The menu must be on top again, or Enter would go to the quit question.
    ASSERT_EQ(rig.Top(), rig.mainMenu);
    rig.Press(SDL_SCANCODE_RETURN);
    // Comparing the whole list also shows that Escape and the "No" button opened neither screen.
    EXPECT_EQ(opened, std::vector<std::string> { "comics comics_01" });
}

TEST_F(MainMenu, TheRibbonsGreetThePlayerAndNameTheMode)
{
    ASSERT_NE(rig.ShowMainMenu(), nullptr);
    NMainField* field = Menu()->GetField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetGreetingRibbon().GetText(), Vela::GetStringById("HELLO_TEMP")) << "no player yet";

    ASSERT_TRUE(rig.profiles->AddUser(L"ANNA"));
    rig.dialogs->OpenExit();
    rig.Tick();
    rig.Click("idNoBtn"); // uncovering the menu greets again
    EXPECT_EQ(field->GetGreetingRibbon().GetText(), L"Welcome, ANNA!");
    EXPECT_EQ(field->GetModeRibbon().GetText(), L"Normal");

    // Both flags: the menu says easy while the hard block is played.
    rig.profiles->GetRecord().easy = true;
    rig.profiles->GetRecord().hard = true;
    // The mode ribbon follows the record after one tick, while the greeting above needed the menu
    // to be covered and uncovered.
    rig.Tick();
    EXPECT_EQ(field->GetModeRibbon().GetText(), L"Easy");
    // Easy and hard are both still set here, so an untimed game takes precedence over either in
    // the ribbon.
    rig.profiles->GetRecord().timed = false;
    rig.Tick();
    EXPECT_EQ(field->GetModeRibbon().GetText(), Vela::GetStringById("RELAX_MODE"));
}

TEST_F(MainMenu, TheHighScoresFollowTheLastEpisodeAfterATenthOfASecond)
{
    ASSERT_TRUE(rig.profiles->AddUser(L"ANNA"));
    rig.dialogs->OpenMainMenu(true);
    // The menu shows once the screen is black; its clock starts there.
    int ticks = 0;
    // ShowMainMenu would step through both fades and run past the moment to be measured, so this
    // stops at the first tick that has the menu as current screen, giving up after 100 ticks.
    while (!dynamic_cast<MainMenuDlg*>(rig.dialogs->GetCurrentScreen()) && ticks++ < 100)
        rig.Tick();
    ASSERT_NE(dynamic_cast<MainMenuDlg*>(rig.dialogs->GetCurrentScreen()), nullptr);
    // 8 ticks make 80 ms, short of the tenth of a second; the 4 below bring it to 120 ms, just
    // past it.
    rig.Tick(8);
    EXPECT_EQ(dynamic_cast<HighscoresDlg*>(rig.Top()), nullptr);
    rig.Tick(4);
    EXPECT_NE(dynamic_cast<HighscoresDlg*>(rig.Top()), nullptr);
}

TEST_F(MainMenu, TheWebPageButtonFollowsTheGlobalsAndOpensWebAddressesOnly)
{
    ASSERT_NE(rig.ShowMainMenu(), nullptr);
    auto* button = rig.Find<Vela::NButton>("idAppStore");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->visible) << "the game's globals hide it";
    EXPECT_TRUE(button->disabled);
    rig.dialogs->OpenExit();
    rig.Tick();
    rig.Click("idNoBtn");
    EXPECT_FALSE(button->visible) << "and it stays hidden when the menu shows again";

    k3test::TempDir dir;
    const std::string opener = dir.file("opener.sh");
    const std::string record = dir.file("opened.txt");
    // The script appends its first argument, so a refused address that still reached it would stay
    // in the record and break the final comparison.
    k3test::writeTextFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" >> '" + record + "'\n");
    chmod(opener.c_str(), 0700);
    // The opener is set for the whole process, so it is set back below, before the temporary
    // folder with the script goes.
    platform::testing::setUrlOpener(opener);
    for (const char* refused : { "/usr/bin/xterm", "file:///etc/passwd", "", "javascript:alert(1)" })
        EXPECT_FALSE(MainMenuDlg::OpenWebPage(refused)) << refused;
    EXPECT_TRUE(MainMenuDlg::OpenWebPage("https://example.org/games"));
    platform::testing::setUrlOpener("");
    EXPECT_EQ(k3test::readTextFile(record), "https://example.org/games") << "only the web address reached the opener";
}

} // namespace
