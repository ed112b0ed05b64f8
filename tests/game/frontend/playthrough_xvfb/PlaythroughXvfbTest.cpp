// The built game played as a new player plays it, under a real X server with
// real mouse and keyboard events: logo, loading bar, first name, main menu,
// the intro skipped, the map, level 1 won by clicking its items, the
// statistics, the valleys, the map again with level 2 open; then, in a game
// of its own, level 2 lost on time and replayed. Each screen is known by its
// log line; the player's files are read back; a picture of every checkpoint
// is kept.

#include "BoardPoints.h"
#include "PlaythroughRig.h"

#include "game/frontend/profiles/PlayerList.h"
#include "game/frontend/profiles/ProfileRecord.h"
#include "game/frontend/profiles/ScoreTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

// The game's clocks run at its frame rate, which a sanitizer build on a
// busy machine brings down to a fraction of real time: the last tenth of
// level 2's clock and level 1's repairs take minutes there.
constexpr int kTimeOutSeconds = 300;
constexpr int kLevelOneSeconds = 300;
// Open sky on the main menu, clear of clouds, castle and buttons.
constexpr k3test::ScreenPoint kOpenSky { 300, 300 };

// Each case starts the game and keeps its pictures in a folder of its own.
class PlaythroughXvfb : public PlaythroughRig {
protected:

    void ClickItem(const k3test::ScreenPoint& at);

    void PlayLevelOneToAWin();
    void CheckPlayerFiles();
};

// The cream white the house buttons draw their signs in; a tooltip's paper
// is yellower and the flames redder. A sign greys out once the house has
// taken its click.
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

// The white pixels in a row through the point, on both sides of it.
int SignWidth(const Playthrough::Capture& shot, int x, int y)
{
    int left = x, right = x;
    while (SignWhite(shot, left - 1, y))
        left--;
    while (SignWhite(shot, right + 1, y))
        right++;
    return SignWhite(shot, x, y) ? right - left + 1 : 0;
}

// The longest upright white stroke in the columns near the house's middle:
// its column, its lowest row and its length.
struct Stroke {
    int x = 0;
    int bottom = 0;
    int length = 0;
};

Stroke UprightStroke(const Playthrough::Capture& shot, int middle, int top, int bottom)
{
    Stroke longest;
    for (int x = middle - 3; x <= middle + 3; x++) {
        int run = 0;
        for (int y = top; y <= bottom + 1; y++) {
            if (SignWhite(shot, x, y)) {
                run++;
                continue;
            }
            if (run > longest.length)
                longest = { x, y - 1, run };
            run = 0;
        }
    }
    return longest;
}

// The button over a house, somewhere above the point the house is clicked
// at. A repaired house offers to build up: an arrow whose shaft and head
// make a long upright white stroke, narrow at its foot. A burning one asks
// for its fire to be put out with a drop: as long a stroke, but round and
// wide at its foot. A broken one no longer burning shows a cross: white at
// its middle and in all four corners, with no long upright stroke. A house
// being repaired shows a bar instead of any.
enum class HouseSign { kNone, kCross, kArrow, kDrop };

