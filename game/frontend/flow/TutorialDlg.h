#pragma once

#include "ui/dialogs/NDialog.h"

#include <string>

// One tutorial step over the level: a picture and a text; the button, Enter
// or Escape closes it and the level goes on. The step opens in the middle of
// the player's clicks on the board: a press that comes sooner after it shows
// than anyone can see it was meant for the board, and never closes it.
class TutorialDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "TutorialMenu";
    static constexpr int kClickGuardMs = 400;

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
    int shownMs = 0;
    bool pressSeen = false;
};
