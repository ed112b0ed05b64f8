#pragma once

#include "game/items/ItemParticle.h"

#include <memory>
#include <string>

namespace Vela {
class Graphics;
}

// A particle effect a building kind owns (dust, steam, sparks), remembering
// whether it still emits. Without a particle system it is empty and every
// call does nothing.
class KindEffect {
public:
    // Made through the item world; nothing starts yet.
    void Make(const std::string& name, float x, float y);
    void Start(float x, float y);
    // No new particles; those alive live out.
    void StopEmission();
    void Update(int32_t ms);
    void Render(Vela::Graphics* graphics);
    // Started, not stopped, and not yet died out by itself.
    bool IsEmitting() const;
    // Some particle lives or may still come.
    bool IsActive() const;
    ItemParticle* Get() const { return particle.get(); }

private:
    std::unique_ptr<ItemParticle> particle;
    bool emitting = false;
};
