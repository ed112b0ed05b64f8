#pragma once

#include "game/frontend/hud/HudScreenHost.h"

class GameApp;

// The game screen's host in the running game: the application's level
// description, resource groups and profile, and a board that reaches the
// front end through the application's board host, with its scene and the
// head-up display.
class AppGameScreenHost : public HudScreenHost {
public:
    // The application must outlive the host.
    explicit AppGameScreenHost(GameApp& app) : app(app) {}

    counted::ptr<LevelDescription> GetLevelDescription() override;
    // Frees the named group; an empty name frees nothing.
    void DeleteResourceGroup(const std::wstring& group) override;
    void ReloadProfile() override;
    LevelBoard* CreateBoard() override;

protected:
    GameApp& app;
};
