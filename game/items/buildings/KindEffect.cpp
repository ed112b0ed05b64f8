/*
 * Wraps one particle effect and tracks whether it was told to emit. Make must come before Start,
 * which otherwise does nothing.
 */
#include "game/items/buildings/KindEffect.h"

#include "game/items/ItemWorld.h"

void KindEffect::Make(const std::string& name, float x, float y)
{
    particle = GetItemWorld().MakeParticle(name, x, y);
    emitting = false;
}

void KindEffect::Start(float x, float y)
{
    if (!particle)
        return;
    particle->SetPosition(x, y);
    particle->Start();
    emitting = true;
}

void KindEffect::StopEmission()
{
    if (particle)
        particle->StopEmission();
    emitting = false;
}

void KindEffect::Update(int32_t ms)
{
    if (particle)
        particle->Update(static_cast<float>(ms));
}

void KindEffect::Render(Vela::Graphics* graphics)
{
    if (particle)
        particle->Render(graphics);
}

bool KindEffect::IsEmitting() const
{
    // The flag alone is not enough: an effect that dies out by itself leaves emitting true, so the
    // particle is asked too.
    return emitting && particle && particle->IsActive();
}

bool KindEffect::IsActive() const
{
    return particle && particle->IsActive();
}
