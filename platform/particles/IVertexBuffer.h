#pragma once

#include "platform/particles/IDeviceObject.h"

#include <cstdint>

namespace SprayGraphics {

// Vertex memory the library fills and the device draws from.
class IVertexBuffer : public IDeviceObject {
public:
    // 0 = the memory may be written until Unlock.
    virtual int Lock() = 0;
    virtual int Unlock() = 0;
    // GetVertexCount() x GetStride() bytes, owned by the buffer.
    virtual uint8_t* GetMemory() = 0;
    virtual uint32_t GetVertexCount() const = 0;
    virtual uint32_t GetStride() const = 0;
};

} // namespace SprayGraphics
