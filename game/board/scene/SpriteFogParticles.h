#pragma once

#include "game/board/picture/FogParticles.h"
#include "toolkit/particles/Particle.h"

#include <vector>

// The fog's particles as the toolkit's sprite particles: still apart from
// their sideways sway, never fading or dying by themselves.
class SpriteFogParticles : public FogParticles {
public:
    void Clear() override { particles.clear(); }
    void Add(const FogParticleStart& start) override;
    void Update(int32_t dtMs) override;
    void AppendQuads(float alpha, std::vector<Vela::VelaTriVertex>& vertices) override;

    const std::vector<Particle>& GetParticles() const { return particles; }

private:
    std::vector<Particle> particles;
};
