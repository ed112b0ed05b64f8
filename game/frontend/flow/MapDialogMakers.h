#pragma once

// Registers the makers of the map, the level loading screen and the level's
// time-out and tutorial popups (DialogMakerTable).
void RegisterMapDialogMakers();
