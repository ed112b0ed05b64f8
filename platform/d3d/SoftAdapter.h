#pragma once

// The one software adapter, answered from the configuration; shared by the
// Direct3D 9 and 8 entry objects.

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftDeviceConfig.h"

namespace platform::testing {
d3d::SoftDeviceConfig& d3dConfig();
}

namespace platform::d3d {

class SoftAdapter {
public:
    // The table every new device and factory reads; changes apply to what
    // is created afterwards.
    static const SoftDeviceConfig& config() { return table(); }
    static int32_t displayMode(uint32_t adapter, D3DDISPLAYMODE* mode);
    static int32_t caps(uint32_t adapter, D3DCAPS9* caps);
    static int32_t checkFormat(uint32_t adapter, D3DFORMAT adapterFormat, uint32_t usage, D3DRESOURCETYPE type,
                               D3DFORMAT format);
    static int32_t checkDepthMatch(uint32_t adapter, D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat);
    // Copies the description strings, always terminated.
    static void describe(char* driver, size_t driverSize, char* description, size_t descriptionSize);

private:
    friend SoftDeviceConfig& testing::d3dConfig();
    static SoftDeviceConfig& table();
};

} // namespace platform::d3d
