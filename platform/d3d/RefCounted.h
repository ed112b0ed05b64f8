#pragma once

// Reference counting for the interface objects: starts at one, deletes
// itself at zero.

#include <cstdint>

namespace platform::d3d {

template <class Interface>
class RefCounted : public Interface {
public:
    uint32_t AddRef() override { return ++refs_; }
    uint32_t Release() override
    {
        uint32_t left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    uint32_t refs_ = 1;
};

} // namespace platform::d3d
