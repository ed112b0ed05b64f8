#pragma once

#include "framework/util/IMoveItem.h"
#include "game/items/ItemParticle.h"
#include "toolkit/particles/NSprayEffect.h"

#include <string>

// An item's particle effect as a particle-library effect
// ("res/fx/<name>.spray", read at the first start: a broken or missing file
// is fatal). It is also a moving item, so a board can take it over and
// render it until its particles are gone.
class SprayItemParticle : public ItemParticle, public Vela::IMoveItem {
public:
    SprayItemParticle(const std::string& name, float x, float y);

    void SetPosition(float x, float y) override { effect.SetPosition(x, y); }
    void Start() override { effect.Start(); }
    void StopEmission() override { effect.SetEmitting(false); }
    void Update(float ms) override { effect.Update(static_cast<int>(ms)); }
    void Update(int elapsedMilliseconds) override { effect.Update(elapsedMilliseconds); }
    void Render(Vela::Graphics* graphics) override { effect.Render(graphics); }
    void Draw(Vela::Graphics* graphics) override { effect.Render(graphics); }
    bool IsActive() const override { return effect.IsAlive(); }
    bool IsAlive() const override { return effect.IsAlive(); }
    const std::string& GetName() const override { return name; }

    const NSprayEffect& GetEffect() const { return effect; }

private:
    std::string name;
    NSprayEffect effect;
};
