/*
 * Keeps rows of text with a colour for each and turns pointer positions into rows and rows into
 * pixels. Lines and lineColors run in parallel, so inserting, removing, sorting and clearing
 * change both together, and do so through ForChain to keep one index meaning the same row in each
 * column. MouseMove finds the row with LineAt and stores it by SetHilite; MouseDown then reports
 * that stored row. Position, in rows and possibly fractional, links LineAt, DrawLine and the range
 * Draw paints. Resize derives the page size from the line height, which SetFont has to establish
 * first.
 */
#include "ui/controls/ListWidget.h"

#include "framework/media/VelaFont.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/ListListener.h"
#include "ui/graphics/Graphics.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Vela {

ListWidget::ListWidget(const std::string& widgetName, VelaFont* listFont, ListListener* listListener)
    : listener(listListener)
{
    name = widgetName;
    // Runs while both margins still hold their default of 0, so the item height starts as the bare
    // font height.
    SetFont(listFont);
    // Slots as used below: 0 background, 1 outline, 2 text of new lines, 3 hilited text, 4
    // selection bar, 5 selected text.
    colors = { Color(255, 255, 255), Color(255, 255, 255), Color(0, 0, 0), Color(0, 192, 0), Color(0, 0, 128),
               Color(255, 255, 255) };
}

ListWidget* ListWidget::Head()
{
    // Climbs the parent links until one is null, so the links must not form a ring.
    ListWidget* head = this;
    while (head->parentList)
        head = head->parentList;
    return head;
}

template <typename Step>
void ListWidget::ForChain(Step step)
{
    // The child link is read after the step has run, so a step must leave the list and its links
    // in place.
    for (ListWidget* list = Head(); list; list = list->childList)
        step(list);
}

int ListWidget::LineHeight() const
{
    // SetFont stores the font height plus both vertical margins here. A margin changed later
    // counts only after SetFont is called again.
    if (itemHeight != -1)
        return itemHeight;
    return font ? font->GetHeight() : 0;
}

std::wstring ListWidget::GetSortKey(int index)
{
    std::wstring key = GetStringAt(index);
    // Keys compare as text, so numbers need equal length: with width 3, "7" becomes "007" and
    // sorts before "010", while unpadded "10" would come before "7".
    if (static_cast<int>(key.size()) < sortKeyWidth)
        key.insert(0, static_cast<size_t>(sortKeyWidth) - key.size(), L'0');
    if (childList) {
        // Recurses down the chain, each column applying its own width and key order. Columns above
        // this one add nothing to the key.
        std::wstring childKey = childList->GetSortKey(index);
        key = childKeyFirst ? childKey + key : key + childKey;
    }
    return key;
}

void ListWidget::Sort(bool ascending)
{
    const int count = GetLineCount();
    // Keys are built once, before anything moves; order[i] ends up holding the old index of the
    // row that belongs at i.
    std::vector<std::wstring> keys;
    std::vector<int> order;
    for (int i = 0; i < count; i++) {
        keys.push_back(GetSortKey(i));
        order.push_back(i);
    }
    // A stable bubble sort: equal keys keep their order.
    for (int pass = 0; pass < count; pass++)
        for (int i = 0; i + 1 < count - pass; i++) {
            bool swap = ascending ? keys[size_t(i + 1)] < keys[size_t(i)] : keys[size_t(i)] < keys[size_t(i + 1)];
            if (swap) {
                std::swap(keys[size_t(i)], keys[size_t(i + 1)]);
                std::swap(order[size_t(i)], order[size_t(i + 1)]);
            }
        }
    // The same order is applied to each column to keep rows together: keys "b", "a" give order 1,
    // 0, and each list takes its old row 1 first. A column too short to have a row skips it.
    ForChain([&](ListWidget* list) {
        std::vector<std::wstring> sortedLines;
        std::vector<Color> sortedColors;
        for (int from : order) {
            if (static_cast<size_t>(from) < list->lines.size()) {
                sortedLines.push_back(list->lines[size_t(from)]);
                sortedColors.push_back(list->lineColors[size_t(from)]);
            }
        }
        list->lines = std::move(sortedLines);
        list->lineColors = std::move(sortedColors);
        list->MarkDirty();
    });
}

std::wstring ListWidget::GetStringAt(int index)
{
    if (index < 0 || index >= GetLineCount())
        return std::wstring();
    return lines[size_t(index)];
}

