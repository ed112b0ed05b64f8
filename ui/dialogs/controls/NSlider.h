#pragma once

#include "ui/controls/Slider.h"
#include "ui/dialogs/NControl.h"

namespace Vela {

class IDialog;

// The slider of the XML dialogs (type "slider"): track and thumb images and
// the orientation; a rect "h" of exactly "image" makes it as tall as the
// taller of its two images' cels.
class NSlider : public Slider, public NControl {
public:
    // The owner (may be null) hears the value changes.
    NSlider(const counted::ptr<XmlControl>& description, IDialog* owner);

    int imageHeight = 0;

private:
    VelaImage* ApplyImages(const XmlStyle& style);
};

} // namespace Vela
