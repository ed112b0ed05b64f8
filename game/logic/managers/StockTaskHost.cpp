/*
 * Answers a task's question about the stock by resource name and passes its events on with the
 * task as sender.
 */
#include "game/logic/managers/StockTaskHost.h"

#include "game/board/stock/Resources.h"
#include "toolkit/events/EventsManager.h"

int StockTaskHost::StockAmount(const std::string& resource)
{
    if (!Resources::HasInstance())
        return 0;
    const Resources& stock = Resources::Instance();
    if (resource == "food")
        return stock.food;
    if (resource == "wood")
        return stock.wood;
    if (resource == "stones")
        return stock.stones;
    if (resource == "gold")
        return stock.gold;
    if (resource == "water")
        return stock.water;
    // An unknown name reads like an empty stock, so a misspelt resource raises no error.
    return 0;
}

void StockTaskHost::PostEvent(int eventId, LevelTask* sender)
{
    EventsManager::Instance()->PostEvent(eventId, sender, 0);
}
