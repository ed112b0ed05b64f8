#pragma once

#include "ui/controls/Checkbox.h"
#include "ui/dialogs/NControl.h"

namespace Vela {

class IDialog;

// The checkbox of the XML dialogs (type "checkbox"): one "multi_image"
// sheet (checked row 0, unchecked the row half-way down) or separate
// "checked" and "unchecked" images, each drawn whole.
class NCheckbox : public Checkbox, public NControl {
public:
    // The owner (may be null) hears the changes.
    NCheckbox(const counted::ptr<XmlControl>& description, IDialog* owner);

private:
    void Configure(const XmlStyle& style);
    VelaImage* ApplyImages(const XmlStyle& style);
    void ApplyColors(const XmlStyle& style);
};

} // namespace Vela
