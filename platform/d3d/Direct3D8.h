/*
 * Declares the abstract classes through which a back end drives Direct3D 8. Control starts at
 * Direct3DCreate8; the object it returns answers adapter queries and creates the device, which in
 * turn creates textures, vertex buffers and surfaces and takes the state and draw calls. New
 * objects come back through out parameters and are given up with Release, while int32_t results
 * are read with FAILED and SUCCEEDED. The implementation casts interface pointers back to its own
 * classes, so an object from another implementation must not be passed in.
 */
#pragma once

// The Direct3D 8 interfaces the render back ends call. They run on the same
// software device as Direct3D 9; the differences are in the calls: filters
// and address modes as texture stage states, the vertex format through
// SetVertexShader, one SetRenderTarget for colour and depth, CopyRects for
// read-back, pixel shaders as handles, and no compressed formats.

#include "platform/d3d/D3DTypes.h"

#include <cstdint>

namespace platform::d3d {

// Gives the top left corner, in the destination, of one rectangle copied by CopyRects.
struct POINT {
    int32_t x, y;
};

class IDirect3DSurface8 : public IUnknownLike {
public:
    virtual int32_t GetDesc(D3DSURFACE_DESC* desc) = 0;
    virtual int32_t LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) = 0;
    virtual int32_t UnlockRect() = 0;
};

class IDirect3DTexture8 : public IUnknownLike {
public:
    virtual uint32_t GetLevelCount() = 0;
    virtual int32_t GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) = 0;
    // Makes a new object on each successful call, which the caller must release, so comparing
    // pointers cannot tell whether two surfaces are the same level.
    virtual int32_t GetSurfaceLevel(uint32_t level, IDirect3DSurface8** surface) = 0;
    virtual int32_t LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) = 0;
    virtual int32_t UnlockRect(uint32_t level) = 0;
};

class IDirect3DVertexBuffer8 : public IUnknownLike {
public:
    virtual int32_t Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) = 0;
    virtual int32_t Unlock() = 0;
};

class IDirect3DDevice8 : public IUnknownLike {
public:
    virtual int32_t TestCooperativeLevel() = 0;
    virtual uint32_t GetAvailableTextureMem() = 0;
    virtual int32_t GetDeviceCaps(D3DCAPS8* caps) = 0;
    virtual int32_t GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) = 0;
    // The record is both input and output: success writes the back buffer's width, height and
    // format into it, and failure leaves it unchanged.
    virtual int32_t Reset(D3DPRESENT_PARAMETERS8* parameters) = 0;
    virtual int32_t Present(const RECT* source, const RECT* dest, HWND window, const void* dirty) = 0;
    virtual int32_t GetBackBuffer(uint32_t index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) = 0;
    virtual int32_t CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture) = 0;
    virtual int32_t CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer8** buffer) = 0;
    virtual int32_t CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, IDirect3DSurface8** surface) = 0;
    // The surfaces must be different, of one format and uncompressed. There is no scaling, and a
    // rectangle that leaves either surface is refused, not clipped.
    virtual int32_t CopyRects(IDirect3DSurface8* source, const RECT* rects, uint32_t count,
                              IDirect3DSurface8* destination, const POINT* points) = 0;
    // A null colour keeps the current colour target, but a null depth removes the depth surface,
    // so a caller changing only the colour must pass the current depth again.
    virtual int32_t SetRenderTarget(IDirect3DSurface8* colour, IDirect3DSurface8* depth) = 0;
    virtual int32_t GetRenderTarget(IDirect3DSurface8** surface) = 0;
    virtual int32_t GetDepthStencilSurface(IDirect3DSurface8** surface) = 0;
    virtual int32_t BeginScene() = 0;
    virtual int32_t EndScene() = 0;
    virtual int32_t Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                          uint32_t stencil) = 0;
    virtual int32_t SetTransform(D3DTRANSFORMSTATETYPE which, const D3DMATRIX* matrix) = 0;
    virtual int32_t GetTransform(D3DTRANSFORMSTATETYPE which, D3DMATRIX* matrix) = 0;
    virtual int32_t SetViewport(const D3DVIEWPORT8* viewport) = 0;
    virtual int32_t GetViewport(D3DVIEWPORT8* viewport) = 0;
    virtual int32_t SetMaterial(const D3DMATERIAL8* material) = 0;
    virtual int32_t SetLight(uint32_t index, const D3DLIGHT8* light) = 0;
    virtual int32_t LightEnable(uint32_t index, int32_t enable) = 0;
    virtual int32_t SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) = 0;
    virtual int32_t GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) = 0;
    virtual int32_t SetTexture(uint32_t stage, IDirect3DTexture8* texture) = 0;
    // Filter and address types also set the sampler state of the same stage, and the matching
    // getter reads them from there.
    virtual int32_t SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) = 0;
    virtual int32_t GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) = 0;
    // Counts primitives, not vertices: 10 triangles read 30 vertices as a list but 12 as a strip.
    virtual int32_t DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitives) = 0;
    virtual int32_t DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitives, const void* data,
                                    uint32_t stride) = 0;
    virtual int32_t SetVertexShader(uint32_t fvf) = 0;
    virtual int32_t SetStreamSource(uint32_t stream, IDirect3DVertexBuffer8* buffer, uint32_t stride) = 0;
    // Handles start at 1, and 0 is what SetPixelShader takes for no shader. Once DeletePixelShader
    // has removed a handle, SetPixelShader refuses it.
    virtual int32_t CreatePixelShader(const uint32_t* function, uint32_t* handle) = 0;
    virtual int32_t SetPixelShader(uint32_t handle) = 0;
    virtual int32_t DeletePixelShader(uint32_t handle) = 0;
};

class IDirect3D8 : public IUnknownLike {
public:
    virtual uint32_t GetAdapterCount() = 0;
    virtual int32_t GetAdapterIdentifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER8* identifier) = 0;
    virtual int32_t GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) = 0;
    // An unsupported format is reported as a failing result such as D3DERR_NOTAVAILABLE, so test
    // it with SUCCEEDED; read as a truth value, D3D_OK would be false.
    virtual int32_t CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT format) = 0;
    virtual int32_t CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) = 0;
    virtual int32_t GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS8* caps) = 0;
    virtual int32_t CreateDevice(uint32_t adapter, D3DDEVTYPE type, HWND focusWindow, uint32_t behaviorFlags,
                                 D3DPRESENT_PARAMETERS8* parameters, IDirect3DDevice8** device) = 0;
};

// The entry point the back end looks up in "d3d8.dll"; null for another
// SDK version.
IDirect3D8* Direct3DCreate8(uint32_t sdkVersion);

} // namespace platform::d3d
