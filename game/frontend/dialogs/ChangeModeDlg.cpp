/*
 * Shows the current profile's mode as a checked box and writes the choice back on "idYesBtn".
 * Until then ticks change the boxes alone, so cancelling has nothing to undo.
 */
#include "game/frontend/dialogs/ChangeModeDlg.h"

#include "game/frontend/dialogs/ControlLookup.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/dialogs/controls/NText.h"

// Built runs in the initialiser of `header`, the first member declared, so the layout exists
// before any control is looked up. Moving another member that needs controls ahead of it would
// break this.
ChangeModeDlg::ChangeModeDlg(Vela::VelaAppBase* application, Vela::IDialogResult* receiver, const std::string& request)
    : NDialog(application, kLayout, receiver),
      header(&RequireControl<Vela::NText>(Built(*this), "idHeaderText")),
      request(request),
      modes(*this)
{
    if (ProfileManager* profiles = CurrentProfiles())
        modes.CheckModeOf(profiles->GetRecord());
    else
        modes.Check(ModeBoxes::kNormal);
}

void ChangeModeDlg::CheckboxChecked(Vela::Checkbox* box, bool checked)
{
    if (modes.OnChecked(box, checked))
        MarkDirty();
}

void ChangeModeDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    if (button->name == "idYesBtn") {
        if (ProfileManager* profiles = CurrentProfiles()) {
            modes.WriteModeTo(profiles->GetRecord());
            profiles->SaveProfile();
        }
        CloseDialog(*this);
    } else if (button->name == "idCancelBtn") {
        CloseDialog(*this);
    }
}
