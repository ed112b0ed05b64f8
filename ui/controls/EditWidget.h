#pragma once

#include "ui/widgets/Widget.h"

#include <string>
#include <utility>
#include <vector>

namespace Vela {

class EditListener;
class VelaFont;

// The single-line text field: a cursor and a selection, word moves,
// clipboard cut, copy and paste, one level of undo (consecutive deletions
// and typing form one step), a password mask, a character or pixel limit,
// and a listener that may refuse keys, characters and new texts. The
// visible text is centred and scrolls to keep the cursor in view.
class EditWidget : public Widget {
public:
    // The listener is not owned and may be null.
    EditWidget(const std::string& widgetName, EditListener* editListener);

    // key: an engine key index, 100 for a typed character.
    virtual void ProcessKey(int key, wchar_t character);
    // Selects the word around the cursor.
    virtual void HiliteWord();
    // Fonts are not owned; the width-check font (may be null) limits the
    // text to the maximum pixels as measured with it.
    virtual void SetFont(VelaFont* newFont, VelaFont* widthCheckFont = nullptr);
    // Selects the whole new text; reset scrolls back to its start.
    virtual void SetText(const std::wstring& newText, bool resetLeft);
    virtual bool IsPartOfWord(wchar_t character);
    // The character index a click at the local point puts the cursor before.
    virtual int GetCharAt(int localX, int localY);
    // Scrolls so the cursor is visible; returns the shown text's width.
    virtual int FocusCursor(bool bigJump);
    // width <= 0: the maximum pixels apply.
    void AddWidthCheckFont(VelaFont* checkFont, int maxWidth);
    // The text as shown: the password character repeated, or the text.
    std::wstring DisplayText() const;
    bool HasSelection() const { return anchor != -1 && anchor != cursor; }

    void GotFocus() override;
    void LostFocus() override;
    void Update() override;
    void KeyDown(int key) override;
    void KeyChar(int character) override;
    void MouseDown(int localX, int localY, int button, int clickCount) override;
    void MouseDrag(int localX, int localY) override;
    void MouseUp(int localX, int localY, int button, int clickCount) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void MarkDirty() override;
    bool WantsFocus() override { return true; }
    void Draw(Graphics* graphics) override;

    using Widget::MouseDown;
    using Widget::MouseUp;
    using Widget::Resize;
    using WidgetContainer::MarkDirty;

    std::wstring text;
    VelaFont* font = nullptr;
    std::vector<std::pair<VelaFont*, int>> widthChecks;
    EditListener* listener = nullptr;
    bool cursorVisible = false;
    bool showSelectionWithoutFocus = false;
    bool wordSelectPending = false;
    int cursor = 0;
    int anchor = -1;
    int blinkCounter = 0;
    int blinkPeriod = 40;
    int leftPos = 0;
    int maxChars = -1;
    int maxPixels = -1;
    wchar_t passwordChar = 0;
    std::wstring undoText;
    int undoCursor = 0;
    int undoAnchor = 0;
    int undoGroup = 0;
    bool drawBackground = true;
    bool drawOutline = true;

private:
    struct KeyState {
        std::wstring text;
        int cursor;
        int anchor;
        bool clearSelection;
        bool changed;
    };
    int Width(const std::wstring& shown, int from, int to) const;
    int TextOffsetX();
    std::pair<int, int> SelectionRange() const;
    void DeleteSelection();
    void CopySelection(bool cut, KeyState& state);
    void Paste(KeyState& state);
    void Undo(KeyState& state);
    void MoveLeft(bool shift, bool control);
    void MoveRight(bool shift, bool control);
    void Backspace(KeyState& state);
    void Delete(KeyState& state);
    void TypeCharacter(wchar_t character, KeyState& state);
    void ProcessByKey(int key, wchar_t character, bool shift, bool control, KeyState& state);
    bool Accepts(wchar_t character);
    void EnforceLimits();
    void FinishKey(const KeyState& state);
    void DrawCursorAndSelection(Graphics* graphics, const std::wstring& shown, int x0, int y0);
};

} // namespace Vela
