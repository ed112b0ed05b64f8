#pragma once

#include "platform/particles/ISprayEmitterInstance.h"
#include "platform/particles/ISprayFile.h"
#include "platform/particles/ISprayParticleLibrary.h"

#include <string>
#include <vector>

namespace particles_test {

// Plays one effect file the way the game's effect object does: load,
// after-load, one instance per emitter; per update every prepare, then
// every move and live query.
class EffectDriver {
public:
    EffectDriver(SprayParticles::ISprayParticleLibrary* library, const std::string& text);
    ~EffectDriver();
    EffectDriver(const EffectDriver&) = delete;
    EffectDriver& operator=(const EffectDriver&) = delete;

    // Steps by seconds; true while any emitter has particles.
    bool Update(float seconds, float x, float y, bool emit);
    void Render();
    void Reset();
    void ReleaseFileFirst();

    SprayParticles::ISprayFile* file = nullptr;
    std::vector<SprayParticles::ISprayEmitterInstance*> emitters;
    float time = 0.0f;
};

} // namespace particles_test
