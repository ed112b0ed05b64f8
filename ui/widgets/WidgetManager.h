#pragma once

#include "framework/app/AppWidgetManager.h"
#include "ui/graphics/Rect.h"
#include "ui/tween/TweenScheduler.h"
#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetContainer.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace Vela {

class VelaAppBase;

// The root of the widget tree and the single entry point for input and
// frames. It finds the widget under the mouse, tracks hover, the pressed
// widget (which captures the mouse until every held button is released)
// and the keyboard focus, keeps a stack of base-modal widgets that shut
// input off from everything below them, updates and draws the tree, and
// shows and closes dialogs by name. Positions of the input entry points
// are screen (window) coordinates. Main thread only.
//
// The fields the application touches directly (AppWidgetManager) are this
// manager's own state: updateCount is the count of update steps,
// lastInputStamp the update count at the last input, pressedButton the
// buttons held on the pressed widget, mouseInside the mouse-in flag, and
// focusWidget and widgetUnderMouse the focus and the hovered widget.
class WidgetManager : public WidgetContainer, public AppWidgetManager {
public:
    // The application is not owned; it may be null (no cursor changes, and
    // killed dialogs are then left to their owner instead of deleted).
    explicit WidgetManager(VelaAppBase* application);
    // Registered dialogs are not deleted; the widgets left in the tree are
    // detached.
    ~WidgetManager() override;

    using AppWidgetManager::updateCount;
    using WidgetContainer::RemoveAllWidgets;

    // Input from the application's event loop.
    void MouseMove(int mx, int my) override;
    void MouseDrag(int mx, int my) override;
    void MouseDown(int mx, int my, int clickCount) override;
    void MouseUp(int mx, int my, int clickCount) override;
    bool KeyDown(int key) override;
    void KeyUp(int key) override;
    void KeyChar(int character) override;
    bool IsKeyDown(int key) const;

    // The widget that takes the mouse at a screen point, and the point in
    // its coordinates (written only when one is found); null when none.
    Widget* GetWidgetAt(int mx, int my, int* localX = nullptr, int* localY = nullptr);
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    // Re-evaluates the hover after the tree changed.
    void RecheckMouse();
    void SetFocus(Widget* widget) override;
    void DropReferences(Widget* widget) override;
    // Ends the press of the given buttons (bits 1 left, 2 right, 4 middle)
    // on the widget.
    void ReleaseHeldButtons(Widget* widget, int buttons);
    void SetBaseModal(Widget* widget, const FlagsMod& belowFlags);
    void PushBaseModal(Widget* widget, const FlagsMod& belowFlags);
    void PopBaseModal(Widget* widget);
    // A widget leaving the tree is forgotten by every modal record.
    void ForgetInModalRecords(Widget* widget);

    Widget* GetFocus() const { return static_cast<Widget*>(focusWidget); }
    Widget* GetOverWidget() const { return static_cast<Widget*>(widgetUnderMouse); }
    Widget* GetLastDownWidget() const { return lastDownWidget; }
    Widget* GetBaseModal() const { return baseModalWidget; }
    VelaAppBase* GetApplication() const { return application; }

    // Frames
    void SetScreenRects(const AppRect& gameArea, const AppRect& sourceRect) override;
    void SetScreenRects(const Rect& gameArea, const Rect& sourceRect);
    // One fixed 10 ms step; returns the dirty flag.
    bool UpdateFrame() override;
    // The fractional step (0..1 of a 10 ms step) and the manager's tweens.
    bool UpdateFrameF(float fraction) override;
    // Draws the dirty top-level widgets, the screen dim and the overlays
    // deferred meanwhile; true when a widget was drawn. A context that is
    // not a Graphics draws nothing.
    bool DrawScreen(AppGraphics* graphics) override;
    bool DrawScreen(Graphics* graphics);
    // Asks for the widget's DrawOverlay(graphics, priority) after this
    // frame's widgets and dim, lowest priority first, at the widget's
    // screen position. Only valid while DrawScreen runs.
    void DeferOverlay(Widget* widget, int priority);
    void MarkAllDirty() override;

    // Dialogs, registered by name (the widget name by default). Adding a
    // dialog already shown under the same name keeps it and brings it to
    // the front.
    void AddDialog(const std::string& dialogName, Widget* dialog);
    void AddDialog(Widget* dialog);
    // Removes and hands the dialog to the application's delete queue;
    // false when no dialog has that name.
    bool KillDialog(const std::string& dialogName);
    bool KillDialog(Widget* dialog);
    bool RemoveDialog(const std::string& dialogName, bool removeFromTree, bool deleteIt);
    Widget* GetDialog(const std::string& dialogName) const;
    // Removes every registered dialog from the tree and deletes it at once,
    // in name order (shut-down).
    void RemoveAllWidgets() override;

    // The default flags mod below a modal dialog: no mouse, no focus.
    static constexpr FlagsMod kDefaultBelowModal { 0, kWidgetMouse | kWidgetFocus };

    Rect gameArea;
    Rect sourceRect;
    TweenScheduler tweens;
    // 0..255; when its integer part is above 0 a black rectangle of that
    // alpha covers the top-level widgets.
    float screenDim = 0;
    int32_t widgetFlags = kWidgetUpdate | kWidgetDraw | kWidgetClip | kWidgetMouse | kWidgetFocus;
    bool hasFocus = true;
    int32_t lastMouseX = 0;
    int32_t lastMouseY = 0;
    int32_t lastPressX = -1000;
    int32_t lastPressY = -1000;
    int32_t actualButtons = 0;
    int32_t lastClickId = 0;
    FlagsMod belowModalFlagsMod;

private:
    struct ModalRecord {
        Widget* widget;
        Widget* previousBaseModal;
        Widget* previousFocus;
        FlagsMod previousFlagsMod;
    };
    struct DeferredOverlay {
        Widget* widget;
        int priority;
    };

    ModalFlags CurrentFlags() const;
    Widget* SearchChildren(WidgetContainer* container, int px, int py, int32_t flags, int* localX, int* localY);
    void SetOver(Widget* widget);
    void ClearOver();
    bool DrawTopLevel(Graphics* graphics, ModalFlags& flags);
    void DrawDim(Graphics* graphics);
    void DrawOverlays(Graphics* graphics);
    void DetachTree(WidgetContainer* container);
    static int ButtonBit(int clickCount);

    VelaAppBase* application;
    Widget* lastDownWidget = nullptr;
    Widget* baseModalWidget = nullptr;
    std::vector<ModalRecord> modalRecords;
    uint8_t keyTable[255] = {};
    std::map<std::string, Widget*> dialogs;
    std::list<Widget*> dialogOrder;
    std::vector<DeferredOverlay> overlays;
    bool drawing = false;
    float tweenTime = 0; // milliseconds not yet given to the tweens
};

} // namespace Vela
