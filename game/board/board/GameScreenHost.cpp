#include "game/board/board/GameScreenHost.h"

#include "game/board/board/LevelBoard.h"

LevelBoard* GameScreenHost::CreateBoard()
{
    return new LevelBoard();
}
