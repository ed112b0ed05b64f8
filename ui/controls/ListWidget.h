#pragma once

#include "ui/controls/ScrollListener.h"
#include "ui/graphics/Color.h"
#include "ui/widgets/Widget.h"

#include <string>
#include <vector>

namespace Vela {

class ListListener;
class VelaFont;
class VelaImage;

// A vertical list of text lines with a mouse hilite, a selection and a
// colour per line. Lists can be chained side by side as columns (parent
// and child links); the chain shares hilite, selection, insertion, removal
// and sorting, always walked from its head.
class ListWidget : public Widget, public ScrollListener {
public:
    // Font and listener are not owned.
    ListWidget(const std::string& widgetName, VelaFont* listFont, ListListener* listListener);

    // Padded with '0' to the sort key width, then the child's key appended
    // (prepended with childKeyFirst).
    virtual std::wstring GetSortKey(int index);
    virtual void Sort(bool ascending);
    // Empty past the end.
    virtual std::wstring GetStringAt(int index);
    // Sorted: before the first line that compares greater. The other
    // columns get "-". Returns the new line's index.
    virtual int AddLine(const std::wstring& text, bool sorted);
    virtual void SetLine(int index, const std::wstring& text);
    virtual int GetLineCount();
    // The first equal line, -1 when none.
    virtual int GetLineIdx(const std::wstring& text);
    virtual void SetColor(const std::wstring& text, const Color& color);
    virtual void SetLineColor(int index, const Color& color);
    virtual void RemoveLine(int index);
    virtual void RemoveAll();
    virtual int GetOptimalWidth();
    virtual int GetOptimalHeight();
    virtual void SetSelect(int index);
    virtual void SetFont(VelaFont* newFont);
    // Empty when nothing is selected.
    std::wstring GetSelectedLine();

    void ScrollPositionChanged(int id, double newPosition) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void MouseMove(int localX, int localY) override;
    void MouseLeave() override;
    void MouseDown(int localX, int localY, int button, int clickCount) override;
    void RemovedFromManager(WidgetManager* oldManager) override;
    void OrderChanged() override;
    void Draw(Graphics* graphics) override;

    using Widget::MouseDown;
    using Widget::Resize;
    using Widget::SetColor;

    VelaFont* font = nullptr;
    int justify = 0; // 0 left, 1 centred, 2 right
    std::vector<std::wstring> lines;
    std::vector<Color> lineColors;
    double position = 0;
    double pageSize = 0;
    int hiliteIdx = -1;
    int selectIdx = -1;
    ListListener* listener = nullptr;
    ListWidget* parentList = nullptr;
    ListWidget* childList = nullptr;
    bool childKeyFirst = false;
    bool drawOutline = true;
    int sortKeyWidth = 0;
    int itemHeight = -1;
    bool hiliteLikeSelection = false;
    bool fingerOnHilite = true;
    bool drawBackground = true;
    bool customBackgroundAlpha = false;
    int backgroundAlpha = 20;
    VelaImage* selectionImage = nullptr;
    bool useSelectionImage = false;
    int horizontalMargin = 0;
    int verticalMargin = 0;
    // Moves every line's text right by this many pixels (a layout's
    // "hor_text_shift"): a selection picture with rounded ends needs its
    // text further in than a plain bar.
    int textShiftX = 0;
    int hoverSoundId = -1;

private:
    ListWidget* Head();
    // Runs the step on every list of the chain, head first.
    template <typename Step>
    void ForChain(Step step);
    int LineHeight() const;
    int LineAt(int localY) const;
    void SetHilite(int line);
    void DrawLine(Graphics* text, Graphics* bar, int index);
};

} // namespace Vela
