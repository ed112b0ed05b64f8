/*
 * Feeds its visible time to the click guard on every update and lets a button act only when the
 * guard accepts the release. Both ways out remove the dialog before asking the dialog manager for
 * the next step.
 */
#include "game/frontend/flow/TimeOutDlg.h"

#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/FrontEnd.h"

#include "framework/app/VelaAppBase.h"
#include "ui/controls/ButtonWidget.h"

TimeOutDlg::TimeOutDlg(Vela::VelaAppBase* application) : NDialog(application, kLayout, nullptr)
{
    Build();
}

void TimeOutDlg::Update()
{
    NDialog::Update();
    if (visible)
        guard.Shown(kUpdateStepMs);
}

void TimeOutDlg::ButtonPressed(Vela::ButtonWidget* button)
{
    NDialog::ButtonPressed(button);
    guard.Pressed();
}

void TimeOutDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    if (!guard.Released())
        return;
    const std::string& id = button->name;
    if (id == "idReplayBtn") {
        RemoveDialog(*this);
        Dialogs().ReplayLevel();
    } else if (id == "idExitBtn") {
        // The pause comes before the removal, so the popup is still there while it lasts.
        if (application)
            application->services->waitMilliseconds(kExitPauseMs);
        RemoveDialog(*this);
        Dialogs().OpenMap(true);
    }
}
