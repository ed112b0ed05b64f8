#pragma once

#include "platform/particles/EffectDescription.h"
#include "platform/particles/ISprayEmitterInstance.h"
#include "platform/particles/SprayVertex.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace SprayParticles {

class SprayFileResources;

// One playing emitter of a loaded file: particles in world coordinates,
// stepped by the move's delta.
class SprayEmitterInstance final : public ISprayEmitterInstance {
public:
    SprayEmitterInstance(std::shared_ptr<SprayFileResources> resources, int emitterIndex, uint32_t seed);
    ~SprayEmitterInstance() override = default;

    void Reset() override;
    void Render() override;
    void Move(float time, float delta, float x, float y, float z, bool emit) override;
    void Prepare(float time, float delta) override;
    int HasLiveParticles() const override;
    void Release(int flags) override;

    size_t GetParticleCount() const { return particles.size(); }

private:
    struct Particle {
        float x, y;
        float vx, vy;
        float age, life;   // seconds
        float angle, spin; // degrees, degrees per second
    };

    void Age(float delta);
    void Emit(float delta, float x, float y);
    void Spawn(float age, float x, float y);
    void WriteQuad(const Particle& particle, SprayGraphics::SprayVertex* corners) const;
    float Pick(FloatRange range);

    std::shared_ptr<SprayFileResources> resources;
    const EmitterDescription& emitter;
    std::vector<Particle> particles;
    std::vector<SprayGraphics::SprayVertex> corners;
    std::mt19937 random;
    float emittedFor = 0.0f; // seconds of emission since the last reset
    float birthPhase;        // 0..1, see the constructor
    float pending = 0.0f;    // particles owed by the rate, fractional
    bool burstDone = false;
    bool hasLastPosition = false;
    float lastX = 0.0f;
    float lastY = 0.0f;
};

} // namespace SprayParticles
