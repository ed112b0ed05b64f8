#pragma once

#include "ui/controls/ButtonWidget.h"
#include "ui/dialogs/NControl.h"

#include <string>

namespace Vela {

class IDialog;

// The push button of the XML dialogs (type "button"): label from a text id
// (reloaded after a language change), state images (one "multi_image"
// sheet with a state per row, or one image per state), font, colours,
// justification, text shift, sounds and the clip switch.
class NButton : public ButtonWidget, public NControl {
public:
    // The owner (may be null) hears the button's presses.
    NButton(const counted::ptr<XmlControl>& description, IDialog* owner);

    // The label becomes the text id's text, also when the id is empty.
    void RefreshTexts() override;

    std::string textId;

private:
    void Configure(const std::string& id, const XmlStyle& style);
    VelaImage* ApplyImages(const XmlStyle& style);
    void ApplyFont(const XmlStyle& style);
};

} // namespace Vela
