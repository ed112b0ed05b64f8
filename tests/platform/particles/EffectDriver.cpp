/*
 * Loads an effect text through a library and plays it through one instance per emitter. Update
 * moves a clock that Render and Reset leave alone.
 */
#include "tests/platform/particles/EffectDriver.h"

#include "platform/particles/ISprayEmitter.h"
#include "tests/platform/particles/ParticleTestDevices.h"

namespace particles_test {

EffectDriver::EffectDriver(SprayParticles::ISprayParticleLibrary* library, const std::string& text)
{
    MemoryFileIO reader(text);
    file = library->LoadFile(&reader);
    file->AfterLoad();
    for (int i = 0; i < file->GetEmitterCount(); i++)
        emitters.push_back(file->CreateEmitterInstance(file->GetEmitter(i)->GetCreationValue()));
}

EffectDriver::~EffectDriver()
{
    for (auto* emitter : emitters)
        emitter->Release(1);
    if (file)
        file->Release();
}

bool EffectDriver::Update(float seconds, float x, float y, bool emit)
{
    time += seconds;
    for (auto* emitter : emitters)
        emitter->Prepare(time, seconds);
    bool live = false;
    // The query stands left of the "or", so it runs for every emitter even once live is true.
    for (auto* emitter : emitters) {
        emitter->Move(time, seconds, x, y, 0.0f, emit);
        live = emitter->HasLiveParticles() != 0 || live;
    }
    return live;
}

void EffectDriver::Render()
{
    for (auto* emitter : emitters)
        emitter->Render();
}

void EffectDriver::Reset()
{
    for (auto* emitter : emitters)
        emitter->Reset();
}

// Call at most once: the null left behind keeps the destructor from releasing the file again,
// while the instances stay usable until then.
void EffectDriver::ReleaseFileFirst()
{
    file->Release();
    file = nullptr;
}

} // namespace particles_test
