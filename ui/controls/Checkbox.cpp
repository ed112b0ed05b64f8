/*
 * Holds an on/off state, flips it on a mouse press, reports it to the listener and draws it.
 * MouseDown and SetChecked both store the new state before the listener is called, so IsChecked
 * already answers with it there. Draw picks one of three looks from the images and checkedRect.
 */
#include "ui/controls/Checkbox.h"

#include "ui/controls/CheckboxListener.h"
#include "ui/graphics/Graphics.h"

namespace Vela {

Checkbox::Checkbox(VelaImage* uncheckedImage, VelaImage* checkedImage, const std::string& widgetName,
                   CheckboxListener* checkboxListener)
    : listener(checkboxListener), unchecked(uncheckedImage), checkedLook(checkedImage)
{
    name = widgetName;
    fingerCursor = true;
}

// With notify set, the listener is called even if the state stays the same.
void Checkbox::SetChecked(bool on, bool notify)
{
    checked = on;
    if (notify && listener)
        listener->CheckboxChecked(this, checked);
    MarkDirty();
}

bool Checkbox::IsChecked()
{
    return checked;
}

void Checkbox::MouseDown(int, int, int, int clickCount)
{
    // The second press of a double click is its own event; toggling on it
    // would undo the first.
    if (clickCount == 2 || clickCount == -2)
        return;
    checked = !checked;
    if (listener)
        listener->CheckboxChecked(this, checked);
    MarkDirty();
}

void Checkbox::Draw(Graphics* graphics)
{
    // The width of checkedRect selects the mode: 0 means two separate images, anything else two
    // parts of one sheet.
    if (checkedRect.width == 0 && unchecked && checkedLook) {
        if (checked)
            graphics->DrawImageCell(checkedLook, 0, 0, checkedCel);
        else
            graphics->DrawImageCell(unchecked, 0, 0, uncheckedCel);
        return;
    }
    // Here unchecked is the sheet for both states, and checkedLook is not used.
    if (checkedRect.width != 0 && unchecked) {
        if (checked)
            graphics->DrawImageCell(unchecked, checkedRect, checkedCel);
        else
            graphics->DrawImageCell(unchecked, uncheckedRect, uncheckedCel);
        return;
    }
    // An image that fits neither mode draws nothing; the plain box is for a checkbox with no
    // images at all.
    if (unchecked || checkedLook)
        return;
    graphics->SetColor(outlineColor);
    graphics->FillRect(0, 0, width, height);
    graphics->SetColor(innerColor);
    graphics->FillRect(1, 1, width - 2, height - 2);
    if (checked) {
        graphics->SetColor(checkColor);
        graphics->DrawLine(1, 1, width - 2, height - 2);
        graphics->DrawLine(width - 1, 1, 1, height - 2);
    }
}

} // namespace Vela
