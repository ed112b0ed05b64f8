/*
 * Turns a widget's mouse events and update steps into sounds, listener calls and the picture of a
 * push button. The handlers read isDown and isOver but do not set them, so both must be current
 * before a handler or Update runs. Update moves overAlpha step by step, MouseEnter and MouseLeave
 * prepare it for the next fade, and DrawUpImages turns it into the opacity of the over image. Draw
 * chooses between images and bevel, then puts the label on top.
 */
#include "ui/controls/ButtonWidget.h"

#include "ui/controls/ButtonListener.h"
#include "ui/controls/ControlServices.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

namespace Vela {

namespace {

// A fade that lands within this of its end is at its end, so ten steps of
// 0.1 make a whole fade.
constexpr double kFadeSnap = 1e-9;

} // namespace

ButtonWidget::ButtonWidget(const std::string& widgetName, ButtonListener* buttonListener, int overSound,
                           int clickSound)
    : overSoundId(overSound), clickSoundId(clickSound), listener(buttonListener)
{
    name = widgetName;
    hasAlpha = true;
    // Virtual calls in a constructor stay in this class, so font starts as the fallback even if a
    // subclass overrides SetFont.
    SetFont(nullptr);
    // By index: 0 label, 1 label under the mouse, 2 dark edge, 3 light edge, 4 inner shade, 5
    // face.
    colors = { Color(0, 0, 0), Color(0, 0, 0), Color(0, 0, 0), Color(255, 255, 255), Color(132, 132, 132),
               Color(212, 212, 212) };
}

void ButtonWidget::SetFont(VelaFont* newFont)
{
    if (newFont) {
        fallbackFont.Release();
        font = newFont;
        return;
    }
    // The fallback is fetched once and held by fallbackFont, since font itself is a bare pointer
    // that keeps nothing alive.
    if (!fallbackFont)
        fallbackFont = ControlServices::SystemFont(12);
    font = fallbackFont.Get();
}

bool ButtonWidget::IsButtonDown()
{
    return isDown && isOver && !disabled;
}

void ButtonWidget::Update()
{
    Widget::Update();
    if (isDown && isOver && listener)
        listener->ButtonHeld(this);
    // A button still held down does not fade out when the mouse slides off it; the fade waits for
    // the release. A step of 0 or less ends it at once.
    if (!isDown && !isOver && overAlpha > 0) {
        overAlpha = overFadeOutStep <= 0 ? 0 : std::max(0.0, overAlpha - overFadeOutStep);
        if (overAlpha < kFadeSnap)
            overAlpha = 0;
        MarkDirty();
    } else if (isOver && overFadeInStep > 0 && overAlpha < 1) {
        overAlpha = std::min(1.0, overAlpha + overFadeInStep);
        // Ten additions of 0.1 give 0.9999999999999999, not 1. Without the snap DrawUpImages would
        // still take the fade as unfinished and paint the normal image beneath.
        if (1 - overAlpha < kFadeSnap)
            overAlpha = 1;
        MarkDirty();
    }
}

// Saves a repaint when hovering changes nothing to see. With the default colours 0 and 1 both
// black, a bevelled button that is not down is left alone.
void ButtonWidget::MarkDirtyForHover()
{
    if (isDown || HasOverLook() || GetColor(0) != GetColor(1))
        MarkDirty();
}

void ButtonWidget::MouseEnter()
{
    ControlServices::PlaySample(this, overSoundId);
    // Without a fade-in the over image must appear whole at once. Clearing what is left of a
    // fade-out, say 0.5, sends DrawUpImages to its plain hover branch instead of a
    // half-transparent one.
    if (overFadeInStep == 0 && overAlpha > 0)
        overAlpha = 0;
    MarkDirtyForHover();
    if (listener)
        listener->ButtonMouseEnter(this);
}

void ButtonWidget::MouseLeave()
{
    // Without a fade-in overAlpha stays 0 during the hover, so a fade-out has to be started from 1
    // here. A fade-in cut short at 0.4 fades out from 0.4 instead.
    if (overFadeOutStep == 0 && overAlpha > 0)
        overAlpha = 0;
    else if (overFadeOutStep > 0 && overAlpha == 0)
        overAlpha = 1;
    MarkDirtyForHover();
    if (listener)
        listener->ButtonMouseLeave(this);
}

void ButtonWidget::MouseMove(int localX, int localY)
{
    if (listener)
        listener->ButtonMouseMove(this, localX, localY);
}

void ButtonWidget::MouseDown(int, int, int, int clickCount)
{
    ControlServices::PlaySample(this, clickSoundId);
    // The listener must leave the button alive during this call, as MarkDirty still runs on it
    // afterwards.
    if (listener)
        listener->ButtonPressed(this, clickCount);
    MarkDirty();
}

void ButtonWidget::MouseUp(int, int, int, int)
{
    // Letting go away from the button reports no release, but the button is repainted either way.
    if (isOver && listener)
        listener->ButtonReleased(this);
    MarkDirty();
}

void ButtonWidget::SetDisabled(bool on)
{
    Widget::SetDisabled(on);
    if (HasDisabledLook())
        MarkDirty();
}

void ButtonWidget::DrawButtonImage(Graphics* graphics, VelaImage* image, const Rect& source, int atX, int atY,
                                   int cel)
{
    if (!image)
        return;
    if (source.width == 0)
        graphics->DrawImageCell(image, atX, atY, cel);
    else
        graphics->DrawImageCell(image, Rect(atX + source.x, atY + source.y, source.width, source.height), cel);
}

// The order decides which look wins: disabled, then a running or finished fade, then plain hover
// or press, then normal.
void ButtonWidget::DrawUpImages(Graphics* graphics)
{
    if (disabled && HasDisabledLook()) {
        DrawButtonImage(graphics, SheetOf(disabledImage), disabledRect, 0, 0, disabledCel);
    } else if (overAlpha > 0 && HasOverLook()) {
        // The normal image lies beneath only while the over image is partly transparent; at 1 the
        // over image stands alone.
        if (overAlpha < 1)
            DrawButtonImage(graphics, normalImage, normalRect, 0, 0, normalCel);
        Color kept = graphics->GetColor();
        graphics->SetTintImages(true);
        // An overAlpha of 0.5 gives 127, as the cast drops the fraction. Tinting and colour are
        // put back below so that later drawing is not affected.
        graphics->SetColor(Color(255, 255, 255, static_cast<int>(overAlpha * 255)));
        DrawButtonImage(graphics, SheetOf(overImage), overRect, 0, 0, overCel);
        graphics->SetTintImages(false);
        graphics->SetColor(kept);
    } else if ((isOver || isDown) && HasOverLook()) {
        DrawButtonImage(graphics, SheetOf(overImage), overRect, 0, 0, overCel);
    } else if (normalImage) {
        DrawButtonImage(graphics, normalImage, normalRect, 0, 0, normalCel);
    }
}

void ButtonWidget::DrawImageLook(Graphics* graphics, bool downLook)
{
    // Without a down look, the over look or else the normal one stands in, passed an offset of 1,
    // 1 to suggest the press.
    if (!downLook)
        DrawUpImages(graphics);
    else if (HasDownLook())
        DrawButtonImage(graphics, SheetOf(downImage), downRect, 0, 0, downCel);
    else if (HasOverLook())
        DrawButtonImage(graphics, SheetOf(overImage), overRect, 1, 1, overCel);
    else
        DrawButtonImage(graphics, normalImage, normalRect, 1, 1, normalCel);
}

void ButtonWidget::DrawBevel(Graphics* graphics, bool downLook)
{
    if (noFrame)
        return;
    graphics->SetColor(GetColor(5));
    graphics->FillRect(0, 0, width, height);
    // Light edges top and left when up, bottom and right when down.
    const Color& topLeft = GetColor(downLook ? 2 : 3);
    const Color& bottomRight = GetColor(downLook ? 3 : 2);
    graphics->SetColor(topLeft);
    // The top and left strips stop one pixel short, leaving the top right and bottom left corners
    // to the other colour.
    graphics->FillRect(0, 0, width - 1, 1);
    graphics->FillRect(0, 0, 1, height - 1);
    graphics->SetColor(bottomRight);
    graphics->FillRect(0, height - 1, width, 1);
    graphics->FillRect(width - 1, 0, 1, height);
    graphics->SetColor(GetColor(4));
    // The inner shade lies just inside the dark edges: top and left when down, bottom and right
    // when up.
    if (downLook) {
        graphics->FillRect(1, 1, width - 3, 1);
        graphics->FillRect(1, 1, 1, height - 3);
    } else {
        graphics->FillRect(1, height - 2, width - 2, 1);
        graphics->FillRect(width - 2, 1, 1, height - 2);
    }
}

void ButtonWidget::Draw(Graphics* graphics)
{
    if (hidden)
        return;
    // The inequality works as an exclusive or: an inverted button looks down at rest and up while
    // pressed.
    const bool downLook = IsButtonDown() != inverted;
    int labelX = 0;
    int labelY = 0;
    if (font) {
        int labelWidth = font->StringWidth(label);
        // In a button 100 wide, a label of 40 starts at 30 when centred and at 60 when set right.
        labelX = labelJustify == 0 ? (width - labelWidth) / 2 : (labelJustify == 1 ? width - labelWidth : 0);
        labelY = height / 2 - font->GetHeight() / 2;
    }
    labelX += labelOffsetX + textShiftX;
    labelY += labelOffsetY + textShiftY;
    graphics->SetFont(font);
    if (normalImage || downImage)
        DrawImageLook(graphics, downLook);
    else
        DrawBevel(graphics, downLook);
    // A pressed look gives the label its hover colour only on image buttons; a bevelled one needs
    // the mouse over it.
    graphics->SetColor(GetColor(isOver || (downLook && (normalImage || downImage)) ? 1 : 0));
    if (downLook) {
        labelX += pressedLabelShiftX;
        labelY += pressedLabelShiftY;
    }
    graphics->DrawString(label, labelX, labelY);
}

} // namespace Vela
