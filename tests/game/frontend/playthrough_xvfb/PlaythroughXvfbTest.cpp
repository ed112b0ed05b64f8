// The built game played as a new player plays it, under a real X server with
// real mouse and keyboard events: logo, loading bar, first name, main menu,
// the intro skipped, the map, level 1 won by clicking its items, the
// statistics, the valleys, the map again with level 2 open, level 2 lost on
// time and replayed. Each screen is known by its log line; the player's
// files are read back; a picture of every checkpoint is kept.

#include "BoardPoints.h"
#include "Playthrough.h"

#include "framework/properties/Buffer.h"
#include "game/frontend/profiles/PlayerList.h"
#include "game/frontend/profiles/ProfileRecord.h"
#include "game/frontend/profiles/ScoreTable.h"
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kSettings = "<Properties>\n\t<Boolean id=\"IsWindowed\">true</Boolean>\n</Properties>\n";
constexpr const char* kPlayer = "TESTER";
// Generous: a sanitizer build on a small machine starts in tens of seconds.
constexpr int kStartSeconds = 150;
constexpr int kScreenSeconds = 60;
// The game's clocks run at its frame rate, which a sanitizer build on a
// busy machine brings down to a fraction of real time: the last tenth of
// level 2's clock and level 1's repairs take minutes there.
constexpr int kTimeOutSeconds = 300;
constexpr int kLevelOneSeconds = 300;
constexpr int kFireSeconds = 20;
// Open sky on the main menu, clear of clouds, castle and buttons.
constexpr k3test::ScreenPoint kOpenSky { 300, 300 };

std::string Source(const std::string& path)
{
    return std::string(K3_SOURCE_ROOT) + "/" + path;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// A saved record file: its version byte and then exactly `bytes` of record,
// left in `buffer` just past the version byte.
::testing::AssertionResult OpenRecordFile(const std::string& path, size_t bytes, Vela::Buffer& buffer)
{
    const std::vector<uint8_t> data = ReadBytes(path);
    if (data.size() != 1 + bytes)
        return ::testing::AssertionFailure() << path << " holds " << data.size() << " bytes, not " << 1 + bytes;
    buffer.SetData(data.data(), data.size());
    buffer.ReadByte();
    return ::testing::AssertionSuccess();
}

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

class PlaythroughXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = k3test::xvfbDisplay();
        ASSERT_FALSE(display.empty()) << "no X server: K3_XVFB_DISPLAY is unset (scripts/test starts Xvfb)";
        std::filesystem::remove_all(K3_ARTEFACT_FOLDER);
        std::printf("Checkpoint pictures: %s\n", K3_ARTEFACT_FOLDER);
        play = std::make_unique<Playthrough>(display, std::string(K3_PROGRAM_FOLDER) + "/Kelvaro3", kSettings,
                                             Source("res/xml/dialogs.xml"), K3_ARTEFACT_FOLDER);
        ASSERT_TRUE(play->Game().Started());
        ASSERT_TRUE(play->Layout().Loaded());
    }

    void TearDown() override
    {
        if (play)
            play->KeepLog();
    }

    // Waits for the screen's log line, then for its button to show.
    void Arrive(const std::string& line, int times, const std::string& dialog, const std::string& button)
    {
        ASSERT_TRUE(play->WaitForCount(line, times, kScreenSeconds)) << line << "\n" << play->Game().Log();
        ASSERT_TRUE(play->WaitForButton(dialog, button, kScreenSeconds)) << dialog << "." << button;
    }

    void PressButton(const std::string& dialog, const std::string& button)
    {
        ASSERT_TRUE(play->ClickControl(dialog, button)) << dialog << "." << button;
    }

    // The level screen loads, says it is ready, takes the click that starts
    // the level, then the click on the board's start ribbon.
    void StartLevel(int level, int times)
    {
        const std::string number = std::to_string(level);
        ASSERT_TRUE(play->WaitForCount("Open loading level dialog (level=" + number + ")", times, kScreenSeconds));
        ASSERT_TRUE(play->WaitForCount("Level " + number + " is ready", times, kScreenSeconds)) << play->Game().Log();
        play->Checkpoint("level" + number + "-loading");
        ASSERT_TRUE(play->Click(k3test::DialogLayout::kScreenWidth / 2, k3test::DialogLayout::kScreenHeight / 2));
        ASSERT_TRUE(play->WaitForCount("Start level " + number, times, kScreenSeconds)) << play->Game().Log();
        ClickToStart();
    }

    // The board's ribbon takes a click once the screen has faded in; the
    // level's first tutorial popup says the level runs.
    void ClickToStart()
    {
        const int opened = play->Count("Open Tutorial dialog");
        for (int attempt = 0; attempt < 60 && play->Count("Open Tutorial dialog") == opened; attempt++) {
            ASSERT_TRUE(play->Click(k3test::DialogLayout::kScreenWidth / 2, 690));
            play->WaitForCount("Open Tutorial dialog", opened + 1, 2);
        }
        ASSERT_GT(play->Count("Open Tutorial dialog"), opened) << play->Game().Log();
    }

    void ClickItem(const k3test::ScreenPoint& at);

    void PlayLevelOneToAWin();
    void CheckPlayerFiles();

    std::string display;
    std::unique_ptr<Playthrough> play;
};

