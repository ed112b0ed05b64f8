#pragma once

#include "game/frontend/dialogs/FrontEndLinks.h"

class GameApp;

// The menus' links to the running game's application. Installs itself
// while it lives.
class AppFrontEndLinks : public FrontEndLinks {
public:
    // The application must outlive the links.
    explicit AppFrontEndLinks(GameApp& app);
    ~AppFrontEndLinks() override;
    AppFrontEndLinks(const AppFrontEndLinks&) = delete;
    AppFrontEndLinks& operator=(const AppFrontEndLinks&) = delete;

    ProfileManager* GetProfiles() override;
    void SwitchCheatsOn() override;
    bool IsCheatsOn() override;
    counted::ptr<LevelDescription> GetLevelDescription() override;
    void UseCustomCursorImages() override;

private:
    GameApp& app;
};
