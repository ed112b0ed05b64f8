/*
 * Turns an XML description into a ready button during construction. The constructor stores the
 * owner and description, then Configure reads texts, flags and sounds, then images, then the font.
 * Placement comes last because ApplyImages picks the image that DialogRect measures against.
 * RefreshTexts works from the stored text id, so it can run again later without the style.
 */
#include "ui/dialogs/controls/NButton.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "ui/dialogs/ControlAttributes.h"
#include "ui/dialogs/IDialog.h"

namespace Vela {

NButton::NButton(const counted::ptr<XmlControl>& control, IDialog* owner) : ButtonWidget("", owner, -1, -1)
{
    this->owner = owner;
    description = control;
    Configure(control->GetId(), *control->GetStyle());
}

void NButton::Configure(const std::string& id, const XmlStyle& style)
{
    name = id;
    textId = style.GetParamString("textid");
    RefreshTexts();
    // An absent key reads as false, so clipping is on unless the style turns it off.
    clip = !style.GetParamBool("nocrop_image");
    textShiftX = style.GetParamInt("hor_text_shift");
    textShiftY = style.GetParamInt("ver_text_shift");
    labelJustify = style.GetParamInt("label_justify");
    clickSoundId = ControlAttributes::Sound(style, "snd_click");
    overSoundId = ControlAttributes::Sound(style, "snd_over");
    VelaImage* sizing = ApplyImages(style);
    ApplyFont(style);
    Resize(ControlAttributes::OnScreen(*this, ControlAttributes::DialogRect(*this, style, sizing)));
}

VelaImage* NButton::ApplyImages(const XmlStyle& style)
{
    // A sheet takes precedence: when it is found, the separate state images are not read.
    if (VelaImage* sheet = ControlAttributes::Image(style, "multi_image")) {
        normalImage = overImage = downImage = disabledImage = sheet;
        // One state per row; a state without its row keeps its cel.
        const int rows = sheet->GetRows();
        normalCel = 0;
        // Row numbers are cel numbers: a three-row sheet sets over to 1 and pressed to 2 and
        // leaves the disabled cel as it was.
        if (rows > 1)
            overCel = 1;
        if (rows > 2)
            downCel = 2;
        if (rows > 3)
            disabledCel = 3;
        return sheet;
    }
    if (VelaImage* image = ControlAttributes::Image(style, "normal"))
        normalImage = image;
    if (VelaImage* image = ControlAttributes::Image(style, "over"))
        overImage = image;
    if (VelaImage* image = ControlAttributes::Image(style, "pressed"))
        downImage = image;
    if (VelaImage* image = ControlAttributes::Image(style, "disabled"))
        disabledImage = image;
    // The normal image alone sizes the button, whatever the other states use.
    return normalImage;
}

void NButton::ApplyFont(const XmlStyle& style)
{
    if (VelaFont* labelFont = ControlAttributes::Font(style, "name"))
        SetFont(labelFont);
    Color colour;
    if (ControlAttributes::Colour(style, "text_color", colour))
        SetColor(0, colour);
    if (ControlAttributes::Colour(style, "text_over_color", colour))
        SetColor(1, colour);
}

void NButton::RefreshTexts()
{
    label = GetStringById(textId);
}

} // namespace Vela
