#pragma once

#include <cstddef>
#include <vector>

namespace Vela {
class Graphics;
class IMoveItem;
} // namespace Vela

// Owns a set of moving items: updates and draws the live ones and deletes
// the dead ones on the next update. Items added during an update (a death
// listener may add some) wait for the following one. Slots of deleted items
// are reused.
class MoveableItemsArray {
public:
    MoveableItemsArray() = default;
    ~MoveableItemsArray();
    MoveableItemsArray(const MoveableItemsArray&) = delete;
    MoveableItemsArray& operator=(const MoveableItemsArray&) = delete;

    // Takes ownership.
    void Add(Vela::IMoveItem* item);
    void Update(int dtMs);
    void Draw(Vela::Graphics* graphics);
    void DeleteAll();

    // Items held, pending ones included (null slots not counted).
    size_t GetCount() const;

private:
    void TakePending();

    std::vector<Vela::IMoveItem*> pending;
    std::vector<Vela::IMoveItem*> items; // may hold null slots
};
