// XML dialogs in the widget manager: built by layout id, their controls as
// top-level widgets at the dialog's offset, the dim behind, showing, hiding,
// moving and closing, keys, lookups by id, signals, and the fatal texts of
// layouts and lists that do not exist.

#include "tests/support/DialogRig.h"
#include "ui/controls/EditWidget.h"
#include "ui/dialogs/DialogSignalListener.h"
#include "ui/dialogs/controls/NButton.h"
#include "ui/dialogs/controls/NList.h"
#include "ui/dialogs/controls/NText.h"

#include <gtest/gtest.h>

namespace {

using k3test::LoggingDialog;

class Dialogs : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a rig
    // that did not start.
    void SetUp() override { ASSERT_TRUE(rig.Start()); }
    // Shown; the manager deletes it when it is killed.
    LoggingDialog* Show(const std::string& layoutId)
    {
        // Ownership is let go before the manager takes the dialog. Holding on to the unique_ptr
        // would delete it a second time after the kill.
        LoggingDialog* dialog = rig.Make(layoutId).release();
        rig.Manager().AddDialog(dialog);
        return dialog;
    }
    template <typename Control>
    Control* Find(Vela::NControl& dialog, const std::string& id)
    {
        // The counted pointer ends with this call, so the raw pointer returned lives on the
        // reference the dialog holds. An unknown id and a control of another class both give null,
        // which lets callers test the type and the presence at once.
        counted::ptr<Vela::NControl> control = dialog.FindControl(id);
        return control.IsValid() ? dynamic_cast<Control*>(control.operator->()) : nullptr;
    }

    k3test::DialogRig rig;
};

TEST_F(Dialogs, BuildsItsLookAndPlacesItsControlsOnTheScreen)
{
    LoggingDialog* dialog = Show("Main");
    EXPECT_EQ(dialog->name, "Main");
    EXPECT_TRUE(dialog->IsModal());
    EXPECT_EQ(rig.Manager().GetBaseModal(), dialog);
    EXPECT_TRUE(dialog->mouseVisible) << "movable";
    EXPECT_EQ(dialog->component, rig.Image("IMG_BG"));
    // Centred on the 1024 x 768 screen: (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234.
    EXPECT_EQ(dialog->GetRect(), Vela::Rect(312, 234, 400, 300));
    EXPECT_EQ(dialog->contentLeft + dialog->contentTop + dialog->contentRight + dialog->contentBottom, 0);

    // Controls: top-level widgets of the manager, in front of the dialog, at
    // their rectangle plus the dialog's position. Skipped types make nothing.
    auto* ok = Find<Vela::NButton>(*dialog, "idOk");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->parent, &rig.Manager());
    EXPECT_TRUE(rig.Manager().IsBelow(dialog, ok));
    // Less the dialog's (312, 234) this leaves (10, 30), the place inside the dialog; the size
    // passes through unchanged.
    EXPECT_EQ(ok->GetRect(), Vela::Rect(322, 264, 80, 40));
    // 360 + 40 ends on the dialog's right edge at 400, and for idSingles below 280 + 20 ends on
    // its bottom edge at 300.
    EXPECT_EQ(Find<Vela::NButton>(*dialog, "idTwoRows")->GetRect(), Vela::Rect(312 + 360, 234 + 8, 40, 20));
    EXPECT_EQ(Find<Vela::NButton>(*dialog, "idSingles")->GetRect(), Vela::Rect(312, 234 + 280, 60, 20));
    for (const char* skipped : { "idCapital", "idNoType", "idWrongName", "idSkippedInPanel" })
        EXPECT_FALSE(dialog->FindControl(skipped).IsValid()) << skipped;

    // The dim lies directly behind the dialog and covers the screen.
    ASSERT_EQ(dialog->blackWidget->parent, &rig.Manager());
    EXPECT_EQ(dialog->blackWidget->GetRect(), Vela::Rect(0, 0, 1024, 768));
    auto self = std::find(rig.Manager().children.begin(), rig.Manager().children.end(), dialog);
    // std::prev on the first element is undefined, so the test has to stop here if nothing lies
    // before the dialog.
    ASSERT_NE(self, rig.Manager().children.begin());
    EXPECT_EQ(*std::prev(self), dialog->blackWidget.get());
    rig.Manager().KillDialog(dialog);
}

