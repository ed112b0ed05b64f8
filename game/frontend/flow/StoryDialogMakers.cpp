/*
 * Each maker picks from the shared argument record just the field its dialog needs, the number for
 * the statistics and the name for the comics, and returns a new dialog per request.
 */
#include "game/frontend/flow/StoryDialogMakers.h"

#include "game/frontend/dialogs/DialogMakerTable.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/flow/ComicsDlg.h"
#include "game/frontend/flow/StatisticsDlg.h"

void RegisterStoryDialogMakers()
{
    using Args = DialogArgs;
    DialogMakerTable::Register(DialogId::Statistics, [](const Args& a) {
        return new StatisticsDlg(MenuApplication(a.application), a.number);
    });
    DialogMakerTable::Register(DialogId::Comics, [](const Args& a) {
        return new ComicsDlg(MenuApplication(a.application), a.name);
    });
}
