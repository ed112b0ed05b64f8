// The end of the first episode in the built game under a real X server: a
// new player wins levels 1 to 9 with the map's developer keys and level 10
// with the board's, sees the comics that close the episode, comes back to
// the map and opens level 11, the first level of the second episode, on its
// water. Each screen is known by its log line; the player's file is read
// back; a picture of every checkpoint is kept beside the first
// playthrough's.

#include "PlaythroughRig.h"

#include "game/frontend/profiles/ProfileRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

// Named: the build joins this file with the first playthrough's, whose
// helpers of the same names stand in an unnamed namespace.
namespace episode_end {

// Comics pages of a few seconds each, at a sanitizer build's frame rate.
constexpr int kComicsSeconds = 180;
// after_episode_comics_1, _1_2 and _1_3.
constexpr int kComicsPages = 3;
constexpr int kWonLevels = 9;
constexpr int kLastLevel = 10;
constexpr int kNextLevel = 11;
// The level screen draws the board this far down, one cell every 16 pixels.
constexpr int kBoardTop = 54;
constexpr int kCell = 16;

// The ground map's water cells, by column and row ('#' lines are comments).
std::vector<std::pair<int, int>> WaterCells(const std::string& groundPath)
{
    std::vector<std::pair<int, int>> cells;
    std::ifstream in(groundPath);
    std::string line;
    int row = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '#')
            continue;
        for (size_t column = 0; column < line.size(); column++)
            if (line[column] == '~')
                cells.emplace_back(int(column), row);
        row++;
    }
    return cells;
}

// Water reads blue: blue well above red, and not dark.
bool IsWaterBlue(uint32_t rgb)
{
    const int red = int(rgb >> 16 & 0xFF), green = int(rgb >> 8 & 0xFF), blue = int(rgb & 0xFF);
    return blue > 90 && blue > red + 40 && blue + 10 > green;
}

class EpisodeEndXvfb : public PlaythroughRig {
protected:
    void SetUp() override
    {
        // The shipped campaign: level 11 opens the second episode and the
        // map has a point for it.
        const std::string next = Source("res/xml/levels/level11.xml");
        ASSERT_TRUE(std::filesystem::exists(next)) << next;
        ASSERT_NE(ReadText(next).find("episode_section=\"EP02\""), std::string::npos) << next << " is not in EP02";
        const std::string map = ReadText(Source("res/xml/levels/map.xml"));
        const std::regex point("<point ");
        ASSERT_GE(std::distance(std::sregex_iterator(map.begin(), map.end(), point), std::sregex_iterator()),
                  kNextLevel)
            << "res/xml/levels/map.xml has no point for level " << kNextLevel;
        ASSERT_NO_FATAL_FAILURE(StartGame(std::string(K3_ARTEFACT_FOLDER) + "-episode1"));
    }

    // Levels 1 to 9 won with the map's developer keys, then the map shown
    // again from the main menu so that it selects level 10.
    void WinTheFirstNineOnTheMap()
    {
        ASSERT_NO_FATAL_FAILURE(WinOnTheMap(kWonLevels));
        play->Checkpoint("map-nine-won");
        ASSERT_NO_FATAL_FAILURE(ReopenTheMap());
        play->Checkpoint("map-level10-selected");
    }

    // The key pressed until the game has logged its line `times` times: a
    // step that opens as the key goes down takes it, so the step is closed
    // and the key pressed again.
    void PressOverSteps(const std::string& key, const std::string& line, int times)
    {
        for (int attempt = 0; attempt < 5 && play->Count(line) < times; attempt++) {
            play->CloseTutorials();
            const int steps = play->Count(Playthrough::kTutorialOpened);
            ASSERT_TRUE(play->Input()->Key(key));
            Playthrough::WaitFor(
                [&] { return play->Count(line) >= times || play->Count(Playthrough::kTutorialOpened) > steps; },
                kScreenSeconds);
        }
        ASSERT_GE(play->Count(line), times) << play->Game().Log();
    }

    // Level 10 won with the board's developer keys from the pause menu:
    // stock first, then every task advanced until the level is won.
    void WinLevelTen()
    {
        play->CloseTutorials();
        ASSERT_NO_FATAL_FAILURE(TurnOnDeveloperKeys());
        play->Checkpoint("level10-running");
        // The level's second opening step comes a few seconds of play after
        // the first, as likely under one of these keys as between them.
        for (int press = 1; press <= 4; press++)
            ASSERT_NO_FATAL_FAILURE(PressOverSteps("R", "CHEAT: add resources (R)", press));
        for (int press = 1; press <= 40 && !play->WaitForCount("Open Statistics dialog", 1, 0); press++) {
            play->CloseTutorials();
            ASSERT_TRUE(play->Input()->Key("V"));
            play->WaitForCount("CHEAT: complete level (V)", press, kScreenSeconds);
            play->WaitForCount("Open Statistics dialog", 1, 1);
        }
        ASSERT_NO_FATAL_FAILURE(Arrive("Open Statistics dialog", 1, "StatisticsMenu", "idContinueBtn"));
        play->Checkpoint("level10-statistics");
    }

