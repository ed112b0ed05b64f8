#pragma once

#include "ui/controls/ButtonWidget.h"

namespace Vela {

// The button of a message dialog: its component image stretched over the
// button as a 3 x 3 box (the looks are rectangles of that one image), or
// the plain button look without one.
class DialogButton : public ButtonWidget {
public:
    // The image and listener are not owned.
    DialogButton(VelaImage* componentImage, const std::string& widgetName, ButtonListener* buttonListener);

    void Draw(Graphics* graphics) override;

    VelaImage* component = nullptr;
    int pressedShiftX = 1;
    int pressedShiftY = 1;

private:
    void DrawRectangleLooks(Graphics* graphics, const Rect& dest, bool pressed);
};

} // namespace Vela
