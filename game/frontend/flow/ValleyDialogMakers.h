#pragma once

// Registers the valleys screen and the valley tutorial with the dialog
// maker table.
void RegisterValleyDialogMakers();
