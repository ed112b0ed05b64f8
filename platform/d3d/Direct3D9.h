/*
 * Gives callers abstract classes to program against, while the concrete objects stay hidden in the
 * implementation. A caller gets an IDirect3D9 from Direct3DCreate9, creates a device from it, and
 * then creates resources, binds them and draws through that device. Methods return a status code
 * and hand objects back through a pointer argument; each object received this way has to be
 * released. The free functions at the end lead from an interface pointer back to the software
 * object behind it.
 */
#pragma once

// The Direct3D 9 interfaces the render back ends call, over the software
// device. Only the methods the back ends use are declared.

#include "platform/d3d/D3DTypes.h"

#include <cstdint>

namespace platform::d3d {

// A block of pixels: a texture level, a back buffer or a depth surface. It can have one lock open
// at a time.
class IDirect3DSurface9 : public IUnknownLike {
public:
    virtual int32_t GetDesc(D3DSURFACE_DESC* desc) = 0;
    // A null rectangle locks everything. For compressed formats left and top must be multiples of
    // 4. The flags matter again at unlock: a READONLY lock does not mark the pixels as changed.
    virtual int32_t LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) = 0;
    virtual int32_t UnlockRect() = 0;
};

// A chain of levels numbered from 0; a level number past the end is refused.
class IDirect3DTexture9 : public IUnknownLike {
public:
    virtual uint32_t GetLevelCount() = 0;
    virtual int32_t GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) = 0;
    // The surface shares the texture's reference count, so it must be released, and until then it
    // keeps the texture alive.
    virtual int32_t GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) = 0;
    // Works on the same lock as the level's surface, so each level is locked through one or the
    // other, not both. DEFAULT-pool textures can be locked only if they were created as DYNAMIC.
    virtual int32_t LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) = 0;
    virtual int32_t UnlockRect(uint32_t level) = 0;
};

class IDirect3DVertexBuffer9 : public IUnknownLike {
public:
    // Size 0 skips the range check and gives a pointer at the offset. After DISCARD the old
    // contents are gone, so every vertex to be drawn must be written again.
    virtual int32_t Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual int32_t Unlock() = 0;
};

class IDirect3DQuery9 : public IUnknownLike {
public:
    virtual int32_t Issue(uint32_t flags) = 0;
    // Returns S_FALSE until Issue has been called, then S_OK with a 32-bit 1 if there is room for
    // it.
    virtual int32_t GetData(void* data, uint32_t size, uint32_t flags) = 0;
};

// Only a handle: it is created, bound and released, and offers nothing to call.
class IDirect3DPixelShader9 : public IUnknownLike {};

