/*
 * Drives the built game from its launch to a running level for the test cases built on it, and
 * checks its log at the end. StartGame comes first, since it creates the Playthrough in `play`
 * that the later steps work through. A step clicks or types, then waits for a log line and often
 * for a button before the next one acts. The log keeps its old lines, so a step that can repeat
 * waits for a count higher than before. A failed ASSERT leaves only the helper it stands in; the
 * caller has to check for it.
 */
#include "PlaythroughRig.h"

#include "tests/support/XvfbDisplay.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr const char* kSettings = "<Properties>\n\t<Boolean id=\"IsWindowed\">true</Boolean>\n</Properties>\n";

} // namespace

std::string PlaythroughRig::Source(const std::string& path)
{
    return std::string(K3_SOURCE_ROOT) + "/" + path;
}

std::string PlaythroughRig::ReadText(const std::string& path)
{
    // Binary mode keeps the bytes of a record file as they are. A file that fails to open gives no
    // characters, hence the empty string.
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

::testing::AssertionResult PlaythroughRig::OpenRecordFile(const std::string& path, size_t bytes,
                                                              Vela::Buffer& buffer)
{
    const std::string data = ReadText(path);
    // The size must match exactly: for a record of 100 bytes the file has to hold 101. A missing
    // file fails here too, as one of 0 bytes.
    if (data.size() != 1 + bytes)
        return ::testing::AssertionFailure() << path << " holds " << data.size() << " bytes, not " << 1 + bytes;
    buffer.SetData(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    // Reading the version byte moves the buffer on to the record; its value is not compared with
    // anything.
    buffer.ReadByte();
    return ::testing::AssertionSuccess();
}

void PlaythroughRig::StartGame(const std::string& artefacts)
{
    const std::string display = k3test::xvfbDisplay();
    ASSERT_FALSE(display.empty()) << "no X server: K3_XVFB_DISPLAY is unset (scripts/test starts Xvfb)";
    // Emptied before the Playthrough is made, so that pictures of an earlier run don't mix with
    // the new ones.
    std::filesystem::remove_all(artefacts);
    std::printf("Checkpoint pictures: %s\n", artefacts.c_str());
    play = std::make_unique<Playthrough>(display, std::string(K3_PROGRAM_FOLDER) + "/Kelvaro3", kSettings,
                                         Source("res/xml/dialogs.xml"), artefacts);
    ASSERT_TRUE(play->Game().Started());
    ASSERT_TRUE(play->Layout().Loaded());
}

void PlaythroughRig::TearDown()
{
    // GoogleTest calls this even after a fatal failure, and `play` is still null when StartGame
    // stopped for want of a display.
    if (play)
        play->KeepLog();
}

void PlaythroughRig::Arrive(const std::string& line, int times, const std::string& dialog,
                                const std::string& button)
{
    // `times` counts from the start of the run: a second visit has to pass 2, or the line of the
    // first visit ends the wait at once.
    ASSERT_TRUE(play->WaitForCount(line, times, kScreenSeconds)) << line << "\n" << play->Game().Log();
    ASSERT_TRUE(play->WaitForButton(dialog, button, kScreenSeconds)) << dialog << "." << button;
}

void PlaythroughRig::PressButton(const std::string& dialog, const std::string& button)
{
    ASSERT_TRUE(play->ClickControl(dialog, button));
}

// A click the moment a popup over the level shows is taken for one meant
// for the board: click again until the button goes.
void PlaythroughRig::AnswerPopup(const std::string& dialog, const std::string& button)
{
    bool answered = false;
    // Up to five tries, each giving the button 2 seconds to go. A click that fails skips that wait
    // and uses up its try.
    for (int attempt = 0; attempt < 5 && !answered; attempt++)
        answered = play->ClickControl(dialog, button) && play->WaitForButtonGone(dialog, button, 2);
    ASSERT_TRUE(answered) << dialog << "." << button << " stayed";
}

void PlaythroughRig::EnterTheFirstName()
{
    // Window takes milliseconds, the other waits seconds. Input() is null until the game has a
    // window, so this wait precedes the typing.
    ASSERT_TRUE(play->Game().Window(kStartSeconds * 1000)) << "the game showed no window\n" << play->Game().Log();
    // The first player cannot cancel: OK stands alone in the middle of the
    // dialog, not beside Cancel where the layout sets it.
    const k3test::DialogLayout& layout = play->Layout();
    const k3test::ScreenPoint ok { layout.DialogCentre("EnterFirstNameMenu").x,
                                   layout.ControlCentre("EnterFirstNameMenu", "idOkBtn").y };
    ASSERT_TRUE(play->WaitForCount("Open EnterFirstName dialog", 1, kScreenSeconds)) << play->Game().Log();
    ASSERT_TRUE(play->WaitForButtonAt(ok, true, kScreenSeconds)) << "no OK in the middle of the first-name dialog";
    ASSERT_TRUE(play->Input()->Type(kPlayer));
    play->Checkpoint("first-name");
    ASSERT_TRUE(play->Click(ok.x, ok.y));
    ASSERT_TRUE(play->WaitForCount("::BackToPrevDialog()", 1, kScreenSeconds)) << play->Game().Log();
    ASSERT_TRUE(play->WaitForButton("MainMenu", "idStartGame", kScreenSeconds));
    play->Checkpoint("main-menu");
}

void PlaythroughRig::MainMenuToTheMap()
{
    PressButton("MainMenu", "idStartGame");
    // A new player sees the intro comics first; skipped.
    Arrive("Open Comics dialog", 1, "ComicsMenu", "idSkipBtn");
    play->Checkpoint("comics");
    PressButton("ComicsMenu", "idSkipBtn");
    Arrive("Open Map", 1, "MapMenu", "idStartGame");
    play->Checkpoint("map");
}

void PlaythroughRig::WinOnTheMap(int levels)
{
    // Counted before the first key, so that earlier wins don't satisfy the waits: with 2 lines
    // already there, the first level waits for 3 and the second for 4.
    const int won = play->Count("CHEAT: complete one next level (N)");
    ASSERT_TRUE(play->Input()->Type(kDeveloperKeys));
    for (int level = 1; level <= levels; level++) {
        ASSERT_TRUE(play->Input()->Key("N"));
        ASSERT_TRUE(play->WaitForCount("CHEAT: complete one next level (N)", won + level, kScreenSeconds))
            << play->Game().Log();
    }
}

void PlaythroughRig::ReopenTheMap()
{
    // Both counts are taken before the click that leaves the map, as each screen has already been
    // opened at least once by now.
    const int menus = play->Count("Open MainMenu"), maps = play->Count("Open Map");
    // The map was opened with no level won: its way back stands in the
    // middle of the bottom row, where the valleys button goes later.
    const k3test::ScreenPoint back = play->Layout().ControlCentre("MapMenu", "idBack");
    // Only the height of the layout's place is used; the click goes to the middle of the screen's
    // width.
    ASSERT_TRUE(back.Valid());
    ASSERT_TRUE(play->Click(k3test::DialogLayout::kScreenWidth / 2, back.y));
    ASSERT_TRUE(play->WaitForCount("Open MainMenu", menus + 1, kScreenSeconds)) << play->Game().Log();
    ASSERT_TRUE(play->WaitForButton("MainMenu", "idStartGame", kScreenSeconds));
    // Pressed once, as soon as the button shows: the menu takes the
    // click while it still fades in.
    PressButton("MainMenu", "idStartGame");
    Arrive("Open Map", maps + 1, "MapMenu", "idStartGame");
}

void PlaythroughRig::StartLevel(int level, int times)
{
    const std::string number = std::to_string(level);
    ASSERT_TRUE(play->WaitForCount("Open loading level dialog (level=" + number + ")", times, kScreenSeconds))
        << play->Game().Log();
    ASSERT_TRUE(play->WaitForCount("Level " + number + " is ready", times, kScreenSeconds)) << play->Game().Log();
    play->Checkpoint("level" + number + "-loading");
    ASSERT_TRUE(play->Click(k3test::DialogLayout::kScreenWidth / 2, k3test::DialogLayout::kScreenHeight / 2));
    ASSERT_TRUE(play->WaitForCount("Start level " + number, times, kScreenSeconds)) << play->Game().Log();
}

// The ribbon comes once the head-up display has slid in; a click before
// that reaches nothing.
void PlaythroughRig::ClickToStart()
{
    // Taken before the click, so the popup it brings is told from those opened earlier, as on a
    // replay in the same run.
    const int opened = play->Count(Playthrough::kTutorialOpened);
    ASSERT_TRUE(play->WaitForShot(StartRibbonShows, kScreenSeconds)) << "no start ribbon on the level screen";
    ASSERT_TRUE(play->Click(k3test::DialogLayout::kScreenWidth / 2, k3test::DialogLayout::kScreenHeight - 70));
    ASSERT_TRUE(play->WaitForCount(Playthrough::kTutorialOpened, opened + 1, kScreenSeconds))
        << "no tutorial popup after the start ribbon's click\n" << play->Game().Log();
}

void PlaythroughRig::TurnOnDeveloperKeys()
{
    ASSERT_TRUE(play->Input()->Key("Escape"));
    Arrive("Open GameMenu", 1, "GameMenu", "idContinueBtn");
    ASSERT_TRUE(play->Input()->Type(kDeveloperKeys));
    ASSERT_TRUE(play->WaitForCount("GameMenu: developer keys are on", 1, kScreenSeconds)) << play->Game().Log();
    // Closing the first-name dialog logs this same line, so the wait below needs one more than the
    // count so far.
    const int backs = play->Count("::BackToPrevDialog()");
    PressButton("GameMenu", "idContinueBtn");
    ASSERT_TRUE(play->WaitForCount("::BackToPrevDialog()", backs + 1, kScreenSeconds)) << play->Game().Log();
    // Until it has faded out the menu still takes the keys meant for the
    // board.
    ASSERT_TRUE(play->WaitForButtonGone("GameMenu", "idContinueBtn", kScreenSeconds));
}

void PlaythroughRig::CheckLog(const std::vector<std::string>& inOrder)
{
    const std::string log = play->Game().Log();
    std::string missing;
    // EXPECT rather than ASSERT: a line out of order still lets the search for failure texts run,
    // and each text found is reported on its own.
    EXPECT_TRUE(k3test::LinesInOrder(log, inOrder, missing)) << missing << " missing or out of order in\n" << log;
    for (const char* absent : { "FATAL ERROR", "uncaught exception", "resource not found", "Failed to load" })
        EXPECT_EQ(log.find(absent), std::string::npos) << absent << " in\n" << log;
}
