/*
 * Makes the default board and gives it its scene before the caller receives it.
 */
#include "game/board/board/GameScreenHost.h"

#include "framework/app/VelaAppBase.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/scene/LevelScene.h"

LevelBoard* GameScreenHost::CreateBoard()
{
    auto* board = new LevelBoard();
    InstallLevelScene(*board);
    return board;
}

void GameScreenHost::InstallLevelScene(LevelBoard& board)
{
    // Without an application or its globals, the scene is made with 0.
    const Vela::GlobalValues* globals = Vela::gVelaAppBase ? Vela::gVelaAppBase->globals : nullptr;
    board.AdoptScene(std::make_unique<LevelScene>(globals ? globals->GetInteger("LAVA_ALPHA") : 0));
}
