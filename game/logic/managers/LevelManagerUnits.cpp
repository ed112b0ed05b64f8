#include "game/logic/managers/LevelManager.h"

#include "game/board/board/LevelBoard.h"
#include "toolkit/events/Event.h"

void LevelManager::OnUnitDone(const Event& event)
{
    (void)event;
}

void LevelManager::OpenGates()
{
}
