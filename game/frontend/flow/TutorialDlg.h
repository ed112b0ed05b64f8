#pragma once

#include "game/frontend/flow/ClickGuard.h"
#include "ui/dialogs/NDialog.h"

#include <string>

// One tutorial step over the level: a picture and a text; the button, Enter
// or Escape closes it and the level goes on. Presses the click guard takes
// for the board's never close it.
class TutorialDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "TutorialMenu";
    static constexpr int kClickGuardMs = ClickGuard::kGuardMs;

    // imageId: an image that must be loaded (a missing one raises the
    // resource error); textKey: a string-table key, empty keeps the
    // layout's own text.
    TutorialDlg(Vela::VelaAppBase* application, const std::string& imageId, const std::string& textKey);

    void Update() override;
    void ButtonPressed(Vela::ButtonWidget* button) override;
    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override;

    using NDialog::ButtonPressed;

private:
    ClickGuard guard;
};
