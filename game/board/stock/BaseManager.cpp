/*
 * Stores one board under two pointer types, for managers' use.
 */
#include "game/board/stock/BaseManager.h"

#include "game/board/board/LevelBoard.h"

void BaseManager::Init(LevelBoard* owner)
{
    board = owner;
    queries = owner;
}
