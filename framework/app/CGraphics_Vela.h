#pragma once

#include "platform/particles/IDevice.h"
#include "platform/particles/ISprayParticleLibrary.h"

namespace Vela {

class AppGraphics;
class VelaAppBase;

// The drawing device handed to the particle library: the application, the
// current drawing context and texture, and the draw mode.
class CGraphics_Vela : public SprayGraphics::IDevice {
public:
    explicit CGraphics_Vela(VelaAppBase* app) : app(app) {}
    ~CGraphics_Vela() override = default;

    VelaAppBase* app;
    AppGraphics* currentGraphics = nullptr;
    void* currentTexture = nullptr;
    int drawMode = 1; // 1 normal blending, 0 additive
};

// The outside particle library's interface as the application uses it.
using SprayParticles::ISprayParticleLibrary;

constexpr int kParticleLibraryVersion = SprayParticles::kSprayLibraryVersion;

} // namespace Vela
