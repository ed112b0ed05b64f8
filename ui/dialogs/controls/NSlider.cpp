/*
 * Builds a slider from its XML style, loading the images before the rectangle that depends on
 * them. ApplyImages returns only the track for sizing but also records the taller cel height,
 * which the constructor may use instead.
 */
#include "ui/dialogs/controls/NSlider.h"

#include "framework/media/VelaImage.h"
#include "ui/dialogs/ControlAttributes.h"
#include "ui/dialogs/IDialog.h"

#include <algorithm>

namespace Vela {

NSlider::NSlider(const counted::ptr<XmlControl>& control, IDialog* owner) : Slider(nullptr, nullptr, "", owner)
{
    this->owner = owner;
    description = control;
    name = control->GetId();
    const XmlStyle& style = *control->GetStyle();
    VelaImage* sizing = ApplyImages(style);
    horizontal = !style.GetParamBool("vertical");
    Rect rect = ControlAttributes::OnScreen(*this, ControlAttributes::DialogRect(*this, style, sizing));
    // DialogRect was given only the track, so the height is replaced here: a 10-high track with a
    // 24-high thumb gives 24.
    if (style.GetRectString("h") == "image")
        rect.height = imageHeight;
    Resize(rect);
}

VelaImage* NSlider::ApplyImages(const XmlStyle& style)
{
    if (VelaImage* image = ControlAttributes::Image(style, "track")) {
        track = image;
        imageHeight = image->GetCelHeight();
    }
    if (VelaImage* image = ControlAttributes::Image(style, "thumb")) {
        thumb = image;
        imageHeight = std::max(imageHeight, image->GetCelHeight());
    }
    return track;
}

} // namespace Vela
