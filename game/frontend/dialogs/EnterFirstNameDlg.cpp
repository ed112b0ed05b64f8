#include "game/frontend/dialogs/EnterFirstNameDlg.h"

#include "framework/resources/ResourceAccess.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "ui/dialogs/IDialogResult.h"

EnterFirstNameDlg::EnterFirstNameDlg(Vela::VelaAppBase* application, const std::string& request,
                                     Vela::IDialogResult* receiver)
    : NameDlg(application, kLayout, request, receiver), modes(*this)
{
    // A new player from the list starts blank; the first one gets a name
    // to accept.
    Field().SetName(request == "new" ? L"" : Vela::GetStringById("DEFAULT_USER_NAME"));
    modes.Check(ModeBoxes::kNormal);
}

void EnterFirstNameDlg::CheckboxChecked(Vela::Checkbox* box, bool checked)
{
    if (modes.OnChecked(box, checked))
        MarkDirty();
}

void EnterFirstNameDlg::Ok()
{
    if (!CheckName())
        return;
    const std::wstring name = GetName();
    if (resultListener)
        resultListener->OnDialogResult(this, request, "ok");
    if (ProfileManager* profiles = CurrentProfiles()) {
        ProfileRecord chosen;
        modes.WriteModeTo(chosen);
        // Refused unless the receiver made this player current: a player
        // that could not be added must not change another one's mode.
        profiles->ApplyNewPlayerMode(name, chosen.timed, chosen.hard, chosen.easy);
    }
    CloseDialog(*this);
}