TEST_F(Dialogs, ADialogWithoutModalOrMovableTakesNoMouseAndDoesNotShutInput)
{
    LoggingDialog* plain = Show("Plain");
    EXPECT_FALSE(plain->IsModal());
    EXPECT_EQ(rig.Manager().GetBaseModal(), nullptr);
    EXPECT_FALSE(plain->mouseVisible);
    EXPECT_EQ(plain->component, nullptr);
    // Its controls still take the mouse and report to it.
    rig.controls.ClickAt(150 + 10, 200 + 10);
    // The click at (160, 210) falls in the button's 80 x 24 rectangle at (150, 200). The button is
    // a widget of the manager in its own right, so a dialog that takes no mouse does not keep it
    // from being hit.
    EXPECT_EQ(plain->events, std::vector<std::string> { "released idOkBtn" });

    // modal="on" is false; a width of "parent" has no parent: the manager
    // sizes it as any dialog added with width 0.
    LoggingDialog* unsized = Show("Unsized");
    EXPECT_FALSE(unsized->IsModal());
    // Half the screen, centred: the width is 1024 / 2 = 512, which leaves 256 on either side.
    EXPECT_EQ(unsized->x, 256);
    EXPECT_EQ(unsized->width, 512);
    rig.Manager().KillDialog(unsized);
    rig.Manager().KillDialog(plain);
}

TEST_F(Dialogs, MovingHidingAndShowingCarryTheControlsAndTheDim)
{
    LoggingDialog* dialog = Show("Plain");
    Vela::Widget* button = dialog->FindControl("idOkBtn")->AsWidget();
    ASSERT_EQ(button->GetRect(), Vela::Rect(150, 200, 80, 24));
    // The button goes from (150, 200) to (160, 195), a shift of (+10, -5), so the dialog stood at
    // (100, 100) before. Controls of the top level hold screen coordinates and have to be shifted
    // by that difference whenever the dialog moves.
    dialog->Resize(110, 95, 300, 200);
    EXPECT_EQ(button->GetRect(), Vela::Rect(160, 195, 80, 24));

    // A panel's children sit in the dialog's widget, so they ride along
    // with it once: neither left behind nor moved twice.
    Vela::Widget* inPanel = dialog->FindControl("idInPanel")->AsWidget();
    EXPECT_EQ(inPanel->parent, dialog);
    // Relative to the dialog, so the move leaves these numbers alone. The absolute x is 110 + 150
    // = 260; shifting the child as well as its parent would make it 270.
    EXPECT_EQ(inPanel->GetRect(), Vela::Rect(150, 20, 40, 20));
    EXPECT_EQ(inPanel->GetAbsolutePosition().x, 110 + 150);

    // The dim and the top-level controls are siblings of the dialog in the manager, not its
    // children, so hiding the dialog has to be passed on to each of them.
    dialog->SetVisible(false);
    EXPECT_FALSE(dialog->blackWidget->visible);
    EXPECT_FALSE(button->visible);
    EXPECT_FALSE(dialog->FindControl("idList")->AsWidget()->visible);
    dialog->SetVisible(true);
    EXPECT_TRUE(dialog->blackWidget->visible);
    EXPECT_TRUE(button->visible);
    // Takes away the dim alone; the dialog itself stays on the screen.
    dialog->ShowBlackWidget(false);
    EXPECT_FALSE(dialog->blackWidget->visible);
    EXPECT_TRUE(dialog->visible);
    rig.Manager().KillDialog(dialog);
}

TEST_F(Dialogs, AMovableDialogDraggedByTheMouseTakesItsControlsAlong)
{
    LoggingDialog* dialog = Show("Main");
    Vela::Widget* ok = dialog->FindControl("idOk")->AsWidget();
    auto& input = rig.controls.input;
    // The press lands at (200, 5) inside the dialog, clear of its controls, because a button under
    // the pointer would take it and no drag would start.
    input.Motion(312 + 200, 234 + 5);
    input.Button(SDL_BUTTON_LEFT, true, 312 + 200, 234 + 5);
    input.Motion(312 + 230, 234 + 25);
    input.Button(SDL_BUTTON_LEFT, false, 312 + 230, 234 + 25);
    input.Flush();
    // Press and release are (30, 20) apart: 312 + 30 = 342 and 234 + 20 = 254. The button below
    // must show the same difference.
    EXPECT_EQ(dialog->x, 342);
    EXPECT_EQ(dialog->y, 254);
    EXPECT_EQ(ok->GetRect(), Vela::Rect(322 + 30, 264 + 20, 80, 40));
    rig.Manager().KillDialog(dialog);
}

