// The map screen on the game's own map and on small maps of the tests: which
// dots a player sees and in which state, the arrow and the selection, the
// tooltips, the buttons and keys that lead on, the developer keys, and maps
// without points or with more points than levels.

#include "game/frontend/flow/LoadLevelDlg.h"
#include "game/frontend/flow/MapDlg.h"
#include "game/frontend/flow/NMapField.h"
#include "tests/game/frontend/flow/FlowRig.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/hud/NTooltipField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

using k3test::FlowRig;

// Each test starts the rig itself, because several need changed content before start-up, and then
// calls OpenMap before using the other helpers, which go through the pointers it sets. Dot indexes
// count from 0 while levels count from 1, so dot 0 stands for level 1 and dot 42 for level 43.
class Map : public ::testing::Test {
protected:
    // The map shown after a screen change; null when it did not show.
    MapDlg* OpenMap()
    {
        rig.dialogs->OpenMap(false);
        // Current() reports the new screen only after the change is through, so the fade has to
        // run before the lookup.
        rig.Fade();
        map = rig.Current<MapDlg>();
        // Both pointers are set again at each opening. When another screen shows, both become
        // null, so no pointer to an earlier map is left over.
        field = map ? map->GetField() : nullptr;
        return map;
    }
    std::vector<int> VisibleDots() const
    {
        std::vector<int> shown;
        for (const auto& dot : field->GetDots())
            if (dot->visible)
                shown.push_back(dot->GetIndex());
        // Sorting lets the tests compare with a plain ascending list without relying on the order
        // in which the field keeps its dots.
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    // The dot is used without a check, so the index must be one the current map has a point for.
    int Cel(int index) const { return field->FindDot(index)->GetCel(); }
    void ClickDot(int index, Uint8 clicks = 1)
    {
        counted::ptr<Dot> dot = field->FindDot(index);
        // The click goes through real input at the dot's centre, so the map's own hit test decides
        // which dot receives it. A hidden or closed dot can be clicked this way too.
        rig.ClickAt(dot->GetCentreX(), dot->GetCentreY(), clicks);
    }
    int Selected() const
    {
        counted::ptr<Dot> dot = field->GetSelectedDot();
        // -1 means that nothing is selected; 0 would be the first dot.
        return dot.IsValid() ? dot->GetIndex() : -1;
    }

    FlowRig rig;
    MapDlg* map = nullptr;
    NMapField* field = nullptr;
};

// 43 points in rows of ten, far enough apart not to overlap.
void FullMap(const std::filesystem::path& res)
{
    // Positions are screen pixels; WriteMapPoints takes 54 off y for the file, so the first row at
    // 150 is written as 96.
    std::vector<std::pair<int, int>> points;
    // The remainder picks the column and the quotient the row: i = 42 gives column 2 and row 4,
    // which is x = 80 + 180 = 260 and y = 150 + 440 = 590. Neighbours are 90 apart across and 110
    // down, more than a dot's click area of 57 by 74.
    for (int i = 0; i < 43; i++)
        points.emplace_back(80 + (i % 10) * 90, 150 + (i / 10) * 110);
    k3test::WriteMapPoints(res, points);
}

TEST_F(Map, ANewPlayerSeesTheFirstLevelWithTheArrowAndOnlyTheWayBack)
{
    ASSERT_TRUE(rig.Start());
    rig.AddPlayer();
    ASSERT_NE(OpenMap(), nullptr);
    ASSERT_EQ(field->GetPoints().size(), 43u) << "the shipped map has a point per level of the campaign";
    EXPECT_EQ(field->GetMapItems().size(), 4u);
    EXPECT_TRUE(field->GetBirds().IsValid() && field->GetFish().IsValid());
    EXPECT_EQ(VisibleDots(), (std::vector<int> { 0, 40, 41, 42 })) << "the bonus levels show, locked";
    EXPECT_EQ(Cel(0), Dot::kCelUnplayed);
    EXPECT_EQ(Cel(40), Dot::kCelBlocked);
    EXPECT_EQ(Selected(), 0);
    EXPECT_TRUE(field->GetArrow().IsActive());
    // The cast cuts the point to whole pixels before the offset is added, so the comparison is
    // between integers.
    EXPECT_EQ(field->GetArrowX(), static_cast<int>(field->GetPoints()[0].x) + 1);
    EXPECT_EQ(field->GetArrowY(), static_cast<int>(field->GetPoints()[0].y) - 1);
    EXPECT_FALSE(field->IsRibbonShown());
    auto* back = FlowRig::FindIn<Vela::ButtonWidget>(*map, "idBack");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, (1024 - back->width) / 2) << "the way back stands in the middle";
    EXPECT_FALSE(FlowRig::FindIn<Vela::ButtonWidget>(*map, "idValleys")->visible);

