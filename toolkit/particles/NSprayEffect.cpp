#include "toolkit/particles/NSprayEffect.h"

#include "framework/app/CGraphics_Vela.h"
#include "framework/app/FatalError.h"
#include "framework/app/VelaAppBase.h"
#include "platform/particles/CSprayException.h"
#include "platform/particles/ISprayEmitter.h"
#include "platform/particles/ISprayEmitterInstance.h"
#include "platform/particles/ISprayFile.h"
#include "toolkit/particles/NSprayFile.h"
#include "toolkit/scripts/ScriptText.h"
#include "ui/graphics/Graphics.h"

namespace {

Vela::ISprayParticleLibrary* Library()
{
    return Vela::gVelaAppBase ? Vela::gVelaAppBase->particleLibrary : nullptr;
}

Vela::CGraphics_Vela* Device()
{
    return Vela::gVelaAppBase ? Vela::gVelaAppBase->particleDevice : nullptr;
}

} // namespace

NSprayEffect::NSprayEffect() = default;

NSprayEffect::~NSprayEffect()
{
    ReleaseFile();
}

void NSprayEffect::SetEffect(const std::string& effectName, float newX, float newY)
{
    active = false;
    ResetClocks();
    ResetEmitters();
    device = Device();
    ReleaseFile();
    name = effectName;
    path = "res/fx/" + effectName + ".spray";
    x = newX;
    y = newY;
    z = 0;
}

void NSprayEffect::Start()
{
    if (!loaded)
        LoadFile();
    emitting = true;
    active = true;
    ResetClocks();
}

void NSprayEffect::Stop()
{
    active = false;
    ResetClocks();
    ResetEmitters();
}

void NSprayEffect::SetPosition(float newX, float newY)
{
    x = newX;
    y = newY;
}

// A load failure is broken content: the game ends with the library's words
// rather than retrying (and failing) at every later start.
void NSprayEffect::LoadFile()
{
    Vela::ISprayParticleLibrary* library = Library();
    if (!library || path.empty())
        return;
    // The name comes from content: it must not lead the path out of res/fx.
    if (!scripttext::IsPlainName(name))
        Vela::FatalError("Spray Exception: '" + name + "' is not an effect name (letters, digits and '_' only)");
    try {
        NSprayFile reader(path);
        file = library->LoadFile(&reader);
        file->AfterLoad();
        CreateEmitters();
    } catch (const SprayParticles::CSprayException& failure) {
        ReleaseFile();
        Vela::FatalError("Spray Exception: " + path + ": " + failure.GetExceptionMessage());
    }
    ResetClocks();
    loaded = true;
}

void NSprayEffect::CreateEmitters()
{
    const int count = file->GetEmitterCount();
    emitters.clear();
    for (int i = 0; i < count; i++) {
        SprayParticles::ISprayEmitter* emitter = file->GetEmitter(i);
        SprayParticles::ISprayEmitterInstance* instance =
            emitter ? file->CreateEmitterInstance(emitter->GetCreationValue()) : nullptr;
        if (instance)
            emitters.push_back(instance);
    }
}

// Emitters first, then their file.
void NSprayEffect::ReleaseFile()
{
    for (SprayParticles::ISprayEmitterInstance* emitter : emitters)
        emitter->Release(1);
    emitters.clear();
    if (file)
        file->Release();
    file = nullptr;
    loaded = false;
}

// The last live time belongs to the clocks: a reused effect that kept it
// would stop on its first update.
void NSprayEffect::ResetClocks()
{
    time = 0;
    previousTime = 0;
    lastLiveTime = 0;
}

void NSprayEffect::ResetEmitters()
{
    for (SprayParticles::ISprayEmitterInstance* emitter : emitters)
        emitter->Reset();
}

void NSprayEffect::Update(int dtMs)
{
    if (!loaded || !active)
        return;
    time += dtMs / 1000.0;
    const float delta = static_cast<float>(time - previousTime);
    previousTime = time;
    const float now = static_cast<float>(time);
    for (SprayParticles::ISprayEmitterInstance* emitter : emitters)
        emitter->Prepare(now, delta);
    const bool emit = active && emitting;
    for (SprayParticles::ISprayEmitterInstance* emitter : emitters) {
        emitter->Move(now, delta, x, y, z, emit);
        if (emitter->HasLiveParticles() != 0 && time > lastLiveTime)
            lastLiveTime = time;
    }
    if (lastLiveTime > 0 && lastLiveTime != time) {
        emitting = false;
        Stop();
    }
}

// The device is asked for anew: after shut-down there is none, and an
// effect freed late draws nothing instead of reaching a deleted device.
void NSprayEffect::Render(Vela::Graphics* graphics)
{
    if (!loaded || !active)
        return;
    device = Device();
    if (!device)
        return;
    device->SetCurrentGraphics(graphics);
    for (SprayParticles::ISprayEmitterInstance* emitter : emitters)
        emitter->Render();
    device->SetCurrentGraphics(nullptr);
}
