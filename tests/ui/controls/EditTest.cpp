// The edit field driven by real keys, characters and clicks through the
// widget manager, with the clipboard kept in memory.

#include "tests/support/ControlRig.h"
#include "ui/controls/EditWidget.h"

#include <gtest/gtest.h>

namespace {

using Vela::EditWidget;

// The field spans x 100 to 299 and y 100 to 123 and has the focus, so keys reach it without a
// click. It uses the rig's font, the same one TextWidth measures with, which lets the tests work
// out pixel positions without fixed glyph widths.
class Edit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Start());
        edit.SetFont(rig.font.Get());
        edit.Resize(100, 100, 200, 24);
        rig.Manager().AddWidget(&edit);
        rig.Manager().SetFocus(&edit);
    }
    // Shift stays down over all the presses, so they extend one selection from a single anchor.
    void ShiftPresses(SDL_Scancode code, int count)
    {
        rig.input.Key(SDL_SCANCODE_LSHIFT, true);
        for (int i = 0; i < count; i++)
            rig.Press(code);
        rig.input.Key(SDL_SCANCODE_LSHIFT, false);
        rig.input.Flush();
    }
    void Control(SDL_Scancode code) { rig.Chord(SDL_SCANCODE_LCTRL, code); }
    int TextWidth(const std::wstring& text) { return rig.font->StringWidth(text); }

    k3test::ControlRig rig;
    EditWidget edit { "Name", &rig.log };
};

// Text over a limit is cut and not refused as a whole: the first ten characters stay, whether
// typed or pasted. The pixel limit is exactly the width of wxyz, so text that just fits is allowed
// and the next character is not.
TEST_F(Edit, CharacterAndPixelLimitsCutTypingAndPaste)
{
    edit.maxChars = 10;
    rig.Type("abcdefghijkl");
    EXPECT_EQ(edit.text, L"abcdefghij");
    EXPECT_EQ(edit.cursor, 10);
    edit.SetText(L"", true);
    *rig.clipboard = "0123456789xyz";
    Control(SDL_SCANCODE_V);
    EXPECT_EQ(edit.text, L"0123456789");

    // A limit of -1 lifts the character count, so only the pixel limit can stop the typing.
    edit.maxChars = -1;
    edit.maxPixels = TextWidth(L"wxyz");
    edit.SetText(L"", true);
    rig.Type("wxyzwxyz");
    EXPECT_EQ(edit.text, L"wxyz");
}

TEST_F(Edit, ShiftArrowsSelectAndAPlainArrowCollapsesToTheStart)
{
    rig.Type("hello world");
    rig.Press(SDL_SCANCODE_HOME);
    ShiftPresses(SDL_SCANCODE_RIGHT, 2);
    EXPECT_EQ(edit.anchor, 0);
    EXPECT_EQ(edit.cursor, 2);
    // The cursor is at 2, so a plain step left would give 1. Landing on 0 shows that the arrow
    // only closes the selection at its start.
    rig.Press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(edit.cursor, 0);
    EXPECT_FALSE(edit.HasSelection());

    // In hello world the space is at 5 and the second word starts at 6. Going right from 0 and
    // going left from the end at 11 must both stop there.
    Control(SDL_SCANCODE_RIGHT); // word moves land on the next word's start
    EXPECT_EQ(edit.cursor, 6);
    rig.Press(SDL_SCANCODE_END);
    Control(SDL_SCANCODE_LEFT);
    EXPECT_EQ(edit.cursor, 6);
}

// Undo keeps a single saved state. Backspaces in a row share the one saved before the first of
// them, so one undo brings back all three letters and the cursor at 5.
TEST_F(Edit, BackspacesInARowUndoAsOneStepAndAMoveStartsANewOne)
{
    edit.SetText(L"hello", true);
    rig.Press(SDL_SCANCODE_END);
    for (int i = 0; i < 3; i++)
        rig.Press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(edit.text, L"he");
    Control(SDL_SCANCODE_Z);
    EXPECT_EQ(edit.text, L"hello");
    EXPECT_EQ(edit.cursor, 5);

    // Two steps left put the cursor at 3, and the backspace takes the l before it. The move has
    // closed the earlier group, so undo returns to the text just before this deletion.
    rig.Press(SDL_SCANCODE_LEFT);
    rig.Press(SDL_SCANCODE_LEFT);
    rig.Press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(edit.text, L"helo");
    Control(SDL_SCANCODE_Z);
    EXPECT_EQ(edit.text, L"hello");
    Control(SDL_SCANCODE_Z); // one level: undo undoes itself
    EXPECT_EQ(edit.text, L"helo");
}

// Selecting the b leaves the anchor at 2 and the cursor at 1, so typing X would make aX. The
// listener refuses that result, and the field must then be as if nothing was typed, with the b
// still selected.
TEST_F(Edit, RefusedTextLeavesTextCursorAndSelectionAlone)
{
    rig.Type("ab");
    ShiftPresses(SDL_SCANCODE_LEFT, 1);
    rig.log.refusedText = L"aX";
    rig.Type("X");
    EXPECT_EQ(edit.text, L"ab");
    EXPECT_EQ(edit.cursor, 1);
    EXPECT_EQ(edit.anchor, 2);

    rig.log.refusedChar = L'Y';
    rig.Type("Y"); // a refused character keeps the selection too
    EXPECT_EQ(edit.text, L"ab");
    EXPECT_TRUE(edit.HasSelection());
    rig.Press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(rig.log.calls, (std::vector<std::string> { "entered Name ab" }));
    EXPECT_EQ(edit.text, L"ab") << "Enter's own character is not typed";
}

