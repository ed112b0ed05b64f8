/*
 * Finds the item behind an event's sender or extra in two steps: first the counted pointer the
 * event holds, asked for as BoardItem and then as LevelItem, and after that a search of the
 * board's items for the raw address. Both ways give a counted pointer, so the caller shares
 * ownership of the item.
 */
#include "game/logic/managers/EventItems.h"

#include "game/board/board/IBoardQueries.h"
#include "game/items/LevelItem.h"
#include "toolkit/events/Event.h"

namespace {

template <typename Held>
counted::ptr<BoardItem> FromHeld(const Held& held)
{
    if (auto item = held.template operator()<BoardItem>(); item.IsValid())
        return item;
    if (auto item = held.template operator()<LevelItem>(); item.IsValid())
        return counted::ptr<BoardItem>(item);
    return {};
}

counted::ptr<BoardItem> FromBoard(void* raw, const IBoardQueries* board)
{
    if (!raw || !board)
        return {};
    for (const counted::ptr<BoardItem>& item : board->GetItems()) {
        // The raw address is compared and never followed. Both casts are tried, because one object
        // can have different addresses as BoardItem and as LevelItem.
        BoardItem* asBoardItem = RawPtr(item);
        if (static_cast<void*>(asBoardItem) == raw ||
            static_cast<void*>(dynamic_cast<LevelItem*>(asBoardItem)) == raw)
            return item;
    }
    return {};
}

} // namespace

counted::ptr<BoardItem> EventSenderItem(const Event& event, const IBoardQueries* board)
{
    auto held = [&event]<typename T>() { return event.GetHeldSender<T>(); };
    counted::ptr<BoardItem> item = FromHeld(held);
    return item.IsValid() ? item : FromBoard(event.GetSender(), board);
}

counted::ptr<BoardItem> EventExtraItem(const Event& event, const IBoardQueries* board)
{
    auto held = [&event]<typename T>() { return event.GetHeldExtra<T>(); };
    counted::ptr<BoardItem> item = FromHeld(held);
    return item.IsValid() ? item : FromBoard(event.GetExtra(), board);
}
