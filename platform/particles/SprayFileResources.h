#pragma once

#include "platform/particles/EffectDescription.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace SprayGraphics {
class ITexture;
class IVertexBuffer;
struct SprayVertex;
}

namespace SprayParticles {

class SprayDeviceLink;

// What a loaded file and all its instances share: the description and the
// textures and vertex memory made for it on the device. Lives as long as
// the file or any instance still needs it.
class SprayFileResources {
public:
    // Quads a vertex buffer holds at the least.
    static constexpr uint32_t kMinBatchQuads = 256;

    SprayFileResources(EffectDescription description, std::shared_ptr<SprayDeviceLink> link);
    ~SprayFileResources();
    SprayFileResources(const SprayFileResources&) = delete;
    SprayFileResources& operator=(const SprayFileResources&) = delete;

    const EffectDescription& GetDescription() const { return description; }
    // Makes the textures and vertex buffer on the current device when not
    // made yet; false when there is no device or it refused.
    bool EnsureDeviceObjects();
    void FreeDeviceObjects();
    // Draws quadCount quads (4 corners each), blend and texture set before:
    // in one batch when the count is within the file's largest emitter's
    // live particles, as an emitter's draw always is.
    void DrawQuads(const SprayGraphics::SprayVertex* corners, uint32_t quadCount, BlendKind blend, int texture);

private:
    bool MakeTextures();
    bool MakeVertexBuffer();
    // Quads of the vertex buffer: every live particle of the largest emitter.
    uint32_t BatchQuads() const;
    void DrawBatch(const SprayGraphics::SprayVertex* corners, uint32_t quadCount, BlendKind blend, int texture);

    EffectDescription description;
    std::shared_ptr<SprayDeviceLink> link;
    std::vector<SprayGraphics::ITexture*> textures;
    SprayGraphics::IVertexBuffer* vertexBuffer = nullptr;
    bool deviceRefused = false;
};

} // namespace SprayParticles
