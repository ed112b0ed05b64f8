/*
 * Relays a dialog's answer to the profile manager, adding the entered name that the plain answer
 * lacks, through one shared receiver that OpenFor points at the manager.
 */
#include "game/frontend/dialogs/FirstProfileAnswer.h"

#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/NameDlg.h"
#include "game/frontend/profiles/ProfileManager.h"

void FirstProfileAnswer::OnDialogResult(Vela::NDialog* dialog, std::string requestId, std::string answer)
{
    // A dialog of another kind gives null here, and the answer goes on with an empty name.
    auto* named = dynamic_cast<NameDlg*>(dialog);
    if (profiles)
        profiles->OnDialogResult(requestId, answer, named ? named->GetName() : std::wstring());
}

bool FirstProfileAnswer::OpenFor(ProfileManager& profiles)
{
    DialogManager* dialogs = DialogManager::Instance();
    if (!dialogs)
        return false;
    // Kept for the process: the dialog answers long after this returns.
    static FirstProfileAnswer answer;
    answer.profiles = &profiles;
    dialogs->OpenEnterFirstName("first_profile", &answer);
    return true;
}
