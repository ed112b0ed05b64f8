#pragma once

#include "ui/dialogs/IDialogResult.h"

class ProfileManager;

// Carries the first-name dialog's answer to the profile manager, with the
// name typed in the dialog's edit field ("idEdit"), so the profile manager
// needs no dialog type.
class ProfileDialogAnswers : public Vela::IDialogResult {
public:
    static constexpr const char* kNameField = "idEdit";

    // The profile manager must outlive this.
    explicit ProfileDialogAnswers(ProfileManager& profiles) : profiles(profiles) {}

    void OnDialogResult(Vela::NDialog* dialog, std::string requestId, std::string answer) override;

private:
    ProfileManager& profiles;
};
