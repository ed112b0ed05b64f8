#pragma once

#include "ui/controls/EditWidget.h"
#include "ui/dialogs/NControl.h"

namespace Vela {

class IDialog;
class VelaImage;

// The text entry of the XML dialogs (type "edit"): at most 8 characters,
// no background and no frame; font and colours from the description.
class NEdit : public EditWidget, public NControl {
public:
    // The owner (may be null) hears and filters the typing.
    NEdit(const counted::ptr<XmlControl>& description, IDialog* owner);

    // Sizes the control only; it is not drawn.
    VelaImage* image = nullptr;

private:
    void ApplyFont(const XmlStyle& style);
};

} // namespace Vela