// Flames over a house: bright yellow and orange pixels above its roof. They
// flicker, so the house counts as burning when any of a second's pictures
// shows them.
bool Burning(Playthrough& play, const k3test::ScreenPoint& house)
{
    for (int picture = 0; picture < 5; picture++) {
        const Playthrough::Capture shot = play.Shoot();
        int flames = 0;
        for (int y = std::max(0, house.y - 66); shot.width > 0 && y < house.y - 12; y++)
            for (int x = house.x - 16; x < house.x + 16; x++) {
                const uint32_t rgb = shot.At(x, y);
                const int red = int(rgb >> 16 & 0xFF), green = int(rgb >> 8 & 0xFF), blue = int(rgb & 0xFF);
                flames += red > 200 && green > 120 && blue < 110 && red > green ? 1 : 0;
            }
        if (flames > 4)
            return true;
        Pause(200);
    }
    return false;
}

// The cream white the house buttons draw their signs in; a tooltip's paper
// is yellower and the flames redder.
bool SignWhite(const Playthrough::Capture& shot, int x, int y)
{
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height)
        return false;
    const uint32_t rgb = shot.At(x, y);
    return int(rgb >> 16 & 0xFF) > 240 && int(rgb >> 8 & 0xFF) > 235 && int(rgb & 0xFF) > 200;
}

bool SignWhiteIn(const Playthrough::Capture& shot, int left, int right, int top, int bottom)
{
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            if (SignWhite(shot, x, y))
                return true;
    return false;
}

// The button over a house, somewhere above the point the house is clicked
// at. A repaired house offers to build up: an arrow whose shaft and head
// make a long upright white stroke. A broken one not under repair shows a
// cross: white at its middle and in all four corners, with no long upright
// stroke. A house being repaired shows a bar instead of either.
enum class HouseSign { kNone, kCross, kArrow };

HouseSign HouseSignOf(Playthrough& play, const k3test::ScreenPoint& house)
{
    const Playthrough::Capture shot = play.Shoot();
    if (shot.width == 0)
        return HouseSign::kNone;
    const int top = std::max(8, house.y - 72), bottom = house.y - 8;
    for (int x = house.x - 3; x <= house.x + 3; x++) {
        int run = 0;
        for (int y = top; y <= bottom; y++) {
            run = SignWhite(shot, x, y) ? run + 1 : 0;
            if (run >= 8)
                return HouseSign::kArrow;
        }
    }
    for (int y = top; y <= bottom; y++)
        for (int x = house.x - 3; x <= house.x + 3; x++) {
            const bool cross = SignWhite(shot, x, y) && SignWhite(shot, x - 1, y)
                && SignWhiteIn(shot, x - 8, x - 4, y - 7, y - 3) && SignWhiteIn(shot, x + 3, x + 7, y - 7, y - 3)
                && SignWhiteIn(shot, x - 8, x - 4, y + 3, y + 7) && SignWhiteIn(shot, x + 3, x + 7, y + 3, y + 7);
            if (cross)
                return HouseSign::kCross;
        }
    return HouseSign::kNone;
}