    // The comics of the episode's end, after the valleys when the win
    // earned the valley something new; each page pictured as it shows.
    void SeeTheEpisodeComics()
    {
        ASSERT_NO_FATAL_FAILURE(AnswerPopup("StatisticsMenu", "idContinueBtn"));
        // Whichever comes first: the valleys or the comics.
        ASSERT_TRUE(Playthrough::WaitFor(
            [&] { return play->Count("Open Valleys") > 0 || play->Count("Open Comics dialog") >= 2; }, kScreenSeconds))
            << "neither the valleys nor the comics after the statistics\n" << play->Game().Log();
        if (play->Count("Open Valleys") > 0) {
            ASSERT_TRUE(play->WaitForButton("ValleysMenu", "idNext", kScreenSeconds)) << play->Game().Log();
            play->Checkpoint("valleys");
            ASSERT_NO_FATAL_FAILURE(PressButton("ValleysMenu", "idNext"));
        }
        ASSERT_TRUE(play->WaitForCount("Open Comics dialog", 2, kScreenSeconds)) << play->Game().Log();
        ASSERT_TRUE(play->WaitForButton("ComicsMenu", "idNextBtn", kScreenSeconds));
        // Each page as it stands once the cross-fade is over; a page whose
        // time runs out first goes on by itself, and the last one leaves
        // for the map.
        for (int page = 1; page <= kComicsPages && play->Count("Open Map") < 3; page++) {
            play->WaitForSettled(kScreenSeconds);
            const Playthrough::Capture shown = play->Checkpoint("episode1-comics-page" + std::to_string(page));
            if (page < kComicsPages) {
                ASSERT_NO_FATAL_FAILURE(PressButton("ComicsMenu", "idNextBtn"));
                // The next page has come up through the cross-fade, or the
                // comics have left for the map.
                play->WaitForChange(shown, kComicsSeconds);
            }
        }
        ASSERT_TRUE(play->WaitForCount("Open Map", 3, kComicsSeconds)) << play->Game().Log();
    }

    // The player's file: level 10 won and the first episode's comics shown.
    void CheckProfile()
    {
        Vela::Buffer buffer;
        ASSERT_TRUE(OpenRecordFile(play->Game().DataFolder() + "profile_" + kPlayer + ".dat", ProfileRecord::kBytes,
                                   buffer));
        ProfileRecord record;
        record.Read(buffer);
        const ModeProgress& normal = record.modes[ProfileRecord::kNormal];
        for (int level = 1; level <= kLastLevel; level++)
            EXPECT_TRUE(normal.levels[level].state == LevelProgress::kWon
                        || normal.levels[level].state == LevelProgress::kExpert)
                << "level " << level << ": " << normal.levels[level].state;
        EXPECT_EQ(normal.levels[kNextLevel].state, LevelProgress::kNotWon);
        EXPECT_TRUE(normal.episodeComicsShown[0]);
        EXPECT_FALSE(normal.episodeComicsShown[1]);
    }

    // Most of the ground map's water cells show water on the board.
    void CheckWaterShows()
    {
        const std::vector<std::pair<int, int>> water = WaterCells(Source("res/xml/levels/level11.ground"));
        ASSERT_FALSE(water.empty()) << "level 11's ground map has no water";
        int blue = 0;
        const Playthrough::Capture shot = play->Checkpoint("level11-water");
        ASSERT_GT(shot.width, 0);
        for (const auto& [column, row] : water) {
            const int x = column * kCell + kCell / 2, y = kBoardTop + row * kCell + kCell / 2;
            blue += x < shot.width && y < shot.height && IsWaterBlue(shot.At(x, y)) ? 1 : 0;
        }
        EXPECT_GT(blue * 4, int(water.size()) * 3) << blue << " of " << water.size() << " water cells show blue";
    }
};

TEST_F(EpisodeEndXvfb, WinningLevelTenShowsTheEpisodeComicsAndOpensLevelElevenOnTheWater)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheFirstName());
    ASSERT_NO_FATAL_FAILURE(MainMenuToTheMap());
    ASSERT_NO_FATAL_FAILURE(WinTheFirstNineOnTheMap());
    ASSERT_NO_FATAL_FAILURE(PressButton("MapMenu", "idStartGame"));
    ASSERT_NO_FATAL_FAILURE(StartLevel(kLastLevel, 1));
    ASSERT_NO_FATAL_FAILURE(ClickToStart());
    ASSERT_NO_FATAL_FAILURE(WinLevelTen());
    ASSERT_NO_FATAL_FAILURE(SeeTheEpisodeComics());

    ASSERT_TRUE(play->WaitForButton("MapMenu", "idStartGame", kScreenSeconds));
    play->Checkpoint("map-level11-open");
    ASSERT_NO_FATAL_FAILURE(CheckProfile());
    ASSERT_NO_FATAL_FAILURE(PressButton("MapMenu", "idStartGame"));
    ASSERT_NO_FATAL_FAILURE(StartLevel(kNextLevel, 1));
    ASSERT_NO_FATAL_FAILURE(ClickToStart());
    play->CloseTutorials();
    ASSERT_NO_FATAL_FAILURE(CheckWaterShows());

    CheckLog({ "Open Map", "CHEAT: complete one next level (N)", "Open Map", "Start level 10", "Open Statistics dialog",
               "Open Comics dialog", "Open Map", "Open loading level dialog (level=11)", "Start level 11" });
}

} // namespace episode_end
