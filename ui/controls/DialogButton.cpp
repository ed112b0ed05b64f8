/*
 * Draws a dialog button and its label from one component image. Draw falls back to the plain
 * button without an image, uses separate looks when normalRect is set, and otherwise stretches the
 * whole image; the label is then drawn over either one.
 */
#include "ui/controls/DialogButton.h"

#include "ui/graphics/Graphics.h"

namespace Vela {

DialogButton::DialogButton(VelaImage* componentImage, const std::string& widgetName, ButtonListener* buttonListener)
    : ButtonWidget(widgetName, buttonListener, -1, -1), component(componentImage)
{
    fingerCursor = true;
    colors = { Color(255, 255, 255), Color(255, 255, 255), Color(0, 0, 0), Color(255, 255, 255),
               Color(132, 132, 132), Color(212, 212, 212) };
}

void DialogButton::DrawRectangleLooks(Graphics* graphics, const Rect& dest, bool pressed)
{
    if (disabled && disabledRect.width > 0 && disabledRect.height > 0) {
        graphics->DrawImageBox(disabledRect, dest, component);
    } else if (pressed) {
        graphics->DrawImageBox(downRect, dest, component);
    } else if (overAlpha > 0) {
        // During a fade the over look is blended onto the normal one: an overAlpha of 0.5 draws it
        // at alpha 127. At 1 it is drawn alone.
        if (overAlpha < 1)
            graphics->DrawImageBox(normalRect, dest, component);
        Color kept = graphics->GetColor();
        graphics->SetTintImages(true);
        graphics->SetColor(Color(255, 255, 255, static_cast<int>(overAlpha * 255)));
        graphics->DrawImageBox(overRect, dest, component);
        graphics->SetTintImages(false);
        graphics->SetColor(kept);
    } else {
        graphics->DrawImageBox(isOver ? overRect : normalRect, dest, component);
    }
}

void DialogButton::Draw(Graphics* graphics)
{
    if (hidden)
        return;
    if (!component) {
        ButtonWidget::Draw(graphics);
        return;
    }
    if (!font && !label.empty())
        return;
    const bool pressed = IsButtonDown();
    const Rect dest(0, 0, width, height);
    if (normalRect.width > 0) {
        DrawRectangleLooks(graphics, dest, pressed);
        // The down look is a picture of its own, so only the label shifts; in the other branch the
        // box moves along with it.
        if (pressed)
            graphics->Translate(pressedShiftX, pressedShiftY);
    } else {
        if (pressed)
            graphics->Translate(pressedShiftX, pressedShiftY);
        graphics->DrawImageBox(dest, component);
    }
    if (font) {
        graphics->SetFont(font);
        graphics->SetColor(GetColor(isOver ? 1 : 0));
        graphics->DrawString(label, (width - font->StringWidth(label)) / 2 + labelOffsetX,
                             height / 2 + labelOffsetY - font->GetHeight() / 2);
    }
    // Takes the shift back, so that later drawing with this graphics starts from the same origin.
    if (pressed)
        graphics->Translate(-pressedShiftX, -pressedShiftY);
}

} // namespace Vela
