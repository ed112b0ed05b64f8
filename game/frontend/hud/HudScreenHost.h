#pragma once

#include "game/board/board/GameScreenHost.h"

// The part of the game screen's host that makes the head-up display: the
// application's host derives from this instead of GameScreenHost and gets a
// MainWidget on its level screen, set up for every level it starts.
class HudScreenHost : public GameScreenHost {
public:
    // A new MainWidget, owned by the screen; missing content raises
    // ResourceManagerException.
    Vela::Widget* CreateHud() override;
    // Hands the level's board to the display (a display of another kind is
    // left alone).
    void InitHudForLevel(Vela::Widget* hud, const counted::ptr<LevelBoard>& board) override;
};
