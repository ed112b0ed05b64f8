#pragma once

#include "engine/system/KObjectListable.h"

#include <cstdint>

// Intrusive, unlocked list of engine objects. Destroying the list neither
// deletes nor unlinks its members. A walker that may remove the current
// object reads its successor first.
template <class T>
class KList : public KObjectListable {
public:
    int32_t count = 0;
    T* head = nullptr;
    T* tail = nullptr;

    void append(T* object)
    {
        object->next = nullptr;
        object->previous = tail;
        if (tail)
            tail->next = object;
        tail = object;
        if (!object->previous)
            head = object;
        count++;
    }

    // The object's own links are left as they were.
    void remove(T* object)
    {
        if (object->previous)
            object->previous->next = object->next;
        if (object->next)
            object->next->previous = object->previous;
        if (object == head)
            head = static_cast<T*>(object->next);
        if (object == tail)
            tail = static_cast<T*>(object->previous);
        count--;
    }

    // True when the object is linked here: lets owners that may be asked to
    // unlink twice (a stream stopped from two places) stay consistent.
    bool contains(const T* object) const
    {
        for (const KObjectListable* walk = head; walk; walk = walk->next)
            if (walk == object)
                return true;
        return false;
    }

    static T* nextOf(T* object) { return static_cast<T*>(object->next); }
};
