#pragma once

#include "ui/dialogs/NControl.h"
#include "ui/widgets/Widget.h"

namespace Vela {

class IDialog;
class VelaImage;

// The picture of the XML dialogs (type "image"): one cel of one image,
// centred in the rectangle. Game code may change the image and the cel.
class NImage : public Widget, public NControl {
public:
    NImage(const counted::ptr<XmlControl>& description, IDialog* owner);

    void Draw(Graphics* graphics) override;

    // Not owned; null draws nothing.
    VelaImage* image = nullptr;
    int cel = 0;
};

} // namespace Vela
