/*
 * Implements the Direct3D 9 interfaces as wrappers around Direct3D 8 objects. The root object made
 * by wrap creates the wrapped device, and the device in turn hands out wrapped surfaces, textures
 * and vertex buffers. Objects coming back as arguments are unwrapped by an unchecked static_cast,
 * so they must have been made by this bridge. A wrapper owns one reference on its inner object,
 * while a pixel shader owns a handle and a reference on its device. Where Direct3D 8 has no
 * counterpart, a call is either refused with an error code or accepted without effect.
 */
#include "engine/window/KDirect3D8Bridge.h"

#include "platform/d3d/RefCounted.h"

#include <algorithm>
#include <cstring>

using namespace platform::d3d;

namespace {

// Takes over the reference the Direct3D 8 call handed out, so the constructor adds none and the
// destructor gives back exactly that one. The destructor does not test for null, which is why
// wrappers are made only after a successful call.
template <class Interface, class Inner>
class Bridged : public RefCounted<Interface> {
public:
    explicit Bridged(Inner* inner) : inner_(inner) {}
    ~Bridged() override { inner_->Release(); }
    // Adds no reference: the pointer is good only as long as the wrapper, or another reference,
    // keeps the object alive.
    Inner* inner() const { return inner_; }

protected:
    Inner* inner_;
};

class Surface final : public Bridged<IDirect3DSurface9, IDirect3DSurface8> {
public:
    using Bridged::Bridged;
    int32_t GetDesc(D3DSURFACE_DESC* desc) override { return inner_->GetDesc(desc); }
    int32_t LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) override
    {
        return inner_->LockRect(locked, rect, flags);
    }
    int32_t UnlockRect() override { return inner_->UnlockRect(); }
};

// Null passes through as null, which SetDepthStencilSurface relies on to unbind the depth surface.
IDirect3DSurface8* eight(IDirect3DSurface9* s) { return s ? static_cast<Surface*>(s)->inner() : nullptr; }

// Wraps the surface a Direct3D 8 call handed out.
int32_t handOut(int32_t result, IDirect3DSurface8* object, IDirect3DSurface9** out)
{
    *out = SUCCEEDED(result) && object ? new Surface(object) : nullptr;
    // The Direct3D 8 result goes back unchanged, and a failed call leaves a null output. A success
    // makes a new wrapper each time, so asking twice for the same surface gives two different
    // pointers; comparing them does not tell whether the surfaces are the same. Each has its own
    // reference to release.
    return result;
}

class Texture final : public Bridged<IDirect3DTexture9, IDirect3DTexture8> {
public:
    using Bridged::Bridged;
    uint32_t GetLevelCount() override { return inner_->GetLevelCount(); }
    int32_t GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override { return inner_->GetLevelDesc(level, desc); }
    int32_t GetSurfaceLevel(uint32_t level, IDirect3DSurface9** out) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        // Starts null so that handOut has a defined value to test even if the call fails without
        // writing to it.
        IDirect3DSurface8* s = nullptr;
        const int32_t result = inner_->GetSurfaceLevel(level, &s);
        return handOut(result, s, out);
    }
    int32_t LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) override
    {
        return inner_->LockRect(level, locked, rect, flags);
    }
    int32_t UnlockRect(uint32_t level) override { return inner_->UnlockRect(level); }
};

class VertexBuffer final : public Bridged<IDirect3DVertexBuffer9, IDirect3DVertexBuffer8> {
public:
    using Bridged::Bridged;
    int32_t Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override
    {
        if (!data)
            return D3DERR_INVALIDCALL;
        // Direct3D 8 returns the locked memory as a byte pointer, Direct3D 9 as a void pointer,
        // hence the local in between. It starts null, so a failed lock that writes nothing gives
        // the caller null.
        uint8_t* p = nullptr;
        int32_t result = inner_->Lock(offset, size, &p, flags);
        *data = p;
        return result;
    }
    int32_t Unlock() override { return inner_->Unlock(); }
};

