#pragma once

namespace Vela {

class AppGraphics;
class VelaAppBase;

// The drawing device handed to the particle library: the application, the
// current drawing context and texture, and the draw mode.
class CGraphics_Vela {
public:
    explicit CGraphics_Vela(VelaAppBase* app) : app(app) {}
    virtual ~CGraphics_Vela() = default;

    VelaAppBase* app;
    AppGraphics* currentGraphics = nullptr;
    void* currentTexture = nullptr;
    int drawMode = 1; // 1 normal blending, 0 additive
};

// The outside particle library's interface as the application uses it.
class ISprayParticleLibrary {
public:
    virtual ~ISprayParticleLibrary() = default;
    virtual void SetDevice(CGraphics_Vela* device) = 0;
    virtual void Release() = 0;
};

constexpr int kParticleLibraryVersion = 65802;

} // namespace Vela
