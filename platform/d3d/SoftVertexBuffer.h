#pragma once

// The storage behind a vertex buffer.

#include "platform/d3d/D3DTypes.h"

#include <cstdint>
#include <vector>

namespace platform::d3d {

struct SoftVertexBuffer {
    std::vector<uint8_t> data;
    uint32_t fvf = 0;
    uint32_t usage = 0;
    D3DPOOL pool = D3DPOOL_DEFAULT;
};

} // namespace platform::d3d
