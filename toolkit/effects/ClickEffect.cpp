/*
 * Fades in a ribbon with its text by one track on alpha, which BaseEffect::Draw passes to the
 * context before calling DrawImage here. SetText has to come first with a non-empty text, because
 * it also fetches the font and the image.
 */
#include "toolkit/effects/ClickEffect.h"

#include "framework/media/VelaFont.h"
#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "toolkit/effects/EffectText.h"
#include "ui/graphics/Graphics.h"
#include "ui/tween/TweenTrack.h"

namespace {
using tween::kSine;
using tween::kInOut;
} // namespace

ClickEffect::ClickEffect() : fadeIn("click_fade_in", 500, kSine, kInOut)
{
    fadeIn.AddTarget(&alpha, 255);
}

void ClickEffect::SetText(const std::wstring& newText)
{
    if (newText == text)
        return;
    text = newText;
    font = Vela::GetFontById("FONT_MENU_WHITE_14");
    image = Vela::GetImageById("IMAGE_II_RIBBON_START", true);
}

void ClickEffect::Start()
{
    visible = true;
    active = true;
    alpha = 0;
    scaleX = 1;
    scaleY = 1;
    // Stop leaves the fade on the scheduler, so an interrupted one is removed before a new one is
    // added.
    scheduler.RemoveAllTweens();
    scheduler.AddTween(fadeIn);
}

void ClickEffect::Stop()
{
    visible = false;
    active = false;
    alpha = 0;
}

// The ribbon unscaled, centred on the point; the text in white at the
// ribbon's alpha, centred on the ribbon.
void ClickEffect::DrawImage(Vela::Graphics* graphics, float px, float py)
{
    if (!font || text.empty() || !image)
        return;
    const int cellWidth = image->GetCelWidth();
    const int cellHeight = image->GetCelHeight();
    // Truncated to whole pixels: a point at 200 and a cell 101 wide give 149.5, drawn at 149.
    const int left = static_cast<int>(x + dx + px - static_cast<float>(cellWidth) / 2);
    const int top = static_cast<int>(y + dy + py - static_cast<float>(cellHeight) / 2);
    graphics->DrawImage(image, left, top);
    Vela::VelaFont* previousFont = graphics->GetFont();
    graphics->SetFont(font);
    // The context's alpha is still the ribbon's, so both fade together. BaseEffect::Draw gives the
    // colour back afterwards; only the font is restored here.
    graphics->SetColor(Vela::Color(255, 255, 255, graphics->GetAlpha()));
    const effecttext::Size size = effecttext::Measure(graphics, text);
    graphics->DrawString(text, left + (cellWidth - size.width) / 2, top + (cellHeight - size.height) / 2);
    graphics->SetFont(previousFont);
}