// A game dialog that answers presses itself, through the form with the button.
class PressingDialog : public LoggingDialog {
public:
    using LoggingDialog::LoggingDialog;
    using LoggingDialog::MouseDown;
    // Declaring this override hides any other MouseDown overloads of the base; the using
    // declaration above brings them back for callers of this class.
    void MouseDown(int localX, int localY, int button, int clickCount) override
    {
        // Written before the base runs, with coordinates relative to the dialog: a press at its
        // position plus (200, 5) gives "down 200,5 button 0 x1" for the left button.
        events.push_back("down " + std::to_string(localX) + "," + std::to_string(localY) + " button "
                         + std::to_string(button) + " x" + std::to_string(clickCount));
        // The drag starts in the base handling, so a handler that left out this call would hear
        // the press but the dialog would no longer move.
        LoggingDialog::MouseDown(localX, localY, button, clickCount);
    }
};

TEST_F(Dialogs, ASubclassPressHandlerHearsEveryButtonAndKeepsTheDrag)
{
    // The rig makes LoggingDialogs, so the subclass is built directly. As in Show, the manager
    // owns it once it is added.
    auto* dialog = new PressingDialog(rig.App(), "Main");
    rig.Manager().AddDialog(dialog);
    auto& input = rig.controls.input;
    // The handler sees the manager's numbering, left 0, right 1, middle 2, which is not SDL's left
    // 1, middle 2, right 3.
    const struct {
        Uint8 which;
        std::string heard;
    } presses[] = { { SDL_BUTTON_LEFT, "down 200,5 button 0 x1" },
                    { SDL_BUTTON_RIGHT, "down 200,5 button 1 x1" },
                    { SDL_BUTTON_MIDDLE, "down 200,5 button 2 x1" } };
    for (const auto& press : presses) {
        // Without this the second round would still find the first round's press in the list.
        dialog->events.clear();
        // Taken afresh in each round because the dialog has moved: it starts at x 312, then 322,
        // then 332, so the press goes to 512, 522 and 532 and stays at local (200, 5).
        const int atX = dialog->x + 200;
        const int atY = dialog->y + 5;
        input.Motion(atX, atY);
        input.Button(press.which, true, atX, atY);
        input.Motion(atX + 10, atY + 10);
        input.Button(press.which, false, atX + 10, atY + 10);
        input.Flush();
        EXPECT_EQ(dialog->events, std::vector<std::string> { press.heard });
        // atX - 200 is where the dialog stood at the start of this round.
        EXPECT_EQ(dialog->x, atX - 200 + 10) << "the base handling still drags";
    }
    rig.Manager().KillDialog(dialog);
}

TEST_F(Dialogs, ShowingAShownDialogAgainKeepsItsDimBehindAndItsControlsInFront)
{
    LoggingDialog* dialog = Show("Main");
    Vela::Widget* button = dialog->FindControl("idTwoRows")->AsWidget();
    LoggingDialog* other = Show("Plain");
    // The same object is added under a name the manager already holds. It must be raised over the
    // other dialog, not replaced as a second dialog of that name would be, and its dim and
    // controls have to be raised with it.
    rig.Manager().AddDialog(dialog);
    EXPECT_EQ(rig.Manager().GetDialog("Main"), dialog);
    EXPECT_TRUE(rig.Manager().IsBelow(other, dialog));
    EXPECT_TRUE(rig.Manager().IsBelow(dialog, button));
    auto self = std::find(rig.Manager().children.begin(), rig.Manager().children.end(), dialog);
    ASSERT_NE(self, rig.Manager().children.begin());
    EXPECT_EQ(*std::prev(self), dialog->blackWidget.get());
    // The (movable) dialog would take the press and drag instead.
    rig.controls.ClickAt(button->x + 30, button->y + 10);
    EXPECT_EQ(dialog->events, std::vector<std::string> { "released idTwoRows" });
    // Still at its first position, so the press went to the button and started no drag.
    EXPECT_EQ(dialog->x, 312);
    rig.Manager().KillDialog(other);
    rig.Manager().KillDialog(dialog);
}

