#pragma once

#include "framework/app/AppWidgetManager.h"
#include "ui/graphics/Color.h"
#include "ui/widgets/WidgetContainer.h"

#include <string>
#include <vector>

namespace Vela {

// The base of every screen element: visibility, enabled state, focus and
// hover flags, a colour table, insets (where the mouse can hit it) and the
// input handlers that game classes override. Coordinates passed to the
// mouse handlers are the widget's own (0, 0 at its top-left corner).
class Widget : public WidgetContainer, public AppWidget {
public:
    Widget() = default;
    // Leaves its parent's list first, so no list keeps pointing at it.
    ~Widget() override;

    virtual void OrderChanged();
    virtual void SetVisible(bool on);
    // Replaces the colour table with count entries; the three-array form
    // makes them opaque.
    virtual void SetColors(const int red[], const int green[], const int blue[], const int alpha[], int count);
    virtual void SetColors(const int red[], const int green[], const int blue[], int count);
    // Grows the table with opaque black up to the index.
    virtual void SetColor(int index, const Color& color);
    virtual const Color& GetColor(int index, const Color& fallback) const;
    // Opaque black past the end of the table.
    virtual const Color& GetColor(int index) const;
    virtual void SetDisabled(bool on);
    // Asks the application for the hand (on) or arrow cursor.
    virtual void SetFingerCursor(bool on);
    virtual void Resize(const Rect& rect);
    // A negative width or height keeps the current one.
    virtual void Resize(int newX, int newY, int newWidth, int newHeight);
    virtual void Move(int newX, int newY);
    virtual bool WantsFocus();
    virtual void DrawOverlay(Graphics* graphics, int priority);
    virtual void DrawOverlay(Graphics* graphics);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(int character);
    // Tab (engine key 23) moves the focus to the tab neighbours.
    virtual void KeyDown(int key);
    virtual void KeyUp(int key);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int localX, int localY);
    // button: 0 left, 1 right, 2 middle; clickCount 2 is a double click.
    virtual void MouseDown(int localX, int localY, int button, int clickCount);
    // clickCount as the manager gets it: 1 left, -1 right, 3 middle,
    // 2 and -2 double clicks.
    virtual void MouseDown(int localX, int localY, int clickCount);
    virtual void MouseUp(int localX, int localY, int button, int clickCount);
    virtual void MouseUp(int localX, int localY, int clickCount);
    virtual void MouseUp(int localX, int localY);
    virtual void MouseDrag(int localX, int localY);
    void MouseWheel(int notches) override;
    // In local coordinates; false refuses the point (a transparent pixel).
    virtual bool HitTest(int localX, int localY);
    virtual int CountDigits(int number);
    // In the parent's coordinates.
    virtual bool Contains(int px, int py);
    virtual Rect GetInsetRect();

    // Dialog hooks of the widget manager (AddDialog): a modal widget shuts
    // off input below it, and a widget added with width 0 is given this
    // height for the width it gets.
    virtual bool IsModal();
    virtual int GetPreferredHeight(int forWidth);
    // True while the widget, just come up, cannot have been seen yet: the
    // mouse acts on what lies beneath as if it were not there, and a modal
    // one shuts nothing off until then.
    virtual bool LetsMouseThrough();

    std::string name;
    bool visible = true;
    bool mouseVisible = true;
    bool disabled = false;
    bool hasFocus = false;
    bool isDown = false;
    bool isOver = false;
    bool hasTransparencies = false;
    std::vector<Color> colors;
    int insetLeft = 0;
    int insetTop = 0;
    int insetRight = 0;
    int insetBottom = 0;
    bool fingerCursor = false;
    bool wantsFocus = false;
    Widget* tabPrevious = nullptr;
    Widget* tabNext = nullptr;
};

} // namespace Vela
