#pragma once

#include <string>

namespace Vela {

class AppGraphics;

struct AppRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A screen element as far as the application object reaches one.
class AppWidget {
public:
    virtual ~AppWidget() = default;
    virtual void MouseWheel(int notches) = 0;
};

// What the application object uses of the widget layer's manager: frame
// updates, drawing, input dispatch, and the few fields it touches directly.
class AppWidgetManager {
public:
    virtual ~AppWidgetManager() = default;

    virtual void SetScreenRects(const AppRect& gameArea, const AppRect& second) = 0;
    virtual bool UpdateFrame() = 0;
    virtual bool UpdateFrameF(float fraction) = 0;
    virtual bool DrawScreen(AppGraphics* graphics) = 0;
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseDrag(int x, int y) = 0;
    virtual void MouseDown(int x, int y, int clickCount) = 0;
    virtual void MouseUp(int x, int y, int clickCount) = 0;
    virtual bool KeyDown(int keyIndex) = 0;
    virtual void KeyUp(int keyIndex) = 0;
    virtual void KeyChar(int character) = 0;
    virtual void MarkAllDirty() = 0;
    virtual void RemoveAllWidgets() = 0;

    int updateCount = 0;
    int lastInputStamp = 0;
    int pressedButton = 0;        // non-zero while a button is held
    bool mouseInside = false;
    AppWidget* focusWidget = nullptr;
    AppWidget* widgetUnderMouse = nullptr;
};

} // namespace Vela
