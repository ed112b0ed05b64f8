#pragma once

#include <string>

// What the effects layer asks of the board it plays over: the head-up
// display's bonus slots, the level's bonuses and the items by tag.
class IEffectsLayerBoard {
public:
    virtual ~IEffectsLayerBoard() = default;
    // The screen position of a free slot for the bonus kind, marked as
    // taken; false (and nothing marked) when the kind has no free slot.
    virtual bool ReserveBonusSlot(int bonusKind, float& x, float& y) = 0;
    // Time in milliseconds.
    virtual void ActivateBonus(int bonusKind, int bonusTime) = 0;
    // Makes the item with that tag visible; false when there is none.
    virtual bool ShowItemByTag(const std::string& tag) = 0;
};
