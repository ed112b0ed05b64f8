#pragma once

#include <cstddef>
#include <vector>

namespace Vela {

class Graphics;

// A pool of owned moving items (T is an IMoveItem with a default
// constructor). Dead items stay and are handed out again, so effects are not
// allocated each time one is needed; the pool only grows until DeleteAll.
template <typename T>
class ActiveItemsArray {
public:
    ActiveItemsArray() = default;
    ActiveItemsArray(const ActiveItemsArray&) = delete;
    ActiveItemsArray& operator=(const ActiveItemsArray&) = delete;
    virtual ~ActiveItemsArray() { DeleteAll(); }

    // Index loops: an item may take a new item from the pool meanwhile.
    void Update(int elapsedMilliseconds)
    {
        for (size_t i = 0; i < items.size(); i++)
            if (items[i]->IsAlive())
                items[i]->Update(elapsedMilliseconds);
    }
    void Draw(Graphics* graphics)
    {
        for (size_t i = 0; i < items.size(); i++)
            if (items[i]->IsAlive())
                items[i]->Draw(graphics);
    }
    // The first dead item, else a new one added to the pool.
    T* GetFreeItem()
    {
        for (T* item : items)
            if (!item->IsAlive())
                return item;
        items.push_back(new T());
        return items.back();
    }
    void DeleteAll()
    {
        for (T* item : items)
            delete item;
        items.clear();
    }

private:
    std::vector<T*> items;
};

} // namespace Vela
