/*
 * Keeps one loaded file's textures and vertex buffer on the current device and draws quads with
 * them. Nothing is made at construction: EnsureDeviceObjects, called directly or by DrawQuads,
 * makes the whole set when it is first needed. FreeDeviceObjects drops the set, so the next draw
 * starts over on whatever device the link then holds. A failed attempt leaves nothing half made
 * and is remembered until the next free.
 */
#include "platform/particles/SprayFileResources.h"

#include "platform/particles/CBitmap.h"
#include "platform/particles/IDevice.h"
#include "platform/particles/ITexture.h"
#include "platform/particles/IVertexBuffer.h"
#include "platform/particles/SprayDeviceLink.h"
#include "platform/particles/SprayVertex.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace SprayParticles {

namespace {

constexpr int kBlendOne = 1;
constexpr int kBlendSourceAlpha = 4;
constexpr int kBlendInverseSourceAlpha = 5;

} // namespace

SprayFileResources::SprayFileResources(EffectDescription description, std::shared_ptr<SprayDeviceLink> link)
    : description(std::move(description)), link(std::move(link))
{
    this->link->Register(this);
}

SprayFileResources::~SprayFileResources()
{
    FreeDeviceObjects();
    // The link holds a plain pointer to this object, so it has to go before the memory does, or a
    // later SetDevice would call into a dead object.
    link->Unregister(this);
}

bool SprayFileResources::EnsureDeviceObjects()
{
    // The buffer is made last, so having it means the textures are there too.
    if (vertexBuffer)
        return true;
    if (deviceRefused || !link->GetDevice())
        return false;
    if (MakeTextures() && MakeVertexBuffer())
        return true;
    // A device that cannot make what we need will not learn to: ask again
    // only once another device is set.
    FreeDeviceObjects();
    // Has to follow FreeDeviceObjects, which clears this flag.
    deviceRefused = true;
    return false;
}

bool SprayFileResources::MakeTextures()
{
    SprayGraphics::IDevice* device = link->GetDevice();
    for (const TextureDescription& texture : description.textures) {
        SprayGraphics::CBitmap* bitmap = nullptr;
        if (device->CreateBitmap(&bitmap, texture.pixels.data(), texture.size, texture.size, 0) != 0 || !bitmap)
            return false;
        SprayGraphics::ITexture* made = nullptr;
        const int result = device->CreateTexture(&made, bitmap, 0);
        delete bitmap;
        if (result != 0 || !made)
            return false;
        // Stored at once, so that a failure on a later texture still frees this one, and in
        // description order, because DrawBatch picks by index.
        textures.push_back(made);
    }
    return true;
}

// If the largest emitter's max is 100, this gives 256 quads, hence 1024 vertices; a max of 900
// gives 900 quads and 3600 vertices.
uint32_t SprayFileResources::BatchQuads() const
{
    uint32_t quads = kMinBatchQuads;
    for (const EmitterDescription& emitter : description.emitters)
        quads = std::max(quads, emitter.max);
    return quads;
}

// One buffer for all of an emitter's particles: each draw of an emitter is
// one batch, so one draw call on the device, however many particles live.
bool SprayFileResources::MakeVertexBuffer()
{
    const uint32_t vertices = BatchQuads() * 4;
    SprayGraphics::IVertexBuffer* made = nullptr;
    if (link->GetDevice()->CreateVertexBuffer(&made, vertices, sizeof(SprayGraphics::SprayVertex), 0) != 0 || !made)
        return false;
    // DrawBatch copies whole SprayVertex records in one go, so another stride would garble them
    // and a smaller buffer would be overrun.
    if (made->GetStride() != sizeof(SprayGraphics::SprayVertex) || made->GetVertexCount() < vertices) {
        delete made;
        return false;
    }
    vertexBuffer = made;
    return true;
}

void SprayFileResources::FreeDeviceObjects()
{
    for (SprayGraphics::ITexture* texture : textures)
        delete texture;
    textures.clear();
    delete vertexBuffer;
    vertexBuffer = nullptr;
    deviceRefused = false;
}

void SprayFileResources::DrawQuads(const SprayGraphics::SprayVertex* corners, uint32_t quadCount, BlendKind blend, int texture)
{
    if (quadCount == 0 || !EnsureDeviceObjects())
        return;
    const uint32_t batchQuads = vertexBuffer->GetVertexCount() / 4;
    // With room for 256 quads, 600 would go out as 256, 256 and 88. The step is not 0, as
    // MakeVertexBuffer turns away buffers below 1024 vertices.
    for (uint32_t first = 0; first < quadCount; first += batchQuads)
        DrawBatch(corners + size_t{ first } * 4, std::min(batchQuads, quadCount - first), blend, texture);
}

void SprayFileResources::DrawBatch(const SprayGraphics::SprayVertex* corners, uint32_t quadCount, BlendKind blend, int texture)
{
    if (vertexBuffer->Lock() != 0)
        return;
    std::memcpy(vertexBuffer->GetMemory(), corners, size_t{ quadCount } * 4 * sizeof(SprayGraphics::SprayVertex));
    vertexBuffer->Unlock();
    // The device's state is shared by every effect, so each batch states its own.
    SprayGraphics::IDevice* device = link->GetDevice();
    device->SetBlendFactors(kBlendSourceAlpha, blend == BlendKind::Additive ? kBlendOne : kBlendInverseSourceAlpha);
    device->SetTexture(0, textures[static_cast<size_t>(texture)]);
    device->RenderQuads(vertexBuffer, 0, quadCount);
}

} // namespace SprayParticles