HouseSign HouseSignOf(Playthrough& play, const k3test::ScreenPoint& house)
{
    const Playthrough::Capture shot = play.Shoot();
    if (shot.width == 0)
        return HouseSign::kNone;
    const int top = std::max(8, house.y - 72), bottom = house.y - 8;
    if (const Stroke stroke = UprightStroke(shot, house.x, top, bottom); stroke.length >= 8)
        return SignWidth(shot, stroke.x, stroke.bottom - 3) >= 6 ? HouseSign::kDrop : HouseSign::kArrow;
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

// A click on an item once a worker is free to go, again when a tutorial
// popup came up over the board just then and took it.
void PlaythroughXvfb::ClickItem(const k3test::ScreenPoint& at)
{
    ASSERT_TRUE(at.Valid());
    for (int attempt = 0; attempt < 3; attempt++) {
        play->CloseTutorials();
        const int opened = play->Count(Playthrough::kTutorialOpened);
        ASSERT_TRUE(play->ClickWithAFreeWorker(at.x, at.y));
        ASSERT_TRUE(play->WaitForInputTaken());
        if (play->Count(Playthrough::kTutorialOpened) == opened)
            return;
    }
}

// The rocks off the road to the village first, then wood from the trees
// (two each: six for the repairs, six to keep) and, once the road is clear,
// the two broken houses beyond the rocks: a first click puts a house's
// fire out, a second one once the flames are gone repairs it. A third would
// build the house up and spend the wood the task wants kept. Each click
// waits for one of the three workers to be free; the trees are clicked
// again in turn while the player waits, and a click on a felled tree lands
// on bare ground.
void PlaythroughXvfb::PlayLevelOneToAWin()
{
    const BoardPoints board(Source("res/xml/levels/level01.xml"), Source("res/xml/levels/templates.xml"));
    ASSERT_TRUE(board.Loaded());
    play->CloseTutorials();
    play->Checkpoint("level1-started");
    const k3test::ScreenPoint rocks = board.ItemByTag("rocks_road");
    ASSERT_NO_FATAL_FAILURE(ClickItem(rocks));
    const int trees = board.CountOf("tree");
    ASSERT_GT(trees, 0);
    int nextTree = 0;
    auto clickNextTree = [&] { ClickItem(board.ItemByName("tree", nextTree++ % trees)); };
    for (int tree = 0; tree < trees; tree++)
        ASSERT_NO_FATAL_FAILURE(clickNextTree());
    play->Checkpoint("level1-wood-and-road");
    // Level 1 has no clock to lose on, so the waits can be as long as a slow
    // build's workers need.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kLevelOneSeconds);
    const auto inTime = [&] { return std::chrono::steady_clock::now() < deadline; };
    for (int click = 1; !RoadCleared(*play, rocks) && inTime(); click++) {
        ASSERT_NO_FATAL_FAILURE(clickNextTree());
        if (click % 5 == 0) {
            ASSERT_NO_FATAL_FAILURE(ClickItem(rocks));
        }
    }
    ASSERT_TRUE(RoadCleared(*play, rocks)) << "the rocks still close the road";
    const k3test::ScreenPoint houses[] = { board.ItemByName("house_1", 0), board.ItemByName("house_1", 1) };
    // A house showing its drop or its cross in white has not taken a click
    // yet: it gets one. Once repaired it shows its arrow and is left alone:
    // another click would build it up. The tree clicks between also take
    // the pointer off the houses, whose buttons change under it.
    for (bool repaired = false; !repaired && !play->WaitForCount("Open Statistics dialog", 1, 0) && inTime();) {
        repaired = true;
        for (const k3test::ScreenPoint& house : houses) {
            const HouseSign sign = HouseSignOf(*play, house);
            repaired &= sign == HouseSign::kArrow;
            if (sign == HouseSign::kDrop || sign == HouseSign::kCross) {
                ASSERT_NO_FATAL_FAILURE(ClickItem(house));
            }
        }
        ASSERT_NO_FATAL_FAILURE(clickNextTree());
    }
    play->Checkpoint("level1-repaired");
    while (!play->WaitForCount("Open Statistics dialog", 1, 0) && inTime())
        ASSERT_NO_FATAL_FAILURE(clickNextTree());
    play->Checkpoint("level1-over");
    ASSERT_TRUE(play->WaitForCount("Open Statistics dialog", 1, 0)) << "level 1 not won\n" << play->Game().Log();
}

// The players list names the player, the profile has level 1 won with a
// score, and that score stands in the high-score table.
void PlaythroughXvfb::CheckPlayerFiles()
{
    const std::string folder = play->Game().DataFolder();
    for (const char* name : { "users.dat", "scores.dat" })
        EXPECT_GT(ReadText(folder + name).size(), 1u) << name;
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

TEST_F(PlaythroughXvfb, ANewPlayerWinsLevelOneAndTheMapOpensLevelTwo)
{
    ASSERT_NO_FATAL_FAILURE(StartGame(K3_ARTEFACT_FOLDER));
    // Logo and loading bar.
    ASSERT_TRUE(play->WaitForCount("Start next LOGO", 1, kStartSeconds)) << play->Game().Log();
    ASSERT_TRUE(play->Game().Window(kStartSeconds * 1000));
    play->Checkpoint("logo");
    ASSERT_TRUE(play->WaitForCount("Starting loading screen", 1, kStartSeconds)) << play->Game().Log();
    play->Checkpoint("loading");

    // No player yet: the main menu asks for a first name.
    ASSERT_NO_FATAL_FAILURE(EnterTheFirstName());
    // The game hides the desktop's pointer and draws its own; here over a
    // plain stretch of the menu's sky.
    ASSERT_TRUE(play->Input()->MoveTo(kOpenSky.x, kOpenSky.y));
    EXPECT_TRUE(play->WaitForPointer(kOpenSky.x, kOpenSky.y, kScreenSeconds)) << "no pointer drawn at the mouse";
    play->Checkpoint("main-menu-pointer");
    ASSERT_NO_FATAL_FAILURE(MainMenuToTheMap());
    ASSERT_NO_FATAL_FAILURE(PressButton("MapMenu", "idStartGame"));

    ASSERT_NO_FATAL_FAILURE(StartLevel(1, 1));
    ASSERT_NO_FATAL_FAILURE(ClickToStart());
    ASSERT_NO_FATAL_FAILURE(PlayLevelOneToAWin());
    ASSERT_NO_FATAL_FAILURE(Arrive("Open Statistics dialog", 1, "StatisticsMenu", "idContinueBtn"));
    play->Checkpoint("statistics");
    ASSERT_NO_FATAL_FAILURE(AnswerPopup("StatisticsMenu", "idContinueBtn"));

    // The valleys after a won level, then back to the map.
    ASSERT_TRUE(play->WaitForCount("Open Valleys", 1, kScreenSeconds)) << play->Game().Log();
    // A new player's first valley explains itself.
    ASSERT_NO_FATAL_FAILURE(Arrive("Open Valley tutorial dialog", 1, "ValleyTutorialMenu", "idContinueBtn"));
    play->Checkpoint("valley-tutorial");
    ASSERT_NO_FATAL_FAILURE(PressButton("ValleyTutorialMenu", "idContinueBtn"));
    // After a level only the next button leads on (back is the map's way
    // in); it shows once the valley has played its news.
    ASSERT_TRUE(play->WaitForButton("ValleysMenu", "idNext", kScreenSeconds));
    play->Checkpoint("valleys");
    ASSERT_NO_FATAL_FAILURE(PressButton("ValleysMenu", "idNext"));
    ASSERT_NO_FATAL_FAILURE(Arrive("Open Map", 2, "MapMenu", "idStartGame"));
    play->Checkpoint("map-level2-open");
    ASSERT_NO_FATAL_FAILURE(CheckPlayerFiles());

    CheckLog({ "Start next LOGO", "Starting loading screen", "Open MainMenu", "Open EnterFirstName dialog",
               "Open Comics dialog", "Open Map", "Start level 1", "Open Statistics dialog", "Open Valleys",
               "Open Map" });
}

// Level 1 won with the map's developer keys, the quickest way to level 2:
// the first case plays it.
TEST_F(PlaythroughXvfb, LevelTwoLostOnTimeIsReplayed)
{
    ASSERT_NO_FATAL_FAILURE(StartGame(std::string(K3_ARTEFACT_FOLDER) + "-level2"));
    ASSERT_NO_FATAL_FAILURE(EnterTheFirstName());
    ASSERT_NO_FATAL_FAILURE(MainMenuToTheMap());
    ASSERT_NO_FATAL_FAILURE(WinOnTheMap(1));
    ASSERT_NO_FATAL_FAILURE(ReopenTheMap());
    play->Checkpoint("map-level2-selected");

    // Level 2: the developer keys from the pause menu, then the clock is
    // cut to its last tenth and runs out.
    ASSERT_NO_FATAL_FAILURE(PressButton("MapMenu", "idStartGame"));
    ASSERT_NO_FATAL_FAILURE(StartLevel(2, 1));
    ASSERT_NO_FATAL_FAILURE(ClickToStart());
    play->CloseTutorials();
    play->Checkpoint("level2-started");
    ASSERT_NO_FATAL_FAILURE(TurnOnDeveloperKeys());
    ASSERT_TRUE(play->Input()->Key("D"));
    ASSERT_TRUE(play->WaitForCount("CHEAT: defeat level (D)", 1, kScreenSeconds)) << play->Game().Log();
    // The tenth left runs out on the level clock, which stops while a
    // tutorial popup is open: they are closed as they come.
    const auto timeUp = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeOutSeconds);
    while (!play->WaitForCount("Open TimeOut dialog", 1, 1) && std::chrono::steady_clock::now() < timeUp)
        play->CloseTutorials();
    ASSERT_NO_FATAL_FAILURE(Arrive("Open TimeOut dialog", 1, "TimeOutMenu", "idReplayBtn"));
    play->Checkpoint("level2-time-out");
    ASSERT_NO_FATAL_FAILURE(AnswerPopup("TimeOutMenu", "idReplayBtn"));
    ASSERT_TRUE(play->WaitForCount("Replay level 2", 1, kScreenSeconds)) << play->Game().Log();
    ASSERT_NO_FATAL_FAILURE(ClickToStart());
    play->CloseTutorials();
    play->Checkpoint("level2-replayed");

    CheckLog({ "Open Map", "CHEAT: complete one next level (N)", "Open Map", "Start level 2", "Open TimeOut dialog",
               "Replay level 2" });
}

} // namespace
