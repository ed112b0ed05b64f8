/*
 * Builds a text entry from its XML style, with everything set once in the constructor. The image
 * is looked up before the resize, since DialogRect takes it for sizing.
 */
#include "ui/dialogs/controls/NEdit.h"

#include "ui/dialogs/ControlAttributes.h"
#include "ui/dialogs/IDialog.h"

namespace Vela {

namespace {
constexpr int kMaxCharacters = 8;
}

NEdit::NEdit(const counted::ptr<XmlControl>& control, IDialog* owner) : EditWidget("", owner)
{
    this->owner = owner;
    description = control;
    maxChars = kMaxCharacters;
    drawBackground = false;
    drawOutline = false;
    name = control->GetId();
    const XmlStyle& style = *control->GetStyle();
    image = ControlAttributes::Image(style, "image");
    ApplyFont(style);
    Resize(ControlAttributes::OnScreen(*this, ControlAttributes::DialogRect(*this, style, image)));
}

void NEdit::ApplyFont(const XmlStyle& style)
{
    if (VelaFont* named = ControlAttributes::Font(style, "name"))
        SetFont(named);
    Color colour;
    // A colour slot is written only when its lookup succeeds; otherwise the colour EditWidget
    // already has stays.
    if (ControlAttributes::Colour(style, "text_color", colour))
        SetColor(2, colour);
    if (ControlAttributes::Colour(style, "text_color_hilight", colour))
        SetColor(4, colour);
    if (ControlAttributes::Colour(style, "sel_color_hilight", colour))
        SetColor(3, colour);
}

} // namespace Vela
