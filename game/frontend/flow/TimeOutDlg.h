#pragma once

#include "game/frontend/flow/ClickGuard.h"
#include "ui/dialogs/NDialog.h"

#include <string>

// The popup over a level whose clock ran out: the player replays the level
// or goes back to the map. Keys do nothing; only its buttons lead on, and
// not by the clicks the player was still making on the board as the clock
// ran out.
class TimeOutDlg : public Vela::NDialog {
public:
    static constexpr const char* kLayout = "TimeOutMenu";
    // How long the way back to the map holds the main thread first.
    static constexpr int kExitPauseMs = 100;

    explicit TimeOutDlg(Vela::VelaAppBase* application);

    void Update() override;
    void ButtonPressed(Vela::ButtonWidget* button) override;
    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnEvent(Vela::NControl*, const std::string&, const std::string&) override {}

    using NDialog::ButtonPressed;

private:
    ClickGuard guard;
};