int ListWidget::AddLine(const std::wstring& text, bool sorted)
{
    // Stays at the end when unsorted or when no line compares greater. Adding "b" to "a", "c"
    // gives 1, and a duplicate lands after its equals. The comparison uses the plain text, not the
    // padded sort key.
    int at = GetLineCount();
    if (sorted)
        for (int i = 0; i < GetLineCount(); i++)
            if (text < lines[size_t(i)]) {
                at = i;
                break;
            }
    // Taken from this list's palette and given to the new row in the whole chain.
    const Color color = GetColor(2);
    ForChain([&](ListWidget* list) {
        // A column with fewer rows gets its entry at its own end, since inserting past the end
        // would be undefined.
        size_t slot = std::min(static_cast<size_t>(at), list->lines.size());
        list->lines.insert(list->lines.begin() + long(slot), list == this ? text : std::wstring(L"-"));
        list->lineColors.insert(list->lineColors.begin() + long(slot), color);
        list->MarkDirty();
    });
    return at;
}

void ListWidget::SetLine(int index, const std::wstring& text)
{
    if (index < 0 || index >= GetLineCount())
        return;
    lines[size_t(index)] = text;
    MarkDirty();
}

int ListWidget::GetLineCount()
{
    return static_cast<int>(lines.size());
}

int ListWidget::GetLineIdx(const std::wstring& text)
{
    auto found = std::find(lines.begin(), lines.end(), text);
    return found == lines.end() ? -1 : static_cast<int>(found - lines.begin());
}

void ListWidget::SetColor(const std::wstring& text, const Color& color)
{
    // An unknown text gives -1, which SetLineColor ignores; of several equal lines only the first
    // is coloured, across its whole row.
    SetLineColor(GetLineIdx(text), color);
}

void ListWidget::SetLineColor(int index, const Color& color)
{
    if (index < 0 || index >= GetLineCount())
        return;
    ForChain([&](ListWidget* list) {
        if (static_cast<size_t>(index) < list->lineColors.size())
            list->lineColors[size_t(index)] = color;
        list->MarkDirty();
    });
}

void ListWidget::RemoveLine(int index)
{
    if (index < 0 || index >= GetLineCount())
        return;
    ForChain([&](ListWidget* list) {
        if (static_cast<size_t>(index) < list->lines.size()) {
            list->lines.erase(list->lines.begin() + index);
            list->lineColors.erase(list->lineColors.begin() + index);
        }
        list->MarkDirty();
    });
}

void ListWidget::RemoveAll()
{
    ForChain([](ListWidget* list) {
        list->lines.clear();
        list->lineColors.clear();
        // Old indices would point at rows that are gone. The listeners are not told of this hilite
        // change.
        list->hiliteIdx = -1;
        list->selectIdx = -1;
        list->MarkDirty();
    });
}

int ListWidget::GetOptimalWidth()
{
    int widest = 0;
    if (font)
        for (const std::wstring& line : lines)
            widest = std::max(widest, font->StringWidth(line));
    return widest - 2 * horizontalMargin + 16;
}

int ListWidget::GetOptimalHeight()
{
    // The 8 is the 4 pixel border above and below the rows: ten rows of 20 pixels ask for 208.
    return LineHeight() * GetLineCount() + 8;
}

void ListWidget::SetSelect(int index)
{
    ForChain([&](ListWidget* list) {
        // Stored without a range check; GetSelectedLine relies on GetStringAt to return empty for
        // an index without a line.
        list->selectIdx = index;
        list->MarkDirty();
    });
}

void ListWidget::SetFont(VelaFont* newFont)
{
    font = newFont;
    itemHeight = font ? font->GetHeight() + 2 * verticalMargin : -1;
}

std::wstring ListWidget::GetSelectedLine()
{
    return GetStringAt(selectIdx);
}

void ListWidget::ScrollPositionChanged(int id, double newPosition)
{
    // Passed down to the children only, so scrolling all the columns means calling this on the
    // head.
    if (childList)
        childList->ScrollPositionChanged(id, newPosition);
    position = newPosition;
    MarkDirty();
}

void ListWidget::Resize(int newX, int newY, int newWidth, int newHeight)
{
    Widget::Resize(newX, newY, newWidth, newHeight);
    const int lineHeight = LineHeight();
    // Rows that fit between the 4 pixel borders, fractions kept: height 118 with 20 pixel rows
    // gives 5.5. If no more than one row fits, or there is no line height, the page counts as 1.
    pageSize = lineHeight > 0 && lineHeight + 8 < height ? static_cast<double>(height - 8) / lineHeight : 1;
}

int ListWidget::LineAt(int localY) const
{
    const int lineHeight = LineHeight();
    if (lineHeight <= 0)
        return -1;
    // The reverse of the lineY formula in DrawLine; change both together. With no margin, 20 pixel
    // rows and position 2.5, y 50 gives 46 / 20 + 2.5 = 4.8, so row 4, which is drawn from 34 to
    // 54.
    int line = static_cast<int>(static_cast<double>(localY - verticalMargin - 4) / lineHeight + position);
    return line >= 0 && line < static_cast<int>(lines.size()) ? line : -1;
}

