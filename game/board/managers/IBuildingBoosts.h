#pragma once

#include <cstdint>

// What the board asks of its buildings manager: the boosts the player's
// buildings give (each 0 without such a building in normal status).
class IBuildingBoosts {
public:
    virtual ~IBuildingBoosts() = default;
    // At least 0, added to the walking factor.
    virtual float GetWorkshopBoost() = 0;
    // At least 0, added to the work factor.
    virtual float GetBlacksmithBoost() = 0;
    // Extra units per pick-up from the storehouses.
    virtual int32_t GetStoreAddValue() = 0;
};
