#pragma once

#include "framework/util/CountedPtr.h"
#include "ui/dialogs/NControl.h"
#include "ui/dialogs/XmlControl.h"

namespace Vela {

class IDialog;

// The control class the description's "type" names ("button", "checkbox",
// "slider", "text", "image", "vpanel", "edit", "list", "progressbar",
// "pbar", "progress"; exact case), configured from the description for the
// owner dialog (may be null). An empty pointer for any other type. An empty
// description raises counted::NullPointerException*.
counted::ptr<NControl> CreateControl(const counted::ptr<XmlControl>& description, IDialog* owner);

} // namespace Vela
