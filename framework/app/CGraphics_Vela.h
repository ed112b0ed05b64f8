#pragma once

#include "framework/media/VelaTriVertex.h"
#include "platform/particles/IDevice.h"
#include "platform/particles/ISprayParticleLibrary.h"

#include <cstdint>
#include <vector>

namespace Vela {

class AppGraphics;
class CTexture_Vela;
class VelaAppBase;

// The drawing device handed to the particle library: it turns the library's
// textured quads into batches of triangles on the drawing context an effect
// set before rendering. Main thread only; rendering never nests.
class CGraphics_Vela : public SprayGraphics::IDevice {
public:
    explicit CGraphics_Vela(VelaAppBase* app) : app(app) {}
    ~CGraphics_Vela() override = default;
    CGraphics_Vela(const CGraphics_Vela&) = delete;
    CGraphics_Vela& operator=(const CGraphics_Vela&) = delete;

    int SetRenderState(int state, int value) override;
    // (4, 1) draws additively, any other pair with normal blending.
    int SetBlendFactors(int source, int destination) override;
    int CreateVertexBuffer(SprayGraphics::IVertexBuffer** out, uint32_t vertexCount, uint32_t stride,
                           uint32_t value) override;
    int CreateIndexBuffer(void** out, uint32_t count, uint32_t format, uint32_t value) override;
    int CreateTexture(SprayGraphics::ITexture** out, SprayGraphics::CBitmap* bitmap, uint32_t flags) override;
    int CreateBitmap(SprayGraphics::CBitmap** out, const uint8_t* pixels, uint32_t width, uint32_t height,
                     uint32_t value) override;
    int SetTransform(const float* matrix) override;
    // Not owned; must be one of this device's textures (or null).
    int SetTexture(int stage, SprayGraphics::ITexture* texture) override;
    // All the quads in one triangle call. -1 without a buffer or when the
    // quads lie outside it (nothing drawn); 0 otherwise, also when there is
    // no context or texture to draw with.
    int RenderQuads(SprayGraphics::IVertexBuffer* buffer, uint32_t firstQuad, uint32_t quadCount) override;
    int Flush() override;

    // Where the following renders draw (not owned; null draws nothing).
    void SetCurrentGraphics(AppGraphics* graphics) { currentGraphics = graphics; }

    VelaAppBase* app;
    AppGraphics* currentGraphics = nullptr;
    CTexture_Vela* currentTexture = nullptr;
    int drawMode = 1; // 1 normal blending, 0 additive

private:
    static bool QuadsFit(SprayGraphics::IVertexBuffer* buffer, uint32_t firstQuad, uint32_t quadCount);
    void DrawBatch(uint32_t quads);

    // Collected triangles of one batch: six vertices per quad. Kept from
    // call to call, so it grows to the largest batch once.
    std::vector<VelaTriVertex> batch;
};

// The outside particle library's interface as the application uses it.
using SprayParticles::ISprayParticleLibrary;

constexpr int kParticleLibraryVersion = SprayParticles::kSprayLibraryVersion;

} // namespace Vela
