/*
 * Common behaviour of the dialogs that ask for a player's name. Buttons, keys and the edit field's
 * reports all lead to Ok or Cancel, and the name field decides which characters and texts it
 * accepts. Two request ids make the name mandatory, which hides the Cancel button and turns Cancel
 * into a no-op.
 */
#include "game/frontend/dialogs/NameDlg.h"

#include "game/frontend/dialogs/ControlLookup.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/dialogs/IDialogResult.h"
#include "ui/dialogs/controls/NButton.h"
#include "ui/dialogs/controls/NEdit.h"
#include "ui/widgets/WidgetManager.h"

namespace {
constexpr int kKeyEscape = 24;
}

// Called from the initializer list so that the controls are built before field is constructed from
// the dialog. This needs request to be declared ahead of field, since members are initialised in
// declaration order.
const std::string& NameDlg::BuildFirst(NDialog& dialog, const std::string& request)
{
    dialog.Build();
    return request;
}

NameDlg::NameDlg(Vela::VelaAppBase* application, const std::string& layoutId, const std::string& request,
                 Vela::IDialogResult* receiver)
    : NDialog(application, layoutId, receiver), request(BuildFirst(*this, request)), field(*this)
{
}

bool NameDlg::IsMandatory() const
{
    return request == "first_profile" || request == "need_one_profile";
}

void NameDlg::SetVisible(bool on)
{
    NDialog::SetVisible(on);
    if (!IsMandatory())
        return;
    RequireControl<Vela::NButton>(*this, "idCancelBtn").SetVisible(false);
    // The layout places OK beside Cancel; alone it belongs in the middle.
    // The controls stand on the screen beside the dialog, not inside it.
    Vela::NButton& ok = RequireControl<Vela::NButton>(*this, "idOkBtn");
    // With x 300, width 400 and a button 100 wide, OK lands at 300 + 150 = 450.
    ok.Resize(x + (width - ok.width) / 2, ok.y, ok.width, ok.height);
}

void NameDlg::GotFocus()
{
    NDialog::GotFocus();
    // Typing goes straight into the name.
    if (manager && field.Edit().manager)
        manager->SetFocus(&field.Edit());
}

void NameDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    if (button->name == "idOkBtn")
        Ok();
    else if (button->name == "idCancelBtn")
        Cancel();
}

void NameDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    if (type != "keycode")
        return;
    if (value == "enter")
        Ok();
    else if (value == "escape")
        Cancel();
}

void NameDlg::TextEntered(std::string fieldName, std::wstring)
{
    if (field.Is(fieldName))
        Ok();
}

bool NameDlg::AllowKey(std::string fieldName, int key)
{
    // Escape in the name field is refused even when the name is mandatory and Cancel does nothing.
    if (!field.Is(fieldName) || key != kKeyEscape)
        return true;
    Cancel();
    return false;
}

bool NameDlg::AllowChar(std::string fieldName, wchar_t typed)
{
    return !field.Is(fieldName) || field.AllowChar(typed);
}

bool NameDlg::AllowText(std::string fieldName, std::wstring text)
{
    return !field.Is(fieldName) || field.AllowText(text);
}

// A refused name says why and stays in the field, so the player mends it
// instead of typing it all again.
bool NameDlg::CheckName()
{
    const std::wstring name = GetName();
    if (name.empty()) {
        Dialogs().OpenMsg("ENTER_SOME_NAME");
        return false;
    }
    ProfileManager* profiles = CurrentProfiles();
    // The player's own name passes before the taken test, and without a profile manager so does
    // any name that is not empty.
    if (name == ownName || !profiles || !profiles->IsUserNameTaken(name))
        return true;
    Dialogs().OpenMsg("ENTER_ANOTHER_NAME");
    return false;
}

void NameDlg::Cancel()
{
    if (IsMandatory())
        return;
    // The listener is told first, while the dialog it receives has not been closed yet.
    if (resultListener)
        resultListener->OnDialogResult(this, request, "cancel");
    CloseDialog(*this);
}
