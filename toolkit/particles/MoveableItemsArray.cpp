/*
 * Keeps owned items in two slot lists: Add fills the pending one, and Update moves those into the
 * main list before it updates or deletes. A deleted item leaves a null slot for a later item to
 * fill, so the main list grows only when it has no hole. Code that walks the main list must
 * therefore expect nulls.
 */
#include "toolkit/particles/MoveableItemsArray.h"

#include "framework/util/IMoveItem.h"

#include <algorithm>

namespace {

void PutInFirstHole(std::vector<Vela::IMoveItem*>& slots, Vela::IMoveItem* item)
{
    auto hole = std::find(slots.begin(), slots.end(), nullptr);
    if (hole != slots.end())
        *hole = item;
    else
        slots.push_back(item);
}

} // namespace

MoveableItemsArray::~MoveableItemsArray()
{
    DeleteAll();
}

void MoveableItemsArray::Add(Vela::IMoveItem* item)
{
    if (item)
        PutInFirstHole(pending, item);
}

void MoveableItemsArray::TakePending()
{
    for (Vela::IMoveItem* item : pending)
        if (item)
            PutInFirstHole(items, item);
    pending.clear();
}

// By index over the count taken first: an item's update may add items,
// which go to the pending list and never move this one.
void MoveableItemsArray::Update(int dtMs)
{
    TakePending();
    const size_t count = items.size();
    for (size_t i = 0; i < count; i++) {
        Vela::IMoveItem* item = items[i];
        if (!item)
            continue;
        if (item->IsAlive()) {
            item->Update(dtMs);
        } else {
            // Emptied before the delete, so the list holds no pointer to the item while its
            // destructor runs.
            items[i] = nullptr;
            delete item;
        }
    }
}

void MoveableItemsArray::Draw(Vela::Graphics* graphics)
{
    for (Vela::IMoveItem* item : items)
        if (item && item->IsAlive())
            item->Draw(graphics);
}

void MoveableItemsArray::DeleteAll()
{
    for (Vela::IMoveItem* item : pending)
        delete item;
    // Deleting null does nothing, so holes need no check.
    for (Vela::IMoveItem* item : items)
        delete item;
    pending.clear();
    items.clear();
}

size_t MoveableItemsArray::GetCount() const
{
    // Pending holds no nulls, since Add refuses them, so its plain size is the count.
    return pending.size() + static_cast<size_t>(std::count_if(items.begin(), items.end(), [](auto* item) {
               return item != nullptr;
           }));
}
