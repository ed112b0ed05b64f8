/*
 * The cast lets through a display made by CreateHud; a null or foreign widget fails it and is
 * skipped.
 */
#include "game/frontend/hud/HudScreenHost.h"

#include "game/board/board/LevelBoard.h"
#include "game/frontend/hud/MainWidget.h"

Vela::Widget* HudScreenHost::CreateHud()
{
    return new MainWidget();
}

void HudScreenHost::InitHudForLevel(Vela::Widget* hud, const counted::ptr<LevelBoard>& board)
{
    if (auto* display = dynamic_cast<MainWidget*>(hud))
        display->InitForLevel(board);
}
