// The comics screen and the statistics popup drawn with the game's own
// content (pictures, fonts, layouts, texts and pages of the source tree)
// on the software device at the game's size, and read back: the page shows
// through the frame's window with its caption under it, and the popup shows
// its counted values, each on its label's line, and the expert stamp, whose
// blow the sound manager plays as it lands; of the popups on the menus'
// pictures, the players list sets its text well inside its selection bar,
// the quit question reads like every yes/no question and the options from a
// level centre their lone high-score button. With K3_KEEP_READBACK set, the
// frames are written there as PNG files to look at.

#include "framework/media/SoundManager.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/properties/VelaPropertiesParser.h"
#include "game/frontend/dialogs/ControlLookup.h"
#include "game/frontend/dialogs/ExitDlg.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/dialogs/OptionsDlg.h"
#include "game/frontend/dialogs/ProfilesDlg.h"
#include "game/frontend/dialogs/YesNoDlg.h"
#include "game/frontend/flow/ComicsDlg.h"
#include "game/frontend/flow/StatisticsDlg.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "tests/support/MenuLinks.h"
#include "tests/support/ProfileRig.h"
#include "tests/support/ContactSheet.h"
#include "tests/support/DrawnScreen.h"
#include "tests/support/DrawingRig.h"
#include "toolkit/scripts/XmlEffect.h"
#include "ui/dialogs/XmlDialogManager.h"
#include "ui/dialogs/controls/NButton.h"
#include "ui/dialogs/controls/NList.h"
#include "ui/dialogs/controls/NText.h"
#include "ui/widgets/WidgetManager.h"
#include "ui/xml/TextReplace.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using k3test::Near;

constexpr int kWidth = 1024, kHeight = 768;

class StoryScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        k3test::mainThread();
        ASSERT_TRUE(screen.Open(k3test::kRendererDirect3D9, kWidth, kHeight));
        previous = std::filesystem::current_path();
        std::filesystem::current_path(K3_SOURCE_DIR);
        ASSERT_TRUE(media.resources->ParseResourcesFile(L"res/xml/resources.xml"));
        for (const wchar_t* group : { L"MAIN_MENU", L"COMICS" })
            ASSERT_TRUE(media.resources->LoadResources(group)) << Vela::ConvertToString(group);
        Vela::VelaPropertiesParser texts(&media.strings);
        ASSERT_TRUE(texts.ParsePropertiesFile(L"res/xml/string_eng.xml"));
        layouts = std::make_unique<Vela::XmlDialogManager>(nullptr, "res/xml/dialogs.xml");
        const Vela::Rect screen(0, 0, kWidth, kHeight);
        manager.SetScreenRects(screen, screen);
        for (const auto& entry : std::filesystem::directory_iterator(k3test::dataFolder()))
            std::filesystem::remove_all(entry.path());
        profiles = std::make_unique<ProfileManager>(profileHost);
        links.profiles = profiles.get();
        FrontEndLinks::Install(&links);
    }
    void TearDown() override
    {
        FrontEndLinks::Install(nullptr);
        manager.RemoveAllWidgets(false, false);
        std::filesystem::current_path(previous);
        screen.Close();
    }

    void Steps(int count)
    {
        for (int i = 0; i < count; i++)
            manager.UpdateFrame();
    }
    std::vector<uint32_t> Shot(const std::string& name)
    {
        return screen.Frame(name, [this](Vela::Graphics& graphics) {
            manager.MarkAllDirty();
            manager.DrawScreen(&graphics);
        });
    }
    // ANNA's expert result of level 3, as the statistics popup shows it.
    void WinLevelThree()
    {
        ASSERT_TRUE(profiles->AddUser(L"ANNA"));
        LevelProgress& result = profiles->BeginLevelResult(3);
        result.state = LevelProgress::kExpert;
        result.score = 4210;
        result.resourcesLeft = 37;
        result.buildingsFinished = 6;
        result.playTime = 83500;
        profiles->CommitLevelResult();
    }
    // The statistics popup of the level, drawn; each value on its line.
    void CheckLines(int level);
    static uint32_t At(const std::vector<uint32_t>& frame, int x, int y) { return frame.at(size_t(y) * kWidth + x); }
    // Pixels of the box much darker than the parchment under texts.
    static int Ink(const std::vector<uint32_t>& frame, int x1, int y1, int x2, int y2)
    {
        int ink = 0;
        for (int y = y1; y < y2; y++)
            for (int x = x1; x < x2; x++)
                ink += ((At(frame, x, y) >> 8) & 0xFF) < 0x70;
        return ink;
    }

    k3test::DrawnScreen screen;
    k3test::TestHost media;
    std::filesystem::path previous;
    std::unique_ptr<Vela::XmlDialogManager> layouts;
    Vela::WidgetManager manager { nullptr };
    k3test::RecordingHost profileHost;
    std::unique_ptr<ProfileManager> profiles;
    k3test::MenuLinks links;
};

