#pragma once

#include "ui/dialogs/XmlControl.h"

namespace Vela {

// The description of a whole dialog: a <dialog> element, whose type reads
// "dialog".
class XmlDialogData : public XmlControl {
public:
    explicit XmlDialogData(XmlDialogManager* manager) : XmlControl(manager, "dialog") { type = "dialog"; }
};

} // namespace Vela
