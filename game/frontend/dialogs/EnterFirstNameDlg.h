#pragma once

#include "game/frontend/dialogs/ModeBoxes.h"
#include "game/frontend/dialogs/NameDlg.h"

// Asks a new player's name and game mode. The receiver of "ok" adds the
// player and makes it current; the chosen mode then goes into that player's
// profile, and only into it.
class EnterFirstNameDlg : public NameDlg {
public:
    static constexpr const char* kLayout = "EnterFirstNameMenu";

    // Raises counted::NullPointerException when the layout lacks "idEdit"
    // or a mode box.
    EnterFirstNameDlg(Vela::VelaAppBase* application, const std::string& request, Vela::IDialogResult* receiver);

    void CheckboxChecked(Vela::Checkbox* box, bool checked) override;

    const ModeBoxes& Modes() const { return modes; }

protected:
    void Ok() override;

private:
    ModeBoxes modes;
};