// A Direct3D 8 shader handle, deleted with its last reference.
class PixelShader final : public RefCounted<IDirect3DPixelShader9> {
public:
    // The device reference is an added one, unlike in the other wrappers, because the device is
    // shared with its own wrapper. It keeps the device alive for the deletion of the handle, even
    // if the shader outlives the device wrapper.
    PixelShader(IDirect3DDevice8* device, uint32_t handle) : device_(device), handle_(handle) { device_->AddRef(); }
    ~PixelShader() override
    {
        // The handle has to be deleted first: the Release after it may be the last one and destroy
        // the device.
        device_->DeletePixelShader(handle_);
        device_->Release();
    }
    uint32_t handle() const { return handle_; }

private:
    IDirect3DDevice8* device_;
    uint32_t handle_;
};

// Translates the parameters field by field because the two structures differ in layout. The
// multisample quality of Direct3D 9 has no field to go to and is dropped.
D3DPRESENT_PARAMETERS8 toEight(const D3DPRESENT_PARAMETERS& p)
{
    D3DPRESENT_PARAMETERS8 e {};
    e.BackBufferWidth = p.BackBufferWidth;
    e.BackBufferHeight = p.BackBufferHeight;
    e.BackBufferFormat = p.BackBufferFormat;
    e.BackBufferCount = p.BackBufferCount;
    e.MultiSampleType = p.MultiSampleType;
    e.SwapEffect = p.SwapEffect;
    e.hDeviceWindow = p.hDeviceWindow;
    e.Windowed = p.Windowed;
    e.EnableAutoDepthStencil = p.EnableAutoDepthStencil;
    e.AutoDepthStencilFormat = p.AutoDepthStencilFormat;
    e.Flags = p.Flags;
    // Zero leaves the refresh rate to the driver's default, whatever rate the caller asked for.
    // The presentation interval is kept only in full screen: a requested interval of 1 stays 1
    // there and becomes 0 in a window.
    e.FullScreen_RefreshRateInHz = 0;
    // Windowed presentation has no interval of its own in Direct3D 8.
    e.FullScreen_PresentationInterval = p.Windowed ? 0 : p.PresentationInterval;
    return e;
}

// Direct3D fills in the back buffer fields it was left to choose, such as a windowed size of 0 by
// 0 that becomes the client area's size. Copying them back lets the caller see the real values, as
// it would with Direct3D 9.
void backToNine(const D3DPRESENT_PARAMETERS8& e, D3DPRESENT_PARAMETERS& p)
{
    p.BackBufferWidth = e.BackBufferWidth;
    p.BackBufferHeight = e.BackBufferHeight;
    p.BackBufferFormat = e.BackBufferFormat;
}

// Direct3D 8 keeps addressing and filtering among the texture stage states. Returns false for a
// sampler state not listed here and then leaves stage unset, so callers must test the result
// before using it.
bool stageStateFor(D3DSAMPLERSTATETYPE type, D3DTEXTURESTAGESTATETYPE& stage)
{
    switch (type) {
    case D3DSAMP_ADDRESSU: stage = D3DTSS_ADDRESSU; return true;
    case D3DSAMP_ADDRESSV: stage = D3DTSS_ADDRESSV; return true;
    case D3DSAMP_MAGFILTER: stage = D3DTSS_MAGFILTER; return true;
    case D3DSAMP_MINFILTER: stage = D3DTSS_MINFILTER; return true;
    case D3DSAMP_MIPFILTER: stage = D3DTSS_MIPFILTER; return true;
    default: return false;
    }
}

