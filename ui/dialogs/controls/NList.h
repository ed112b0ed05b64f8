#pragma once

#include "ui/controls/ListWidget.h"
#include "ui/dialogs/NControl.h"

namespace Vela {

class IDialog;
class VelaImage;

// The list box of the XML dialogs (type "list"): a background image under
// the list, margins, a selection image whose cel height is the line height,
// font and six colours; no outline.
class NList : public ListWidget, public NControl {
public:
    // The owner (may be null) hears the clicks.
    NList(const counted::ptr<XmlControl>& description, IDialog* owner);

    void Draw(Graphics* graphics) override;

    // Not owned.
    VelaImage* backgroundImage = nullptr;

private:
    VelaImage* ApplyImages(const XmlStyle& style);
    void ApplyColors(const XmlStyle& style);
};

} // namespace Vela
