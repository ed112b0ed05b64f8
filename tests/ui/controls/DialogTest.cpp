// The message dialog in the widget manager: its size when added with width
// 0, button modes and layout, dragging with the clamp at the screen edges,
// and the result of its yes and no buttons.

#include "tests/support/ControlRig.h"
#include "ui/controls/Dialog.h"
#include "ui/controls/DialogButton.h"
#include "ui/graphics/Graphics.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;
using Vela::Dialog;

// Every dialog shown here is named Message, and the log stands in as its listener. Dialogs built
// on the stack in some tests are never given to the manager and serve only for measuring and
// colours.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Start());
        // The expected places below are written for this screen size, so another size ends the
        // test here and not in a row of wrong coordinates.
        ASSERT_EQ(rig.Manager().width, 1024);
        ASSERT_EQ(rig.Manager().height, 768);
    }
    // Shown through the manager; killed ones go to the delete queue.
    Dialog* Show(int mode, const std::wstring& header, const std::wstring& body, const std::wstring& footer)
    {
        auto* dialog = new Dialog(nullptr, nullptr, "Message", true, header, body, footer, mode);
        dialog->dialogListener = &rig.log;
        rig.Manager().AddDialog(dialog);
        return dialog;
    }
    // This also runs after tests that showed no dialog or have already killed theirs, so killing a
    // name that is not there has to do nothing.
    void TearDown() override { rig.Manager().KillDialog("Message"); }

    k3test::ControlRig rig;
};

// Half of 1024 is 512, and centring that leaves 256 on the left. The top at 153 is a fifth of 768
// in whole numbers. The height must be the one the dialog itself prefers for that width, because
// the text wraps differently at another.
TEST_F(Dialogs, WidthZeroIsHalfTheScreenCentredAtItsPreferredHeight)
{
    Dialog* dialog = Show(Dialog::kYesNo, L"Quit", L"Do you really want to leave the game now?", L"");
    EXPECT_EQ(dialog->GetRect(), Vela::Rect(256, 153, 512, dialog->GetPreferredHeight(512)));
    // Header line, gap, the body's lines, gap, buttons, bottom gap, insets.
    Vela::Graphics measure;
    // The body is measured with the dialog's own font and wrapping width, 512 - 48 - 4 = 460, so
    // the expected height follows the font in use and needs no fixed number of lines.
    measure.SetFont(dialog->bodyFont);
    const int bodyHeight = measure.DrawMultilineText(dialog->body, 0, 0, 512 - 48 - 4,
                                                     dialog->bodyFont->GetLineSpacing(), Vela::Graphics::kJustifyLeft,
                                                     false);
    EXPECT_GT(bodyHeight, 0);
    EXPECT_EQ(dialog->height, 48 + dialog->headerFont->GetHeight() - dialog->headerFont->GetLineGap() + 10
                                  + bodyHeight + 8 + 24 + 8);
    EXPECT_EQ(dialog->headerFont->GetPointSize(), 14);
    EXPECT_EQ(dialog->bodyFont->GetPointSize(), 12);
    EXPECT_TRUE(dialog->IsModal());
    EXPECT_EQ(rig.Manager().GetBaseModal(), dialog);

    // Two buttons side by side above the bottom inset, in front of the dialog.
    const int buttonWidth = (512 - 48 - 8) / 2;
    // The row ends 24 pixels above the dialog's bottom edge. Each button is (512 - 48 - 8) / 2 =
    // 228 wide, so they start at 280 and 516, and the second ends at 744, again 24 short of the
    // right edge at 768.
    const int buttonY = dialog->y + dialog->height - 24 - 24;
    EXPECT_EQ(dialog->yesButton->GetRect(), Vela::Rect(256 + 24, buttonY, buttonWidth, 24));
    EXPECT_EQ(dialog->noButton->GetRect(), Vela::Rect(256 + 24 + buttonWidth + 8, buttonY, buttonWidth, 24));
    EXPECT_EQ(dialog->yesButton->label, L"YES");
    EXPECT_EQ(dialog->noButton->label, L"NO");
    EXPECT_TRUE(rig.Manager().IsBelow(dialog, dialog->yesButton));
    EXPECT_EQ(dialog->yesButton->GetColor(0), Vela::Color(0, 0, 0)) << "dark labels on the plain buttons";
}

