#pragma once

#include "game/frontend/hud/HudScreenHost.h"

class GameApp;

// The game screen's host in the running game: the application's level
// description, resource groups and profile, and a board that reaches the
// front end through the application's board host, with its scene and the
// head-up display and the effects layer over both.
class AppGameScreenHost : public HudScreenHost {
public:
    // The application must outlive the host.
    explicit AppGameScreenHost(GameApp& app) : app(app) {}

    counted::ptr<LevelDescription> GetLevelDescription() override;
    // Frees the named group; an empty name frees nothing.
    void DeleteResourceGroup(const std::wstring& group) override;
    void ReloadProfile() override;
    LevelBoard* CreateBoard() override;
    // The screen's effects layer: bonus comets fly over the board and the
    // display to their slot.
    Vela::Widget* CreateEffectsLayer() override;
    void LinkEffectsLayer(Vela::Widget* layer, LevelBoard* board) override;
    void EmptyEffectsLayer(Vela::Widget* layer) override;

protected:
    GameApp& app;
};
