#pragma once

// Registers the maker of every dialog the game has (DialogMakerTable); the
// application calls it once before the first dialog opens, tests may too.
void RegisterDialogMakers();
