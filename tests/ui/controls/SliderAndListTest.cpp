// Sliders and lists driven by real input through the widget manager.

#include "tests/support/ControlRig.h"
#include "ui/controls/ListWidget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Calls = std::vector<std::string>;

// The slider covers x 100 to 300 with a 20 pixel thumb, so the thumb can travel 180 pixels. Each
// test queues input on the rig, calls Flush before reading results, and compares the slider's
// value with what the listener log recorded.
class Sliders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Start());
        slider.Resize(100, 100, 200, 20);
        rig.Manager().AddWidget(&slider);
    }

    // Order matters here: the slider is built from pointers to the thumb and to the rig's log, so
    // both must be declared before it and are destroyed after it.
    k3test::ControlRig rig;
    std::unique_ptr<Vela::VelaImage> thumb = k3test::SizedImage(20, 20);
    Vela::Slider slider { nullptr, thumb.get(), "Volume", &rig.log };
};

TEST_F(Sliders, SetValueClamps)
{
    const std::pair<double, double> cases[] = { { 1.5, 1.0 }, { -0.2, 0.0 }, { 0.3, 0.3 } };
    for (auto [given, kept] : cases) {
        slider.SetValue(given);
        EXPECT_EQ(slider.value, kept) << given;
    }
    // Setting a value from code, clamped or not, is silent; the listener hears about mouse input.
    EXPECT_TRUE(rig.log.values.empty());
}

TEST_F(Sliders, ClickOnTheTrackAtAQuarterTellsTheListenerOnceAtRelease)
{
    slider.SetValue(1.0); // the thumb at the far end, out of the way
    rig.input.Motion(150, 110);
    rig.input.Button(SDL_BUTTON_LEFT, true, 150, 110);
    rig.input.Flush();
    // A track click is measured over the whole width: (150 - 100) / 200 = 0.25. The value moves at
    // the press, while the report waits for the release.
    EXPECT_EQ(slider.value, 0.25);
    EXPECT_TRUE(rig.log.values.empty());
    rig.input.Button(SDL_BUTTON_LEFT, false, 150, 110);
    rig.input.Flush();
    EXPECT_EQ(rig.log.values, (std::vector<double> { 0.25 }));
}

TEST_F(Sliders, DragPastTheEndStaysAtOneAndReportsOnlyChanges)
{
    // The thumb spans 0..20 at value 0; grabbed at its middle.
    rig.input.Motion(110, 110);
    rig.input.Button(SDL_BUTTON_LEFT, true, 110, 110);
    rig.input.Flush();
    EXPECT_TRUE(slider.dragging);
    EXPECT_EQ(rig.Cursor(), 2);
    // Grabbed 10 pixels in, the thumb's left edge at mouse x 200 is 90 of 180 pixels along, so
    // 0.5. 400 clamps to 1.0, and the two moves to 500 change nothing and are not logged. The
    // release then reports 1.0 again, changed or not.
    for (int mx : { 200, 400, 500, 500 })
        rig.input.Motion(mx, 110);
    rig.input.Button(SDL_BUTTON_LEFT, false, 500, 110);
    rig.input.Flush();
    EXPECT_EQ(rig.log.values, (std::vector<double> { 0.5, 1.0, 1.0 })) << "drag changes, then the release";
    EXPECT_EQ(rig.Cursor(), 0);
}

TEST_F(Sliders, ThumbAsLargeAsTheTrackCannotBeDraggedToANonNumber)
{
    for (bool horizontal : { true, false }) {
        // The log accumulates, so it is emptied for the count of one report per direction to hold.
        rig.log.values.clear();
        slider.horizontal = horizontal;
        slider.value = 0.4;
        // Vertical: the track is the height less both margins.
        auto full = horizontal ? k3test::SizedImage(200, 20) : k3test::SizedImage(20, 10);
        slider.thumb = full.get();
        const int grabX = horizontal ? 150 : 110;
        const int grabY = horizontal ? 110 : 108; // on the thumb either way
        rig.input.Motion(grabX, grabY);
        rig.input.Button(SDL_BUTTON_LEFT, true, grabX, grabY);
        // Zero travel leaves nothing to divide by when the drag is turned into a value. Moving on
        // both axes exercises the drag in either direction.
        rig.input.Motion(grabX + 30, grabY + 30);
        rig.input.Button(SDL_BUTTON_LEFT, false, grabX + 30, grabY + 30);
        rig.input.Flush();
        EXPECT_EQ(slider.value, 0.4) << horizontal;
        ASSERT_EQ(rig.log.values.size(), 1u) << horizontal;
        EXPECT_FALSE(std::isnan(rig.log.values[0]));
        EXPECT_EQ(rig.log.values[0], 0.4);
        // The slider keeps a raw pointer and the oversized image dies with this iteration, so the
        // fixture's thumb goes back in first.
        slider.thumb = thumb.get();
    }
}

