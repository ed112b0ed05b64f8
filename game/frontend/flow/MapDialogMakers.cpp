/*
 * Ties four dialog ids to functions that build the matching dialog from a DialogArgs. Registering
 * creates no dialog; each maker allocates a new one when it is called.
 */
#include "game/frontend/flow/MapDialogMakers.h"

#include "game/frontend/dialogs/DialogMakerTable.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/flow/LoadLevelDlg.h"
#include "game/frontend/flow/MapDlg.h"
#include "game/frontend/flow/TimeOutDlg.h"
#include "game/frontend/flow/TutorialDlg.h"

void RegisterMapDialogMakers()
{
    using Args = DialogArgs;
    // The makers capture this by value, so they stay usable after the function returns.
    auto app = [](const Args& a) { return MenuApplication(a.application); };
    DialogMakerTable::Register(DialogId::Map, [=](const Args& a) { return new MapDlg(app(a)); });
    // The number is the level counted from 1, as LoadLevelDlg expects.
    DialogMakerTable::Register(DialogId::LoadLevel, [=](const Args& a) { return new LoadLevelDlg(app(a), a.number); });
    DialogMakerTable::Register(DialogId::TimeOut, [=](const Args& a) { return new TimeOutDlg(app(a)); });
    DialogMakerTable::Register(DialogId::Tutorial, [=](const Args& a) {
        return new TutorialDlg(app(a), a.name, a.text, a.keepClear);
    });
}
