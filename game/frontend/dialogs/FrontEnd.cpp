/*
 * Gives the menus free functions to reach the dialog manager, the installed links and the
 * application without holding pointers to them. Each call looks its target up afresh, so a menu
 * may be made before the game has set them up. Most lookups then answer null, false or empty,
 * while Dialogs() throws. RemoveDialog and CloseDialog both take a dialog out of the widget tree
 * first and differ in what they then ask of the dialog manager.
 */
#include "game/frontend/dialogs/FrontEnd.h"

#include "framework/app/VelaAppBase.h"
#include "game/frontend/GameApp.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/FrontEndLinks.h"
#include "ui/dialogs/NDialog.h"
#include "ui/widgets/WidgetManager.h"

namespace {

// Out of the widget tree, so no input reaches it any more; deleted at the
// end of the frame.
void TakeOutOfTree(Vela::NDialog& dialog)
{
    // The manager the dialog is attached to wins; a dialog without one falls back to its
    // application's.
    Vela::WidgetManager* widgets = dialog.manager ? dialog.manager : WidgetsOf(dialog.application);
    if (widgets)
        widgets->KillDialog(&dialog);
}

} // namespace

Vela::VelaAppBase* MenuApplication(GameApp* given)
{
    return given ? static_cast<Vela::VelaAppBase*>(given) : Vela::gVelaAppBase;
}

DialogManager& Dialogs()
{
    DialogManager* dialogs = DialogManager::Instance();
    if (!dialogs)
        throw new counted::NullPointerException();
    return *dialogs;
}

ProfileManager* CurrentProfiles()
{
    FrontEndLinks* links = FrontEndLinks::Installed();
    return links ? links->GetProfiles() : nullptr;
}

void SwitchCheatsOn()
{
    if (FrontEndLinks* links = FrontEndLinks::Installed())
        links->SwitchCheatsOn();
}

bool CheatsOn()
{
    FrontEndLinks* links = FrontEndLinks::Installed();
    return links && links->IsCheatsOn();
}

counted::ptr<LevelDescription> GameLevelDescription()
{
    FrontEndLinks* links = FrontEndLinks::Installed();
    return links ? links->GetLevelDescription() : counted::ptr<LevelDescription>();
}

void UseCustomCursorImages()
{
    if (FrontEndLinks* links = FrontEndLinks::Installed())
        links->UseCustomCursorImages();
}

Vela::WidgetManager* WidgetsOf(Vela::VelaAppBase* application)
{
    // The cast gives null when the application's manager is of another type, so callers need only
    // one null test.
    return application ? dynamic_cast<Vela::WidgetManager*>(application->GetWidgetManager()) : nullptr;
}

void RemoveDialog(Vela::NDialog& dialog)
{
    TakeOutOfTree(dialog);
    if (DialogManager* dialogs = DialogManager::Instance())
        dialogs->ForgetDialog(&dialog);
}

// BackToPrevDialog is not told which dialog closed, so this one must be the latest on the stacks.
void CloseDialog(Vela::NDialog& dialog)
{
    TakeOutOfTree(dialog);
    if (DialogManager* dialogs = DialogManager::Instance())
        dialogs->BackToPrevDialog();
}
