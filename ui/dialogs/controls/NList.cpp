/*
 * Configures a list box from its XML style and paints a background under it. The constructor loads
 * images before font and colours, because ApplyColors restores the line height from the selection
 * image. It places the control last, sized against the background. Draw paints the background
 * first and leaves the rest to ListWidget, whose items would otherwise be covered.
 */
#include "ui/dialogs/controls/NList.h"

#include "framework/media/VelaImage.h"
#include "ui/dialogs/ControlAttributes.h"
#include "ui/dialogs/IDialog.h"
#include "ui/graphics/Graphics.h"

namespace Vela {

NList::NList(const counted::ptr<XmlControl>& control, IDialog* owner) : ListWidget("", nullptr, owner)
{
    this->owner = owner;
    description = control;
    drawOutline = false;
    name = control->GetId();
    const XmlStyle& style = *control->GetStyle();
    horizontalMargin = style.GetParamInt("margin_x");
    verticalMargin = style.GetParamInt("margin_y");
    textShiftX = style.GetParamInt("hor_text_shift");
    VelaImage* sizing = ApplyImages(style);
    ApplyColors(style);
    Resize(ControlAttributes::OnScreen(*this, ControlAttributes::DialogRect(*this, style, sizing)));
}

VelaImage* NList::ApplyImages(const XmlStyle& style)
{
    if (VelaImage* image = ControlAttributes::Image(style, "image"))
        backgroundImage = image;
    // Assigned even when null: without this image the selection image is switched off and the line
    // height is not set from it.
    selectionImage = ControlAttributes::Image(style, "image_sel");
    useSelectionImage = selectionImage != nullptr;
    if (selectionImage)
        itemHeight = selectionImage->GetCelHeight();
    return backgroundImage;
}

void NList::ApplyColors(const XmlStyle& style)
{
    if (VelaFont* named = ControlAttributes::Font(style, "name")) {
        SetFont(named);
        // The selection image sets the line height whatever the font.
        if (selectionImage)
            itemHeight = selectionImage->GetCelHeight();
    }
    // A key's position is its colour number, so the order must stay: text_color, third in the
    // array, sets colour 2. The loop bound below has to match the number of entries.
    static const char* const kColourKeys[] = { "bg_color",    "outline_color",      "text_color",
                                               "over_color", "selected_bar_color", "selected_text_color" };
    for (int index = 0; index < 6; index++) {
        Color colour;
        if (ControlAttributes::Colour(style, kColourKeys[index], colour))
            SetColor(index, colour);
    }
}

void NList::Draw(Graphics* graphics)
{
    if (backgroundImage)
        graphics->DrawImage(backgroundImage, 0, 0);
    ListWidget::Draw(graphics);
}

} // namespace Vela