TEST_F(StoryScreens, TheComicsPageShowsThroughTheFrameWithItsCaption)
{
    ComicsDlg comics(nullptr, "comics_01");
    comics.OnBeforeShow();
    manager.AddDialog(&comics);
    Steps(100);
    ASSERT_EQ(comics.GetPageAlpha(), 255);
    const auto frame = Shot("comics-screen");
    const uint32_t sky = At(frame, 300, 130);
    EXPECT_GT(sky & 0xFF, (sky >> 16) & 0xFF) << "blue sky in the window";
    EXPECT_TRUE(Near(At(frame, 30, 30), At(frame, 60, 700), 40)) << "the frame's wood all round";
    EXPECT_LT((At(frame, 30, 30) >> 16) & 0xFF, 0x60);
    EXPECT_GT(Ink(frame, 140, 546, 884, 644), 200) << "the caption is written";
    manager.RemoveAllWidgets(false, false);
}

// Every page of every episode's comics opens and shows its picture through
// the frame; with K3_KEEP_READBACK set they are laid out on one sheet.
TEST_F(StoryScreens, EveryComicsPageShowsItsPicture)
{
    std::vector<std::string> pages;
    for (const auto& entry : std::filesystem::directory_iterator("res/xml/comics"))
        if (entry.path().extension() == ".xml")
            pages.push_back(entry.path().stem().string());
    std::sort(pages.begin(), pages.end());
    ASSERT_FALSE(pages.empty());
    std::vector<std::vector<uint32_t>> frames;
    for (const std::string& name : pages) {
        SCOPED_TRACE(name);
        ComicsDlg comics(nullptr, name);
        comics.OnBeforeShow();
        manager.AddDialog(&comics);
        Steps(100);
        EXPECT_EQ(comics.GetPageAlpha(), 255);
        frames.push_back(Shot("comics-" + name));
        // The window's middle is the page's picture, not the frame's wood.
        const uint32_t wood = At(frames.back(), 30, 30);
        int painted = 0;
        for (int y = 150; y < 500; y += 10)
            for (int x = 200; x < 824; x += 10)
                painted += !Near(At(frames.back(), x, y), wood, 40);
        EXPECT_GT(painted, 1500) << "of 2240 points in the window";
        manager.RemoveAllWidgets(false, false);
    }
    if (const char* keep = std::getenv("K3_KEEP_READBACK"))
        k3test::SaveContactSheet(frames, kWidth, kHeight, 3, 2, {},
                                 (std::filesystem::path(keep) / "comics_sheet.png").string());
}

