#pragma once

// Root of every engine class: engine objects are destroyed through it.
class KObjectBase {
public:
    KObjectBase() = default;
    KObjectBase(const KObjectBase&) = default;
    KObjectBase& operator=(const KObjectBase&) = default;
    virtual ~KObjectBase() = default;
};
