#pragma once

#include "framework/media/SharedItem.h"
#include "framework/media/VelaFont.h"

namespace Vela {

class VelaAppBase;
class Widget;

// The application services the stock controls use (cursor, samples,
// clipboard, the system fallback font), reached through the widget's
// manager, or the process's application while the widget is in none.
class ControlServices {
public:
    // Null when there is no application at all.
    static VelaAppBase* Application(const Widget* widget);
    // The cursor kinds the controls show.
    static constexpr int kCursorArrow = 0, kCursorFinger = 1, kCursorDrag = 2, kCursorText = 3;
    static void SetCursor(const Widget* widget, int kind);
    // Nothing for id -1.
    static void PlaySample(const Widget* widget, int id);
    // The shared "arial.ttf" of the system fonts folder at `size` points;
    // an empty reference without an application or font manager.
    static SharedItemRef<VelaFont> SystemFont(int size);
};

} // namespace Vela
