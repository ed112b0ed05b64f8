#pragma once

#include <set>

namespace SprayGraphics {
class IDevice;
}

namespace SprayParticles {

class SprayFileResources;

// The device as every loaded file sees it. Shared by the library and its
// files, so a file released after the library is gone still finds this, and
// learns there is no device any more.
class SprayDeviceLink {
public:
    SprayGraphics::IDevice* GetDevice() const { return device; }
    // Frees every registered file's device objects (made on the old device),
    // then uses device (null = none).
    void SetDevice(SprayGraphics::IDevice* device);

    void Register(SprayFileResources* resources) { files.insert(resources); }
    void Unregister(SprayFileResources* resources) { files.erase(resources); }

private:
    SprayGraphics::IDevice* device = nullptr;
    std::set<SprayFileResources*> files;
};

} // namespace SprayParticles
