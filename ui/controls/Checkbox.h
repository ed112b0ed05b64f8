#pragma once

#include "ui/graphics/Rect.h"
#include "ui/widgets/Widget.h"

namespace Vela {

class CheckboxListener;
class VelaImage;

// A two-state toggle drawn from a checked and an unchecked image (or two
// rectangles of one sheet), or as a plain box with a cross.
class Checkbox : public Widget {
public:
    // Images and listener are not owned; either image may be null.
    Checkbox(VelaImage* uncheckedImage, VelaImage* checkedImage, const std::string& widgetName,
             CheckboxListener* checkboxListener);

    // The listener hears the change only with notify.
    virtual void SetChecked(bool on, bool notify);
    virtual bool IsChecked();

    void MouseDown(int localX, int localY, int button, int clickCount) override;
    void Draw(Graphics* graphics) override;

    using Widget::MouseDown;

    CheckboxListener* listener = nullptr;
    bool checked = false;
    VelaImage* unchecked = nullptr;
    VelaImage* checkedLook = nullptr;
    int uncheckedCel = 0;
    int checkedCel = 0;
    Rect checkedRect;
    Rect uncheckedRect;
    Color outlineColor { 255, 255, 255, 255 };
    Color innerColor { 80, 80, 80, 255 };
    Color checkColor { 255, 255, 0, 255 };
};

} // namespace Vela