    // The second level's dot is not shown: a click there does nothing.
    const counted::ptr<Dot> second = field->FindDot(1);
    // The hidden dot still exists and has a position, so the double click lands exactly where the
    // second level would be.
    rig.ClickAt(second->GetCentreX(), second->GetCentreY(), 2);
    EXPECT_EQ(rig.Current<MapDlg>(), map);
    EXPECT_EQ(Selected(), 0);

    // A double click on the first level opens its loading screen.
    ClickDot(0, 2);
    rig.Fade();
    auto* loading = rig.Current<LoadLevelDlg>();
    ASSERT_NE(loading, nullptr);
    // Dot 0 leads to level 1: the step from index to level number happens on the way to the
    // loading screen.
    EXPECT_EQ(loading->GetLevel(), 1);
}

TEST_F(Map, DotsShowTheResultsAndTheArrowTheNextLevel)
{
    ASSERT_TRUE(rig.Start());
    rig.AddPlayer();
    rig.Win(1, LevelProgress::kExpert);
    // The levels array is indexed by level number, so this is level 2, shown by dot 1. Win has
    // already saved, so what is changed after it needs the second SaveProfile below.
    rig.Progress().levels[2].state = LevelProgress::kWon;
    // In milliseconds: 61500 is 61 whole seconds, which the tooltip further down shows as 1 min 1
    // s, dropping the half second.
    rig.Progress().levels[1].playTime = 61500;
    rig.Progress().levels[1].score = 1234;
    ASSERT_TRUE(rig.profiles->SaveProfile());
    ASSERT_NE(OpenMap(), nullptr);

    EXPECT_EQ(VisibleDots(), (std::vector<int> { 0, 1, 2, 40, 41, 42 }));
    EXPECT_EQ(Cel(0), Dot::kCelExpert);
    EXPECT_EQ(Cel(1), Dot::kCelCompleted);
    EXPECT_EQ(Cel(2), Dot::kCelUnplayed);
    EXPECT_EQ(Selected(), 2) << "the next level is selected";
    EXPECT_EQ(field->GetArrowX(), static_cast<int>(field->GetPoints()[2].x) + 1);
    rig.Tick(50);
    EXPECT_FALSE(field->FindDot(2)->GetBlink().IsVisible()) << "an unplayed selected dot does not pulse";
    ASSERT_TRUE(field->IsRibbonShown());
    // The total of 43 includes the three bonus levels. Without the clock they are left out and the
    // ribbon counts to 40.
    EXPECT_EQ(field->GetRibbon().GetText(), L"Levels won: 2 of 43");
    EXPECT_TRUE(FlowRig::FindIn<Vela::ButtonWidget>(*map, "idValleys")->visible) << "an expert level fills a valley";
    // (1024 - 150) / 2 = 437 is where a button 150 wide would stand if centred. With the valleys
    // button showing, the way back has to be somewhere else.
    EXPECT_NE(FlowRig::FindIn<Vela::ButtonWidget>(*map, "idBack")->x, (1024 - 150) / 2);
    // The test does not set this value itself; opening the map changed the progress.
    EXPECT_EQ(rig.Progress().openedAtLastVisit, 2) << "the visit is stored for the valleys";

    // A click selects a won level, which then pulses; the arrow stops glowing.
    ClickDot(0);
    EXPECT_EQ(Selected(), 0);
    EXPECT_FALSE(field->GetArrow().glowing);
    rig.Tick(60);
    // The 60 ticks before this give the pulse time to appear, as it need not be visible right
    // after the click.
    EXPECT_TRUE(field->FindDot(0)->GetBlink().IsVisible());

    // Its tooltip: place, result, time and score; away from the dots it goes.
    const counted::ptr<Dot> first = field->FindDot(0);
    rig.MoveTo(first->GetCentreX(), first->GetCentreY());
    // GetTooltipText returns the text with its ^...^ marks still in it, so the expected string
    // must carry them at the start of each line.
    const std::wstring head = L"^8A3A10^", lines = L"\n^402810^";
    EXPECT_EQ(field->GetTooltipText(), head + L"Episode 1\n" + head + L"Level 1" + lines + L"Won as an expert" + lines
                                           + L"Time played: 1 min 1 s" + lines + L"Score: 1234");
    EXPECT_TRUE(first->hovered);
    const Vela::Tooltip& tip = field->GetTooltipField()->GetTooltip();
    // The tooltip takes a while to reach its shown state. The limit of 200 ticks makes a tooltip
    // that stays away fail the check below instead of hanging the test.
    for (int i = 0; i < 200 && tip.GetState() != Vela::Tooltip::kShown; i++)
        rig.Tick();
    EXPECT_EQ(tip.GetState(), Vela::Tooltip::kShown);
    rig.MoveTo(5, 300);
    EXPECT_TRUE(field->GetTooltipText().empty());
    EXPECT_FALSE(first->hovered);

    // Enter starts the selected level.
    rig.Press(SDL_SCANCODE_RETURN);
    rig.Fade();
    ASSERT_NE(rig.Current<LoadLevelDlg>(), nullptr);
    // Moving the mouse off the dot cleared the tooltip but not the selection, so Enter still opens
    // level 1.
    EXPECT_EQ(rig.Current<LoadLevelDlg>()->GetLevel(), 1);
}

