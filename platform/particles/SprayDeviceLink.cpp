/*
 * Swaps the device under all registered files; a file makes its objects anew when it next draws.
 */
#include "platform/particles/SprayDeviceLink.h"

#include "platform/particles/SprayFileResources.h"

namespace SprayParticles {

void SprayDeviceLink::SetDevice(SprayGraphics::IDevice* newDevice)
{
    for (SprayFileResources* resources : files)
        resources->FreeDeviceObjects();
    device = newDevice;
}

} // namespace SprayParticles