TEST_F(StoryScreens, ThePopupShowsTheCountedResultAndTheStamp)
{
    ASSERT_NO_FATAL_FAILURE(WinLevelThree());
    StatisticsDlg statistics(nullptr, 3);
    manager.AddDialog(&statistics);
    // The stamp's blow sounds as its slam ends, after 350 ms.
    const int blow = Vela::GetSoundById("SND_STAMP", false);
    ASSERT_GE(blow, 0);
    Steps(30);
    EXPECT_FALSE(media.sounds->IsSamplePlaying(blow));
    Steps(8);
    EXPECT_TRUE(media.sounds->IsSamplePlaying(blow));
    Steps(92);
    const auto frame = Shot("statistics-popup");
    const int left = statistics.x, top = statistics.y;
    // Each value ends by the right of its row, left of the burst.
    for (int row : { 104, 141, 178, 272, 310 })
        EXPECT_GT(Ink(frame, left + 330, top + row - 12, left + 430, top + row + 12), 20) << row;
    // On the stamp's ring, between two of its dots.
    const uint32_t stamp = At(frame, left + 466, top + 437);
    EXPECT_GT((stamp >> 16) & 0xFF, 0x90) << "the stamp's red ring";
    EXPECT_LT((stamp >> 8) & 0xFF, 0x70);
    // The landed stamp's picture, centred on its place, leaves Continue free.
    const XmlEffect& landed = *statistics.GetStamp();
    const int side = landed.GetImage()->GetWidth();
    const Vela::Rect stampRect(left + int(landed.params.x) - side / 2, top + int(landed.params.y) - side / 2, side,
                               landed.GetImage()->GetHeight());
    const auto& button = RequireControl<Vela::NButton>(statistics, "idContinueBtn");
    const Vela::Rect buttonRect(button.x, button.y, button.width, button.height);
    EXPECT_EQ(stampRect.Intersection(buttonRect), Vela::Rect()) << "the stamp covers Continue";
    manager.RemoveAllWidgets(false, false);
}

// The list draws its selection picture at its side margin and the line's
// text 2 px in from there: the bar's paint must begin at or before the text.
TEST_F(StoryScreens, ThePlayersListSetsItsTextInsideTheSelectionBar)
{
    ASSERT_TRUE(profiles->AddUser(L"ANNA"));
    ProfilesDlg players(nullptr);
    manager.AddDialog(&players);
    Steps(5);
    const auto frame = Shot("players-list");
    Vela::NList& list = RequireControl<Vela::NList>(players, "idList");
    ASSERT_EQ(list.GetSelectedLine(), L"ANNA");
    // The first line's band: the list's margin and 4 px down, 28 rows.
    const int top = list.y + 12, middle = top + 14;
    int barLeft = -1, textLeft = -1;
    // From inside the list picture's inked rim.
    const int from = list.x + 8;
    for (int x = from; x < list.x + 60 && barLeft < 0; x++) {
        const uint32_t pixel = At(frame, x, middle + 9);
        if (((pixel >> 16) & 0xFF) > 0xC0 && (pixel & 0xFF) < 0x90)
            barLeft = x;
    }
    for (int y = top + 4; y < top + 24; y++)
        for (int x = from; x < list.x + 60; x++)
            if (((At(frame, x, y) >> 8) & 0xFF) < 0x50 && (textLeft < 0 || x < textLeft))
                textLeft = x;
    ASSERT_GE(barLeft, 0) << "no selection bar on the first line";
    ASSERT_GE(textLeft, 0) << "no text on the first line";
    EXPECT_GE(textLeft - barLeft, 5) << "the name touches its selection bar's rounded end";
    manager.RemoveAllWidgets(false, false);
}

// The lowest row of a text's ink in the columns [x1, x2): the last row at
// least a third as inked as the most inked one, so that a descender's tail
// does not count.
int Baseline(const std::vector<uint32_t>& frame, int x1, int x2, int y1, int y2)
{
    std::vector<int> ink;
    for (int y = y1; y < y2; y++) {
        int row = 0;
        for (int x = x1; x < x2; x++)
            row += ((frame.at(size_t(y) * kWidth + x) >> 8) & 0xFF) < 0x70;
        ink.push_back(row);
    }
    const int most = *std::max_element(ink.begin(), ink.end());
    for (int i = int(ink.size()) - 1; i >= 0; i--)
        if (most > 0 && ink[size_t(i)] * 3 >= most)
            return y1 + i;
    return -1;
}

// Each counted value stands on the line of the label before it. Level 1
// earns no time bonus: its help line says what its score is, so no hole
// stands between the panel's rules where the bonus is explained elsewhere.
TEST_F(StoryScreens, EachValueOfThePopupStandsOnItsLabelsLine)
{
    ASSERT_NO_FATAL_FAILURE(WinLevelThree());
    for (int level : { 3, 1 })
        ASSERT_NO_FATAL_FAILURE(CheckLines(level));
}

