#pragma once

#include "ui/graphics/VelaTriVertex.h"

#include <cstdint>
#include <vector>

namespace Vela {
class VelaImage;
}

// The start values of one fog particle. Everything the fog does not name is
// still: no velocity, spin, scaling or fading, and it does not die by scale.
struct FogParticleStart {
    float x = 0;
    float y = 0;
    int32_t lifetimeMs = 0;
    float startScale = 1;
    float wobbleAmplitude = 0;
    float wobbleFrequency = 0;
    Vela::VelaImage* image = nullptr; // not owned; null draws nothing
};

// The fog's particles: sprite particles of the toolkit's particle system,
// kept by whoever wires the fog to it. Main thread only.
class FogParticles {
public:
    virtual ~FogParticles() = default;

    virtual void Clear() = 0;
    // A new particle from its start values, brought to life (a respawn) and
    // then given alpha 1.
    virtual void Add(const FogParticleStart& start) = 0;
    virtual void Update(int32_t dtMs) = 0;
    // Every particle is given the alpha (0..1); each live, visible one then
    // appends its quad as two triangles, six vertices.
    virtual void AppendQuads(float alpha, std::vector<Vela::VelaTriVertex>& vertices) = 0;
};
