/*
 * Runs fire effects from a pool that grows only when every effect in it is still alive.
 */
#include "game/board/scene/SprayFireZones.h"

#include "toolkit/particles/NSprayEffect.h"

SprayFireZones::SprayFireZones() = default;

SprayFireZones::~SprayFireZones() = default;

void SprayFireZones::Start(const std::string& effectName, float x, float y)
{
    NSprayEffect* zone = nullptr;
    // The first ended effect is taken over, so GetCount gives the pool's size and not the number
    // of burning zones.
    for (const std::unique_ptr<NSprayEffect>& candidate : zones)
        if (!candidate->IsAlive()) {
            zone = candidate.get();
            break;
        }
    if (!zone)
        zone = zones.emplace_back(std::make_unique<NSprayEffect>()).get();
    zone->SetEffect(effectName, x, y);
    zone->Start();
}

void SprayFireZones::StopEmitting()
{
    // The zones stay in the pool and are still stepped and drawn while they live.
    for (const std::unique_ptr<NSprayEffect>& zone : zones)
        zone->SetEmitting(false);
}

void SprayFireZones::Update(int32_t dtMs)
{
    for (const std::unique_ptr<NSprayEffect>& zone : zones)
        if (zone->IsAlive())
            zone->Update(dtMs);
}

void SprayFireZones::Draw(Vela::Graphics& graphics)
{
    for (const std::unique_ptr<NSprayEffect>& zone : zones)
        if (zone->IsAlive())
            zone->Render(&graphics);
}