// Keeps no state besides the vertex format; other queries are answered by the Direct3D 8 device or
// refused.
class Device final : public Bridged<IDirect3DDevice9, IDirect3DDevice8> {
public:
    using Bridged::Bridged;
    int32_t TestCooperativeLevel() override { return inner_->TestCooperativeLevel(); }
    uint32_t GetAvailableTextureMem() override { return inner_->GetAvailableTextureMem(); }
    int32_t GetDeviceCaps(D3DCAPS9* caps) override { return inner_->GetDeviceCaps(caps); }
    int32_t GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* p) override { return inner_->GetCreationParameters(p); }
    int32_t Reset(D3DPRESENT_PARAMETERS* p) override
    {
        if (!p)
            return D3DERR_INVALIDCALL;
        // The device works on a converted copy, so after a failed reset the caller's parameters
        // are unchanged and can be used for another attempt.
        D3DPRESENT_PARAMETERS8 e = toEight(*p);
        int32_t result = inner_->Reset(&e);
        if (SUCCEEDED(result))
            backToNine(e, *p);
        return result;
    }
    int32_t Present(const RECT* s, const RECT* d, HWND w, const void* r) override { return inner_->Present(s, d, w, r); }
    // The swap chain number is ignored, as Direct3D 8 has no such argument; index counts back
    // buffers.
    int32_t GetBackBuffer(uint32_t, uint32_t index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** out) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        IDirect3DSurface8* s = nullptr;
        const int32_t result = inner_->GetBackBuffer(index, type, &s);
        return handOut(result, s, out);
    }
    int32_t CreateTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** out, void*) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        // The wrapper takes over the reference that creation returns. The shared handle argument
        // is not used.
        IDirect3DTexture8* t = nullptr;
        int32_t result = inner_->CreateTexture(w, h, levels, usage, format, pool, &t);
        *out = SUCCEEDED(result) && t ? new Texture(t) : nullptr;
        return result;
    }
    int32_t CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** out, void*) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        IDirect3DVertexBuffer8* b = nullptr;
        int32_t result = inner_->CreateVertexBuffer(length, usage, fvf, pool, &b);
        *out = SUCCEEDED(result) && b ? new VertexBuffer(b) : nullptr;
        return result;
    }
    int32_t CreateDepthStencilSurface(uint32_t w, uint32_t h, D3DFORMAT format, D3DMULTISAMPLE_TYPE ms, uint32_t,
                                      int32_t, IDirect3DSurface9** out, void*) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        IDirect3DSurface8* s = nullptr;
        const int32_t result = inner_->CreateDepthStencilSurface(w, h, format, ms, &s);
        return handOut(result, s, out);
    }
    int32_t GetRenderTargetData(IDirect3DSurface9* target, IDirect3DSurface9* destination) override
    {
        // No rectangles and a count of 0 mean the whole surface. CopyRects neither stretches nor
        // converts, so both surfaces need the same format and the destination must be large
        // enough.
        return inner_->CopyRects(eight(target), nullptr, 0, eight(destination), nullptr);
    }
    // Direct3D 8 binds colour and depth together: a new colour target has no
    // depth surface until one is set with it.
    int32_t SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) override
    {
        // Only target 0 exists in Direct3D 8. A null colour target is refused too, because there
        // it would mean keeping the current one.
        if (index != 0 || !surface)
            return D3DERR_INVALIDCALL;
        // The null depth surface unbinds the current one. A caller that wants depth must therefore
        // call SetDepthStencilSurface after this, not before; the other order loses the depth
        // surface.
        return inner_->SetRenderTarget(eight(surface), nullptr);
    }
    int32_t GetRenderTarget(uint32_t index, IDirect3DSurface9** out) override
    {
        if (index != 0 || !out)
            return D3DERR_INVALIDCALL;
        IDirect3DSurface8* s = nullptr;
        const int32_t result = inner_->GetRenderTarget(&s);
        return handOut(result, s, out);
    }
    int32_t SetDepthStencilSurface(IDirect3DSurface9* surface) override
    {
        // Depth cannot be set alone, so the current colour target is fetched and bound again
        // together with the new depth surface. If it cannot be fetched, the bindings stay as they
        // were.
        IDirect3DSurface8* colour = nullptr;
        int32_t result = inner_->GetRenderTarget(&colour);
        if (FAILED(result))
            return result;
        result = inner_->SetRenderTarget(colour, eight(surface));
        // GetRenderTarget added a reference to the colour surface. Without this release each call
        // would leak one, and a leaked surface can make a later device reset fail.
        colour->Release();
        return result;
    }
    int32_t GetDepthStencilSurface(IDirect3DSurface9** out) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        IDirect3DSurface8* s = nullptr;
        const int32_t result = inner_->GetDepthStencilSurface(&s);
        return handOut(result, s, out);
    }
    int32_t BeginScene() override { return inner_->BeginScene(); }
    int32_t EndScene() override { return inner_->EndScene(); }
    int32_t Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                  uint32_t stencil) override
    {
        return inner_->Clear(count, rects, flags, colour, z, stencil);
    }
    int32_t SetTransform(D3DTRANSFORMSTATETYPE w, const D3DMATRIX* m) override { return inner_->SetTransform(w, m); }
    int32_t GetTransform(D3DTRANSFORMSTATETYPE w, D3DMATRIX* m) override { return inner_->GetTransform(w, m); }
    int32_t SetViewport(const D3DVIEWPORT9* vp) override { return inner_->SetViewport(vp); }
    int32_t GetViewport(D3DVIEWPORT9* vp) override { return inner_->GetViewport(vp); }
    // Direct3D 8 has no scissor rectangle: the window clips with its viewport.
    int32_t SetScissorRect(const RECT*) override { return D3DERR_INVALIDCALL; }
    // Refused like the setter, and the caller's rectangle is not written.
    int32_t GetScissorRect(RECT*) override { return D3DERR_INVALIDCALL; }
    int32_t SetMaterial(const D3DMATERIAL9* m) override { return inner_->SetMaterial(m); }
    int32_t SetLight(uint32_t i, const D3DLIGHT9* l) override { return inner_->SetLight(i, l); }
    int32_t LightEnable(uint32_t i, int32_t on) override { return inner_->LightEnable(i, on); }
    int32_t SetRenderState(D3DRENDERSTATETYPE s, uint32_t v) override { return inner_->SetRenderState(s, v); }
    int32_t GetRenderState(D3DRENDERSTATETYPE s, uint32_t* v) override { return inner_->GetRenderState(s, v); }
    int32_t SetTexture(uint32_t stage, IDirect3DTexture9* texture) override
    {
        // Null unbinds the stage's texture.
        return inner_->SetTexture(stage, texture ? static_cast<Texture*>(texture)->inner() : nullptr);
    }
    int32_t SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override
    {
        return inner_->SetTextureStageState(stage, type, value);
    }
    int32_t GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) override
    {
        return inner_->GetTextureStageState(stage, type, value);
    }
    int32_t SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override
    {
        D3DTEXTURESTAGESTATETYPE stage;
        // A sampler state without a counterpart is reported as set although nothing changes, so
        // shared drawing code can set it without a special case. For example D3DSAMP_ADDRESSU
        // reaches the device as D3DTSS_ADDRESSU, while D3DSAMP_SRGBTEXTURE just returns D3D_OK.
        return stageStateFor(type, stage) ? inner_->SetTextureStageState(sampler, stage, value) : D3D_OK;
    }
    int32_t GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) override
    {
        D3DTEXTURESTAGESTATETYPE stage;
        // Reading is stricter than setting: a state without a counterpart gives an error and
        // leaves value unwritten, since there is nothing true to report.
        return stageStateFor(type, stage) ? inner_->GetTextureStageState(sampler, stage, value) : D3DERR_INVALIDCALL;
    }
    int32_t DrawPrimitive(D3DPRIMITIVETYPE t, uint32_t start, uint32_t n) override
    {
        return inner_->DrawPrimitive(t, start, n);
    }
    int32_t DrawPrimitiveUP(D3DPRIMITIVETYPE t, uint32_t n, const void* data, uint32_t stride) override
    {
        return inner_->DrawPrimitiveUP(t, n, data, stride);
    }
    int32_t SetFVF(uint32_t fvf) override
    {
        // In Direct3D 8 the vertex format and vertex shader handles share this one call. The
        // format is remembered only on success, so GetFVF keeps naming the format that is really
        // in force.
        int32_t result = inner_->SetVertexShader(fvf);
        if (SUCCEEDED(result))
            fvf_ = fvf;
        return result;
    }
    // Answers from the remembered value without asking the device; it is 0 until a SetFVF has
    // succeeded.
    int32_t GetFVF(uint32_t* fvf) override
    {
        if (!fvf)
            return D3DERR_INVALIDCALL;
        *fvf = fvf_;
        return D3D_OK;
    }
    int32_t SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t, uint32_t stride) override
    {
        // Direct3D 8 streams take no byte offset here, so the argument is not passed on. A draw
        // chooses its place in the buffer with its start vertex.
        return inner_->SetStreamSource(stream, buffer ? static_cast<VertexBuffer*>(buffer)->inner() : nullptr,
                                       stride);
    }
    int32_t CreatePixelShader(const uint32_t* function, IDirect3DPixelShader9** out) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        *out = nullptr;
        uint32_t handle = 0;
        // Direct3D 8 returns a number instead of an object. It is wrapped so that it can be
        // reference counted like a Direct3D 9 shader; on failure the output stays null.
        int32_t result = inner_->CreatePixelShader(function, &handle);
        if (SUCCEEDED(result))
            *out = new PixelShader(inner_, handle);
        return result;
    }
    int32_t SetPixelShader(IDirect3DPixelShader9* shader) override
    {
        // Handle 0 turns the pixel shader off and brings back the fixed texture stages. The device
        // is given only the number, so the wrapper must stay alive while its shader is in use.
        return inner_->SetPixelShader(shader ? static_cast<PixelShader*>(shader)->handle() : 0);
    }
    // Direct3D 8 shaders of this engine take no constants.
    int32_t SetPixelShaderConstantF(uint32_t, const float*, uint32_t) override { return D3D_OK; }
    // Direct3D 8 has no event query: the GPU wait is skipped.
    int32_t CreateQuery(D3DQUERYTYPE, IDirect3DQuery9** out) override
    {
        if (out)
            *out = nullptr;
        // Callers get a null query along with the error and must be able to go on without one.
        return D3DERR_NOTAVAILABLE;
    }

