/*
 * Fallbacks for a device that overrides only part of the interface. The plain ones just return a
 * fixed code and leave their arguments alone, so an out pointer keeps the value the caller gave
 * it. CreateVertexBuffer2 and RenderQuads2 do real work through the virtual CreateVertexBuffer and
 * RenderQuads, so a device that overrides those two gets the others as well.
 */
#include "platform/particles/IDevice.h"

#include "platform/particles/CVertexBuffer2Adaptor.h"
#include "platform/particles/IVertexBuffer.h"

namespace SprayGraphics {

int IDevice::SetRenderState(int, int)
{
    return 0;
}

int IDevice::SetBlendFactors(int, int)
{
    return 1;
}

int IDevice::CreateVertexBuffer(IVertexBuffer**, uint32_t, uint32_t, uint32_t)
{
    return 1;
}

int IDevice::CreateVertexBuffer2(IVertexBuffer2** out, uint32_t vertexCount, uint32_t stride, uint32_t value)
{
    IVertexBuffer* wrapped = nullptr;
    const int result = CreateVertexBuffer(&wrapped, vertexCount, stride, value);
    // The failure code passes through unchanged and *out stays untouched.
    if (result != 0)
        return result;
    *out = new CVertexBuffer2Adaptor(wrapped);
    return 0;
}

int IDevice::CreateIndexBuffer(void**, uint32_t, uint32_t, uint32_t)
{
    return -1;
}

int IDevice::CreateTexture(ITexture**, CBitmap*, uint32_t)
{
    return 1;
}

int IDevice::CreateBitmap(CBitmap**, const uint8_t*, uint32_t, uint32_t, uint32_t)
{
    return 1;
}

int IDevice::SetTransform(const float*)
{
    return 0;
}

int IDevice::SetTexture(int, ITexture*)
{
    return 1;
}

int IDevice::RenderQuads(IVertexBuffer*, uint32_t, uint32_t)
{
    return 1;
}

int IDevice::RenderQuads2(IVertexBuffer2* buffer, uint32_t firstQuad, uint32_t quadCount)
{
    // The cast gives null both for a null buffer and for another kind of IVertexBuffer2.
    auto* adaptor = dynamic_cast<CVertexBuffer2Adaptor*>(buffer);
    if (!adaptor || !adaptor->GetWrapped())
        return 0;
    return RenderQuads(adaptor->GetWrapped(), firstQuad, quadCount);
}

int IDevice::Flush()
{
    return 0;
}

} // namespace SprayGraphics
