/*
 * Gathers the level's generators from the board at Init and ties the manager's stay with the
 * events manager to its own lifetime.
 */
#include "game/logic/managers/ResourcesManager.h"

#include "game/board/board/IBoardQueries.h"
#include "game/board/levels/BoardItem.h"
#include "game/items/LevelItem.h"
#include "toolkit/events/EventsManager.h"

ResourcesManager::~ResourcesManager()
{
    if (!listening)
        return;
    EventsManager::Leave(this);
}

void ResourcesManager::Init(LevelBoard* owner)
{
    BaseManager::Init(owner);
    generators.clear();
    for (const counted::ptr<BoardItem>& item : queries->GetItems())
        if (item->GetType() == "res_generator" && item->GetSubtype() != "bonusgen")
            if (dynamic_cast<LevelItem*>(RawPtr(item)))
                generators.push_back(counted::ptr<LevelItem>(item));
    // Init may run again: the list is rebuilt, but the listener is added once, matching the single
    // Leave in the destructor.
    if (!listening)
        EventsManager::Instance()->AddListener(this);
    listening = true;
}
