#pragma once

#include <string>

namespace Vela {
class Graphics;
}

// A particle effect an item owns (smoke, fire, sparkles): placed in board
// pixels, started, stopped emitting so its live particles die out, stepped
// and drawn by its owner. Made through ItemWorld::MakeParticle.
class ItemParticle {
public:
    virtual ~ItemParticle() = default;

    virtual void SetPosition(float x, float y) = 0;
    // Active and emitting from now on.
    virtual void Start() = 0;
    // Emits no more; particles already out live on.
    virtual void StopEmission() = 0;
    virtual void Update(float ms) = 0;
    virtual void Render(Vela::Graphics* graphics) = 0;
    // False once emission stopped and no particle lives.
    virtual bool IsActive() const = 0;
    virtual const std::string& GetName() const = 0;
};
