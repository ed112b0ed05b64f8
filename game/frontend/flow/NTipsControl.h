#pragma once

#include "ui/dialogs/NControl.h"
#include "ui/hud/NTooltipField.h"

#include <string>

// A tooltip layer that a dialog keeps among its controls, so that it is
// found by its id and shows, hides and leaves with the dialog.
class NTipsControl : public Vela::NTooltipField, public Vela::NControl {
public:
    explicit NTipsControl(const std::string& id) : NTooltipField(id) {}
};
