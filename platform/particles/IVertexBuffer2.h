#pragma once

#include "platform/particles/IDeviceObject.h"

#include <cstdint>

namespace SprayGraphics {

// Vertex memory written in one call rather than locked.
class IVertexBuffer2 : public IDeviceObject {
public:
    // Copies size bytes to byte offset; 0 = done, else the failure code.
    virtual int Write(const void* data, uint32_t offset, uint32_t size) = 0;
};

} // namespace SprayGraphics
