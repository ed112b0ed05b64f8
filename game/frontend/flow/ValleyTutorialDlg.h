#pragma once

#include "ui/dialogs/NDialog.h"

#include <string>

// The popup that explains the valleys screen. While it is open the dialog
// manager's valley-tutorial flag is set and the valley board waits; its
// button, Enter or Escape clear the flag and close it.
class ValleyTutorialDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "ValleyTutorialMenu";

    explicit ValleyTutorialDlg(Vela::VelaAppBase* application);

    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnEvent(Vela::NControl* control, const std::string& type, const std::string& value) override;

private:
    void Continue();
};
