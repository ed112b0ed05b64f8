/*
 * Checks the layer that asks the player to click to start: its ribbon's fade and place, which
 * inputs post the click event, where Escape goes, and that it cannot be built without its picture.
 * The fixture loads the picture, font and text into a test host before a layer is made, and its
 * event log turns posted events into a click count.
 */
#include "framework/resources/ResourceManagerException.h"
#include "tests/support/SprayRig.h"
#include "toolkit/events/GameEventIds.h"
#include "toolkit/hud/ClickWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps where the ribbon picture and its text are drawn.
struct RibbonRecorder : Vela::Graphics {
    void DrawImage(Vela::VelaImage*, int x, int y) override { ribbons.push_back({ x, y }); }
    void DrawString(const std::wstring& text, int, int) override { texts.push_back(text); }
    struct Point {
        int x, y;
    };
    std::vector<Point> ribbons;
    std::vector<std::wstring> texts;
};

// A widget that only notes the keys it is handed.
struct KeySink : Vela::Widget {
    void KeyDown(int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

class ClickWidgetTest : public ::testing::Test {
protected:
    // Has to run before a layer is constructed, since the constructor already needs the ribbon
    // picture.
    void SetUp() override
    {
        files.Image("IMAGE_II_RIBBON_START", 200, 40);
        files.Font("FONT_MENU_WHITE_14");
        files.Load(media);
        media.strings.SetString(L"CLICK_TO_START", L"Click to start");
    }
    int CountClicks()
    {
        int clicks = 0;
        for (const auto& heard : events.Deliver())
            clicks += heard.id == GameEventId::kClickWidgetClicked;
        // Emptied after counting, so each call reports only the clicks since the previous one.
        events.heard.clear();
        return clicks;
    }

    k3test::TestHost media;
    k3test::ContentWithManifest files;
    k3test::EventLog events;
};

TEST_F(ClickWidgetTest, ItsRibbonFadesInNearTheBottomWithTheStartText)
{
    ClickWidget layer;
    layer.Resize(0, 0, 1024, 768);
    EXPECT_EQ(layer.effect.GetText(), L"Click to start");
    layer.effect.Start();
    for (int step = 0; step < 60; step++)
        layer.Update();
    EXPECT_EQ(layer.effect.alpha, 255) << "faded in within 600 ms of 10 ms updates";
    RibbonRecorder screen;
    layer.Draw(&screen);
    ASSERT_EQ(screen.ribbons.size(), 1u);
    // Half the 1024 wide layer less half the 200 wide picture: x = 412.
    EXPECT_EQ(screen.ribbons[0].x, 512 - 100) << "centred across the layer";
    // The ribbon's middle lies 70 above the bottom, and half its height of 40 comes off for the
    // top edge: y = 678.
    EXPECT_EQ(screen.ribbons[0].y, 768 - 70 - 20) << "70 pixels above the bottom";
    EXPECT_EQ(screen.texts, std::vector<std::wstring> { L"Click to start" });
}

TEST_F(ClickWidgetTest, AClickOrEnterAsksForTheStartAndEscapeGoesToTheBoard)
{
    ClickWidget layer;
    KeySink board;
    layer.MouseDown(10, 10, 1);
    EXPECT_EQ(CountClicks(), 1);
    layer.KeyDown(Vela::kKeyEnter);
    EXPECT_EQ(CountClicks(), 1);
    // 24 is the key code the layer takes as Escape.
    layer.KeyDown(24);
    EXPECT_EQ(CountClicks(), 0) << "Escape without a board does nothing";
    layer.escapeTarget = &board;
    layer.KeyDown(24);
    layer.KeyDown(Vela::kKeyF1);
    EXPECT_EQ(CountClicks(), 0);
    EXPECT_EQ(board.keys, std::vector<int> { 24 }) << "only Escape is passed on";
}

TEST_F(ClickWidgetTest, WithoutItsRibbonPictureTheLayerCannotBeMade)
{
    // Takes away the loaded resources, so construction itself must fail.
    media.resources->DeleteGroup(L"G");
    EXPECT_THROW(ClickWidget(), Vela::ResourceManagerException);
}

} // namespace
