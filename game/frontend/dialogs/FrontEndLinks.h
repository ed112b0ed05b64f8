#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/LevelDescription.h"

class ProfileManager;

// What the menus reach of the running game beyond their own dialog: the
// player's profiles, the developer switch, the description the next level
// is read into, and the cursor pictures. The game's application installs
// its own for its life; a rig without the game installs one of its own.
// Main thread only.
class FrontEndLinks {
public:
    virtual ~FrontEndLinks() = default;

    // Null when there is no profile manager.
    virtual ProfileManager* GetProfiles() = 0;
    // On for the rest of the run.
    virtual void SwitchCheatsOn() = 0;
    virtual bool IsCheatsOn() = 0;
    // Empty when there is none.
    virtual counted::ptr<LevelDescription> GetLevelDescription() = 0;
    virtual void UseCustomCursorImages() = 0;

    // The links in place; null when none are.
    static FrontEndLinks* Installed();
    // Puts the links in place (null takes them away); they must stay alive
    // while they are.
    static void Install(FrontEndLinks* links);
};