// Empty texts must take their gaps with them. Buttons alone give 48 + 24 + 8 = 80, and mode 0
// without buttons leaves just the insets, 48.
TEST_F(Dialogs, PreferredHeightWithoutTextIsInsetsAndButtons)
{
    Dialog plain(nullptr, nullptr, "Plain", false, L"", L"", L"", Dialog::kOkCancel);
    EXPECT_EQ(plain.GetPreferredHeight(400), 48 + 24 + 8);
    Dialog empty(nullptr, nullptr, "Empty", false, L"", L"", L"", 0);
    EXPECT_EQ(empty.GetPreferredHeight(400), 48);
}

TEST_F(Dialogs, FooterModeMakesOneFullWidthButtonAndNoFooterLine)
{
    Dialog* dialog = Show(Dialog::kFooterButton, L"", L"Level complete", L"Continue");
    ASSERT_NE(dialog->yesButton, nullptr);
    EXPECT_EQ(dialog->noButton, nullptr);
    EXPECT_EQ(dialog->yesButton->name, "ID_FOOTER");
    EXPECT_EQ(dialog->yesButton->label, L"Continue");
    EXPECT_EQ(dialog->yesButton->x, 256 + 24);
    EXPECT_EQ(dialog->yesButton->width, 512 - 48);
    // The same texts in mode 0 show the footer as a line of text. Against the button version the
    // height loses the button's 24 and its gap of 8 and gains one line of the header font, so the
    // footer is never counted twice.
    Dialog withLine(nullptr, nullptr, "Line", false, L"", L"Level complete", L"Continue", 0);
    const int lineHeight = withLine.GetPreferredHeight(512);
    EXPECT_EQ(lineHeight, dialog->GetPreferredHeight(512) - 24 - 8 + Vela::Graphics::LineSpacingOf(withLine.headerFont));
}

// The press is 100 across and 10 down from the dialog's corner, and that offset is kept while
// dragging. Moving the mouse to startX + 50 therefore puts the dialog at startX - 50.
TEST_F(Dialogs, DragStopsEightPixelsPastTheEdgeAndDoubleClicksDoNotDrag)
{
    Dialog* dialog = Show(0, L"Drag me", L"", L"");
    const int startX = dialog->x;
    const int startY = dialog->y;
    rig.input.Motion(startX + 100, startY + 10);
    rig.input.Button(SDL_BUTTON_LEFT, true, startX + 100, startY + 10);
    rig.input.Flush();
    EXPECT_EQ(rig.Cursor(), 2);
    rig.input.Motion(startX + 50, startY + 30);
    rig.input.Flush();
    EXPECT_EQ(dialog->x, startX - 50);
    EXPECT_EQ(dialog->y, startY + 20);
    // Unclamped, this would put the dialog at x -600; it must stop at -8. The far corner works the
    // same way: 1024 - 512 + 8 = 520 is the largest x.
    rig.input.Motion(-500, startY + 30);
    rig.input.Flush();
    EXPECT_EQ(dialog->x, -8);
    rig.input.Motion(5000, 5000);
    rig.input.Flush();
    EXPECT_EQ(dialog->x, 1024 - 512 + 8);
    EXPECT_EQ(dialog->y, 768 - dialog->height + 8);
    rig.input.Button(SDL_BUTTON_LEFT, false, 5000, 5000);
    rig.input.Flush();
    EXPECT_EQ(rig.Cursor(), 0);
    EXPECT_FALSE(dialog->dragging);

    // The double click alone, as the manager hands it on.
    const Vela::Rect before = dialog->GetRect();
    const int onX = dialog->x + 20;
    const int onY = dialog->y + 10;
    // The manager is called directly because real input would deliver a single press before the
    // double click, and that press would start a drag. The move goes up and to the left, away from
    // the edges the dialog rests on, so the clamp cannot hide a dialog that moves by mistake.
    rig.Manager().MouseDown(onX, onY, 2);
    rig.Manager().MouseDrag(onX - 100, onY - 100);
    rig.Manager().MouseUp(onX - 100, onY - 100, 2);
    EXPECT_EQ(dialog->GetRect(), before);
    EXPECT_FALSE(dialog->dragging);
}

