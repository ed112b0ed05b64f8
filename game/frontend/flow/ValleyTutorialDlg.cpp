/*
 * Ties the dialog manager's valley-tutorial flag to its own life: the constructor raises it once
 * the layout is built, and the button and the keys all end in Continue, which lowers it.
 */
#include "game/frontend/flow/ValleyTutorialDlg.h"

#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "ui/controls/ButtonWidget.h"

ValleyTutorialDlg::ValleyTutorialDlg(Vela::VelaAppBase* application) : NDialog(application, kLayout, nullptr)
{
    Build();
    if (DialogManager* dialogs = DialogManager::Instance())
        dialogs->SetValleyTutorialShown(true);
}

void ValleyTutorialDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    if (button->name == "idContinueBtn")
        Continue();
}

void ValleyTutorialDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    if (type == "keycode" && (value == "escape" || value == "enter"))
        Continue();
}

void ValleyTutorialDlg::Continue()
{
    if (DialogManager* dialogs = DialogManager::Instance())
        dialogs->SetValleyTutorialShown(false);
    // Closing comes last, so no member is used after the dialog has been asked to go.
    CloseDialog(*this);
}
