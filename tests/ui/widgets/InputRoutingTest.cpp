// Mouse and keys travelling the real event path (SDL event, window
// message, engine event, application queue) into the widget manager:
// hover, capture, focus, keys and the wheel.

#include "tests/support/InputRig.h"

#include <gtest/gtest.h>

namespace {

using k3test::CallLog;
using k3test::callsOf;

class InputRouting : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(input.Start());
        a = input.Add("A", 100, 100, 100, 50);
        b = input.Add("B", 300, 100, 100, 50);
    }

    k3test::InputRig input;
    k3test::LoggingWidget* a = nullptr;
    k3test::LoggingWidget* b = nullptr;
};

TEST_F(InputRouting, HoverEntersAndLeavesAndRepeatsNoMoveForTheSamePoint)
{
    input.Motion(110, 120);
    input.Flush();
    input.Motion(110, 120);
    input.Motion(120, 121);
    input.Motion(310, 130);
    input.Motion(500, 500);
    input.Flush();
    EXPECT_EQ(input.log, (CallLog { "A enter", "A move 10,20", "A move 20,21", "A leave", "B enter", "B move 10,30",
                                    "B leave" }));
    EXPECT_EQ(input.manager->GetOverWidget(), nullptr);
    EXPECT_TRUE(input.manager->mouseInside);
}

TEST_F(InputRouting, PressedWidgetCapturesTheDragAndGetsTheReleaseOutside)
{
    input.Motion(150, 120);
    input.Button(SDL_BUTTON_LEFT, true, 150, 120);
    input.Flush();
    input.log.clear();
    input.Motion(250, 120); // off A, between the two
    input.Motion(350, 120); // over B
    input.Flush();
    EXPECT_EQ(input.log, (CallLog { "A drag 150,20", "A leave", "A drag 250,20" })) << "B entered during the drag";
    EXPECT_EQ(input.manager->pressedButton, 1);
    input.Motion(160, 130); // back over A: entered again
    input.Motion(350, 120);
    input.Button(SDL_BUTTON_LEFT, false, 350, 120);
    input.Flush();
    EXPECT_EQ(callsOf(input.log, "A"), (CallLog { "A drag 150,20", "A leave", "A drag 250,20", "A drag 60,30", "A enter",
                                                  "A drag 250,20", "A leave", "A up 250,20 0 1" }));
    // The release ends the capture and the mouse enters what lies under it.
    EXPECT_EQ(callsOf(input.log, "B"), (CallLog { "B enter", "B move 50,20" }));
    EXPECT_EQ(input.manager->GetLastDownWidget(), nullptr);
    EXPECT_FALSE(a->isDown);
}

TEST_F(InputRouting, SecondButtonGoesToTheCapturedWidgetAndOneReleaseKeepsTheCapture)
{
    input.Motion(150, 120);
    input.Button(SDL_BUTTON_LEFT, true, 150, 120);
    input.Motion(350, 120);
    input.Button(SDL_BUTTON_RIGHT, true, 350, 120);
    input.Flush();
    // The press itself is a move first, so B is hovered, but the press
    // goes to A.
    EXPECT_EQ(callsOf(input.log, "B"), (CallLog { "B enter", "B move 50,20" }));
    EXPECT_EQ(callsOf(input.log, "A down"), (CallLog { "A down 50,20 0 1", "A down 250,20 1 1" }));
    input.Button(SDL_BUTTON_LEFT, false, 350, 120);
    input.Flush();
    EXPECT_EQ(input.manager->GetLastDownWidget(), a);
    EXPECT_EQ(input.manager->pressedButton, 2);
    input.Motion(360, 125);
    input.Button(SDL_BUTTON_RIGHT, false, 360, 125);
    input.Flush();
    EXPECT_EQ(callsOf(input.log, "A up"), (CallLog { "A up 250,20 0 1", "A up 260,25 1 1" }));
    // The drag leaves B (only the pressed widget is hovered during a drag);
    // the last release enters it again.
    EXPECT_EQ(callsOf(input.log, "B"), (CallLog { "B enter", "B move 50,20", "B leave", "B enter", "B move 60,25" }));
}

TEST_F(InputRouting, ClickCountsMapToButtonsAndDoubleClicks)
{
    input.Motion(150, 120);
    input.Button(SDL_BUTTON_RIGHT, true, 150, 120);
    input.Button(SDL_BUTTON_RIGHT, false, 150, 120);
    input.Button(SDL_BUTTON_MIDDLE, true, 150, 120);
    input.Button(SDL_BUTTON_MIDDLE, false, 150, 120);
    input.Button(SDL_BUTTON_LEFT, true, 150, 120, 2);
    input.Button(SDL_BUTTON_LEFT, false, 150, 120, 2);
    input.Button(SDL_BUTTON_RIGHT, true, 150, 120, 2);
    input.Button(SDL_BUTTON_RIGHT, false, 150, 120, 2);
    input.Flush();
    // A double click arrives as a press and then the double click.
    EXPECT_EQ(callsOf(input.log, "A down"), (CallLog { "A down 50,20 1 1", "A down 50,20 2 1", "A down 50,20 0 1",
                                                       "A down 50,20 0 2", "A down 50,20 1 1", "A down 50,20 1 2" }));
    EXPECT_EQ(input.manager->lastClickId, -1);
}

TEST_F(InputRouting, DisabledWidgetHidesTheClickFromWhatLiesBelow)
{
    k3test::LoggingWidget* cover = input.Add("C", 90, 90, 50, 50); // over part of A
    cover->SetDisabled(true);
    input.Motion(120, 120);
    input.Click(120, 120);
    input.Flush();
    EXPECT_EQ(input.log, CallLog {});
    // Enabled again under the resting mouse: entered at once.
    cover->SetDisabled(false);
    EXPECT_EQ(input.log, (CallLog { "C enter", "C move 30,30" }));
}