TEST_F(Dialogs, EnterAndEscapeBecomeKeycodeEventsOtherKeysNothing)
{
    LoggingDialog* dialog = Show("Plain");
    // Keys go to the widget with the focus, so the dialog needs it before the presses below can
    // reach it.
    rig.Manager().SetFocus(dialog);
    rig.controls.Press(SDL_SCANCODE_RETURN);
    rig.controls.Press(SDL_SCANCODE_ESCAPE);
    rig.controls.Press(SDL_SCANCODE_TAB);
    rig.controls.Press(SDL_SCANCODE_A);
    EXPECT_EQ(dialog->events, (std::vector<std::string> { "keycode enter", "keycode escape" }));
    EXPECT_EQ(rig.Manager().GetFocus(), dialog) << "Tab moves no focus";
    rig.Manager().KillDialog(dialog);
}

TEST_F(Dialogs, TheEditFieldTakesEightCharactersAndReportsToItsDialog)
{
    LoggingDialog* dialog = Show("Main");
    Vela::Widget* edit = dialog->FindControl("idEdit")->AsWidget();
    rig.Manager().SetFocus(edit);
    // Nine characters are typed; the ninth, "i", is dropped and the first eight stay.
    rig.controls.Type("abcdefghi");
    rig.controls.Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(dynamic_cast<Vela::EditWidget*>(edit)->text, L"abcdefgh");
    EXPECT_EQ(dialog->events, std::vector<std::string> { "entered idEdit abcdefgh" })
        << "Enter in the field is the field's, not a dialog keycode";
    rig.Manager().KillDialog(dialog);
}

TEST_F(Dialogs, CloseKillsTheDialogWhichLivesToTheEndOfTheFrame)
{
    LoggingDialog* dialog = Show("Plain");
    Vela::Widget* button = dialog->FindControl("idOkBtn")->AsWidget();
    // Name, dialog, button and dim leave the manager at once, while the memory stays until the
    // delete queue runs. That delay lets code called from the dialog close it and still return
    // through it.
    dialog->Close();
    EXPECT_EQ(rig.Manager().GetDialog("Plain"), nullptr);
    EXPECT_FALSE(rig.Manager().HasWidget(dialog));
    EXPECT_FALSE(rig.Manager().HasWidget(button));
    EXPECT_FALSE(rig.Manager().HasWidget(dialog->blackWidget.get()));
    EXPECT_EQ(dialog->name, "Plain") << "still valid until the delete queue runs";
    // Last on purpose: the dialog is deleted here, and the pointers above must not be used
    // afterwards.
    rig.App()->ProcessDeleteQueue();
}

TEST_F(Dialogs, TwoDialogsOfOneLayoutReplaceEachOther)
{
    LoggingDialog* first = Show("Plain");
    Vela::Widget* firstButton = first->FindControl("idOkBtn")->AsWidget();
    // Adding a dialog whose name is taken removes the earlier one together with its controls, so
    // just the second is left to kill at the end.
    LoggingDialog* second = Show("Plain");
    EXPECT_EQ(rig.Manager().GetDialog("Plain"), second);
    EXPECT_FALSE(rig.Manager().HasWidget(firstButton));
    rig.Manager().KillDialog(second);
}

TEST_F(Dialogs, FindControlLooksIntoPanelsAfterTheTopLevel)
{
    auto dialog = rig.Make("Main");
    // The id occurs twice in the layout, as a text at the top level and as an image inside a
    // panel. The cast in Find would give null for the image.
    EXPECT_NE(Find<Vela::NText>(*dialog, "idShared"), nullptr) << "the top-level text, not the panel's image";
    EXPECT_NE(dialog->FindControl("idDeep").IsValid(), false);
    EXPECT_FALSE(dialog->FindControl("idNone").IsValid());

    // A code-made control under a taken id: listed (so moved and shown) but
    // not found.
    const auto& plainControls = rig.files->GetDialogData("Plain")->GetChildren();
    counted::ptr<Vela::NControl> extra(new Vela::NButton(plainControls[0], dialog.get()));
    const size_t before = dialog->controls.size();
    dialog->AddControl(extra, "idOk");
    // An empty pointer is ignored, so the two calls together add one entry to the list.
    dialog->AddControl(counted::ptr<Vela::NControl>(), "idEmpty");
    EXPECT_EQ(dialog->controls.size(), before + 1);
    EXPECT_EQ(dialog->controls.back(), extra);
    EXPECT_NE(dialog->FindControl("idOk"), extra);
    // The id is new this time, so the lookup finds the control; it also goes to the front of the
    // list instead of the back.
    dialog->PrependControl(extra, "idFirst");
    EXPECT_EQ(dialog->controls.front(), extra);
    EXPECT_EQ(dialog->FindControl("idFirst"), extra);
}

