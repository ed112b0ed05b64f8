/*
 * Hosts one tooltip in a screen-sized widget, stepping it by a fixed time per update and redrawing
 * only while it shows or has just gone.
 */
#include "ui/hud/NTooltipField.h"

#include "framework/resources/ResourceAccess.h"

namespace Vela {

NTooltipField::NTooltipField(const std::string& id)
{
    name = id;
    Resize(0, 0, 1024, 768);
    mouseVisible = false;
    clip = false;
    hasAlpha = true;
    zOrder = 1;
    // The limits are copied once, so Resize has to come first and a later resize of the field does
    // not reach the tooltip.
    tooltip.rightLimit = width;
    tooltip.bottomLimit = height;
    tooltip.font = GetFontById("FONT_INGAME_TASK_10");
    tooltip.backgrounds[0] = GetImageById("IMG_II_TIPS_BG", false);
}

void NTooltipField::ShowOverRect(const Rect& rect, const std::wstring& text)
{
    tooltip.ShowOverRect(rect, 0, text);
}

void NTooltipField::Update()
{
    Widget::Update();
    tooltip.Update(kUpdateStepMs);
    // Only changed widgets are drawn again: ask while the box is on screen.
    const bool showing = tooltip.GetState() != Tooltip::kHidden && tooltip.GetState() != Tooltip::kNone;
    if (showing || wasShowing)
        MarkDirty();
    wasShowing = showing;
}

void NTooltipField::Draw(Graphics* graphics)
{
    tooltip.Draw(graphics);
}

} // namespace Vela
