#pragma once

namespace Vela {

class ButtonWidget;

// What a push button reports; every operation does nothing by default.
// The button pointer tells the buttons of one listener apart.
class ButtonListener {
public:
    virtual ~ButtonListener() = default;

    // clickCount as the widget manager gives it (1 left, -1 right, 3
    // middle, 2 and -2 double clicks); the default forwards to the short form.
    virtual void ButtonPressed(ButtonWidget* button, int) { ButtonPressed(button); }
    virtual void ButtonPressed(ButtonWidget*) {}
    // The mouse went up while over the button.
    virtual void ButtonReleased(ButtonWidget*) {}
    // Every update step while the button is pressed and the mouse is over it.
    virtual void ButtonHeld(ButtonWidget*) {}
    virtual void ButtonMouseEnter(ButtonWidget*) {}
    virtual void ButtonMouseLeave(ButtonWidget*) {}
    virtual void ButtonMouseMove(ButtonWidget*, int, int) {}
};

} // namespace Vela
