/*
 * Turns the question's buttons and the Escape key into either a shutdown of the application or a
 * return to what lies below.
 */
#include "game/frontend/dialogs/ExitDlg.h"

#include "game/frontend/dialogs/FrontEnd.h"

#include "framework/app/VelaAppBase.h"
#include "ui/controls/ButtonWidget.h"

ExitDlg::ExitDlg(Vela::VelaAppBase* application) : NDialog(application, kLayout, nullptr)
{
    Build();
}

void ExitDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    // Yes leaves the dialog open, since the whole application goes down; without an application it
    // does nothing more.
    if (button->name == "idYesBtn") {
        // The click sound gets its moment before the loop ends.
        if (application) {
            application->services->waitMilliseconds(100);
            application->Shutdown();
        }
    } else if (button->name == "idNoBtn") {
        CloseDialog(*this);
    }
}

void ExitDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    if (type == "keycode" && value == "escape")
        CloseDialog(*this);
}
