#pragma once

#include <cstdint>

namespace SprayGraphics {

class CBitmap;
class ITexture;
class IVertexBuffer;
class IVertexBuffer2;

// What the particle library draws through; the program implements it. All
// results: 0 = success. A device implements what it supports; the defaults
// below report failure (or do nothing harmful), and the library copes with a
// failure by drawing nothing.
class IDevice {
public:
    virtual ~IDevice() = default;

    // Not called by our library; 0.
    virtual int SetRenderState(int state, int value);
    // Blend codes: 1 = one, 4 = source alpha, 5 = one minus source alpha.
    // Holds for the following RenderQuads.
    virtual int SetBlendFactors(int source, int destination);
    // *out owned by the caller (delete). vertexCount x stride bytes.
    virtual int CreateVertexBuffer(IVertexBuffer** out, uint32_t vertexCount, uint32_t stride, uint32_t value);
    // Through CreateVertexBuffer, wrapped in a CVertexBuffer2Adaptor; *out
    // owned by the caller.
    virtual int CreateVertexBuffer2(IVertexBuffer2** out, uint32_t vertexCount, uint32_t stride, uint32_t value);
    // Not called by our library; -1 (unsupported).
    virtual int CreateIndexBuffer(void** out, uint32_t count, uint32_t format, uint32_t value);
    // A texture from the bitmap's pixels (copied); *out owned by the caller.
    virtual int CreateTexture(ITexture** out, CBitmap* bitmap, uint32_t flags);
    // A CBitmap pointing at pixels (not copied); *out owned by the caller.
    virtual int CreateBitmap(CBitmap** out, const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t value);
    // Not called by our library; 0.
    virtual int SetTransform(const float* matrix);
    // The texture for the following RenderQuads (not owned).
    virtual int SetTexture(int stage, ITexture* texture);
    // Draws quadCount quads of SprayVertex corners from quad firstQuad on.
    virtual int RenderQuads(IVertexBuffer* buffer, uint32_t firstQuad, uint32_t quadCount);
    // RenderQuads on the buffer a CVertexBuffer2Adaptor wraps; 0 without one.
    virtual int RenderQuads2(IVertexBuffer2* buffer, uint32_t firstQuad, uint32_t quadCount);
    // Not called by our library; 0.
    virtual int Flush();
};

} // namespace SprayGraphics