TEST_F(Map, WithoutTheClockWonLevelsLookAlikeAndTheBonusLevelsStayHidden)
{
    ASSERT_TRUE(rig.Start(FullMap));
    rig.AddPlayer();
    // The mode is chosen before Win, which writes its results through the record's CurrentMode().
    rig.profiles->GetRecord().timed = false;
    rig.Win(1, LevelProgress::kWon);
    rig.Progress().levels[2].state = LevelProgress::kExpert;
    ASSERT_TRUE(rig.profiles->SaveProfile());
    ASSERT_NE(OpenMap(), nullptr);
    EXPECT_EQ(VisibleDots(), (std::vector<int> { 0, 1, 2 }));
    // Level 1 is merely won and level 2 won as expert, yet both get the same picture.
    EXPECT_EQ(Cel(0), Dot::kCelRelaxed);
    EXPECT_EQ(Cel(1), Dot::kCelRelaxed);
    EXPECT_EQ(field->GetRibbon().GetText(), L"Levels won: 2 of 40");
}

TEST_F(Map, BonusLevelsOpenOneAfterAnotherOnceEveryLevelIsWonAsExpert)
{
    ASSERT_TRUE(rig.Start(FullMap));
    rig.AddPlayer();
    ASSERT_NE(OpenMap(), nullptr);
    EXPECT_EQ(VisibleDots(), (std::vector<int> { 0, 40, 41, 42 })) << "a new player sees the bonus levels closed";
    for (int bonus : { 40, 41, 42 })
        EXPECT_EQ(Cel(bonus), Dot::kCelBlocked) << bonus;

    // Levels 1 to 40 are all the ordinary ones, so this just meets the condition for the first
    // bonus level.
    rig.Win(40);
    // Opening the map again builds its dots from the new results and refreshes map and field,
    // which pointed into the earlier screen.
    ASSERT_NE(OpenMap(), nullptr);
    EXPECT_EQ(Cel(40), Dot::kCelUnplayed) << "level 41 opens";
    EXPECT_EQ(Cel(41), Dot::kCelBlocked);
    EXPECT_EQ(Cel(42), Dot::kCelBlocked);
    EXPECT_EQ(Selected(), 40);
    // The text is asked for directly, so neither the mouse nor the tooltip's delay plays a part.
    const std::wstring tip = field->TooltipText(*field->FindDot(41));
    EXPECT_NE(tip.find(L"Bonus level 2\nOpens when every level is won as an expert"), std::wstring::npos) << tip.c_str();
    EXPECT_NE(tip.find(L"Closed"), std::wstring::npos);
    const std::wstring open = field->TooltipText(*field->FindDot(40));
    EXPECT_NE(open.find(L"Bonus level 1"), std::wstring::npos) << open.c_str();
    EXPECT_EQ(open.find(L"Opens when"), std::wstring::npos) << "an open bonus level is past opening: " << open.c_str();

    // A closed bonus level is neither selected nor opened.
    ClickDot(41);
    EXPECT_EQ(Selected(), 40);
    ClickDot(41, 2);
    // The fade gives a wrongly started screen change time to finish; only then does finding the
    // same map prove that nothing opened.
    rig.Fade();
    EXPECT_EQ(rig.Current<MapDlg>(), map);
    ClickDot(40, 2);
    rig.Fade();
    ASSERT_NE(rig.Current<LoadLevelDlg>(), nullptr);
    EXPECT_EQ(rig.Current<LoadLevelDlg>()->GetLevel(), 41);
}

