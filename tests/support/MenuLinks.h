#pragma once

#include "game/frontend/dialogs/FrontEndLinks.h"

namespace k3test {

// What a rig without the game puts in place of the game's parts: its own
// profiles and level description, and counts of the cheat and cursor calls.
struct MenuLinks : FrontEndLinks {
    ProfileManager* GetProfiles() override { return profiles; }
    void SwitchCheatsOn() override { cheatsSwitched++; }
    bool IsCheatsOn() override { return cheatsSwitched > 0; }
    counted::ptr<LevelDescription> GetLevelDescription() override { return level; }
    void UseCustomCursorImages() override { cursorImagesApplied++; }

    ProfileManager* profiles = nullptr;
    int cheatsSwitched = 0; // on once switched
    counted::ptr<LevelDescription> level;
    int cursorImagesApplied = 0;
};

} // namespace k3test
