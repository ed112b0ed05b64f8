/*
 * Edits one line of text by keyboard, mouse and clipboard and draws it centred. KeyDown brings
 * editing keys and KeyChar characters; both go through ProcessKey, which saves the state, applies
 * the key, trims the text with EnforceLimits and lets FinishKey keep or take back the result.
 * cursor and anchor are boundaries between characters, with the selection between them and -1 for
 * no anchor; leftPos is the first character shown. The masked text is as long as the real one, so
 * the same indices serve both.
 */
#include "ui/controls/EditWidget.h"

#include "framework/app/VelaAppBase.h"
#include "framework/media/VelaFont.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/EditListener.h"
#include "ui/graphics/Graphics.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <cstdlib>

namespace Vela {

namespace {

// Enter, Shift and the Control keys are the application's (VelaAppBase.h).
enum : int {
    kKeyLeft = 0,
    kKeyRight = 3,
    kKeyBackspace = 22,
    kKeyA = 25,
    kKeyZ = 50,
    kKeyEnd = 93,
    kKeyHome = 94,
    kKeyDelete = 95,
};

// Ctrl with a letter arrives as the letter's place in the alphabet: C is 3, V is 22. These are
// compared with the character, not the key, so kPaste and kKeyBackspace can both be 22.
enum : wchar_t { kCopy = 3, kPaste = 22, kCut = 24, kUndo = 26 };

// How far the view scrolls at once when the cursor leaves it by a jump.
constexpr int kBigJump = 10;

// Letter keys type their letter through KeyChar; left to the character so
// that a key-down never reaches the text before the letter it types.
bool IsLetterKey(int key)
{
    return key >= kKeyA && key <= kKeyZ;
}

// Control characters have no place in a one-line name field (Backspace,
// Tab and Enter also arrive as characters 8, 9 and 13).
bool IsControlCharacter(wchar_t character)
{
    return character < 32 || character == 127;
}

} // namespace

EditWidget::EditWidget(const std::string& widgetName, EditListener* editListener) : listener(editListener)
{
    name = widgetName;
    colors = { Color(255, 255, 255), Color(0, 0, 0), Color(0, 0, 0), Color(0, 0, 0), Color(255, 255, 255) };
}

std::wstring EditWidget::DisplayText() const
{
    if (passwordChar == 0)
        return text;
    return std::wstring(text.size(), passwordChar);
}

int EditWidget::Width(const std::wstring& shown, int from, int to) const
{
    if (!font || to <= from)
        return 0;
    return font->StringWidth(shown.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

void EditWidget::SetFont(VelaFont* newFont, VelaFont* widthCheckFont)
{
    font = newFont;
    // Checks added through AddWidthCheckFont go too, so add them after setting the font. The -1
    // below makes EnforceLimits use maxPixels.
    widthChecks.clear();
    if (widthCheckFont)
        widthChecks.emplace_back(widthCheckFont, -1);
}

void EditWidget::AddWidthCheckFont(VelaFont* checkFont, int maxWidth)
{
    widthChecks.emplace_back(checkFont, maxWidth);
}

void EditWidget::SetText(const std::wstring& newText, bool resetLeft)
{
    text = newText;
    cursor = static_cast<int>(text.size());
    // With the cursor at the end this selects the whole new text, so the next character typed
    // replaces it.
    anchor = 0;
    if (resetLeft)
        leftPos = 0;
    else
        FocusCursor(true);
    MarkDirty();
}

bool EditWidget::IsPartOfWord(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || (c >= 192 && c <= 255)
        || c == L'_';
}

int EditWidget::TextOffsetX()
{
    const std::wstring shown = DisplayText();
    // Centres only the part from leftPos on: 60 pixels of text in a 200 pixel field start at 70 +
    // 4 = 74.
    return (width - Width(shown, leftPos, static_cast<int>(shown.size()))) / 2 + 4;
}

int EditWidget::GetCharAt(int localX, int)
{
    // Measured from where Draw puts the text (centred), so a click lands
    // on the boundary nearest to it.
    const std::wstring shown = DisplayText();
    const int origin = TextOffsetX();
    int result = 0;
    for (int i = leftPos; i < static_cast<int>(shown.size()); i++) {
        int before = Width(shown, leftPos, i);
        int after = Width(shown, leftPos, i + 1);
        // Past the middle of a character the boundary after it is nearer. With origin 74, leftPos
        // 0 and 10 pixel characters, 80 gives boundary 1 and 90 gives 2; the last match wins.
        if (localX >= origin + (before + after) / 2 + 1)
            result = i + 1;
    }
    return result;
}

// Scrolls until the cursor is in view and returns the pixel width of the whole text. With 100
// pixels of room, 10 pixel characters and the cursor at 15, steps of 10 take leftPos from 0 to 10,
// while steps of 1 stop at 6.
int EditWidget::FocusCursor(bool bigJump)
{
    const int step = bigJump ? kBigJump : 1;
    while (cursor < leftPos) {
        leftPos = std::max(0, leftPos - step);
        MarkDirty();
    }
    const std::wstring shown = DisplayText();
    const int length = static_cast<int>(shown.size());
    if (font && width >= 9) {
        while (leftPos < length - 1 && Width(shown, 0, cursor) - Width(shown, 0, leftPos) >= width - 8) {
            leftPos = std::min(length - 1, leftPos + step);
            MarkDirty();
        }
    }
    // A text that fits whole is shown from its start, even if the view was scrolled before a
    // deletion.
    const int whole = Width(shown, 0, length);
    if (whole < width - 8)
        leftPos = 0;
    return whole;
}

// In "one two" with the cursor at 5, the anchor goes back to 4 and the cursor on to the last
// letter at 6, then one past it to 7. It reads the shown text, so a masked field does not reveal
// where words end.
void EditWidget::HiliteWord()
{
    const std::wstring shown = DisplayText();
    const int length = static_cast<int>(shown.size());
    if (cursor >= length)
        return;
    anchor = cursor;
    while (anchor > 0 && IsPartOfWord(shown[size_t(anchor - 1)]))
        anchor--;
    while (cursor + 1 < length && IsPartOfWord(shown[size_t(cursor + 1)]))
        cursor++;
    cursor = std::min(length, cursor + 1);
}

std::pair<int, int> EditWidget::SelectionRange() const
{
    return { std::min(anchor, cursor), std::max(anchor, cursor) };
}

// Call only with a selection: an anchor of -1 would become the start of the range.
void EditWidget::DeleteSelection()
{
    auto [start, end] = SelectionRange();
    text.erase(size_t(start), size_t(end - start));
    cursor = start;
    anchor = -1;
}

bool EditWidget::Accepts(wchar_t character)
{
    // A letter the font would draw as a box is refused: the player sees
    // what was typed, or nothing.
    if (IsControlCharacter(character) || !font || font->CharWidth(character) <= 0 || !font->HasCharacter(character))
        return false;
    return !listener || listener->AllowChar(name, character);
}

void EditWidget::CopySelection(bool cut, KeyState& state)
{
    state.clearSelection = false;
    if (!HasSelection())
        return;
    auto [start, end] = SelectionRange();
    // The shown text: a password field gives only its mask away.
    if (VelaAppBase* application = ControlServices::Application(this))
        application->CopyToClipboard(DisplayText().substr(size_t(start), size_t(end - start)));
    if (cut) {
        DeleteSelection();
        state.changed = true;
    }
}

void EditWidget::Paste(KeyState& state)
{
    VelaAppBase* application = ControlServices::Application(this);
    std::wstring pasted = application ? application->GetClipboardText() : std::wstring();
    // Only the first line is taken; without a line break find_first_of gives npos and substr keeps
    // everything.
    pasted = pasted.substr(0, pasted.find_first_of(L"\r\n"));
    std::wstring kept;
    for (wchar_t character : pasted)
        if (Accepts(character))
            kept += character;
    if (HasSelection())
        DeleteSelection();
    anchor = -1;
    text.insert(size_t(cursor), kept);
    cursor += static_cast<int>(kept.size());
    state.changed = true;
}

// Swapping instead of copying makes a second undo a redo. `changed` stays false, or FinishKey
// would overwrite the state just put aside.
void EditWidget::Undo(KeyState& state)
{
    std::swap(text, undoText);
    std::swap(cursor, undoCursor);
    std::swap(anchor, undoAnchor);
    undoGroup = -1;
    state.clearSelection = false;
}

// Ctrl skips separators and then the word before them: from the end of "one two" to 4, then to 0.
// Without Shift a selection collapses to its left end. A step to -1 is clamped in FinishKey.
void EditWidget::MoveLeft(bool shift, bool control)
{
    if (control) {
        while (cursor > 0 && !IsPartOfWord(text[size_t(cursor - 1)]))
            cursor--;
        while (cursor > 0 && IsPartOfWord(text[size_t(cursor - 1)]))
            cursor--;
    } else if (!shift && HasSelection()) {
        cursor = SelectionRange().first;
    } else {
        cursor--;
    }
}

// Ctrl stops at the start of the next word, from 0 to 4 in "one two". FinishKey clamps a step past
// the end.
void EditWidget::MoveRight(bool shift, bool control)
{
    const int length = static_cast<int>(text.size());
    if (control) {
        while (cursor < length && IsPartOfWord(text[size_t(cursor)]))
            cursor++;
        while (cursor < length && !IsPartOfWord(text[size_t(cursor)]))
            cursor++;
    } else if (shift || !HasSelection()) {
        cursor++;
    } else {
        cursor = SelectionRange().second;
    }
}

void EditWidget::Backspace(KeyState& state)
{
    if (text.empty())
        return;
    if (HasSelection()) {
        DeleteSelection();
        state.changed = true;
    } else if (cursor > 0) {
        // Backspaces in a row are one undo step.
        if (cursor != undoGroup + 1)
            state.changed = true;
        text.erase(size_t(cursor - 1), 1);
        cursor--;
    }
    // One less than the cursor, so the next Backspace or character typed here joins the same undo
    // step: after erasing from 3, cursor is 2 and undoGroup is 1.
    undoGroup = cursor - 1;
}

void EditWidget::Delete(KeyState& state)
{
    if (text.empty())
        return;
    if (HasSelection()) {
        DeleteSelection();
        state.changed = true;
    } else if (cursor < static_cast<int>(text.size())) {
        if (cursor != undoGroup)
            state.changed = true;
        text.erase(size_t(cursor), 1);
    }
    // Deleting forward leaves the cursor in place, so a run is recognised by an equal position.
    undoGroup = cursor;
}

void EditWidget::TypeCharacter(wchar_t character, KeyState& state)
{
    if (!Accepts(character)) {
        // Keys without a character arrive here as 0 and are refused as well; they must not cost
        // the user the selection.
        state.clearSelection = false;
        return;
    }
    if (HasSelection()) {
        DeleteSelection();
        state.changed = true;
    } else {
        // Characters typed in a row are one undo step.
        if (cursor != undoGroup + 1)
            state.changed = true;
        undoGroup = cursor;
    }
    text.insert(size_t(cursor), 1, character);
    cursor++;
    anchor = -1;
    FocusCursor(false);
}

void EditWidget::ProcessByKey(int key, wchar_t character, bool shift, bool control, KeyState& state)
{
    switch (key) {
    case kKeyLeft: MoveLeft(shift, control); break;
    case kKeyRight: MoveRight(shift, control); break;
    case kKeyEnter:
        if (listener)
            listener->TextEntered(name, text);
        break;
    case kKeyBackspace: Backspace(state); break;
    case kKeyEnd: cursor = static_cast<int>(text.size()); break;
    case kKeyHome: cursor = 0; break;
    case kKeyDelete: Delete(state); break;
    default: TypeCharacter(character, state); break;
    }
}

void EditWidget::ProcessKey(int key, wchar_t character)
{
    if (key == kKeyShiftLeft || key == kKeyShiftRight || key == kKeyControlLeft || key == kKeyControlRight)
        return;
    const bool shift = manager && (manager->IsKeyDown(kKeyShiftLeft) || manager->IsKeyDown(kKeyShiftRight));
    const bool control = manager && (manager->IsKeyDown(kKeyControlLeft) || manager->IsKeyDown(kKeyControlRight));
    // Taken before anything changes, including the anchor set for Shift below, so that FinishKey
    // can restore it when the text is refused.
    KeyState state { text, cursor, anchor, !shift, false };
    if (shift && anchor == -1)
        anchor = cursor;
    switch (character) {
    case kCopy: CopySelection(false, state); break;
    case kCut: CopySelection(true, state); break;
    case kPaste: Paste(state); break;
    case kUndo: Undo(state); break;
    default: ProcessByKey(key, character, shift, control, state); break;
    }
    // Must run before FinishKey, which clamps the cursor to the trimmed length and shows the
    // listener the trimmed text.
    EnforceLimits();
    FinishKey(state);
}

// Cuts from the end, wherever the new characters went: with maxChars 5, typing X before "abcde"
// leaves "Xabcd". A negative maxChars sets no limit. Once there are check fonts they are measured
// instead of the field's own font, each against its own width or else maxPixels.
void EditWidget::EnforceLimits()
{
    if (maxChars >= 0 && maxChars < static_cast<int>(text.size()))
        text.resize(size_t(maxChars));
    if (widthChecks.empty()) {
        while (maxPixels > 0 && font && !text.empty() && font->StringWidth(text) > maxPixels)
            text.pop_back();
        return;
    }
    for (const auto& [checkFont, checkWidth] : widthChecks) {
        const int limit = checkWidth > 0 ? checkWidth : maxPixels;
        while (limit > 0 && checkFont && !text.empty() && checkFont->StringWidth(text) > limit)
            text.pop_back();
    }
}

void EditWidget::FinishKey(const KeyState& state)
{
    const int length = static_cast<int>(text.size());
    cursor = std::clamp(cursor, 0, length);
    if (cursor != state.cursor) {
        blinkCounter = 0;
        cursorVisible = true;
    }
    FocusCursor(true);
    if (state.clearSelection || anchor == cursor || anchor > length)
        anchor = -1;
    if (listener && !listener->AllowText(name, text)) {
        text = state.text;
        cursor = state.cursor;
        anchor = state.anchor;
    } else if (state.changed) {
        // This is the state from before the key. Later keys of the same run leave `changed` false,
        // so one undo returns to the start of the run.
        undoText = state.text;
        undoCursor = state.cursor;
        undoAnchor = state.anchor;
    }
    MarkDirty();
}

void EditWidget::GotFocus()
{
    Widget::GotFocus();
    cursorVisible = true;
    blinkCounter = 0;
    MarkDirty();
}

void EditWidget::LostFocus()
{
    Widget::LostFocus();
    cursorVisible = false;
    MarkDirty();
}

void EditWidget::Update()
{
    Widget::Update();
    if (!hasFocus)
        return;
    // With a blinkPeriod of 40 the cursor switches on the 41st update.
    if (++blinkCounter > blinkPeriod) {
        MarkDirty();
        blinkCounter = 0;
        cursorVisible = !cursorVisible;
    }
}

void EditWidget::KeyDown(int key)
{
    if (!IsLetterKey(key) && (!listener || listener->AllowKey(name, key)))
        ProcessKey(key, 0);
    Widget::KeyDown(key);
}

void EditWidget::KeyChar(int character)
{
    const wchar_t typed = static_cast<wchar_t>(character);
    // Control characters are asked about too, so refusing 22 blocks pasting. Key 100 is none of
    // the editing keys numbered above, so the character decides.
    if (!listener || listener->AllowChar(name, typed))
        ProcessKey(100, typed);
}

void EditWidget::MouseDown(int localX, int localY, int, int clickCount)
{
    anchor = -1;
    cursor = GetCharAt(localX, localY);
    if (clickCount > 1) {
        HiliteWord();
        // Makes MouseUp select the word again at the release point, since a drag in between moves
        // the cursor.
        wordSelectPending = true;
    }
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseDrag(int localX, int localY)
{
    if (anchor == -1)
        anchor = cursor;
    cursor = GetCharAt(localX, localY);
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseUp(int localX, int localY, int, int)
{
    if (anchor == cursor)
        anchor = -1;
    if (wordSelectPending) {
        anchor = -1;
        cursor = GetCharAt(localX, localY);
        HiliteWord();
        wordSelectPending = false;
    }
    MarkDirty();
}

void EditWidget::MouseEnter()
{
    ControlServices::SetCursor(this, ControlServices::kCursorText);
}

void EditWidget::MouseLeave()
{
    ControlServices::SetCursor(this, ControlServices::kCursorArrow);
}

void EditWidget::Resize(int newX, int newY, int newWidth, int newHeight)
{
    Widget::Resize(newX, newY, newWidth, newHeight);
    FocusCursor(false);
}

void EditWidget::MarkDirty()
{
    if (!parent) {
        dirty = true;
        return;
    }
    // A see-through field also redraws what lies below it.
    if (GetColor(0).alpha == 255)
        parent->MarkDirty(this);
    else
        parent->MarkAreaDirty(this);
}

// The cursor is drawn as a 2 pixel wide selection: at cursorX 30 the span is 30 to 32, and 32 to
// 32 while hidden. The text is drawn again inside that clip, at the same place as in Draw, over a
// fill in colour 3. Without focus it repeats colour 2 with no fill, so neither cursor nor
// selection shows.
void EditWidget::DrawCursorAndSelection(Graphics* graphics, const std::wstring& shown, int x0, int y0)
{
    const int left = Width(shown, 0, leftPos);
    const int cursorX = Width(shown, 0, cursor) - left;
    // In the hidden phase of the blink the span is empty.
    const int start = std::clamp(cursorX + (cursorVisible ? 0 : 2), 0, std::max(0, width - 8));
    const int end = std::clamp(HasSelection() ? Width(shown, 0, anchor) - left : cursorX + 2, 0, std::max(0, width - 8));
    graphics->PushState();
    graphics->IntersectClip(x0 + std::min(start, end), y0, std::abs(end - start), font->GetHeight());
    const std::wstring visible = shown.substr(size_t(leftPos));
    if (hasFocus || showSelectionWithoutFocus) {
        graphics->SetColor(GetColor(3));
        graphics->FillRect(0, 0, width, height);
        graphics->SetColor(GetColor(4));
    } else {
        graphics->SetColor(GetColor(2));
    }
    graphics->DrawString(visible, x0, y0);
    graphics->PopState();
}

void EditWidget::Draw(Graphics* graphics)
{
    if (!font)
        return;
    graphics->SetFont(font);
    const std::wstring shown = DisplayText();
    if (drawBackground) {
        graphics->SetColor(GetColor(0));
        graphics->FillRect(0, 0, width, height);
    }
    const int x0 = TextOffsetX();
    const int y0 = (height - font->GetHeight()) / 2;
    graphics->PushState();
    graphics->IntersectClip(4, 0, width - 8, height);
    graphics->SetColor(GetColor(2));
    graphics->DrawString(shown.substr(std::min(shown.size(), size_t(leftPos))), x0, y0);
    graphics->PopState();
    // The call takes substr at leftPos, which throws for a start past the end.
    if (leftPos <= static_cast<int>(shown.size()))
        DrawCursorAndSelection(graphics, shown, x0, y0);
    if (drawOutline) {
        graphics->SetColor(GetColor(1));
        graphics->DrawRect(0, 0, width - 1, height - 1);
    }
}

} // namespace Vela
