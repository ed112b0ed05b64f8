#pragma once

#include "ui/dialogs/NDialog.h"

// "Quit the game?": yes ends the game, no or Escape closes the question.
class ExitDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "ExitMenu";

    explicit ExitDlg(Vela::VelaAppBase* application);

    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override;
};