private:
    // The last vertex format the device accepted.
    uint32_t fvf_ = 0;
};

class Direct3D final : public Bridged<IDirect3D9, IDirect3D8> {
public:
    using Bridged::Bridged;
    uint32_t GetAdapterCount() override { return inner_->GetAdapterCount(); }
    int32_t GetAdapterIdentifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER9* id) override
    {
        if (!id)
            return D3DERR_INVALIDCALL;
        // Read into a local of the Direct3D 8 type and then copied, as the structures differ. The
        // caller's record is cleared and filled only on success, so fields not copied here are 0.
        D3DADAPTER_IDENTIFIER8 e {};
        int32_t result = inner_->GetAdapterIdentifier(adapter, flags, &e);
        if (FAILED(result))
            return result;
        *id = {};
        // The smaller of the two array sizes bounds each copy, so neither the source is read nor
        // the destination written past its end.
        std::memcpy(id->Driver, e.Driver, std::min(sizeof(id->Driver), sizeof(e.Driver)));
        std::memcpy(id->Description, e.Description, std::min(sizeof(id->Description), sizeof(e.Description)));
        id->DriverVersion = e.DriverVersion;
        id->VendorId = e.VendorId;
        id->DeviceId = e.DeviceId;
        id->SubSysId = e.SubSysId;
        id->Revision = e.Revision;
        return result;
    }
    int32_t GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override
    {
        return inner_->GetAdapterDisplayMode(adapter, mode);
    }
    int32_t CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format) override
    {
        return inner_->CheckDeviceFormat(adapter, type, adapterFormat, usage, resourceType, format);
    }
    int32_t CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT target,
                                   D3DFORMAT depth) override
    {
        return inner_->CheckDepthStencilMatch(adapter, type, adapterFormat, target, depth);
    }
    int32_t GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) override
    {
        return inner_->GetDeviceCaps(adapter, type, caps);
    }
    int32_t CreateDevice(uint32_t adapter, D3DDEVTYPE type, HWND focus, uint32_t behaviour,
                         D3DPRESENT_PARAMETERS* p, IDirect3DDevice9** out) override
    {
        if (!out || !p)
            return D3DERR_INVALIDCALL;
        *out = nullptr;
        // The caller's parameters stay untouched unless creation succeeds; on failure the output
        // is already null.
        D3DPRESENT_PARAMETERS8 e = toEight(*p);
        IDirect3DDevice8* device = nullptr;
        int32_t result = inner_->CreateDevice(adapter, type, focus, behaviour, &e, &device);
        if (FAILED(result))
            return result;
        backToNine(e, *p);
        *out = new Device(device);
        return result;
    }
};

} // namespace

// Releasing the returned object for the last time also releases the Direct3D 8 object, so the
// caller must not release its own reference after handing it over.
IDirect3D9* KDirect3D8Bridge::wrap(IDirect3D8* direct3D8)
{
    return direct3D8 ? new Direct3D(direct3D8) : nullptr;
}
