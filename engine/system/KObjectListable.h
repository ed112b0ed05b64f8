#pragma once

#include "engine/system/KObjectBase.h"

// An engine object that can be linked into one KList. The class that links
// itself into a list unlinks itself in its own destructor; this base does not.
class KObjectListable : public KObjectBase {
public:
    KObjectListable* next = nullptr;
    KObjectListable* previous = nullptr;
};
