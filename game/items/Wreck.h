#pragma once

#include "game/items/ItemParticle.h"
#include "game/items/LevelItem.h"

#include <memory>

// Burnt-out remains that smoke, or still burn, where they stand. A wreck is
// scenery: the pointer never picks it.
class Wreck : public LevelItem {
public:
    Wreck();
    ~Wreck() override;

    bool HitTest(int32_t x, int32_t y) const override;
    void Draw(Vela::Graphics* graphics) override;
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    void UpdateVisuals(int32_t ms) override;

    std::unique_ptr<ItemParticle> smoke;
    std::unique_ptr<ItemParticle> fire;
};
