#pragma once

// Registers the makers of the statistics popup and the comics screen with
// the dialog maker table.
void RegisterStoryDialogMakers();
