#include "game/frontend/dialogs/DialogMakers.h"

#include "game/frontend/dialogs/DialogMakerTable.h"
#include "game/frontend/dialogs/MenuDialogMakers.h"
#include "game/frontend/flow/MapDialogMakers.h"
#include "game/frontend/flow/StoryDialogMakers.h"
#include "game/frontend/flow/ValleyDialogMakers.h"

// Each dialog's own file registers its maker here as the dialog is written.
void RegisterDialogMakers()
{
    RegisterMenuDialogMakers();
    RegisterMapDialogMakers();
    RegisterStoryDialogMakers();
    RegisterValleyDialogMakers();
}