// Each round shows a new dialog. The moves of 30 and 40 pixels stay clear of the clamp, so the
// dialog must follow the mouse exactly.
TEST_F(Dialogs, RightAndMiddleButtonsDragToo)
{
    for (Uint8 which : { SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE }) {
        SCOPED_TRACE(int(which));
        Dialog* dialog = Show(0, L"Drag me", L"", L"");
        const int startX = dialog->x;
        const int startY = dialog->y;
        rig.input.Motion(startX + 100, startY + 10);
        rig.input.Button(which, true, startX + 100, startY + 10);
        rig.input.Flush();
        EXPECT_EQ(rig.Cursor(), 2);
        rig.input.Motion(startX + 130, startY + 50);
        rig.input.Flush();
        EXPECT_EQ(dialog->x, startX + 30);
        EXPECT_EQ(dialog->y, startY + 40);
        rig.input.Button(which, false, startX + 130, startY + 50);
        rig.input.Flush();
        EXPECT_FALSE(dialog->dragging);
        EXPECT_EQ(rig.Cursor(), 0);
        // The next round uses the same name, so this dialog has to go first.
        rig.Manager().KillDialog("Message");
    }
}

// Until a button is used the result is a fixed text that is no button's id. Cancel answers with
// ID_NO, the id of the second button in any mode, so code that reads the result must not compare
// it with the label.
TEST_F(Dialogs, ReleasedAnswerBecomesTheResult)
{
    Dialog* dialog = Show(Dialog::kOkCancel, L"Save", L"", L"");
    EXPECT_EQ(dialog->GetResult(), "0x7FFFFFFF");
    Vela::Rect no = dialog->noButton->GetRect();
    rig.ClickAt(no.x + 5, no.y + 5);
    EXPECT_EQ(dialog->GetResult(), "ID_NO");
    EXPECT_EQ(dialog->noButton->label, L"CANCEL");
    EXPECT_EQ(rig.log.calls, (Calls { "dialog pressed Message ID_NO", "dialog released Message ID_NO" }));
}

TEST_F(Dialogs, ColourTableIsEachDialogsOwn)
{
    Dialog plain(nullptr, nullptr, "Plain", false, L"", L"", L"", Dialog::kYesNo);
    // The image is declared before the dialog that is given a pointer to it, so it lives longer.
    auto box = k3test::SizedImage(30, 30);
    Dialog boxed(box.get(), nullptr, "Boxed", false, L"", L"", L"", Dialog::kYesNo);
    // The plain dialog is asked after the boxed one was made. With a shared table the box's white
    // would have replaced its black by now.
    EXPECT_EQ(plain.GetColor(3), Vela::Color(0, 0, 0));
    EXPECT_EQ(boxed.GetColor(3), Vela::Color(255, 255, 255));
    EXPECT_EQ(boxed.yesButton->GetColor(0), Vela::Color(255, 255, 255));
    // Setting a colour on the dialog has to reach buttons that already exist: entry 4 of the
    // dialog is entry 1 of its buttons.
    boxed.SetColor(4, Vela::Color(1, 2, 3));
    EXPECT_EQ(boxed.noButton->GetColor(1), Vela::Color(1, 2, 3));
}

} // namespace
