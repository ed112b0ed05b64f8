#pragma once

#include "engine/system/KSysLock.h"
#include "framework/media/SharedItem.h"
#include "framework/util/StringUtils.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Vela {

// The table of shared images or fonts, keyed by the upper-cased path and
// variant and guarded by a lock. New entries are loaded outside the lock:
// the loading thread decodes while the main thread purges.
template <typename T>
class SharedTable {
public:
    SharedTable() = default;
    ~SharedTable() { Purge(true); }
    SharedTable(const SharedTable&) = delete;
    SharedTable& operator=(const SharedTable&) = delete;

    // The entry of the key with one more use; `load` makes the object of a
    // new entry (and may give null). A user of an entry that another thread
    // is still loading waits for the object.
    template <typename Load>
    SharedItemRef<T> Get(const std::wstring& path, const std::wstring& variant, bool& isNew, Load load)
    {
        const Key key(ToUpper(path), ToUpper(variant));
        SharedItem<T>* item = nullptr;
        std::unique_lock<std::mutex> loading;
        {
            std::lock_guard<KSysLock> guard(lock);
            auto& slot = table[key];
            isNew = !slot;
            if (isNew) {
                slot = std::make_unique<SharedItem<T>>();
                slot->unusedFlag = &someUnused;
                loading = std::unique_lock<std::mutex>(slot->loading);
            }
            item = slot.get();
            item->uses.fetch_add(1, std::memory_order_relaxed);
        }
        if (isNew) {
            item->object.store(load(), std::memory_order_release);
        } else {
            std::lock_guard<std::mutex> wait(item->loading);
        }
        return SharedItemRef<T>::Adopt(item);
    }

    // Deletes the entries without users (every entry when all), with their
    // objects. The main loop asks after every pass: while no entry lost its
    // last user since the previous purge, the table is not walked.
    void Purge(bool all)
    {
        if (!someUnused.exchange(false, std::memory_order_acq_rel) && !all)
            return;
        std::lock_guard<KSysLock> guard(lock);
        for (auto entry = table.begin(); entry != table.end();) {
            if (all || entry->second->Uses() == 0) {
                delete entry->second->object.exchange(nullptr);
                entry = table.erase(entry);
            } else {
                ++entry;
            }
        }
    }

    size_t Size()
    {
        std::lock_guard<KSysLock> guard(lock);
        return table.size();
    }

private:
    using Key = std::pair<std::wstring, std::wstring>;

    std::map<Key, std::unique_ptr<SharedItem<T>>> table;
    KSysLock lock;
    std::atomic<bool> someUnused { false };
};

} // namespace Vela
