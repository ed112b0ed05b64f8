/*
 * Turns the particle library's quads into triangles for the application's drawing context. The
 * library creates buffers and textures here, then sets a blend and a texture, which are merely
 * remembered until RenderQuads uses them. RenderQuads checks the range, copies the vertices into a
 * reused batch and sends it to the context in one call. A context must have been set with
 * SetCurrentGraphics before that, or nothing is drawn.
 */
#include "framework/app/CGraphics_Vela.h"

#include "framework/app/AppGraphics.h"
#include "framework/app/CTexture_Vela.h"
#include "framework/app/CVertexBuffer_Vela.h"
#include "platform/particles/CBitmap.h"
#include "platform/particles/IVertexBuffer.h"

#include <cstring>

namespace Vela {

namespace {

// The library's blend codes.
constexpr int kBlendOne = 1;
constexpr int kBlendSourceAlpha = 4;

// Where the device reads a library vertex: the rest of it is not drawn.
constexpr size_t kVertexX = 0;
constexpr size_t kVertexY = 4;
// Bytes 8 to 15 of a vertex, between Y and the colour, are not read.
constexpr size_t kVertexColour = 16;
constexpr size_t kVertexU = 20;
constexpr size_t kVertexV = 24;
// V starts at 24 and takes four bytes, so 28 is the smallest stride that can be read.
constexpr uint32_t kVertexBytesRead = 28;

// Copies the bytes because a raw buffer with a free stride need not be aligned for T.
template <typename T>
T ReadAt(const uint8_t* vertex, size_t offset)
{
    T value;
    std::memcpy(&value, vertex + offset, sizeof value);
    return value;
}

VelaTriVertex ReadVertex(const uint8_t* vertex)
{
    return VelaTriVertex { ReadAt<float>(vertex, kVertexX), ReadAt<float>(vertex, kVertexY),
                           ReadAt<float>(vertex, kVertexU), ReadAt<float>(vertex, kVertexV),
                           ReadAt<uint32_t>(vertex, kVertexColour) };
}

} // namespace

// Accepts the call and ignores it, as do SetTransform and Flush; 0 tells the library it succeeded.
int CGraphics_Vela::SetRenderState(int, int)
{
    return 0;
}

int CGraphics_Vela::SetBlendFactors(int source, int destination)
{
    drawMode = (source == kBlendSourceAlpha && destination == kBlendOne) ? 0 : 1;
    return 0;
}

int CGraphics_Vela::CreateVertexBuffer(SprayGraphics::IVertexBuffer** out, uint32_t vertexCount, uint32_t stride,
                                       uint32_t value)
{
    if (!out)
        return -1;
    *out = new CVertexBuffer_Vela(vertexCount, stride, value);
    return 0;
}

// Always refused, with the out pointer left alone: RenderQuads orders the corners itself and needs
// no indices.
int CGraphics_Vela::CreateIndexBuffer(void**, uint32_t, uint32_t, uint32_t)
{
    return -1;
}

int CGraphics_Vela::CreateTexture(SprayGraphics::ITexture** out, SprayGraphics::CBitmap* bitmap, uint32_t flags)
{
    if (!out || !bitmap)
        return -1;
    *out = new CTexture_Vela(this, *bitmap, flags);
    return 0;
}

int CGraphics_Vela::CreateBitmap(SprayGraphics::CBitmap** out, const uint8_t* pixels, uint32_t width,
                                 uint32_t height, uint32_t value)
{
    if (!out)
        return -1;
    *out = new SprayGraphics::CBitmap(pixels, width, height, value);
    return 0;
}

int CGraphics_Vela::SetTransform(const float*)
{
    return 0;
}

int CGraphics_Vela::SetTexture(int, SprayGraphics::ITexture* texture)
{
    // A texture of another class becomes null here, and RenderQuads then draws nothing.
    currentTexture = dynamic_cast<CTexture_Vela*>(texture);
    return 0;
}

int CGraphics_Vela::Flush()
{
    return 0;
}

// The library chooses first quad and count; a buffer too small for them (or
// with vertices too short to hold what is read) is refused, not overrun.
bool CGraphics_Vela::QuadsFit(SprayGraphics::IVertexBuffer* buffer, uint32_t firstQuad, uint32_t quadCount)
{
    if (!buffer || !buffer->GetMemory() || buffer->GetStride() < kVertexBytesRead)
        return false;
    // Counted in 64 bits, since a large first quad plus the count could wrap in 32 and pass the
    // test. Quads 2 to 4 (first 2, count 3) need (2 + 3) * 4 = 20 vertices.
    const uint64_t lastVertex = (uint64_t{ firstQuad } + quadCount) * 4;
    return lastVertex <= buffer->GetVertexCount();
}

int CGraphics_Vela::RenderQuads(SprayGraphics::IVertexBuffer* buffer, uint32_t firstQuad, uint32_t quadCount)
{
    if (!QuadsFit(buffer, firstQuad, quadCount))
        return -1;
    // Having nothing to draw with is not an error to the library, unlike a bad range, so this
    // check comes second.
    if (!currentGraphics || !currentTexture || !currentTexture->GetImage())
        return 0;
    const uint32_t stride = buffer->GetStride();
    // Four vertices per quad: with first quad 2 and stride 32, reading starts at byte 256.
    const uint8_t* vertex = buffer->GetMemory() + size_t{ firstQuad } * 4 * stride;
    batch.resize(size_t{ quadCount } * 6);
    VelaTriVertex* out = batch.data();
    for (uint32_t quad = 0; quad < quadCount; quad++) {
        VelaTriVertex corners[4];
        for (VelaTriVertex& corner : corners) {
            corner = ReadVertex(vertex);
            vertex += stride;
        }
        // Triangles A-B-C and A-C-D: both start at A, so an upright
        // quad's halves have the very same attribute planes and the device
        // draws it as one rectangle.
        const int order[6] = { 0, 1, 2, 0, 2, 3 };
        for (int i = 0; i < 6; i++)
            *out++ = corners[order[i]];
    }
    if (quadCount > 0)
        DrawBatch(quadCount);
    // Puts normal blending back, so that whatever is drawn next on this context does not come out
    // additive.
    currentGraphics->SetDrawMode(1);
    return 0;
}

// Sets the blend for each batch, because RenderQuads resets the context afterwards. Two triangles
// per quad: 3 quads are 18 vertices and a count of 6.
void CGraphics_Vela::DrawBatch(uint32_t quads)
{
    currentGraphics->SetDrawMode(drawMode);
    currentGraphics->DrawTexturedTriangles(currentTexture->GetImage(), batch.data(), int(quads * 2));
}

} // namespace Vela
