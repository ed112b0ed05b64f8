#pragma once

#include "engine/system/KList.h"
#include "engine/system/KSysLock.h"

#include <mutex>

// The list of every live object of one render back end (pictures, batches,
// shaders), walked by the device reset and the out-of-memory flush. Objects
// link themselves in their constructors and unlink in their destructors;
// pictures are constructed on the loading thread while the drawing thread
// makes and drops others, so every change and every walk holds the list's
// lock.
template <class T>
class KDeviceObjectList {
public:
    void link(T* object)
    {
        std::lock_guard guard(lock);
        list.append(object);
    }

    void unlink(T* object)
    {
        std::lock_guard guard(lock);
        list.remove(object);
        object->next = nullptr;
        object->previous = nullptr;
    }

    // Calls fn(T*) for each object from the head. The current object may be
    // unlinked or destroyed by fn; objects linked meanwhile by the same
    // thread may or may not be visited. The lock is re-entrant, so fn may
    // create and destroy objects of the list.
    template <class Fn>
    void forEach(Fn fn)
    {
        std::lock_guard guard(lock);
        for (T* object = list.head; object;) {
            T* next = KList<T>::nextOf(object);
            fn(object);
            object = next;
        }
    }

    int count()
    {
        std::lock_guard guard(lock);
        return list.count;
    }

private:
    KSysLock lock;
    KList<T> list;
};
