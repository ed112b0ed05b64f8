#pragma once

class Particle;

// Told when a particle dies on its own (scale, fade, arrival); not when it
// is killed.
class IParticleDeathListener {
public:
    virtual ~IParticleDeathListener() = default;
    virtual void OnParticleDeath(Particle* particle) = 0;
};
