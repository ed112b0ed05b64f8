/*
 * The valleys maker hands on the record's number and flag as the screen's value and expert mark,
 * while the tutorial's maker needs nothing beyond the application.
 */
#include "game/frontend/flow/ValleyDialogMakers.h"

#include "game/frontend/dialogs/DialogMakerTable.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/flow/ValleyTutorialDlg.h"
#include "game/frontend/flow/ValleysDlg.h"

void RegisterValleyDialogMakers()
{
    DialogMakerTable::Register(DialogId::Valleys, [](const DialogArgs& a) {
        return new ValleysDlg(MenuApplication(a.application), a.number, a.flag);
    });
    DialogMakerTable::Register(DialogId::ValleyTutorial, [](const DialogArgs& a) {
        return new ValleyTutorialDlg(MenuApplication(a.application));
    });
}
