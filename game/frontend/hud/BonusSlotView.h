#pragma once

#include "game/board/managers/ILevelClock.h"
#include "ui/hud/IBonusSlot.h"

// A level manager's bonus slot as a bar of the head-up display reads it.
// The bar fades in as soon as the bonus starts its flight to the panel, so
// a pending slot counts as active as well as a running one. The slot is not
// owned and must outlive the view's binding (the level manager keeps its
// slots for the level).
class BonusSlotView : public Vela::IBonusSlot {
public:
    void Bind(const BonusSlot* newSlot) { slot = newSlot; }
    const BonusSlot* GetSlot() const { return slot; }

    float GetRatio() const override { return slot ? slot->fraction : 0.0f; }
    int32_t GetKind() const override { return slot ? slot->kind : 0; }
    bool IsActive() const override { return slot && (slot->pending || slot->IsRunning()); }

private:
    const BonusSlot* slot = nullptr;
};
