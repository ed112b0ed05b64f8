/*
 * Gives screen elements their default behaviour: setters that change state and mark what must be
 * redrawn, and input handlers that mostly do nothing until overridden. Changes of place,
 * visibility or enabled state return early when nothing differs; otherwise they involve the
 * manager, if there is one, because the widget under a resting mouse may have changed. Presses and
 * releases arrive as one signed click count, which is split into button and clicks for the
 * four-argument handlers.
 */
#include "ui/widgets/Widget.h"

#include "framework/app/VelaAppBase.h"
#include "ui/widgets/WidgetManager.h"

namespace Vela {

namespace {

const Color kOpaqueBlack(0, 0, 0, 255);

} // namespace

Widget::~Widget()
{
    // Virtual calls that RemoveWidget makes on this widget reach Widget's own versions here, since
    // the derived part is already destroyed.
    if (parent)
        parent->RemoveWidget(this);
}

void Widget::OrderChanged()
{
}

void Widget::SetVisible(bool on)
{
    if (visible == on)
        return;
    visible = on;
    // A shown widget needs drawing itself; a hidden one needs whatever it covered drawn again.
    if (on)
        MarkDirty();
    else
        MarkAreaDirty();
    if (manager)
        manager->RecheckMouse();
}

void Widget::SetColors(const int red[], const int green[], const int blue[], const int alpha[], int count)
{
    colors.clear();
    for (int i = 0; i < count; i++)
        colors.emplace_back(red[i], green[i], blue[i], alpha[i]);
    MarkDirty();
}

void Widget::SetColors(const int red[], const int green[], const int blue[], int count)
{
    colors.clear();
    for (int i = 0; i < count; i++)
        colors.emplace_back(red[i], green[i], blue[i], 255);
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color)
{
    if (index < 0)
        return;
    // Setting index 3 in a table of one entry grows it to four, with entries 1 and 2 opaque black.
    if (static_cast<size_t>(index) >= colors.size())
        colors.resize(static_cast<size_t>(index) + 1, kOpaqueBlack);
    colors[static_cast<size_t>(index)] = color;
    MarkDirty();
}

const Color& Widget::GetColor(int index, const Color& fallback) const
{
    // The fallback is returned by reference, so it must outlive the caller's use of the result.
    if (index < 0 || static_cast<size_t>(index) >= colors.size())
        return fallback;
    return colors[static_cast<size_t>(index)];
}

const Color& Widget::GetColor(int index) const
{
    return GetColor(index, kOpaqueBlack);
}

void Widget::SetDisabled(bool on)
{
    if (disabled == on)
        return;
    disabled = on;
    if (on && manager)
        manager->DropReferences(this);
    MarkDirty();
    if (!on && manager && manager->mouseInside) {
        // Entered again when the mouse already rests on it. The last mouse
        // position is in screen coordinates, so the test uses the widget's
        // screen rectangle (the same as Contains for a top-level widget).
        Point at = GetAbsolutePosition();
        // With the widget at screen x 100 and width 40, a mouse at 120 gives 20 and is inside; 140
        // gives 40 and is outside.
        int mx = manager->lastMouseX - at.x;
        int my = manager->lastMouseY - at.y;
        if (mx >= 0 && my >= 0 && mx < width && my < height)
            manager->MouseMove(manager->lastMouseX, manager->lastMouseY);
    }
}

void Widget::SetFingerCursor(bool on)
{
    if (manager && manager->GetApplication())
        manager->GetApplication()->SetCursor(on ? 1 : 0);
}

void Widget::Resize(const Rect& rect)
{
    Resize(rect.x, rect.y, rect.width, rect.height);
}

void Widget::Resize(int newX, int newY, int newWidth, int newHeight)
{
    // Negative sizes are resolved before the comparison, so a call that keeps place and size marks
    // nothing.
    int keptWidth = newWidth >= 0 ? newWidth : width;
    int keptHeight = newHeight >= 0 ? newHeight : height;
    if (newX == x && newY == y && keptWidth == width && keptHeight == height)
        return;
    // Must run while the fields still describe the old place, or the widgets uncovered there would
    // not be found.
    MarkAreaDirty();
    x = newX;
    y = newY;
    width = keptWidth;
    height = keptHeight;
    MarkDirty();
    if (manager)
        manager->RecheckMouse();
}

void Widget::Move(int newX, int newY)
{
    Resize(newX, newY, width, height);
}

bool Widget::WantsFocus()
{
    return wantsFocus;
}

void Widget::DrawOverlay(Graphics* graphics, int)
{
    // The priority is dropped, so overriding the one-argument form is enough when it does not
    // matter.
    DrawOverlay(graphics);
}

void Widget::DrawOverlay(Graphics*)
{
}

void Widget::GotFocus()
{
    hasFocus = true;
}

void Widget::LostFocus()
{
    hasFocus = false;
}

void Widget::KeyChar(int)
{
}

void Widget::KeyDown(int key)
{
    // An override that does not call this loses tab movement. Without a neighbour in that
    // direction the focus stays.
    if (key != kKeyTab || !manager)
        return;
    bool shift = manager->IsKeyDown(kKeyShiftLeft) || manager->IsKeyDown(kKeyShiftRight);
    Widget* next = shift ? tabPrevious : tabNext;
    if (next)
        manager->SetFocus(next);
}

void Widget::KeyUp(int)
{
}

void Widget::MouseEnter()
{
}

void Widget::MouseLeave()
{
}

void Widget::MouseMove(int, int)
{
}

void Widget::MouseDown(int, int, int, int)
{
}

void Widget::MouseDown(int localX, int localY, int clickCount)
{
    // The middle button is tested first, or 3 would pass as a triple left click. A count of -2
    // becomes button 1 with 2 clicks.
    if (clickCount == 3)
        MouseDown(localX, localY, 2, 1);
    else if (clickCount < 0)
        MouseDown(localX, localY, 1, -clickCount);
    else
        MouseDown(localX, localY, 0, clickCount);
}

void Widget::MouseUp(int, int, int, int)
{
}

void Widget::MouseUp(int localX, int localY, int clickCount)
{
    // A release reaches both the two-argument handler and, after it, the four-argument one.
    MouseUp(localX, localY);
    if (clickCount == 3)
        MouseUp(localX, localY, 2, 1);
    else if (clickCount < 0)
        MouseUp(localX, localY, 1, -clickCount);
    else
        MouseUp(localX, localY, 0, clickCount);
}

void Widget::MouseUp(int, int)
{
}

void Widget::MouseDrag(int, int)
{
}

void Widget::MouseWheel(int)
{
}

bool Widget::HitTest(int, int)
{
    return true;
}

int Widget::CountDigits(int number)
{
    // 1234 is divided three times and gives 4; zero and negative numbers give 1.
    int digits = 1;
    for (; number >= 10; number /= 10)
        digits++;
    return digits;
}

bool Widget::Contains(int px, int py)
{
    // Right and bottom edges are outside: x 10 with width 5 covers 10 to 14.
    return px >= x && px < x + width && py >= y && py < y + height;
}

Rect Widget::GetInsetRect()
{
    return Rect(x + insetLeft, y + insetTop, width - insetLeft - insetRight, height - insetTop - insetBottom);
}

bool Widget::IsModal()
{
    return false;
}

bool Widget::LetsMouseThrough()
{
    return false;
}

int Widget::GetPreferredHeight(int)
{
    return height;
}

} // namespace Vela
