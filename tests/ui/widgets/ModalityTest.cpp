// Modal dialogs shown and closed through the manager, with the input that
// reaches (or does not reach) the widgets below them travelling the real
// event path.

#include "tests/support/InputRig.h"

#include <gtest/gtest.h>

namespace {

using k3test::CallLog;
using k3test::callsOf;
using k3test::LoggingWidget;

class Modality : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(input.Start());
        below = input.Add("S", 0, 0, 400, 300);
        below->wantsFocus = true;
    }

    // A modal dialog owned by the application's delete queue once killed.
    LoggingWidget* NewDialog(const std::string& dialogName, int left, int top)
    {
        auto* dialog = new LoggingWidget(input.log, dialogName, left, top, 200, 100);
        dialog->modal = true;
        return dialog;
    }

    k3test::InputRig input;
    LoggingWidget* below = nullptr;
};

TEST_F(Modality, ModalDialogShutsOffHoverClicksAndFocusBelowUntilItCloses)
{
    input.Motion(50, 50);
    input.Click(50, 50);
    input.Flush();
    ASSERT_EQ(input.manager->GetFocus(), below);
    input.log.clear();

    LoggingWidget* dialog = NewDialog("D", 500, 400);
    input.manager->AddDialog(dialog);
    EXPECT_EQ(input.log, (CallLog { "S leave", "S blur" }));
    EXPECT_EQ(input.manager->GetBaseModal(), dialog);

    input.log.clear();
    input.Motion(60, 60);
    input.Click(60, 60);
    input.Key(SDL_SCANCODE_A, true);
    input.Motion(510, 410);
    input.Click(510, 410);
    input.Flush();
    EXPECT_EQ(callsOf(input.log, "S"), CallLog {}) << "the widget below the dialog heard the mouse or the key";
    EXPECT_EQ(callsOf(input.log, "D"), (CallLog { "D enter", "D move 10,10", "D down 10,10 0 1", "D up 10,10 0 1" }));

    input.log.clear();
    EXPECT_TRUE(input.manager->KillDialog("D"));
    EXPECT_EQ(input.manager->GetBaseModal(), nullptr);
    EXPECT_EQ(input.manager->GetFocus(), below) << "the focus from before the dialog came back";
    EXPECT_EQ(input.log, (CallLog { "D leave", "S focus" }));
    EXPECT_FALSE(input.manager->HasWidget(dialog));
    input.rig.app.ProcessDeleteQueue(); // the dialog is deleted after the frame

    input.Motion(70, 70);
    input.Click(70, 70);
    input.Flush();
    EXPECT_EQ(callsOf(input.log, "S down"), (CallLog { "S down 70,70 0 1" }));
}

TEST_F(Modality, PressHeldBelowIsReleasedWhenADialogOpens)
{
    input.Motion(50, 50);
    input.Button(SDL_BUTTON_LEFT, true, 50, 50);
    input.Flush();
    input.log.clear();
    input.manager->AddDialog(NewDialog("D", 500, 400));
    EXPECT_EQ(input.log, (CallLog { "S leave", "S up 50,50 0 1", "S blur" }));
    EXPECT_EQ(input.manager->GetLastDownWidget(), nullptr);
    EXPECT_EQ(input.manager->pressedButton, 0);
    input.manager->KillDialog("D");
}

TEST_F(Modality, SecondDialogStaysModalWhenTheFirstClosesAndClosingItUnwindsBoth)
{
    LoggingWidget* first = NewDialog("First", 500, 400);
    LoggingWidget* second = NewDialog("Second", 100, 100); // over the screen widget
    input.manager->SetFocus(below);
    input.manager->AddDialog(first);
    input.manager->AddDialog(second);
    EXPECT_EQ(input.manager->GetBaseModal(), second);

    EXPECT_TRUE(input.manager->KillDialog(first));
    EXPECT_EQ(input.manager->GetBaseModal(), second) << "closing the first dialog popped the second's record";
    input.log.clear();
    input.Motion(20, 20); // the screen widget, below the second dialog
    input.Click(20, 20);
    input.Flush();
    EXPECT_EQ(input.log, CallLog {});

    EXPECT_TRUE(input.manager->KillDialog(second));
    EXPECT_EQ(input.manager->GetBaseModal(), nullptr);
    EXPECT_EQ(input.manager->belowModalFlagsMod, Vela::FlagsMod {});
    EXPECT_EQ(input.manager->GetFocus(), below);
    input.rig.app.ProcessDeleteQueue();
    input.Click(20, 20);
    input.Flush();
    EXPECT_EQ(callsOf(input.log, "S down"), (CallLog { "S down 20,20 0 1" }));
}

// A dialog too new to have been seen: the mouse acts on what lies beneath,
// over the dialog too, until the dialog takes it and shuts it off below.
TEST_F(Modality, ADialogThatLetsTheMouseThroughShutsNothingOffUntilItTakesIt)
{
    struct NewDialog : LoggingWidget {
        using LoggingWidget::LoggingWidget;
        bool LetsMouseThrough() override { return fresh; }
        bool fresh = true;
    };
    auto* dialog = new NewDialog(input.log, "D", 100, 100, 200, 100);
    dialog->modal = true;
    input.manager->AddDialog(dialog);
    input.log.clear();
    input.Click(120, 120); // over the dialog
    input.Click(50, 50);
    input.Flush();
    EXPECT_EQ(callsOf(input.log, "S down"), (CallLog { "S down 120,120 0 1", "S down 50,50 0 1" }));
    EXPECT_EQ(callsOf(input.log, "D"), CallLog {});

    dialog->fresh = false;
    input.log.clear();
    input.Click(120, 120);
    input.Click(50, 50);
    input.Flush();
    EXPECT_EQ(callsOf(input.log, "S"), (CallLog { "S leave" }));
    EXPECT_EQ(callsOf(input.log, "D down"), (CallLog { "D down 20,20 0 1" }));
    EXPECT_TRUE(input.manager->KillDialog("D"));
}

TEST_F(Modality, WidgetsRemovedWhileModalAreNeverRestored)
{
    LoggingWidget* other = input.Add("O", 600, 0, 10, 10);
    input.manager->SetFocus(below);
    input.manager->AddDialog(NewDialog("D", 500, 400));
    input.manager->RemoveWidget(below); // the focus saved by the dialog's record
    input.log.clear();
    input.manager->KillDialog("D");
    EXPECT_EQ(input.manager->GetFocus(), nullptr);
    EXPECT_EQ(input.log, CallLog {});
    // Removing the base-modal widget itself lets input through at once.
    LoggingWidget* dialog = NewDialog("E", 500, 400);
    input.manager->AddDialog(dialog);
    input.manager->RemoveWidget(dialog);
    EXPECT_EQ(input.manager->GetBaseModal(), nullptr);
    input.Motion(605, 5);
    input.Flush();
    EXPECT_EQ(callsOf(input.log, "O"), (CallLog { "O enter", "O move 5,5" }));
    EXPECT_TRUE(input.manager->KillDialog("E"));
    EXPECT_FALSE(other->isDown);
}

} // namespace
