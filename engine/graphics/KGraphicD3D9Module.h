#pragma once

// The state every Direct3D 9 picture shares, and the device calls the files
// of KGraphicD3D9 make through it. Only engine/graphics includes it.

#include "engine/graphics/KGraphicD3D9.h"
#include "engine/window/KMatrix.h"

#include <cstdint>

namespace kd3d9 {

using namespace platform::d3d;

inline constexpr uint32_t kFvfPicture = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
inline constexpr uint32_t kFvfMasked = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;

// x, y, z, ARGB, u, v: the stored y is the negated pixel y.
struct PictureVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(PictureVertex) == 24, "picture vertices are 24 bytes");

struct MaskedVertex {
    float x, y, z;
    uint32_t colour;
    float u0, v0, u1, v1;
};
static_assert(sizeof(MaskedVertex) == 32, "masked vertices are 32 bytes");

// The device's numbers for the blend factor codes 0..10.
inline constexpr uint32_t kDeviceBlend[11] = {
    D3DBLEND_ZERO,         D3DBLEND_ONE,         D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR,
    D3DBLEND_SRCALPHA,     D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA,
    D3DBLEND_SRCALPHASAT,  D3DBLEND_SRCCOLOR,    D3DBLEND_INVSRCCOLOR,
};
inline constexpr uint32_t kDeviceAddress[3] = { D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR };

inline constexpr D3DFORMAT kDepthFormats[] = { D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8, D3DFMT_D32, D3DFMT_D24S8,
                                        D3DFMT_D24X4S4 };

// The state every Direct3D 9 picture shares: the device, what it was last
// sent, and the stack of open render targets.
struct Module {
    KPictureHostD3D9* host = nullptr;
    KDeviceD3D9 device;
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* depthSurface = nullptr;
    IDirect3DTexture9* boundTexture = nullptr;
    float boundWidth = 1.0f;
    float boundHeight = 1.0f;
    int filter = -1;
    int sourceBlend = -1;
    int destinationBlend = -1;
    int address = -1;
    bool blending = false;
    bool worldDirty = false;
    KMatrix identity;
    KGraphicD3D9* targets[KGraphic::kRenderTargetDepth] = {};
    bool aspectActive = false;
    float aspectScale = 1.0f;
    float aspectX = 0.0f;
    float aspectY = 0.0f;

    Module() { identity.identity(); }
};

Module& module();
IDirect3DDevice9* device();
void setWorld(const KMatrix& matrix);
void resetWorldIfDirty();
void setBlending(bool on);
void setBlendFactors(int sourceCode, int destinationCode);
void bindNoTexture();
// After a target switch the device's state is no longer what the cache says.
void forgetDeviceState();
void copyAspectFromHost();
void releaseSavedSurfaces();
void drawVertices(D3DPRIMITIVETYPE type, uint32_t primitives, const void* vertices, uint32_t fvf, uint32_t stride);
// True when the device can draw; otherwise the window learns the device is lost.
bool deviceReady();

} // namespace kd3d9
