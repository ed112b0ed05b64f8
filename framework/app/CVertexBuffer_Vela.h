#pragma once

#include "platform/particles/IVertexBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vela {

// Vertex memory for the particle library: a plain block of vertexCount x
// stride bytes that the device reads when it draws. Locking is free.
class CVertexBuffer_Vela : public SprayGraphics::IVertexBuffer {
public:
    // The library's usage value is accepted and ignored: the device has no use for it.
    CVertexBuffer_Vela(uint32_t vertexCount, uint32_t stride, uint32_t /*usage*/)
        : memory(std::size_t{ vertexCount } * stride), stride(stride), vertexCount(vertexCount) {}

    int OnDeviceLost() override { return 0; }
    int OnDeviceRestored() override { return 0; }
    int Lock() override { return 0; }
    int Unlock() override { return 0; }
    uint8_t* GetMemory() override { return memory.data(); }
    uint32_t GetVertexCount() const override { return vertexCount; }
    uint32_t GetStride() const override { return stride; }

private:
    std::vector<uint8_t> memory;
    uint32_t stride;
    uint32_t vertexCount;
};

} // namespace Vela