void StoryScreens::CheckLines(int level)
{
    SCOPED_TRACE(level);
    StatisticsDlg statistics(nullptr, level);
    manager.AddDialog(&statistics);
    Steps(130);
    const auto frame = Shot("statistics-lines-level" + std::to_string(level));
    const std::pair<const char*, const char*> rows[] = { { "idResText", "idResValue" },
                                                         { "idBuildingsText", "idBuildingsValue" },
                                                         { "idTimeText", "idTimeBonusValue" },
                                                         { "idLevelScoreText", "idLevelScoreValue" },
                                                         { "idTotalText", "idTotalValue" } };
    const Vela::NText& help = RequireControl<Vela::NText>(statistics, "idHelpText");
    std::wstring said = Vela::GetStringById(level == 1 ? StatisticsDlg::kNoBonusHelp : "STAT_HELP");
    Vela::ReplaceAll(said, L"\\n", L"\n");
    EXPECT_EQ(help.text, said);
    EXPECT_GT(Ink(frame, help.x, help.y, help.x + help.width, help.y + help.height), 200) << "a hole for the help";
    for (const auto& [labelId, valueId] : rows) {
        SCOPED_TRACE(valueId);
        const Vela::NText& label = RequireControl<Vela::NText>(statistics, labelId);
        const Vela::NText& value = RequireControl<Vela::NText>(statistics, valueId);
        const int top = std::min(label.y, value.y) - 4, bottom = std::max(label.y, value.y) + label.height + 8;
        const int labelLine = Baseline(frame, label.x, label.x + 110, top, bottom);
        const int valueLine = Baseline(frame, value.x + value.width - 70, value.x + value.width, top, bottom);
        ASSERT_GE(labelLine, 0);
        ASSERT_GE(valueLine, 0);
        EXPECT_NEAR(valueLine, labelLine, 1) << "label line " << labelLine - label.y << " below its top";
    }
    manager.RemoveAllWidgets(false, false);
}

// The quit question is set like every other yes/no question: the two
// dialogs asking it show the same pixels where the question stands.
TEST_F(StoryScreens, TheQuitQuestionIsSetLikeTheOtherQuestions)
{
    ExitDlg quit(nullptr);
    manager.AddDialog(&quit);
    Steps(5);
    const auto quitFrame = Shot("quit-question");
    manager.RemoveAllWidgets(false, false);
    YesNoDlg question(nullptr, "SURE_TO_EXIT", "quit", nullptr);
    manager.AddDialog(&question);
    Steps(5);
    const auto questionFrame = Shot("yes-no-question");
    ASSERT_EQ(question.x, quit.x);
    ASSERT_EQ(question.y, quit.y);
    const Vela::NText& text = RequireControl<Vela::NText>(question, "idHeaderText");
    ASSERT_GT(Ink(questionFrame, text.x, text.y, text.x + text.width, text.y + text.height), 100);
    int differing = 0;
    for (int y = text.y; y < text.y + text.height; y++)
        for (int x = text.x; x < text.x + text.width; x++)
            differing += !Near(At(quitFrame, x, y), At(questionFrame, x, y), 8);
    EXPECT_EQ(differing, 0) << "pixels of the question differ";
    manager.RemoveAllWidgets(false, false);
}

// From a level the options have no language button: the high scores stand
// alone in the middle of their row, not beside an empty slot.
TEST_F(StoryScreens, TheOptionsFromALevelCentreTheHighScoresInTheirRow)
{
    ASSERT_TRUE(profiles->AddUser(L"ANNA"));
    OptionsDlg options(nullptr, true);
    manager.AddDialog(&options);
    Steps(5);
    const auto frame = Shot("options-from-level");
    const Vela::NButton& highscores = RequireControl<Vela::NButton>(options, "idHighscores");
    ASSERT_TRUE(highscores.visible);
    // The wood of the row's buttons, on the parchment.
    const int row = highscores.y + highscores.height / 2;
    int left = -1, right = -1;
    for (int x = options.x + 24; x < options.x + options.width - 24; x++)
        if (((At(frame, x, row) >> 8) & 0xFF) < 0x80) {
            left = left < 0 ? x : left;
            right = x;
        }
    ASSERT_GE(left, 0) << "no button in the row";
    EXPECT_LE(right - left, highscores.width) << "more than one button in the row";
    EXPECT_NEAR((left + right) / 2, options.x + options.width / 2, 2);
    manager.RemoveAllWidgets(false, false);
}

} // namespace
