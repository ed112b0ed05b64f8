#pragma once

// The storage behind a texture: its mip chain and how it was created. Held
// by shared pointer so that a texture stays valid while bound to the device
// even after the program released its interface.

#include "platform/d3d/SoftSurface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::d3d {

struct SoftTexture {
    std::vector<std::shared_ptr<SoftSurface>> levels;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DPOOL pool = D3DPOOL_MANAGED;
    uint32_t usage = 0;
    uint64_t bytes = 0;
    // The device's count of video-memory bytes, given back on destruction.
    std::shared_ptr<uint64_t> videoBytes;

    SoftTexture() = default;
    SoftTexture(const SoftTexture&) = delete;
    SoftTexture& operator=(const SoftTexture&) = delete;
    ~SoftTexture()
    {
        if (videoBytes)
            *videoBytes -= bytes;
    }
};

} // namespace platform::d3d
