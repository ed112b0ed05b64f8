#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Vela {

// One entry of a manager's table of shared images or fonts. The table owns
// it; the manager deletes the object with the entry when it purges.
template <typename T>
class SharedItem {
public:
    SharedItem() = default;
    virtual ~SharedItem() = default;
    SharedItem(const SharedItem&) = delete;
    SharedItem& operator=(const SharedItem&) = delete;

    T* Get() const { return object.load(std::memory_order_acquire); }
    int32_t Uses() const { return uses.load(std::memory_order_acquire); }

    // Null until loaded, or when loading failed.
    std::atomic<T*> object { nullptr };
    // Live references; handles are made and dropped on several threads.
    std::atomic<int32_t> uses { 0 };
    // Held by the thread that loads a new entry, so that a second user of
    // the key waits for the object instead of seeing it half made.
    std::mutex loading;
    // The table's flag that some entry lost its last user, set when this
    // one does; null for an entry outside a table.
    std::atomic<bool>* unusedFlag = nullptr;

    void DropUse()
    {
        if (uses.fetch_sub(1, std::memory_order_acq_rel) == 1 && unusedFlag)
            unusedFlag->store(true, std::memory_order_release);
    }
};

// A user's handle of a shared entry, or of an object of its own.
template <typename T>
class SharedItemRef {
public:
    SharedItemRef() = default;
    // Takes a use that the caller has already counted.
    static SharedItemRef Adopt(SharedItem<T>* item)
    {
        SharedItemRef ref;
        ref.item = item;
        return ref;
    }
    // Owns the object: it is deleted when the handle is released.
    static SharedItemRef Own(T* object)
    {
        SharedItemRef ref;
        ref.object = object;
        ref.owned = object != nullptr;
        return ref;
    }

    SharedItemRef(const SharedItemRef& other) { Share(other.item); }
    SharedItemRef(SharedItemRef&& other) noexcept : item(other.item), object(other.object), owned(other.owned)
    {
        other.item = nullptr;
        other.object = nullptr;
        other.owned = false;
    }
    // The copy refers to the shared entry only, never to an own object.
    SharedItemRef& operator=(const SharedItemRef& other)
    {
        if (this != &other) {
            SharedItem<T>* shared = other.item;
            if (shared)
                shared->uses.fetch_add(1, std::memory_order_relaxed);
            Release();
            item = shared;
        }
        return *this;
    }
    SharedItemRef& operator=(SharedItemRef&& other) noexcept
    {
        if (this != &other) {
            Release();
            item = other.item;
            object = other.object;
            owned = other.owned;
            other.item = nullptr;
            other.object = nullptr;
            other.owned = false;
        }
        return *this;
    }
    virtual ~SharedItemRef() { Release(); }

    void Release()
    {
        if (owned && object)
            delete object;
        object = nullptr;
        owned = false;
        if (item)
            item->DropUse();
        item = nullptr;
    }

    // Its own object, else the entry's, else null.
    T* Get() const { return object ? object : (item ? item->Get() : nullptr); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    SharedItem<T>* GetItem() const { return item; }

private:
    void Share(SharedItem<T>* shared)
    {
        if (shared)
            shared->uses.fetch_add(1, std::memory_order_relaxed);
        item = shared;
    }

    SharedItem<T>* item = nullptr;
    T* object = nullptr;
    bool owned = false;
};

} // namespace Vela
