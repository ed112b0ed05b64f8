#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/LevelDescription.h"

#include <string>

class DialogManager;
class GameApp;
class ProfileManager;

namespace Vela {
class NDialog;
class VelaAppBase;
class WidgetManager;
}

// What the menus reach of the running game beyond their own dialog: the
// dialog manager, and through the installed FrontEndLinks the player's
// profiles and the application's switches. Main thread only.

// The application a menu is made with: the game's, else the process's
// application object (tests make dialogs without a game).
Vela::VelaAppBase* MenuApplication(GameApp* given);
// The dialog manager; raises counted::NullPointerException before the game
// made one.
DialogManager& Dialogs();
// The profile manager; null when there is none.
ProfileManager* CurrentProfiles();
// Switches the developer mode on for the rest of the run.
void SwitchCheatsOn();
bool CheatsOn();
// The description the next level is read into and started from; empty
// without a game.
counted::ptr<LevelDescription> GameLevelDescription();
// The game's cursor pictures on every cursor kind, the system cursor hidden.
void UseCustomCursorImages();
// The dialog leaves the widget tree and the dialog manager's stacks, for a
// popup that asks for another screen next; it is deleted at the end of the
// frame, so its caller may still finish its own work.
void RemoveDialog(Vela::NDialog& dialog);
// The dialog leaves the widget tree, then the dialog manager takes it off
// its stacks and shows what lies below it.
void CloseDialog(Vela::NDialog& dialog);
// The application's widget manager; null without one.
Vela::WidgetManager* WidgetsOf(Vela::VelaAppBase* application);
