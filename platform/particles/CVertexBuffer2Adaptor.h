#pragma once

#include "platform/particles/IVertexBuffer2.h"

namespace SprayGraphics {

class IVertexBuffer;

// The device interface's own IVertexBuffer2: a locked vertex buffer written
// in one call. Owns the wrapped buffer.
class CVertexBuffer2Adaptor : public IVertexBuffer2 {
public:
    explicit CVertexBuffer2Adaptor(IVertexBuffer* wrapped) : wrapped(wrapped) {}
    ~CVertexBuffer2Adaptor() override;
    CVertexBuffer2Adaptor(const CVertexBuffer2Adaptor&) = delete;
    CVertexBuffer2Adaptor& operator=(const CVertexBuffer2Adaptor&) = delete;

    int OnDeviceLost() override { return 0; }
    int OnDeviceRestored() override { return 0; }
    // Lock's failure code, -1 when the bytes do not fit, else Unlock's result.
    int Write(const void* data, uint32_t offset, uint32_t size) override;

    IVertexBuffer* GetWrapped() const { return wrapped; }

private:
    IVertexBuffer* wrapped;
};

} // namespace SprayGraphics