// The rocks gone from the road: the road's sand shows where they stood.
bool RoadCleared(Playthrough& play, const k3test::ScreenPoint& rocks)
{
    const Playthrough::Capture shot = play.Shoot();
    if (shot.width == 0)
        return false;
    int sand = 0;
    for (int y = rocks.y - 3; y <= rocks.y + 3; y++)
        for (int x = rocks.x - 3; x <= rocks.x + 3; x++) {
            const uint32_t rgb = shot.At(x, y);
            const int red = int(rgb >> 16 & 0xFF), green = int(rgb >> 8 & 0xFF), blue = int(rgb & 0xFF);
            sand += red > 160 && green > 130 && red > blue + 40 ? 1 : 0;
        }
    return sand > 30;
}

// A click on an item, again when a tutorial popup came up over the board
// just then and took it.
void PlaythroughXvfb::ClickItem(const k3test::ScreenPoint& at)
{
    ASSERT_TRUE(at.Valid());
    for (int attempt = 0; attempt < 3; attempt++) {
        play->CloseTutorials();
        const int opened = play->Count("Open Tutorial dialog");
        ASSERT_TRUE(play->Click(at.x, at.y));
        Pause(600);
        if (play->Count("Open Tutorial dialog") == opened)
            return;
    }
}

// The rocks off the road to the village first, then wood from the trees
// (two each: six for the repairs, six to keep) and, once the road is clear,
// the two broken houses beyond the rocks: a first click puts a house's
// fire out, a second one once the flames are gone repairs it. A third would
// build the house up and spend the wood the task wants kept. Three workers
// take only three clicks at a time, so the trees are clicked again in turn
// while the player waits; a click on a felled tree lands on bare ground.
void PlaythroughXvfb::PlayLevelOneToAWin()
{
    const BoardPoints board(Source("res/xml/levels/level01.xml"), Source("res/xml/levels/templates.xml"));
    ASSERT_TRUE(board.Loaded());
    play->CloseTutorials();
    play->Checkpoint("level1-started");
    const k3test::ScreenPoint rocks = board.ItemByTag("rocks_road");
    ClickItem(rocks);
    const int trees = board.CountOf("tree");
    ASSERT_GT(trees, 0);
    int nextTree = 0;
    auto clickNextTree = [&] { ClickItem(board.ItemByName("tree", nextTree++ % trees)); };
    for (int tree = 0; tree < trees; tree++)
        clickNextTree();
    play->Checkpoint("level1-wood-and-road");
    // Level 1 has no clock to lose on, so the waits can be as long as a slow
    // build's workers need.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kLevelOneSeconds);
    for (int second = 1; !RoadCleared(*play, rocks) && std::chrono::steady_clock::now() < deadline; second++) {
        play->CloseTutorials();
        Pause(1000);
        if (second % 4 == 0)
            clickNextTree();
        if (second % 20 == 0)
            ClickItem(rocks);
    }
    ASSERT_TRUE(RoadCleared(*play, rocks)) << "the rocks still close the road";
    const k3test::ScreenPoint houses[] = { board.ItemByName("house_1", 0), board.ItemByName("house_1", 1) };
    std::chrono::steady_clock::time_point nextClick[std::size(houses)];
    for (size_t house = 0; house < std::size(houses); house++) {
        ClickItem(houses[house]);
        nextClick[house] = std::chrono::steady_clock::now() + std::chrono::seconds(kFireSeconds);
    }
    // A house still burning, or showing its cross once the fire is out, has
    // not taken a click yet: it gets one again, but no sooner than its
    // workers could have answered the last one. Once repaired it shows its
    // arrow and is left alone: another click would build it up.
    while (!play->WaitForCount("Open Statistics dialog", 1, 0) && std::chrono::steady_clock::now() < deadline) {
        play->CloseTutorials();
        // Also takes the pointer off the houses, whose buttons change
        // under it.
        clickNextTree();
        bool repaired = true;
        for (size_t house = 0; house < std::size(houses); house++) {
            const bool burning = Burning(*play, houses[house]);
            const HouseSign sign = HouseSignOf(*play, houses[house]);
            repaired &= !burning && sign == HouseSign::kArrow;
            if ((burning || sign == HouseSign::kCross) && std::chrono::steady_clock::now() > nextClick[house]) {
                ClickItem(houses[house]);
                nextClick[house] = std::chrono::steady_clock::now() + std::chrono::seconds(kFireSeconds);
            }
        }
        if (repaired)
            break;
    }
    play->Checkpoint("level1-repaired");
    for (int second = 1; !play->WaitForCount("Open Statistics dialog", 1, 1)
                         && std::chrono::steady_clock::now() < deadline;
         second++) {
        play->CloseTutorials();
        if (second % 4 == 0)
            clickNextTree();
    }
    play->Checkpoint("level1-over");
    ASSERT_TRUE(play->WaitForCount("Open Statistics dialog", 1, 1)) << "level 1 not won\n" << play->Game().Log();
}

