#pragma once

#include "engine/system/KObjectBase.h"

#include <mutex>

// Re-entrant lock: the holder may acquire it again and releases it as often.
class KSysLock : public KObjectBase {
public:
    void acquire() { mutex.lock(); }
    void release() { mutex.unlock(); }

    // Lets a KSysLock guard a scope with std::lock_guard / std::scoped_lock.
    void lock() { acquire(); }
    void unlock() { release(); }

private:
    std::recursive_mutex mutex;
};
