#pragma once

#include "toolkit/particles/Particle.h"

class NSprayEffect;

// A particle pulled towards a target point that homes in once near and
// dies on arrival (or as soon as it starts to move away while homing). It
// may carry a particle-library effect, drawn where the particle is.
class TargetParticle : public Particle {
public:
    TargetParticle() = default;
    ~TargetParticle() override;
    TargetParticle(const TargetParticle&) = delete;
    TargetParticle& operator=(const TargetParticle&) = delete;

    void Draw(Vela::Graphics* graphics) override;
    void Update(int dtMs) override;
    void Respawn() override;
    void ResetToStart() override;

    // Hands the carried effect over (null when none); the particle no longer
    // owns it.
    NSprayEffect* TakeEffect();

    NSprayEffect* effect = nullptr; // owned
    float targetX = 0;
    float targetY = 0;
    float pull = 0; // pixels per second squared towards the target
    float startDistance = 0;
    float damping = 1; // velocity factor per update
    float lastDistance = 100000000;
    float nearDistance = 50;
    float arrivalDistance = 5;

private:
    // Dead, the listener told, then invisible.
    void Arrive();
    void Steer(float s, float distance);
    // Towards the target at about unit length.
    void TargetDirection(float& nx, float& ny) const;
};
