/*
 * Sets up a checkbox from its XML style during construction: images first, then colours, then the
 * rectangle. ApplyImages runs before the resize because the image it returns is what DialogRect
 * sizes against. The two states share one sheet or have an image each.
 */
#include "ui/dialogs/controls/NCheckbox.h"

#include "framework/media/VelaImage.h"
#include "ui/dialogs/ControlAttributes.h"
#include "ui/dialogs/IDialog.h"

namespace Vela {

NCheckbox::NCheckbox(const counted::ptr<XmlControl>& control, IDialog* owner)
    : Checkbox(nullptr, nullptr, "", owner)
{
    this->owner = owner;
    description = control;
    name = control->GetId();
    Configure(*control->GetStyle());
}

void NCheckbox::Configure(const XmlStyle& style)
{
    VelaImage* sizing = ApplyImages(style);
    ApplyColors(style);
    Resize(ControlAttributes::OnScreen(*this, ControlAttributes::DialogRect(*this, style, sizing)));
}

VelaImage* NCheckbox::ApplyImages(const XmlStyle& style)
{
    if (VelaImage* sheet = ControlAttributes::Image(style, "multi_image")) {
        unchecked = checkedLook = sheet;
        checkedCel = 0;
        // Half-way down: a two-row sheet gives 1, a four-row sheet 2, and a one-row sheet 0, the
        // same cel as checked.
        uncheckedCel = sheet->GetRows() / 2;
        checkedRect = uncheckedRect = Rect(0, 0, sheet->GetCelWidth(), sheet->GetCelHeight());
        return sheet;
    }
    // Separate images keep empty rectangles, so each state draws its own
    // image whole.
    if (VelaImage* image = ControlAttributes::Image(style, "checked"))
        checkedLook = image;
    if (VelaImage* image = ControlAttributes::Image(style, "unchecked"))
        unchecked = image;
    // The checked image gives the size for both states.
    return checkedLook;
}

void NCheckbox::ApplyColors(const XmlStyle& style)
{
    Color colour;
    if (ControlAttributes::Colour(style, "header_color", colour))
        SetColor(0, colour);
    // Both keys write colour 0, so this one wins when a style has both.
    if (ControlAttributes::Colour(style, "lines_color", colour))
        SetColor(0, colour);
}

} // namespace Vela