TEST_F(Map, TheDeveloperKeysShowEveryDotAndWinLevels)
{
    ASSERT_TRUE(rig.Start(FullMap));
    rig.AddPlayer();
    ASSERT_NE(OpenMap(), nullptr);
    rig.Type("A");
    // The four are the dots a new player sees: the first level and the three closed bonus levels.
    EXPECT_EQ(VisibleDots().size(), 4u) << "not before the code word";

    rig.Type("KWDF72");
    ASSERT_TRUE(CheatsOn());
    rig.Type("A");
    EXPECT_EQ(VisibleDots().size(), 43u);

    rig.Type("N");
    EXPECT_EQ(rig.Progress().levels[1].state, LevelProgress::kExpert);
    // One N wins a single level, the next one to play, and leaves level 2 alone.
    EXPECT_EQ(rig.Progress().levels[2].state, LevelProgress::kNotWon);
    rig.Type("Z");
    // Z stops short of the last level, so 42 levels are won and level 43 stays open to play. The
    // assertion ends the test at the first wrong level.
    for (int level = 1; level <= 42; level++)
        ASSERT_EQ(rig.Progress().levels[size_t(level)].state, LevelProgress::kExpert) << level;
    EXPECT_EQ(rig.Progress().levels[43].state, LevelProgress::kNotWon);
    EXPECT_EQ(Cel(0), Dot::kCelUnplayed) << "the dots change when the map is made again";

    // Loading replaces the progress in memory with the stored one, so the check below shows that
    // the keys saved their wins.
    ASSERT_TRUE(rig.profiles->LoadProfile());
    EXPECT_EQ(rig.Progress().levels[42].state, LevelProgress::kExpert) << "saved";
    ASSERT_NE(OpenMap(), nullptr);
    EXPECT_EQ(Cel(0), Dot::kCelExpert);
    for (int bonus : { 40, 41 })
        EXPECT_EQ(Cel(bonus), Dot::kCelExpert) << bonus;
    EXPECT_EQ(Cel(42), Dot::kCelUnplayed) << "all three bonus levels are open";
    EXPECT_EQ(Selected(), 42);
}

TEST_F(Map, TheLowerOfTwoOverlappingDotsTakesTheMouse)
{
    ASSERT_TRUE(rig.Start([](const std::filesystem::path& res) {
        // The dots are 10 apart across and 20 down, well within one click area. Dot 0 has the
        // larger y and so is the lower one.
        k3test::WriteMapPoints(res, { { 400, 420 }, { 410, 400 } });
    }));
    rig.AddPlayer();
    rig.Win(2);
    ASSERT_NE(OpenMap(), nullptr);
    const counted::ptr<Dot> lower = field->FindDot(0);
    // This spot is 2 right of and 15 above the lower dot's centre, which puts it 8 left of and 5
    // below the upper one's. The upper centre is nearer, so choosing the nearest dot would fail
    // here.
    rig.MoveTo(lower->GetCentreX() + 2, lower->GetCentreY() - 15);
    ASSERT_TRUE(field->GetTooltipDot().IsValid());
    EXPECT_EQ(field->GetTooltipDot()->GetIndex(), 0);
    ClickDot(0);
    EXPECT_EQ(Selected(), 0);
}

// The map without usable points: no dot, no arrow, nothing selected, and
// the buttons and keys still work.
TEST_F(Map, WithoutPointsTheMapStillWorks)
{
    for (const char* file : { "", "<map><dots>", "<map><items/></map>" }) {
        SCOPED_TRACE(file);
        // Each case needs content of its own from start-up on, so it gets a fresh rig and the
        // fixture's stays unstarted.
        FlowRig changed;
        ASSERT_TRUE(changed.Start([file](const std::filesystem::path& res) {
            // A string with characters becomes the map file; otherwise the file is deleted. Either
            // way only the rig's copy of res/ changes.
            if (*file)
                k3test::writeTextFile((res / "xml/levels/map.xml").string(), file);
            else
                std::filesystem::remove(res / "xml/levels/map.xml");
        }));
        changed.AddPlayer();
        changed.Win(3);
        changed.dialogs->OpenMap(false);
        changed.Fade();
        auto* shown = changed.Current<MapDlg>();
        ASSERT_NE(shown, nullptr);
        NMapField* empty = shown->GetField();
        EXPECT_TRUE(empty->GetDots().empty());
        EXPECT_FALSE(empty->GetArrow().IsActive());
        EXPECT_FALSE(empty->GetSelectedDot().IsValid());
        // Birds fly over any map; fish need a map that was read.
        EXPECT_TRUE(empty->GetBirds().IsValid());
        EXPECT_EQ(empty->GetFish().IsValid(), std::string(file) == "<map><items/></map>");
        // From here each way of opening a level is tried in turn: a double click, Enter and the
        // start button. With no dot selected none of them may begin a screen change.
        changed.MoveTo(500, 400);
        changed.ClickAt(500, 400, 2);
        changed.Press(SDL_SCANCODE_RETURN);
        changed.Click(*shown, "idStartGame");
        changed.Tick(10);
        EXPECT_EQ(changed.Current<MapDlg>(), shown);
        EXPECT_FALSE(changed.dialogs->IsFading()) << "nothing was opened";
        changed.Click(*shown, "idBack");
        changed.Fade();
        EXPECT_EQ(changed.Shown(), ScreenKind::MainMenu);
    }
}

