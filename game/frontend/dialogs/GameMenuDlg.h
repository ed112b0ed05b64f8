#pragma once

#include "ui/dialogs/IDialogResult.h"
#include "ui/dialogs/NDialog.h"

// The pause menu of a level: continue, replay (asked first), options, back
// to the map (asked first) and quit. Characters typed while it has the
// keyboard feed the typed code word.
class GameMenuDlg : public Vela::NDialog, public Vela::IDialogResult {
public:
    static constexpr const char* kLayout = "GameMenu";

    explicit GameMenuDlg(Vela::VelaAppBase* application);

    void ButtonReleased(Vela::ButtonWidget* button) override;
    void KeyDown(int key) override;
    void KeyChar(int character) override;
    void OnDialogResult(Vela::NDialog* dialog, std::string requestId, std::string answer) override;
};