class Lists : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Start());
        names.SetFont(rig.font.Get());
        names.itemHeight = 20;
        scores.itemHeight = 20;
        // The link is set in both directions: edits, hilites and selection made on the names are
        // expected to reach the scores.
        names.childList = &scores;
        scores.parentList = &names;
        names.Resize(100, 100, 100, 100);
        scores.Resize(200, 100, 60, 100);
        rig.Manager().AddWidget(&names);
        rig.Manager().AddWidget(&scores);
    }

    k3test::ControlRig rig;
    Vela::ListWidget names { "Names", nullptr, &rig.log };
    Vela::ListWidget scores { "Scores", nullptr, &rig.log };
};

TEST_F(Lists, SortedInsertPlacesLinesAndFillsTheOtherColumn)
{
    names.AddLine(L"b", false);
    EXPECT_EQ(names.AddLine(L"a", true), 0);
    EXPECT_EQ(names.AddLine(L"c", true), 2);
    EXPECT_EQ(names.lines, (std::vector<std::wstring> { L"a", L"b", L"c" }));
    // Each line added to the first column puts a placeholder in the second, which keeps the row
    // indexes of the two aligned.
    EXPECT_EQ(scores.lines, (std::vector<std::wstring> { L"-", L"-", L"-" }));
    EXPECT_EQ(scores.lineColors.size(), 3u);
    EXPECT_EQ(names.GetLineIdx(L"c"), 2);
    EXPECT_EQ(names.GetLineIdx(L"x"), -1);
}

TEST_F(Lists, SortOrdersEveryColumnByTheChainedKey)
{
    const std::pair<const wchar_t*, const wchar_t*> rows[] = { { L"ann", L"30" }, { L"bob", L"5" }, { L"cid", L"120" } };
    for (auto [name, score] : rows) {
        int at = names.AddLine(name, false);
        scores.SetLine(at, score);
    }
    // Compared as plain text, descending order would be 5, 30, 120. The key width makes the scores
    // sort as numbers, and childKeyFirst lets them decide before the names.
    scores.sortKeyWidth = 4;
    names.childKeyFirst = true;
    names.Sort(false);
    EXPECT_EQ(names.lines, (std::vector<std::wstring> { L"cid", L"ann", L"bob" }));
    EXPECT_EQ(scores.lines, (std::vector<std::wstring> { L"120", L"30", L"5" }));
}

TEST_F(Lists, PageSizeAndHiliteFollowTheMouseAcrossTheChain)
{
    for (const wchar_t* line : { L"a", L"b", L"c" })
        names.AddLine(line, false);
    // The height less a margin of 4 at both ends, over the item height: (100 - 8) / 20 = 4.6.
    EXPECT_NEAR(names.pageSize, 4.6, 1e-9);
    rig.input.Motion(120, 150); // (50 - 4) / 20: line 2
    rig.input.Flush();
    EXPECT_EQ(names.hiliteIdx, 2);
    EXPECT_EQ(scores.hiliteIdx, 2);
    EXPECT_EQ(rig.Cursor(), 1);
    rig.input.Motion(120, 180); // below the lines
    rig.input.Flush();
    // Each entry gives the old and the new index, parent column before child. At y 180 the row
    // would be (80 - 4) / 20 = 3, past the last index 2, so the hilite falls back to -1.
    EXPECT_EQ(rig.log.calls, (Calls { "hilite Names -1 2", "hilite Scores -1 2", "hilite Names 2 -1",
                                      "hilite Scores 2 -1" }));
    EXPECT_EQ(rig.Cursor(), 0);
}

TEST_F(Lists, PressOnAHiliteIsReportedAndTheCallerSelects)
{
    for (const wchar_t* line : { L"a", L"b" })
        names.AddLine(line, false);
    EXPECT_EQ(names.GetSelectedLine(), L"");
    rig.ClickAt(120, 130); // line 1
    EXPECT_EQ(rig.log.calls.back(), "clicked Names 1 1");
    // The press is only reported; the selection stays empty until the caller sets it.
    EXPECT_EQ(names.selectIdx, -1);
    names.SetSelect(1);
    EXPECT_EQ(names.GetSelectedLine(), L"b");
    EXPECT_EQ(scores.selectIdx, 1);
    // An index of -1 is ignored, so the count stays at two.
    names.RemoveLine(-1);
    EXPECT_EQ(names.GetLineCount(), 2);
    names.RemoveLine(0);
    EXPECT_EQ(scores.lines, (std::vector<std::wstring> { L"-" }));
    rig.Manager().RemoveWidget(&names);
    EXPECT_EQ(rig.log.calls.back(), "closed Names");
}

} // namespace
