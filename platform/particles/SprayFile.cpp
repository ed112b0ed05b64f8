#include "platform/particles/SprayFile.h"

#include "platform/particles/SprayEmitterInstance.h"
#include "platform/particles/SprayFileResources.h"

#include <utility>

namespace SprayParticles {

SprayFile::SprayFile(std::shared_ptr<SprayFileResources> resources, uint32_t loadNumber)
    : resources(std::move(resources)), loadNumber(loadNumber)
{
    const size_t count = this->resources->GetDescription().emitters.size();
    for (size_t i = 0; i < count; i++)
        emitters.emplace_back(static_cast<int>(i));
}

void SprayFile::AfterLoad()
{
    resources->EnsureDeviceObjects();
}

void SprayFile::Release()
{
    delete this;
}

ISprayEmitterInstance* SprayFile::CreateEmitterInstance(int creationValue)
{
    if (creationValue < 0 || creationValue >= GetEmitterCount())
        return nullptr;
    // Every instance gets its own fixed seed: runs repeat exactly, and two
    // copies of one effect still differ, also when each copy loaded the file
    // for itself (a field of fire zones would flicker in step otherwise).
    const uint32_t seed = 0x5EEDu + static_cast<uint32_t>(creationValue) * 977u + instancesMade++ * 7919u
        + loadNumber * 104729u;
    return new SprayEmitterInstance(resources, creationValue, seed);
}

int SprayFile::GetEmitterCount() const
{
    return static_cast<int>(emitters.size());
}

ISprayEmitter* SprayFile::GetEmitter(int index)
{
    if (index < 0 || index >= GetEmitterCount())
        return nullptr;
    return &emitters[static_cast<size_t>(index)];
}

} // namespace SprayParticles
