#include "game/frontend/dialogs/ExitDlg.h"

#include "game/frontend/dialogs/FrontEnd.h"

#include "framework/app/VelaAppBase.h"
#include "ui/controls/ButtonWidget.h"

#include <chrono>
#include <thread>

ExitDlg::ExitDlg(Vela::VelaAppBase* application) : NDialog(application, kLayout, nullptr)
{
    Build();
}

void ExitDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    if (button->name == "idYesBtn") {
        // The click sound gets its moment before the loop ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (application)
            application->Shutdown();
    } else if (button->name == "idNoBtn") {
        CloseDialog(*this);
    }
}

void ExitDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    if (type == "keycode" && value == "escape")
        CloseDialog(*this);
}