// The newline ends the paste, the tab is dropped and the listener refuses the s, so pa, te is what
// remains of the first line. Refused characters are skipped one by one and do not stop the rest.
TEST_F(Edit, PasteReplacesTheSelectionWithTheFirstLineOfAllowedCharacters)
{
    edit.SetText(L"old", true);
    *rig.clipboard = "pa\tste\nrest";
    rig.log.refusedChar = L's';
    Control(SDL_SCANCODE_V);
    EXPECT_EQ(edit.text, L"pate");
    EXPECT_EQ(edit.cursor, 4);
    EXPECT_FALSE(edit.HasSelection());

    *rig.clipboard = "\xC3\xA9t\xC3\xA9"; // Unicode survives the round trip
    // Nothing is selected any more, so this paste goes in at the cursor, after pate. The clipboard
    // holds UTF-8, and each two-byte e acute must arrive as one character.
    rig.log.refusedChar = 0;
    Control(SDL_SCANCODE_V);
    EXPECT_EQ(edit.text, L"pate\u00e9t\u00e9");
}

TEST_F(Edit, CharactersTheFontWouldDrawAsABoxAreRefused)
{
    rig.Type("a\xE4\xB8\xAD\xC3\xA9"); // a, a CJK ideograph the font's glyph set lacks, e acute
    EXPECT_EQ(edit.text, L"a\u00e9");
    *rig.clipboard = "x\xE4\xB8\xADy";
    // Pasting applies the same glyph check as typing and loses only the character the font lacks.
    Control(SDL_SCANCODE_V);
    EXPECT_EQ(edit.text, L"a\u00e9xy");
}

// The field keeps the real text while the clipboard gets one mask character for each of its six
// letters. The cut still removes the text itself.
TEST_F(Edit, CopyAndCutGiveTheClipboardOnlyTheMask)
{
    edit.passwordChar = L'*';
    edit.SetText(L"secret", true);
    Control(SDL_SCANCODE_C);
    EXPECT_EQ(*rig.clipboard, "******");
    EXPECT_EQ(edit.text, L"secret");
    EXPECT_TRUE(edit.HasSelection()) << "copy keeps the selection";
    Control(SDL_SCANCODE_X);
    EXPECT_EQ(edit.text, L"");
}

// Letter keys are left to the characters they type: their key-downs neither
// reach the listener's key check nor the text, so typing over a selection
// replaces it.
TEST_F(Edit, LetterKeysAreLeftToTheirCharacters)
{
    edit.SetText(L"old name", true);
    rig.input.Key(SDL_SCANCODE_N, true);
    rig.input.Text("n");
    rig.input.Key(SDL_SCANCODE_N, false);
    rig.input.Flush();
    EXPECT_EQ(edit.text, L"n");
    rig.Press(SDL_SCANCODE_LEFT);
    rig.Press(SDL_SCANCODE_5);
    // The list is not cleared during the test, so the key-down of N would stand first in it if the
    // listener had been asked about it.
    EXPECT_EQ(rig.log.keysAsked, (std::vector<int> { 0, 56 })) << "Left and the digit 5, no letter";
}

// A click lands on the character boundary nearest to it in the text as
// drawn, which is centred in the field.
TEST_F(Edit, ClickPlacesTheCursorInTheCentredText)
{
    rig.Type("ab");
    // This is the same layout as in drawing: centred in the 200 pixels, then four to the right. A
    // text 14 pixels wide starts at 100 + 93 + 4 = 197.
    const int origin = 100 + (200 - TextWidth(L"ab")) / 2 + 4;
    struct Case {
        int mx;
        int cursor;
    };
    // The cases are just before the text, on the boundary between the letters, just past the end,
    // and far left in the empty part of the field. Clicks outside the text go to its nearer end.
    for (Case c : { Case { origin - 3, 0 }, Case { origin + TextWidth(L"a"), 1 },
                    Case { origin + TextWidth(L"ab") + 3, 2 }, Case { 110, 0 } }) {
        rig.ClickAt(c.mx, 110);
        EXPECT_EQ(edit.cursor, c.cursor) << "click at " << c.mx;
    }
}

TEST_F(Edit, DoubleClickSelectsTheWordUnderTheMouse)
{
    rig.Type("hello world");
    const int origin = 100 + (200 - TextWidth(L"hello world")) / 2 + 4;
    // The point lies inside world, two letters in, so the selection has to grow both ways, to 6
    // and to 11. The single click comes first, as with a real mouse, and its cursor must not limit
    // the word.
    const int onWorld = origin + TextWidth(L"hello wo");
    rig.ClickAt(onWorld, 110);
    rig.ClickAt(onWorld, 110, 2);
    EXPECT_EQ(edit.anchor, 6);
    EXPECT_EQ(edit.cursor, 11);
    EXPECT_EQ(rig.Cursor(), 3) << "the text cursor over the field";
}

} // namespace