class IDirect3DDevice9 : public IUnknownLike {
public:
    virtual int32_t TestCooperativeLevel() = 0;
    virtual uint32_t GetAvailableTextureMem() = 0;
    virtual int32_t GetDeviceCaps(D3DCAPS9* caps) = 0;
    virtual int32_t GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) = 0;
    // Reads the new settings and, on success, writes the width, height and format in use back into
    // the same structure. Held DEFAULT-pool objects are counted for this call, including surfaces
    // from GetBackBuffer and GetRenderTarget.
    virtual int32_t Reset(D3DPRESENT_PARAMETERS* parameters) = 0;
    // The arguments are ignored; the whole back buffer is presented.
    virtual int32_t Present(const RECT* source, const RECT* dest, HWND window, const void* dirty) = 0;
    // Only chain 0 and index 0 exist. Each call returns a new object over the same pixels, so
    // pointers should not be compared.
    virtual int32_t GetBackBuffer(uint32_t swapChain, uint32_t index, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** surface) = 0;
    // On failure the output is null, provided the output pointer itself was given. The shared
    // handle is ignored, here and in the other create calls.
    virtual int32_t CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                                  void* sharedHandle) = 0;
    virtual int32_t CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, void* sharedHandle) = 0;
    // The multisample, quality and discard arguments are ignored, and the surface cannot be
    // locked.
    virtual int32_t CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, uint32_t quality, int32_t discard,
                                              IDirect3DSurface9** surface, void* sharedHandle) = 0;
    // Copies pixels to where they can be read. The destination must be in the SYSTEMMEM pool and
    // have the same format as the source.
    virtual int32_t GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) = 0;
    // Accepts index 0 and a surface with RENDERTARGET usage; null is refused, unlike in
    // SetDepthStencilSurface.
    virtual int32_t SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) = 0;
    virtual int32_t GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) = 0;
    virtual int32_t SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
    // Fails with D3DERR_NOTAVAILABLE and a null output when no depth surface is set.
    virtual int32_t GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
    virtual int32_t BeginScene() = 0;
    virtual int32_t EndScene() = 0;
    // The stencil value has no effect.
    virtual int32_t Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                          uint32_t stencil) = 0;
    virtual int32_t SetTransform(D3DTRANSFORMSTATETYPE which, const D3DMATRIX* matrix) = 0;
    virtual int32_t GetTransform(D3DTRANSFORMSTATETYPE which, D3DMATRIX* matrix) = 0;
    virtual int32_t SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual int32_t GetViewport(D3DVIEWPORT9* viewport) = 0;
    // Cuts drawing and clearing to the rectangle (half-open, within the
    // target) while D3DRS_SCISSORTESTENABLE is on; a new render target sets
    // it back to all of the target.
    virtual int32_t SetScissorRect(const RECT* rect) = 0;
    virtual int32_t GetScissorRect(RECT* rect) = 0;
    virtual int32_t SetMaterial(const D3DMATERIAL9* material) = 0;
    virtual int32_t SetLight(uint32_t index, const D3DLIGHT9* light) = 0;
    virtual int32_t LightEnable(uint32_t index, int32_t enable) = 0;
    virtual int32_t SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) = 0;
    virtual int32_t GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) = 0;
    // Null empties the stage.
    virtual int32_t SetTexture(uint32_t stage, IDirect3DTexture9* texture) = 0;
    virtual int32_t SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) = 0;
    virtual int32_t GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) = 0;
    virtual int32_t SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) = 0;
    virtual int32_t GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) = 0;
    virtual int32_t DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitives) = 0;
    virtual int32_t DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitives, const void* data,
                                    uint32_t stride) = 0;
    virtual int32_t SetFVF(uint32_t fvf) = 0;
    virtual int32_t GetFVF(uint32_t* fvf) = 0;
    // Stream and offset must both be 0. A null buffer unbinds the stream.
    virtual int32_t SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset,
                                    uint32_t stride) = 0;
    virtual int32_t CreatePixelShader(const uint32_t* function, IDirect3DPixelShader9** shader) = 0;
    // Null goes back to drawing without a pixel shader.
    virtual int32_t SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    // The count is in registers of four floats, so `data` must hold 4 * count values. Registers
    // end at 223.
    virtual int32_t SetPixelShaderConstantF(uint32_t startRegister, const float* data, uint32_t count) = 0;
    // Supports event queries only. Passing a null output tests for support without creating
    // anything.
    virtual int32_t CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) = 0;
};

// Adapter 0 is the only one. The caps and format checks can be asked before a device exists.
class IDirect3D9 : public IUnknownLike {
public:
    virtual uint32_t GetAdapterCount() = 0;
    virtual int32_t GetAdapterIdentifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
    virtual int32_t GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) = 0;
    virtual int32_t CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT format) = 0;
    virtual int32_t CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) = 0;
    virtual int32_t GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    // Needs the HAL device type and non-null parameters, which receive the back buffer size and
    // format in use. On failure the device pointer is null.
    virtual int32_t CreateDevice(uint32_t adapter, D3DDEVTYPE type, HWND focusWindow, uint32_t behaviorFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) = 0;
};

// The entry point the back end looks up in "d3d9.dll"; null for another
// SDK version.
IDirect3D9* Direct3DCreate9(uint32_t sdkVersion);

} // namespace platform::d3d

namespace platform::d3d {

// Declared by name only, so including this header does not pull in the software device.
class SoftDevice;
class SoftSurface;

// For the Direct3D 8 facade, which runs on the same objects.
SoftDevice* softDeviceOf(IDirect3DDevice9* device);
// Borrowed pointer, null for a null surface; it adds no reference.
SoftSurface* softSurfaceOf(IDirect3DSurface9* surface);
// Null gives D3DPOOL_DEFAULT, so the result alone does not show that there was a surface.
D3DPOOL poolOf(IDirect3DSurface9* surface);

} // namespace platform::d3d