// The players list names the player, the profile has level 1 won with a
// score, and that score stands in the high-score table.
void PlaythroughXvfb::CheckPlayerFiles()
{
    const std::string folder = play->Game().DataFolder();
    for (const char* name : { "users.dat", "scores.dat" })
        EXPECT_GT(ReadBytes(folder + name).size(), 1u) << name;
    std::vector<std::wstring> players;
    ASSERT_EQ(PlayerList::Read(std::wstring(folder.begin(), folder.end()) + L"users.dat", players),
              PlayerList::Status::kRead);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0], L"TESTER");

    Vela::Buffer profileBuffer;
    ASSERT_TRUE(OpenRecordFile(folder + "profile_" + kPlayer + ".dat", ProfileRecord::kBytes, profileBuffer));
    ProfileRecord record;
    record.Read(profileBuffer);
    const ModeProgress& normal = record.modes[ProfileRecord::kNormal];
    // Levels are kept by their number. A quick win leaves more than a
    // quarter of the time and is graded expert; a slow machine may not.
    EXPECT_TRUE(normal.levels[1].state == LevelProgress::kWon || normal.levels[1].state == LevelProgress::kExpert)
        << normal.levels[1].state;
    EXPECT_GT(normal.levels[1].score, 0);
    EXPECT_GT(normal.levels[1].playTime, 0);
    EXPECT_EQ(normal.levels[2].state, LevelProgress::kNotWon);
    // The map was shown with level 2 open.
    EXPECT_EQ(normal.openedAtLastVisit, 1);
    EXPECT_TRUE(normal.introComicsShown);
    EXPECT_TRUE(normal.valleyTutorialShown);

    Vela::Buffer scoreBuffer;
    ASSERT_TRUE(OpenRecordFile(folder + "scores.dat", ScoreTable::kBytes, scoreBuffer));
    ScoreTable scores;
    scores.Read(scoreBuffer);
    bool listed = false;
    for (int i = 0; i < ScoreTable::kPerGroup; i++)
        listed |= scores.Group(ProfileRecord::kNormal)[i].name == L"TESTER"
                  && scores.Group(ProfileRecord::kNormal)[i].score == normal.levels[1].score;
    EXPECT_TRUE(listed) << "the player's total is not in the normal mode's high scores";
}

