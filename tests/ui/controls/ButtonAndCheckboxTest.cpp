// Push buttons and checkboxes driven by real input through the widget
// manager: the over fade stepped by updates, release inside and outside,
// holds, disabled buttons, and checkbox toggles that skip double clicks.

#include "tests/support/ControlRig.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

class Buttons : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Start());
        button.Resize(100, 100, 80, 30);
        rig.Manager().AddWidget(&button);
    }

    k3test::ControlRig rig;
    Vela::ButtonWidget button { "OK", &rig.log };
};

TEST_F(Buttons, OverLookFadesInAndOutOverTenSteps)
{
    button.overRect = Vela::Rect(0, 30, 80, 30); // an over look cut from the sheet
    button.overFadeInStep = 0.1;
    button.overFadeOutStep = 0.1;
    rig.input.Motion(120, 110);
    rig.input.Flush();
    std::vector<double> in;
    for (int i = 0; i < 11; i++) {
        button.dirty = false;
        rig.Steps(1);
        in.push_back(button.overAlpha);
        EXPECT_EQ(button.dirty, i < 10) << "step " << i;
    }
    EXPECT_NEAR(in[0], 0.1, 1e-9);
    EXPECT_NEAR(in[4], 0.5, 1e-9);
    EXPECT_LT(in[8], 1.0);
    EXPECT_EQ(in[9], 1.0) << "ten steps of 0.1 make the whole fade";

    rig.input.Motion(400, 400);
    rig.input.Flush();
    EXPECT_EQ(button.overAlpha, 1.0);
    rig.Steps(9);
    EXPECT_NEAR(button.overAlpha, 0.1, 1e-9);
    rig.Steps(1);
    EXPECT_EQ(button.overAlpha, 0.0);
    EXPECT_EQ(rig.log.calls, (Calls { "enter OK", "leave OK" }));
}

TEST_F(Buttons, InstantOverLookWithoutFadeSteps)
{
    button.overRect = Vela::Rect(0, 30, 80, 30);
    button.overAlpha = 0.5;
    rig.input.Motion(120, 110);
    rig.input.Flush();
    EXPECT_EQ(button.overAlpha, 0.0);
    rig.Steps(3);
    EXPECT_EQ(button.overAlpha, 0.0);
}

TEST_F(Buttons, ReleaseCountsOnlyOverTheButtonAndHoldsRepeatWhilePressedOver)
{
    rig.input.Motion(120, 110);
    rig.input.Button(SDL_BUTTON_LEFT, true, 120, 110);
    rig.input.Flush();
    EXPECT_TRUE(button.IsButtonDown());
    rig.Steps(2);
    rig.input.Motion(300, 300); // dragged off: no holds, and the release does not count
    rig.input.Flush();
    EXPECT_FALSE(button.IsButtonDown());
    rig.Steps(2);
    rig.input.Button(SDL_BUTTON_LEFT, false, 300, 300);
    rig.input.Flush();
    EXPECT_EQ(rig.log.calls, (Calls { "enter OK", "pressed OK 1", "held OK", "held OK", "leave OK" }));

    rig.log.calls.clear();
    rig.ClickAt(130, 115);
    EXPECT_EQ(rig.log.calls, (Calls { "enter OK", "pressed OK 1", "released OK" }));
}

TEST_F(Buttons, DisabledButtonHearsNothing)
{
    button.SetDisabled(true);
    rig.ClickAt(120, 110);
    EXPECT_TRUE(rig.log.calls.empty());
    button.SetDisabled(false);
    rig.ClickAt(121, 110);
    EXPECT_EQ(rig.log.calls, (Calls { "enter OK", "pressed OK 1", "released OK" }));
}

TEST_F(Buttons, NullFontIsTheSystemFallbackAtTwelvePoints)
{
    Vela::ButtonWidget late("Late", nullptr); // made once the application runs
    ASSERT_EQ(late.font, rig.font.Get());
    EXPECT_EQ(late.font->GetPointSize(), 12);
}

TEST(Checkboxes, TogglesOnPressesButNotOnTheDoubleClickThatFollows)
{
    k3test::ControlRig rig;
    ASSERT_TRUE(rig.Start());
    Vela::Checkbox box(nullptr, nullptr, "Music", &rig.log);
    box.Resize(10, 10, 20, 20);
    rig.Manager().AddWidget(&box);

    // A double click reaches the widget as a press and then the double
    // click: one toggle.
    rig.ClickAt(15, 15, 2);
    EXPECT_TRUE(box.IsChecked());
    rig.ClickAt(15, 15);
    EXPECT_FALSE(box.IsChecked());
    box.SetChecked(true, false);
    box.SetChecked(false, true);
    EXPECT_EQ(rig.log.calls, (Calls { "checked Music 1", "checked Music 0", "checked Music 0" }));
}

} // namespace
