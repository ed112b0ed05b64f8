// The widget manager's input side: hit search, hover, mouse capture, keys,
// focus and the modal stack.
#include "ui/widgets/WidgetManager.h"

#include "framework/app/VelaAppBase.h"

#include <algorithm>

namespace Vela {

namespace {

// Equals the length of keyTable, so key codes 0 to 254 are remembered; any other code still
// reaches the focused widget but reads as not down.
constexpr int kKeyCount = 255;

} // namespace

// Any negative count gives the right button's bit 2 and exactly 3 gives the middle button's bit 4.
// Everything else is left, so a left double click (2) gives bit 1.
int WidgetManager::ButtonBit(int clickCount)
{
    if (clickCount < 0)
        return 2;
    return clickCount == 3 ? 4 : 1;
}

bool WidgetManager::IsKeyDown(int key) const
{
    return key >= 0 && key < kKeyCount && keyTable[key] != 0;
}

// With the default flags (61) and the default mod below a dialog, which removes 16 and 32, over is
// 61 and under is 13. With no base-modal widget the walk starts as over, so under is not used.
ModalFlags WidgetManager::CurrentFlags() const
{
    ModalFlags flags;
    flags.over = widgetFlags;
    flags.under = belowModalFlagsMod.Apply(widgetFlags);
    flags.isOver = baseModalWidget == nullptr;
    return flags;
}

Widget* WidgetManager::GetWidgetAt(int mx, int my, int* localX, int* localY)
{
    Widget* found = SearchChildren(this, mx, my, widgetFlags, localX, localY);
    // A disabled widget still hides what lies under it.
    if (found && found->disabled && !(widgetFlags & kWidgetMouseOnDisabled))
        return nullptr;
    return found;
}

// Goes through the children from last to first, so the topmost one wins, and tries a child's own
// children before the child. The container itself is not a candidate. localX and localY are
// written only on a hit.
Widget* WidgetManager::SearchChildren(WidgetContainer* container, int px, int py, int32_t flags, int* localX,
                                      int* localY)
{
    int32_t inherited = container->flagsMod.Apply(flags);
    bool below = false;
    for (auto it = container->children.rbegin(); it != container->children.rend(); ++it) {
        Widget* child = *it;
        if (child->LetsMouseThrough())
            continue;
        int32_t childFlags = child->flagsMod.Apply(inherited);
        if (below)
            childFlags = belowModalFlagsMod.Apply(childFlags);
        if ((childFlags & kWidgetMouse) && child->visible) {
            int cx = px - child->x;
            int cy = py - child->y;
            // Runs before the child's own bounds test, so a grandchild lying outside the child's
            // rectangle can still be hit.
            if (Widget* inner = SearchChildren(child, cx, cy, childFlags, localX, localY))
                return inner;
            Rect inset = child->GetInsetRect();
            // The inset rectangle is compared in the container's coordinates, while HitTest takes
            // the child's own. The right and bottom edges count as outside.
            bool inside = px >= inset.x && px < inset.x + inset.width && py >= inset.y && py < inset.y + inset.height;
            if ((child->mouseVisible || (childFlags & kWidgetMouseOnDisabled)) && inside && child->HitTest(cx, cy)) {
                if (localX)
                    *localX = cx;
                if (localY)
                    *localY = cy;
                return child;
            }
        }
        // Set only after the modal child was tested, so that child keeps its flags and just the
        // siblings behind it get the mod.
        if (child == baseModalWidget)
            below = true;
    }
    return nullptr;
}

void WidgetManager::EnterWidget(Widget* widget)
{
    widget->isOver = true;
    widget->MouseEnter();
    if (widget->fingerCursor)
        widget->SetFingerCursor(true);
}

void WidgetManager::LeaveWidget(Widget* widget)
{
    widget->isOver = false;
    widget->MouseLeave();
    if (widget->fingerCursor)
        widget->SetFingerCursor(false);
}

void WidgetManager::ClearOver()
{
    Widget* previous = GetOverWidget();
    // Cleared before the leave handler runs, so a handler that calls back into the manager finds
    // no hovered widget and cannot leave this one twice.
    widgetUnderMouse = nullptr;
    if (previous)
        LeaveWidget(previous);
}

void WidgetManager::SetOver(Widget* widget)
{
    widgetUnderMouse = widget;
    if (widget)
        EnterWidget(widget);
}

// Also called with an unchanged position, by RecheckMouse for instance, to refresh the hover. A
// widget that stays hovered then hears no move.
void WidgetManager::MouseMove(int mx, int my)
{
    bool moved = mx != lastMouseX || my != lastMouseY;
    lastMouseX = mx;
    lastMouseY = my;
    int localX = 0;
    int localY = 0;
    Widget* found = GetWidgetAt(mx, my, &localX, &localY);
    if (found != GetOverWidget()) {
        ClearOver();
        SetOver(found);
        // The handlers above may have changed the tree: only a widget that
        // is still the hovered one hears the move.
        if (found && found == GetOverWidget())
            found->MouseMove(localX, localY);
    } else if (found && moved) {
        found->MouseMove(localX, localY);
    }
}

void WidgetManager::MouseDrag(int mx, int my)
{
    lastInputStamp = updateCount;
    mouseInside = true;
    lastMouseX = mx;
    lastMouseY = my;
    // A drag belongs to the pressed widget, so hover on any other widget ends before the drag is
    // delivered.
    if (GetOverWidget() && GetOverWidget() != lastDownWidget)
        ClearOver();
    Widget* pressed = lastDownWidget;
    if (!pressed)
        return;
    Point at = pressed->GetAbsolutePosition();
    pressed->MouseDrag(mx - at.x, my - at.y);
    // Only the pressed widget is entered and left during a drag.
    if (GetWidgetAt(mx, my) == pressed && lastDownWidget == pressed) {
        if (!GetOverWidget())
            SetOver(pressed);
    } else if (GetOverWidget()) {
        ClearOver();
    }
}

void WidgetManager::MouseDown(int mx, int my, int clickCount)
{
    lastInputStamp = updateCount;
    int bit = ButtonBit(clickCount);
    actualButtons |= bit;
    // Brings the hover up to date before the press. Its handlers may change the tree, so the
    // target is searched for afterwards.
    MouseMove(mx, my);
    lastPressX = mx;
    lastPressY = my;
    int localX = 0;
    int localY = 0;
    Widget* target = GetWidgetAt(mx, my, &localX, &localY);
    if (lastDownWidget) {
        // The captured widget keeps every further press, in its own
        // coordinates (screen point minus its screen position).
        target = lastDownWidget;
        Point at = target->GetAbsolutePosition();
        localX = mx - at.x;
        localY = my - at.y;
    }
    pressedButton |= bit;
    lastClickId = clickCount < 0 ? -1 : (clickCount == 3 ? 2 : 1);
    lastDownWidget = target;
    if (!target)
        return;
    // Focus moves first, so the widget can already hold it when its MouseDown runs.
    if (target->WantsFocus())
        SetFocus(target);
    target->isDown = true;
    target->MouseDown(localX, localY, clickCount);
}

void WidgetManager::MouseUp(int mx, int my, int clickCount)
{
    lastInputStamp = updateCount;
    lastPressX = -1000;
    lastPressY = -1000;
    int bit = ButtonBit(clickCount);
    actualButtons &= ~bit;
    Widget* pressed = lastDownWidget;
    if (pressed && (pressedButton & bit)) {
        pressedButton &= ~bit;
        // Capture lasts until the last held button goes up: with left and right held (3),
        // releasing left leaves 2 and the widget stays captured.
        if (pressedButton == 0)
            lastDownWidget = nullptr;
        pressed->isDown = false;
        Point at = pressed->GetAbsolutePosition();
        pressed->MouseUp(mx - at.x, my - at.y, clickCount);
    } else {
        pressedButton &= ~bit;
    }
    // During the drag only the pressed widget could be hovered; this finds whatever is under the
    // pointer now.
    MouseMove(mx, my);
}

void WidgetManager::RecheckMouse()
{
    // While a widget is captured, hover can only be taken away here, not given to another widget.
    if (lastDownWidget) {
        if (GetOverWidget() && GetWidgetAt(lastMouseX, lastMouseY) != lastDownWidget)
            ClearOver();
    } else if (mouseInside) {
        MouseMove(lastMouseX, lastMouseY);
    }
}

bool WidgetManager::KeyDown(int key)
{
    lastInputStamp = updateCount;
    if (key >= 0 && key < kKeyCount)
        keyTable[key] = 1;
    if (Widget* focus = GetFocus())
        focus->KeyDown(key);
    return true;
}

void WidgetManager::KeyUp(int key)
{
    lastInputStamp = updateCount;
    if (key >= 0 && key < kKeyCount)
        keyTable[key] = 0;
    // Read after the table update, so releasing a control key already counts as up.
    bool control = IsKeyDown(kKeyControlLeft) || IsKeyDown(kKeyControlRight);
    if (key == kKeyTab && control)
        return;
    if (Widget* focus = GetFocus())
        focus->KeyUp(key);
}

void WidgetManager::KeyChar(int character)
{
    lastInputStamp = updateCount;
    bool control = IsKeyDown(kKeyControlLeft) || IsKeyDown(kKeyControlRight);
    if (character == kKeyTab && control)
        return;
    if (Widget* focus = GetFocus())
        focus->KeyChar(character);
}

void WidgetManager::SetFocus(Widget* widget)
{
    Widget* old = GetFocus();
    if (widget == old)
        return;
    focusWidget = nullptr;
    if (old)
        old->LostFocus();
    // A widget that is not attached to this manager leaves the focus empty.
    if (widget && widget->manager == this) {
        focusWidget = widget;
        // With hasFocus off, the widget is recorded as the focus but not told.
        if (hasFocus)
            widget->GotFocus();
    }
}

void WidgetManager::DropReferences(Widget* widget)
{
    if (!widget)
        return;
    if (widget == GetOverWidget()) {
        widgetUnderMouse = nullptr;
        LeaveWidget(widget);
    }
    if (widget == lastDownWidget) {
        lastDownWidget = nullptr;
        // Saved because the fields are reset before the handlers run, while the release still
        // needs to know which buttons were down.
        int held = pressedButton;
        pressedButton = 0;
        ReleaseHeldButtons(widget, held);
    }
    if (widget == GetFocus()) {
        focusWidget = nullptr;
        widget->LostFocus();
    }
    // belowModalFlagsMod can keep its value: without a base-modal widget neither CurrentFlags nor
    // the hit search lets it take effect.
    if (widget == baseModalWidget)
        baseModalWidget = nullptr;
}

void WidgetManager::ReleaseHeldButtons(Widget* widget, int buttons)
{
    lastPressX = -1000;
    lastPressY = -1000;
    // The reverse of ButtonBit: held buttons 3 produce a MouseUp with count 1, then one with -1.
    static constexpr struct {
        int bit;
        int clickCount;
    } kButtons[] = { { 1, 1 }, { 2, -1 }, { 4, 3 } };
    Point at = widget->GetAbsolutePosition();
    for (const auto& button : kButtons) {
        if (!(buttons & button.bit))
            continue;
        widget->isDown = false;
        widget->MouseUp(lastMouseX - at.x, lastMouseY - at.y, button.clickCount);
    }
}

void WidgetManager::SetBaseModal(Widget* widget, const FlagsMod& belowFlags)
{
    baseModalWidget = widget;
    belowModalFlagsMod = belowFlags;
    if (!widget)
        return;
    if (belowFlags.remove & kWidgetMouse) {
        if (GetOverWidget() && IsBelow(GetOverWidget(), widget))
            ClearOver();
        if (lastDownWidget && IsBelow(lastDownWidget, widget)) {
            Widget* pressed = lastDownWidget;
            int held = pressedButton;
            lastDownWidget = nullptr;
            pressedButton = 0;
            ReleaseHeldButtons(pressed, held);
        }
    }
    if ((belowFlags.remove & kWidgetFocus) && GetFocus() && IsBelow(GetFocus(), widget)) {
        Widget* focus = GetFocus();
        focusWidget = nullptr;
        focus->LostFocus();
    }
}

void WidgetManager::PushBaseModal(Widget* widget, const FlagsMod& belowFlags)
{
    // Recorded before SetBaseModal, which may drop the focus and replaces the mod that the pop has
    // to restore.
    modalRecords.push_back({ widget, baseModalWidget, GetFocus(), belowModalFlagsMod });
    SetBaseModal(widget, belowFlags);
}

// Only the top record can be popped. If dialog B opened over A and A closes first, A's pop does
// nothing and its record stays. ForgetInModalRecords clears A from B's record, so popping B goes
// on to A's record and restores the state from before A.
void WidgetManager::PopBaseModal(Widget* widget)
{
    if (modalRecords.empty() || modalRecords.back().widget != widget)
        return;
    // Records whose saved base-modal widget is gone unwind together.
    for (;;) {
        ModalRecord record = modalRecords.back();
        SetBaseModal(record.previousBaseModal, record.previousFlagsMod);
        // The saved focus returns only if no widget holds the focus by now.
        if (!GetFocus() && record.previousFocus) {
            focusWidget = record.previousFocus;
            record.previousFocus->GotFocus();
        }
        bool onlyOne = modalRecords.size() == 1;
        modalRecords.pop_back();
        if (record.previousBaseModal || onlyOne)
            break;
    }
}

void WidgetManager::ForgetInModalRecords(Widget* widget)
{
    // The record's own widget stays: the dialog being closed pops its record
    // right after leaving the tree, and a record left under a closed dialog
    // unwinds with the record above it, whose saved base-modal is cleared.
    for (ModalRecord& record : modalRecords) {
        // Keeps a later pop from making a departed widget base-modal; the null also tells
        // PopBaseModal to continue with the next record.
        if (record.previousBaseModal == widget)
            record.previousBaseModal = nullptr;
        if (record.previousFocus == widget)
            record.previousFocus = nullptr;
    }
}

} // namespace Vela