TEST_F(InputRouting, HoverFollowsTheTreeUnderARestingMouse)
{
    input.Motion(150, 120);
    input.Flush();
    input.log.clear();
    a->SetVisible(false);
    a->SetVisible(true);
    a->Move(0, 0);      // away from the mouse
    b->Move(120, 100);  // under it
    EXPECT_EQ(input.log, (CallLog { "A leave", "A enter", "A move 50,20", "A leave", "B enter", "B move 30,20" }));
}

TEST_F(InputRouting, DisablingAWidgetDropsItsHoverPressAndFocus)
{
    a->wantsFocus = true;
    input.Motion(150, 120);
    input.Button(SDL_BUTTON_LEFT, true, 150, 120);
    input.Button(SDL_BUTTON_MIDDLE, true, 150, 120);
    input.Flush();
    input.log.clear();
    a->SetDisabled(true);
    EXPECT_EQ(input.log, (CallLog { "A leave", "A up 50,20 0 1", "A up 50,20 2 1", "A blur" }));
    EXPECT_EQ(input.manager->GetLastDownWidget(), nullptr);
    EXPECT_EQ(input.manager->pressedButton, 0);
    EXPECT_EQ(input.manager->GetFocus(), nullptr);
    // The releases that follow reach nobody.
    input.log.clear();
    input.Button(SDL_BUTTON_LEFT, false, 150, 120);
    input.Button(SDL_BUTTON_MIDDLE, false, 150, 120);
    input.Flush();
    EXPECT_EQ(input.log, CallLog {});
}

TEST_F(InputRouting, PressGivesTheFocusToWidgetsThatWantItAndKeysGoThere)
{
    a->wantsFocus = true;
    input.Motion(150, 120);
    input.Click(150, 120);
    input.Key(SDL_SCANCODE_A, true);
    input.Text("a");
    input.Key(SDL_SCANCODE_A, false);
    input.Wheel(-2);
    input.Flush();
    EXPECT_EQ(input.log, (CallLog { "A enter", "A move 50,20", "A focus", "A down 50,20 0 1", "A up 50,20 0 1", "A key 25",
                                    "A char 97", "A keyup 25", "A wheel -2" }));
    EXPECT_EQ(input.manager->GetFocus(), a);
    // Without a focus the wheel goes to the widget under the mouse.
    input.manager->SetFocus(nullptr);
    input.Motion(310, 110);
    input.Wheel(1);
    input.Flush();
    EXPECT_EQ(input.log.back(), "B wheel 1");
}

TEST_F(InputRouting, TabAndShiftTabFollowTheNeighboursAndControlTabReleaseIsKept)
{
    k3test::LoggingWidget* c = input.Add("C", 500, 100, 10, 10);
    a->tabNext = b;
    b->tabPrevious = c;
    input.manager->SetFocus(a);
    input.Key(SDL_SCANCODE_TAB, true);
    input.Key(SDL_SCANCODE_TAB, false);
    input.Flush();
    EXPECT_EQ(input.manager->GetFocus(), b);
    input.Key(SDL_SCANCODE_LSHIFT, true);
    input.Key(SDL_SCANCODE_TAB, true);
    input.Key(SDL_SCANCODE_TAB, false);
    input.Key(SDL_SCANCODE_LSHIFT, false);
    input.Flush();
    EXPECT_EQ(input.manager->GetFocus(), c);
    // C has no neighbours: Tab leaves the focus where it is.
    input.Key(SDL_SCANCODE_TAB, true);
    input.Key(SDL_SCANCODE_TAB, false);
    input.Flush();
    EXPECT_EQ(input.manager->GetFocus(), c);

    input.log.clear();
    input.Key(SDL_SCANCODE_LCTRL, true);
    input.Key(SDL_SCANCODE_TAB, true);
    input.Key(SDL_SCANCODE_TAB, false);
    input.Key(SDL_SCANCODE_LCTRL, false);
    input.Flush();
    // The Tab character that follows still arrives: only character 23 is
    // held back while Control is down.
    EXPECT_EQ(input.log, (CallLog { "C key 9", "C key 23", "C char 9", "C keyup 9" }))
        << "Control+Tab's release reached the widget";
}

// Captured widgets nested in a parent get the press, the drag and the
// release in their own coordinates (screen point minus their screen
// position), the same as a top-level widget.
TEST_F(InputRouting, NestedWidgetsGetCapturedEventsInTheirOwnCoordinates)
{
    k3test::LoggingWidget* panel = input.Add("P", 400, 300, 200, 200);
    k3test::LoggingWidget child(input.log, "N", 20, 30, 50, 40);
    panel->AddWidget(&child);
    input.Motion(425, 335);
    input.Button(SDL_BUTTON_LEFT, true, 425, 335);
    input.Button(SDL_BUTTON_RIGHT, true, 430, 340);
    input.Motion(500, 400);
    input.Button(SDL_BUTTON_RIGHT, false, 500, 400);
    input.Button(SDL_BUTTON_LEFT, false, 500, 400);
    input.Flush();
    EXPECT_EQ(callsOf(input.log, "N"),
              (CallLog { "N enter", "N move 5,5", "N down 5,5 0 1", "N move 10,10", "N down 10,10 1 1", "N drag 80,70",
                         "N leave", "N up 80,70 1 1", "N up 80,70 0 1" }));
    panel->RemoveWidget(&child);
}

} // namespace
