#pragma once

#include "game/items/LevelItem.h"

// An unseen spot that sends up a "GeyserCave" particle effect at random
// intervals ("effect_gen_time_min" to "effect_gen_time_max" ms). A spot
// without a positive maximum never emits. Never hovered, clicked or drawn.
class EffectItem : public LevelItem {
public:
    EffectItem();
    ~EffectItem() override;

    bool HitTest(int32_t x, int32_t y) const override;
    void Draw(Vela::Graphics* graphics) override;
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void Update(int32_t ms) override;
    Vela::TooltipText GetTooltip(bool forClick) override;
    // Emits now and draws the next interval.
    void StartEffect() override;

    bool Emits() const { return intervalMax > 0; }

    int32_t intervalMin = 0;
    int32_t intervalMax = 0;
    int32_t nextEmission = 0;
    int32_t elapsed = 0;
};
