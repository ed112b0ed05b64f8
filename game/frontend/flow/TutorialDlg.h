#pragma once

#include "ui/dialogs/NDialog.h"

#include <string>

// One tutorial step over the level: a picture and a text; the button, Enter
// or Escape closes it and the level goes on.
class TutorialDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "TutorialMenu";

    // imageId: an image that must be loaded (a missing one raises the
    // resource error); textKey: a string-table key, empty keeps the
    // layout's own text.
    TutorialDlg(Vela::VelaAppBase* application, const std::string& imageId, const std::string& textKey);

    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override;
};
