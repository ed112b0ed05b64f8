#pragma once

// What the software adapter reports: identity, capabilities, memory and
// the formats it accepts per use. The adapter holds the one table
// (SoftAdapter::config()); tests change it through
// platform::testing::d3dConfig() before creating a device.

#include "platform/d3d/D3DTypes.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace platform::d3d {

struct SoftDeviceConfig {
    std::string description = "Kelvaro3 software rasterizer";
    std::string driver = "k3soft.drv";
    uint32_t vendorId = 0x1AF4, deviceId = 0x0D3D, subSysId = 0x00010001;
    uint64_t driverVersion = 0x0001000200030004ull;
    uint32_t maxTextureWidth = 4096, maxTextureHeight = 4096;
    bool squareOnly = false;
    uint32_t vertexProcessingCaps = 0x1FB;
    uint32_t textureMemory = 256u << 20;   // bytes for textures and render targets
    uint32_t videoMemoryTotal = 256u << 20; // the DirectDraw figure
    D3DDISPLAYMODE displayMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
    // Threads that rasterize a device's frame; 0 takes K3_DEVICE_THREADS
    // from the environment, else one per core. 1 draws every call at once.
    uint32_t rasterThreads = 0;
    // Vertices a frame records before they go to the rasterizing threads
    // as a batch, drawn while it records the next; 0 leaves everything to
    // the flush.
    uint32_t launchVertices = 1u << 12;
    // (usage, format) pairs that CheckDeviceFormat accepts; usage 0 means a
    // plain texture or surface.
    std::set<std::pair<uint32_t, uint32_t>> formats = defaultFormats();

    static std::set<std::pair<uint32_t, uint32_t>> defaultFormats()
    {
        std::set<std::pair<uint32_t, uint32_t>> f;
        for (uint32_t fmt : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                             D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5})
            f.insert({0u, fmt});
        for (uint32_t fmt : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5})
            f.insert({D3DUSAGE_RENDERTARGET, fmt});
        for (uint32_t fmt : {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32})
            f.insert({D3DUSAGE_DEPTHSTENCIL, fmt});
        return f;
    }
};

} // namespace platform::d3d
