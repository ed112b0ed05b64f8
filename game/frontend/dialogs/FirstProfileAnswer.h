#pragma once

#include "ui/dialogs/IDialogResult.h"

class ProfileManager;

// Carries the first-name dialog's answer to the profile manager together
// with the name the player entered: the profile manager opens that dialog
// on the first start, when no player exists yet.
class FirstProfileAnswer : public Vela::IDialogResult {
public:
    void OnDialogResult(Vela::NDialog* dialog, std::string requestId, std::string answer) override;

    // The profile host's first-name opener: opens the dialog with the
    // request "first_profile", answering to that manager (which must
    // outlive the dialog). False before the game has a dialog manager.
    static bool OpenFor(ProfileManager& profiles);

private:
    ProfileManager* profiles = nullptr;
};
