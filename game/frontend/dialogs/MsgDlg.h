#pragma once

#include "ui/dialogs/NDialog.h"

#include <string>

// A one-button message: the text of a string-table key over an OK button;
// OK, Enter and Escape close it.
class MsgDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "MessageMenu";

    // Raises counted::NullPointerException when the layout has no "idHeaderText".
    MsgDlg(Vela::VelaAppBase* application, const std::string& textId);

    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override;
};
