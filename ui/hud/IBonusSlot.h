#pragma once

#include <cstdint>

namespace Vela {

// What a bonus bar reads of the level's bonus slot it is bound to: the
// part of the bonus time left (0..1), the bonus kind (0: the slot is free)
// and whether the bonus is running. The level logic's slot implements it.
class IBonusSlot {
public:
    virtual float GetRatio() const = 0;
    virtual int32_t GetKind() const = 0;
    virtual bool IsActive() const = 0;

protected:
    ~IBonusSlot() = default;
};

} // namespace Vela
