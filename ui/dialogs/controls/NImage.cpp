/*
 * Shows one cel of the image named by the XML style, which is also handed to DialogRect for
 * sizing.
 */
#include "ui/dialogs/controls/NImage.h"

#include "framework/media/VelaImage.h"
#include "ui/dialogs/ControlAttributes.h"
#include "ui/graphics/Graphics.h"

namespace Vela {

NImage::NImage(const counted::ptr<XmlControl>& control, IDialog* owner)
{
    this->owner = owner;
    description = control;
    mouseVisible = false;
    name = control->GetId();
    const XmlStyle& style = *control->GetStyle();
    image = ControlAttributes::Image(style, "image");
    Resize(ControlAttributes::OnScreen(*this, ControlAttributes::DialogRect(*this, style, image)));
}

void NImage::Draw(Graphics* graphics)
{
    if (!image)
        return;
    // The spare room is split evenly: a 60-wide cel in a 100-wide control starts at 20, a 120-wide
    // one at -10.
    graphics->DrawImageCell(image, (width - image->GetCelWidth()) / 2, (height - image->GetCelHeight()) / 2, cel);
}

} // namespace Vela
