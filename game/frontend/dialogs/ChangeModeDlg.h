#pragma once

#include "game/frontend/dialogs/ModeBoxes.h"
#include "ui/dialogs/NDialog.h"

#include <string>

namespace Vela {
class NText;
}

// The mode popup of the main menu: four boxes, one choice; OK writes the
// mode into the current profile and saves it, Cancel changes nothing.
class ChangeModeDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "ChangeModeMenu";

    // Built at once; the box of the current mode is checked. The receiver
    // is kept but never answered. Raises counted::NullPointerException when
    // the layout lacks one of its controls.
    ChangeModeDlg(Vela::VelaAppBase* application, Vela::IDialogResult* receiver, const std::string& request);

    void CheckboxChecked(Vela::Checkbox* box, bool checked) override;
    void ButtonReleased(Vela::ButtonWidget* button) override;

    const std::string& GetRequest() const { return request; }

private:
    Vela::NText* header;
    std::string request;
    ModeBoxes modes;
};