// Coordinates far off the map would overflow once turned into pixels or
// cells, and one that is no number would quietly stand at 0: the map file
// is refused with the content error box instead. Each file starts the whole
// front end and forks a death test: a process each, side by side.
struct OffTheMapFile {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* id;
    const char* text;
};

// GoogleTest finds this overload by the argument's type, so it must stay in the same namespace as
// the struct. Failures then print the map text instead of raw bytes.
void PrintTo(const OffTheMapFile& file, std::ostream* out)
{
    *out << file.text;
}

class MapFileRefused : public ::testing::TestWithParam<OffTheMapFile> {};

TEST_P(MapFileRefused, WithTheContentErrorBox)
{
    const char* const file = GetParam().text;
    FlowRig changed;
    ASSERT_TRUE(changed.Start([file](const std::filesystem::path& res) {
        k3test::writeTextFile((res / "xml/levels/map.xml").string(), file);
    }));
    changed.AddPlayer();
    // The statement runs in a child process, which must exit with code 1 and print a message
    // matching the pattern; the test process itself goes on. The pattern accepts a point or an
    // item, either coordinate and whatever value is quoted.
    EXPECT_EXIT(
        {
            changed.dialogs->OpenMap(false);
            changed.Fade();
        },
        ::testing::ExitedWithCode(1),
        "res/xml/levels/map.xml: (point 1|item 'map_trees') [xy] '[^']*' is not a (whole )?number from 0 to");
}

// The first two coordinates are the largest and smallest 32-bit integers. 1e12 is a valid number
// but too large, x is none at all, and -1 lies just below the lowest value allowed.
const OffTheMapFile kOffTheMapFiles[] = {
    { "PointXBeyondInt", "<map><dots><point x=\"2147483647\" y=\"10\"/></dots><items/></map>" },
    { "PointYBelowInt", "<map><dots><point x=\"10\" y=\"-2147483648\"/></dots><items/></map>" },
    { "PointXExponent", "<map><dots><point x=\"1e12\" y=\"10\"/></dots><items/></map>" },
    { "PointXNoNumber", "<map><dots><point x=\"x\" y=\"10\"/></dots><items/></map>" },
    { "ItemXBeyondInt", "<map><dots/><items><item name=\"map_trees\" x=\"2147483647\" y=\"3\"/></items></map>" },
    { "ItemYNegative", "<map><dots/><items><item name=\"map_trees\" x=\"3\" y=\"-1\"/></items></map>" },
};
INSTANTIATE_TEST_SUITE_P(OffTheMap, MapFileRefused, ::testing::ValuesIn(kOffTheMapFiles),
                         [](const ::testing::TestParamInfo<OffTheMapFile>& info) { return std::string(info.param.id); });

TEST_F(Map, PointsBeyondTheLevelsAreIgnored)
{
    ASSERT_TRUE(rig.Start([](const std::filesystem::path& res) {
        std::vector<std::pair<int, int>> points;
        // Sixty points in rows of twelve are 17 more than the campaign has levels.
        for (int i = 0; i < 60; i++)
            points.emplace_back(60 + (i % 12) * 75, 120 + (i / 12) * 100);
        k3test::WriteMapPoints(res, points);
    }));
    rig.AddPlayer();
    rig.Win(43);
    ASSERT_NE(OpenMap(), nullptr);
    EXPECT_EQ(field->GetPoints().size(), 43u);
    // An assertion, because Cel(42) below uses its dot unchecked and needs all 43 to exist.
    ASSERT_EQ(field->GetDots().size(), 43u);
    EXPECT_EQ(Cel(42), Dot::kCelExpert);
    EXPECT_FALSE(field->GetArrow().IsActive()) << "every level is won: no arrow";
    // With no level left to play, the selection rests on the last dot, although the arrow is gone.
    EXPECT_EQ(Selected(), 42);
}

} // namespace