TEST_F(PlaythroughXvfb, ANewPlayerWinsLevelOneThenLosesLevelTwoOnTimeAndReplaysIt)
{
    // Logo and loading bar.
    ASSERT_TRUE(play->WaitForCount("Start next LOGO", 1, kStartSeconds)) << play->Game().Log();
    ASSERT_TRUE(play->Game().Window(kStartSeconds * 1000));
    play->Checkpoint("logo");
    ASSERT_TRUE(play->WaitForCount("Starting loading screen", 1, kStartSeconds)) << play->Game().Log();
    play->Checkpoint("loading");

    // No player yet: the main menu asks for a first name.
    Arrive("Open EnterFirstName dialog", 1, "EnterFirstNameMenu", "idOkBtn");
    ASSERT_TRUE(play->Input()->Type(kPlayer));
    play->Checkpoint("first-name");
    PressButton("EnterFirstNameMenu", "idOkBtn");
    ASSERT_TRUE(play->WaitForCount("::BackToPrevDialog()", 1, kScreenSeconds));
    ASSERT_TRUE(play->WaitForButton("MainMenu", "idStartGame", kScreenSeconds));
    play->Checkpoint("main-menu");
    // The game hides the desktop's pointer and draws its own; here over a
    // plain stretch of the menu's sky.
    ASSERT_TRUE(play->Input()->MoveTo(kOpenSky.x, kOpenSky.y));
    EXPECT_TRUE(play->WaitForPointer(kOpenSky.x, kOpenSky.y, kScreenSeconds)) << "no pointer drawn at the mouse";
    play->Checkpoint("main-menu-pointer");
    PressButton("MainMenu", "idStartGame");

    // A new player sees the intro comics first; skipped.
    Arrive("Open Comics dialog", 1, "ComicsMenu", "idSkipBtn");
    play->Checkpoint("comics");
    PressButton("ComicsMenu", "idSkipBtn");
    Arrive("Open Map", 1, "MapMenu", "idStartGame");
    play->Checkpoint("map");
    PressButton("MapMenu", "idStartGame");

    StartLevel(1, 1);
    PlayLevelOneToAWin();
    Arrive("Open Statistics dialog", 1, "StatisticsMenu", "idContinueBtn");
    play->Checkpoint("statistics");
    PressButton("StatisticsMenu", "idContinueBtn");

    // The valleys after a won level, then back to the map.
    ASSERT_TRUE(play->WaitForCount("Open Valleys", 1, kScreenSeconds)) << play->Game().Log();
    // A new player's first valley explains itself.
    Arrive("Open Valley tutorial dialog", 1, "ValleyTutorialMenu", "idContinueBtn");
    play->Checkpoint("valley-tutorial");
    PressButton("ValleyTutorialMenu", "idContinueBtn");
    // After a level only the next button leads on (back is the map's way
    // in); it shows once the valley has played its news.
    ASSERT_TRUE(play->WaitForButton("ValleysMenu", "idNext", kScreenSeconds));
    play->Checkpoint("valleys");
    PressButton("ValleysMenu", "idNext");
    Arrive("Open Map", 2, "MapMenu", "idStartGame");
    play->Checkpoint("map-level2-open");
    CheckPlayerFiles();

    // Level 2: the developer keys from the pause menu, then the clock is
    // cut to its last tenth and runs out.
    PressButton("MapMenu", "idStartGame");
    StartLevel(2, 1);
    play->CloseTutorials();
    play->Checkpoint("level2-started");
    ASSERT_TRUE(play->Input()->Key("Escape"));
    Arrive("Open GameMenu", 1, "GameMenu", "idContinueBtn");
    ASSERT_TRUE(play->Input()->Type("KWDF72"));
    ASSERT_TRUE(play->WaitForCount("GameMenu: developer keys are on", 1, kScreenSeconds)) << play->Game().Log();
    const int backs = play->Count("::BackToPrevDialog()");
    PressButton("GameMenu", "idContinueBtn");
    ASSERT_TRUE(play->WaitForCount("::BackToPrevDialog()", backs + 1, kScreenSeconds));
    Pause(500);
    ASSERT_TRUE(play->Input()->Key("D"));
    ASSERT_TRUE(play->WaitForCount("CHEAT: defeat level (D)", 1, kScreenSeconds)) << play->Game().Log();
    // The tenth left runs out on the level clock, which stops while a
    // tutorial popup is open: they are closed as they come.
    const auto timeUp = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeOutSeconds);
    while (!play->WaitForCount("Open TimeOut dialog", 1, 1) && std::chrono::steady_clock::now() < timeUp)
        play->CloseTutorials();
    Arrive("Open TimeOut dialog", 1, "TimeOutMenu", "idReplayBtn");
    play->Checkpoint("level2-time-out");
    PressButton("TimeOutMenu", "idReplayBtn");
    ASSERT_TRUE(play->WaitForCount("Replay level 2", 1, kScreenSeconds)) << play->Game().Log();
    ClickToStart();
    play->CloseTutorials();
    play->Checkpoint("level2-replayed");

    const std::string log = play->Game().Log();
    std::string missing;
    EXPECT_TRUE(k3test::LinesInOrder(log,
                                     { "Start next LOGO", "Starting loading screen", "Open MainMenu",
                                       "Open EnterFirstName dialog", "Open Comics dialog", "Open Map",
                                       "Start level 1", "Open Statistics dialog", "Open Valleys", "Open Map",
                                       "Start level 2", "Open TimeOut dialog", "Replay level 2" },
                                     missing))
        << missing << " missing or out of order in\n" << log;
    for (const char* absent : { "FATAL ERROR", "uncaught exception", "resource not found", "Failed to load" })
        EXPECT_EQ(log.find(absent), std::string::npos) << absent << " in\n" << log;
}

} // namespace
