#pragma once

// Registers the makers of the main menu, the mode, high-score, options,
// pause-menu, question, message, item-information and player dialogs with
// the dialog maker table.
void RegisterMenuDialogMakers();