TEST_F(Dialogs, AListClickSelectsTheLineInTheListOfThatName)
{
    auto dialog = rig.Make("Plain");
    auto* list = Find<Vela::NList>(*dialog, "idList");
    list->AddLine(L"one", false);
    list->AddLine(L"two", false);
    // Lines count from 0, so index 1 is "two".
    dialog->ListClicked("idList", 1, 1);
    EXPECT_EQ(list->selectIdx, 1);
}

TEST_F(Dialogs, UnknownLayoutsAndListsAreFatalWithTheirNames)
{
    // The statement runs in a child process that is expected to die, so this process and its rig
    // carry on. The text is matched as a regular expression against the child's error output.
    EXPECT_DEATH(rig.Make("NoSuchMenu"), "dialog 'NoSuchMenu' not found in dialogs.xml");
    auto dialog = rig.Make("Plain");
    EXPECT_DEATH(dialog->ListClicked("idNoList", 0, 1), "list 'idNoList' not found in dialog 'Plain'");
    // This id does exist but belongs to a button: a control of the wrong type is reported just
    // like a missing one.
    EXPECT_DEATH(dialog->ListClicked("idOkBtn", 0, 1), "list 'idOkBtn' not found");
}

TEST_F(Dialogs, ADialogWithoutBackgroundChangesOnlyItsOwnColours)
{
    auto plain = rig.Make("Plain");
    EXPECT_EQ(plain->GetColor(3), Vela::Color(0, 0, 0));
    // Built after the plain dialog on purpose. Had that one written its black into colours shared
    // by dialogs, this one would start with black too.
    Vela::Dialog later(rig.Image("IMG_BG"), nullptr, "Later", false, L"", L"", L"", 0);
    EXPECT_EQ(later.GetColor(3), Vela::Color(255, 255, 255));
    EXPECT_EQ(later.GetColor(4), Vela::Color(255, 255, 255));
}

// A signal player that counts its time and plays one signal per 30 ms.
class CountingSignals : public Vela::DialogSignals {
public:
    // The name kept here goes back to the listener as the first argument of OnSignal.
    void Init(const std::string& generator, int32_t, int32_t) override { name = generator; }
    void AddSignal(const std::string&, int32_t) override {}
    void ClearSignals() override {}
    void Start() override {}
    void Stop() override {}
    // Start does nothing here, so the player has to count as running from the beginning.
    bool IsRunning() const override { return true; }
    void Update(int32_t dtMs) override
    {
        elapsed += dtMs;
        // Tests the total, not the time since the last signal: steps of 10 reach 10, 20, 30 and
        // fire at 30, while steps of 20 would first fire at 60.
        if (elapsed % 30 == 0 && listener)
            listener->OnSignal(name, std::to_string(elapsed));
    }
    void SetListener(Vela::DialogSignalListener* newListener) override { listener = newListener; }

    std::string name;
    int elapsed = 0;
    Vela::DialogSignalListener* listener = nullptr;
};

TEST_F(Dialogs, EachVisibleUpdateRunsTheSignalPlayerTenMilliseconds)
{
    EXPECT_EQ(rig.Make("Plain")->signals, nullptr) << "no player installed";
    Vela::DialogSignals::SetFactory([] { return std::make_unique<CountingSignals>(); });
    LoggingDialog* dialog = Show("Plain");
    // The factory is global. It is cleared as soon as the dialog has its player, so dialogs of
    // later tests get none.
    Vela::DialogSignals::SetFactory({});
    ASSERT_NE(dialog->signals, nullptr);
    rig.controls.Steps(3);
    dialog->SetVisible(false);
    rig.controls.Steps(3);
    // Three visible steps of 10 ms make 30. Had the three hidden steps counted, the total would be
    // 60 and a second signal would be in the events.
    EXPECT_EQ(static_cast<CountingSignals*>(dialog->signals.get())->elapsed, 30);
    EXPECT_EQ(dialog->events, (std::vector<std::string> { "dialog_signals 30" }));
    rig.Manager().KillDialog(dialog);
}

} // namespace