void ListWidget::SetHilite(int line)
{
    ForChain([&](ListWidget* list) {
        int old = list->hiliteIdx;
        list->hiliteIdx = line;
        // Each column informs its own listener under its own name, and only when its index really
        // changes. The new index is stored before the call.
        if (old != line && list->listener)
            list->listener->ListHiliteChanged(list->name, old, line);
        list->MarkDirty();
    });
}

void ListWidget::MouseMove(int, int localY)
{
    int line = LineAt(localY);
    // Moves within one row stop here, so the listeners, the sound and the cursor react only to a
    // change of row, which includes moving off the rows to -1.
    if (line == hiliteIdx)
        return;
    SetHilite(line);
    ControlServices::PlaySample(this, hoverSoundId);
    ControlServices::SetCursor(this, line != -1 && fingerOnHilite ? ControlServices::kCursorFinger
                                                                   : ControlServices::kCursorArrow);
}

void ListWidget::MouseLeave()
{
    SetHilite(-1);
    ControlServices::SetCursor(this, ControlServices::kCursorArrow);
}

void ListWidget::MouseDown(int, int, int, int clickCount)
{
    // The press coordinates are ignored: the row is the one the last MouseMove hilited.
    if (hiliteIdx != -1 && listener)
        listener->ListClicked(name, hiliteIdx, clickCount);
}

void ListWidget::RemovedFromManager(WidgetManager* oldManager)
{
    Widget::RemovedFromManager(oldManager);
    if (listener)
        listener->ListClosed(name);
}

void ListWidget::OrderChanged()
{
    // Only a child under the same parent widget can be reordered; it is put in front of this list.
    if (childList && manager && childList->parent == parent && parent)
        parent->PutInFrontOf(childList, this);
}

void ListWidget::DrawLine(Graphics* text, Graphics* bar, int index)
{
    const int lineHeight = LineHeight();
    // Rows above a fractional position start higher up and are cut by the clip: position 2.5 with
    // 20 pixel rows puts row 2 at -10 + 4 = -6 when there is no margin.
    const int lineY = static_cast<int>((index - position) * lineHeight) + verticalMargin + 4;
    const bool selected = index == selectIdx;
    const bool hilited = index == hiliteIdx;
    if (selected || (hilited && hiliteLikeSelection)) {
        if (useSelectionImage && selectionImage) {
            text->DrawImage(selectionImage, horizontalMargin, lineY, selectionImage->GetWidth(),
                            selectionImage->GetHeight());
        } else {
            bar->SetColor(GetColor(4));
            bar->FillRect(horizontalMargin, lineY, width - 2 * horizontalMargin, lineHeight);
        }
    }
    const Color& own = lineColors[size_t(index)];
    // The hilite colour wins over the selected one. Palettes with fewer than six entries leave a
    // selected row in its own colour.
    if (hilited)
        text->SetColor(GetColor(3));
    else if (selected)
        text->SetColor(colors.size() >= 6 ? GetColor(5) : own);
    else
        text->SetColor(own);
    const std::wstring& line = lines[size_t(index)];
    // The font is used unchecked here; Draw calls this only when there is one.
    const int textWidth = font->StringWidth(line);
    int lineX = horizontalMargin + 4;
    if (justify == 1)
        lineX = (width - textWidth) / 2;
    else if (justify == 2)
        lineX = width - horizontalMargin - textWidth - 4;
    text->DrawString(line, lineX - 2 + textShiftX, lineY + (lineHeight - font->GetHeight()) / 2);
}

void ListWidget::Draw(Graphics* graphics)
{
    if (drawBackground) {
        Color back = GetColor(0);
        if (customBackgroundAlpha)
            back.alpha = backgroundAlpha;
        graphics->SetColor(back);
        graphics->FillRect(0, 0, width, height);
    }
    if (font) {
        // Clips are set on copies, so the outline below still draws with the caller's clip. Text
        // keeps 4 pixels off each side, while bars may span the full width.
        Graphics text(*graphics);
        text.IntersectClip(4, 4, width - 8, height - 8);
        text.SetFont(font);
        Graphics bar(*graphics);
        bar.IntersectClip(0, 4, width, height - 8);
        const int first = static_cast<int>(position);
        // The extra row covers a partly visible last one: position 2.9 with page size 5.5 ends at
        // 8.4, so row 8 is needed, and 2 + 5 + 1 gives 8.
        const int last = std::min(GetLineCount() - 1, first + static_cast<int>(pageSize) + 1);
        for (int i = std::max(first, 0); i <= last; i++)
            DrawLine(&text, &bar, i);
    }
    if (drawOutline) {
        graphics->SetColor(GetColor(1));
        graphics->DrawRect(0, 0, width - 2 * horizontalMargin - 1, height - 2 * verticalMargin - 1);
    }
}

} // namespace Vela
