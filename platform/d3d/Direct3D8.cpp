/*
 * Implements the Direct3D 8 interfaces as thin wrappers around Direct3D 9 objects. Direct3DCreate8
 * wraps a Direct3D 9 object, its CreateDevice wraps the device that one makes, and the device
 * wraps textures, buffers and surfaces in turn; objects passed back in are unwrapped before the
 * inner call. Where the two versions differ, Device8 translates the arguments or works on the
 * software device and surfaces directly. Besides its inner reference, Device8 keeps only a scratch
 * surface pointer and the pixel shader handles.
 */
#include "platform/d3d/Direct3D8.h"

#include "platform/d3d/Direct3D9.h"
#include "platform/d3d/RefCounted.h"
#include "platform/d3d/SoftAdapter.h"
#include "platform/d3d/SoftDevice.h"
#include "platform/d3d/SoftFormat.h"
#include "platform/d3d/SoftSurface.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace platform::d3d {

namespace {

// Each Direct3D 8 object holds one reference on its Direct3D 9 twin.
template <class Interface, class Inner>
class Wrapper : public RefCounted<Interface> {
public:
    // Takes over the reference the caller already holds, without AddRef, so a pointer fresh from a
    // create or get call goes straight in and must not be released afterwards. It must not be
    // null, since the destructor calls through it.
    explicit Wrapper(Inner* inner) : inner_(inner) {}
    ~Wrapper() override { inner_->Release(); }
    Inner* inner() const { return inner_; }

protected:
    Inner* inner_;
};

bool compressed(D3DFORMAT format) { return SoftFormat::isCompressed(format); }

class Surface8 final : public Wrapper<IDirect3DSurface8, IDirect3DSurface9> {
public:
    using Wrapper::Wrapper;
    int32_t GetDesc(D3DSURFACE_DESC* desc) override { return inner_->GetDesc(desc); }
    int32_t LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) override
    {
        return inner_->LockRect(locked, rect, flags);
    }
    int32_t UnlockRect() override { return inner_->UnlockRect(); }
};

// The cast is unchecked and relies on the surface being a Surface8 made in this file. Null passes
// through, which lets SetRenderTarget ask for no depth surface.
IDirect3DSurface9* innerOf(IDirect3DSurface8* s) { return s ? static_cast<Surface8*>(s)->inner() : nullptr; }

class Texture8 final : public Wrapper<IDirect3DTexture8, IDirect3DTexture9> {
public:
    using Wrapper::Wrapper;
    uint32_t GetLevelCount() override { return inner_->GetLevelCount(); }
    int32_t GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override { return inner_->GetLevelDesc(level, desc); }
    int32_t GetSurfaceLevel(uint32_t level, IDirect3DSurface8** out) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        IDirect3DSurface9* s = nullptr;
        // The reference from the inner call goes to the new wrapper, and two calls for the same
        // level return different Surface8 pointers.
        int32_t hr = inner_->GetSurfaceLevel(level, &s);
        *out = SUCCEEDED(hr) ? new Surface8(s) : nullptr;
        return hr;
    }
    int32_t LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) override
    {
        return inner_->LockRect(level, locked, rect, flags);
    }
    int32_t UnlockRect(uint32_t level) override { return inner_->UnlockRect(level); }
};

class VertexBuffer8 final : public Wrapper<IDirect3DVertexBuffer8, IDirect3DVertexBuffer9> {
public:
    using Wrapper::Wrapper;
    int32_t Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) override
    {
        if (!data)
            return D3DERR_INVALIDCALL;
        // The pointer passes through a local because the two versions type it differently. It
        // starts as null, so a failed call that leaves it alone yields null for the caller.
        void* p = nullptr;
        int32_t hr = inner_->Lock(offset, size, &p, flags);
        *data = static_cast<uint8_t*>(p);
        return hr;
    }
    int32_t Unlock() override { return inner_->Unlock(); }
};

// Converts field by field because the two layouts differ; fields not assigned below stay zero from
// the initialiser.
D3DPRESENT_PARAMETERS toNine(const D3DPRESENT_PARAMETERS8& p)
{
    D3DPRESENT_PARAMETERS n = {};
    n.BackBufferWidth = p.BackBufferWidth;
    n.BackBufferHeight = p.BackBufferHeight;
    n.BackBufferFormat = p.BackBufferFormat;
    n.BackBufferCount = p.BackBufferCount;
    n.SwapEffect = p.SwapEffect;
    n.hDeviceWindow = p.hDeviceWindow;
    n.Windowed = p.Windowed;
    n.EnableAutoDepthStencil = p.EnableAutoDepthStencil;
    n.AutoDepthStencilFormat = p.AutoDepthStencilFormat;
    n.Flags = p.Flags;
    // There are two outcomes: IMMEDIATE stays as it is, and any other value, including DEFAULT
    // (0), becomes ONE.
    n.PresentationInterval =
        p.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? D3DPRESENT_INTERVAL_IMMEDIATE
                                                                           : D3DPRESENT_INTERVAL_ONE;
    return n;
}

// The inner Reset and CreateDevice take the record by pointer and can change it. Copying these
// three fields back, after success only, shows the caller the back buffer's size and format; its
// other fields stay as passed.
void backToEight(const D3DPRESENT_PARAMETERS& n, D3DPRESENT_PARAMETERS8& p)
{
    p.BackBufferWidth = n.BackBufferWidth;
    p.BackBufferHeight = n.BackBufferHeight;
    p.BackBufferFormat = n.BackBufferFormat;
}

class Device8 final : public Wrapper<IDirect3DDevice8, IDirect3DDevice9> {
public:
    using Wrapper::Wrapper;
    int32_t TestCooperativeLevel() override { return inner_->TestCooperativeLevel(); }
    uint32_t GetAvailableTextureMem() override { return inner_->GetAvailableTextureMem(); }
    int32_t GetDeviceCaps(D3DCAPS8* caps) override { return inner_->GetDeviceCaps(caps); }
    int32_t GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* p) override
    {
        return inner_->GetCreationParameters(p);
    }
    int32_t Reset(D3DPRESENT_PARAMETERS8* p) override
    {
        if (!p)
            return D3DERR_INVALIDCALL;
        D3DPRESENT_PARAMETERS n = toNine(*p);
        int32_t hr = inner_->Reset(&n);
        if (SUCCEEDED(hr))
            backToEight(n, *p);
        return hr;
    }
    int32_t Present(const RECT* s, const RECT* d, HWND w, const void* r) override { return inner_->Present(s, d, w, r); }
    int32_t GetBackBuffer(uint32_t index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** out) override
    {
        // The first 0 is the swap chain index that Direct3D 9 adds. The inner call is an argument
        // of wrapSurface, so it has finished, and had its chance to fill scratch_, before
        // wrapSurface's body reads it.
        return wrapSurface(inner_->GetBackBuffer(0, index, type, &scratch_), out);
    }
    int32_t CreateTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** out) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        *out = nullptr;
        // Checked before the inner call, so the answer does not depend on what the Direct3D 9
        // device accepts; CheckDeviceFormat refuses the same formats.
        if (compressed(format))
            return D3DERR_INVALIDCALL;
        IDirect3DTexture9* t = nullptr;
        int32_t hr = inner_->CreateTexture(w, h, levels, usage, format, pool, &t, nullptr);
        if (SUCCEEDED(hr))
            *out = new Texture8(t);
        return hr;
    }
    int32_t CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** out) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        *out = nullptr;
        IDirect3DVertexBuffer9* b = nullptr;
        int32_t hr = inner_->CreateVertexBuffer(length, usage, fvf, pool, &b, nullptr);
        if (SUCCEEDED(hr))
            *out = new VertexBuffer8(b);
        return hr;
    }
    int32_t CreateDepthStencilSurface(uint32_t w, uint32_t h, D3DFORMAT format, D3DMULTISAMPLE_TYPE ms,
                                      IDirect3DSurface8** out) override
    {
        // The 0, 1 and null fill the parameters Direct3D 9 adds: multisample quality, discard and
        // shared handle.
        return wrapSurface(inner_->CreateDepthStencilSurface(w, h, format, ms, 0, 1, &scratch_, nullptr), out);
    }
    // Copies rectangles between surfaces of one format; no rectangles means
    // the whole source to the destination's origin.
    int32_t CopyRects(IDirect3DSurface8* source, const RECT* rects, uint32_t count, IDirect3DSurface8* destination,
                      const POINT* points) override
    {
        SoftSurface* src = softSurfaceOf(innerOf(source));
        SoftSurface* dst = softSurfaceOf(innerOf(destination));
        // The test src == dst compares the underlying surfaces, since two Surface8 wrappers can
        // stand for one surface. Compressed formats are refused because the copy below addresses
        // single pixels by a fixed byte size. The rectangles may be null only when count is 0.
        if (!src || !dst || src == dst || src->format() != dst->format() || compressed(src->format()) ||
            (count > 0 && !rects))
            return D3DERR_INVALIDCALL;
        // Must stay ahead of the row access below, so that the device has dealt with its uses of
        // both surfaces before the CPU reads or overwrites their pixels.
        if (SoftDevice* core = softDeviceOf(inner_)) {
            core->flushUses(*src);
            core->flushUses(*dst);
        }
        RECT whole = {0, 0, int32_t(src->width()), int32_t(src->height())};
        uint32_t n = count ? count : 1;
        uint32_t unit = SoftFormat::unitBytes(src->format());
        for (uint32_t i = 0; i < n; ++i) {
            // With count 0 the loop runs once, on the whole source. Without points a rectangle
            // lands at its own left and top, so {8, 4, 24, 12} goes to (8, 4). When points is
            // given it must hold one entry per pass, including the single pass of count 0.
            const RECT& r = count ? rects[i] : whole;
            POINT at = points ? points[i] : POINT{r.left, r.top};
            int32_t w = r.right - r.left, h = r.bottom - r.top;
            // Nothing is clipped: an empty or reversed rectangle, or one that leaves either
            // surface, ends the call with an error. A rectangle 16 wide placed at x = 250 in a
            // destination 256 wide is refused because 266 > 256.
            if (r.left < 0 || r.top < 0 || w <= 0 || h <= 0 || r.right > int32_t(src->width()) ||
                r.bottom > int32_t(src->height()) || at.x < 0 || at.y < 0 || at.x + w > int32_t(dst->width()) ||
                at.y + h > int32_t(dst->height()))
                return D3DERR_INVALIDCALL;
            // Copies row by row because each row's address comes from row(). For {8, 4, 24, 12} at
            // 4 bytes per pixel, each of the 8 rows moves 64 bytes, starting 32 bytes into the
            // source row.
            for (int32_t y = 0; y < h; ++y)
                std::memcpy(dst->row(uint32_t(at.y + y)) + size_t(at.x) * unit,
                            src->row(uint32_t(r.top + y)) + size_t(r.left) * unit, size_t(w) * unit);
        }
        dst->touch();
        return D3D_OK;
    }
    int32_t SetRenderTarget(IDirect3DSurface8* colour, IDirect3DSurface8* depth) override
    {
        // A null colour surface keeps the current colour target and changes only the depth
        // binding. Colour goes first, and its failure returns before depth is touched.
        if (colour) {
            int32_t hr = inner_->SetRenderTarget(0, innerOf(colour));
            if (FAILED(hr))
                return hr;
        }
        // Direct3D 8 binds the depth surface with the colour one: none means none.
        return inner_->SetDepthStencilSurface(innerOf(depth));
    }
    int32_t GetRenderTarget(IDirect3DSurface8** out) override
    {
        return wrapSurface(inner_->GetRenderTarget(0, &scratch_), out);
    }
    int32_t GetDepthStencilSurface(IDirect3DSurface8** out) override
    {
        return wrapSurface(inner_->GetDepthStencilSurface(&scratch_), out);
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
    int32_t SetViewport(const D3DVIEWPORT8* vp) override { return inner_->SetViewport(vp); }
    int32_t GetViewport(D3DVIEWPORT8* vp) override { return inner_->GetViewport(vp); }
    int32_t SetMaterial(const D3DMATERIAL8* m) override { return inner_->SetMaterial(m); }
    int32_t SetLight(uint32_t i, const D3DLIGHT8* l) override { return inner_->SetLight(i, l); }
    int32_t LightEnable(uint32_t i, int32_t on) override { return inner_->LightEnable(i, on); }
    int32_t SetRenderState(D3DRENDERSTATETYPE s, uint32_t v) override { return inner_->SetRenderState(s, v); }
    int32_t GetRenderState(D3DRENDERSTATETYPE s, uint32_t* v) override { return inner_->GetRenderState(s, v); }
    int32_t SetTexture(uint32_t stage, IDirect3DTexture8* texture) override
    {
        return inner_->SetTexture(stage, texture ? static_cast<Texture8*>(texture)->inner() : nullptr);
    }
    int32_t SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override
    {
        D3DSAMPLERSTATETYPE sampler;
        // Filter and address states are stored twice: as sampler state, which is where
        // GetTextureStageState reads them back, and as stage state under their Direct3D 8 number.
        // MAGFILTER sets sampler state 5 and stage state 16. The result returned is the sampler's.
        if (samplerFor(type, sampler)) {
            SoftDevice* core = softDeviceOf(inner_);
            int32_t hr = core->setSamplerState(stage, sampler, value);
            core->setTextureStageState(stage, type, value);
            return hr;
        }
        return inner_->SetTextureStageState(stage, type, value);
    }
    int32_t GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) override
    {
        D3DSAMPLERSTATETYPE sampler;
        if (samplerFor(type, sampler))
            return inner_->GetSamplerState(stage, sampler, value);
        return inner_->GetTextureStageState(stage, type, value);
    }
    int32_t DrawPrimitive(D3DPRIMITIVETYPE t, uint32_t start, uint32_t n) override
    {
        return inner_->DrawPrimitive(t, start, n);
    }
    int32_t DrawPrimitiveUP(D3DPRIMITIVETYPE t, uint32_t n, const void* data, uint32_t stride) override
    {
        return inner_->DrawPrimitiveUP(t, n, data, stride);
    }
    int32_t SetVertexShader(uint32_t fvf) override { return inner_->SetFVF(fvf); }
    int32_t SetStreamSource(uint32_t stream, IDirect3DVertexBuffer8* buffer, uint32_t stride) override
    {
        // The 0 is the stream's byte offset, a parameter Direct3D 8 lacks.
        return inner_->SetStreamSource(stream, buffer ? static_cast<VertexBuffer8*>(buffer)->inner() : nullptr, 0,
                                       stride);
    }
    int32_t CreatePixelShader(const uint32_t* function, uint32_t* handle) override
    {
        // The shader code is checked for null but not read. Handles count up from 1, which keeps 0
        // free to mean no shader, and deleting one does not put its number back in use.
        if (!function || !handle)
            return D3DERR_INVALIDCALL;
        *handle = nextShader_++;
        shaders_.insert(*handle);
        return D3D_OK;
    }
    int32_t SetPixelShader(uint32_t handle) override
    {
        if (handle != 0 && !shaders_.count(handle))
            return D3DERR_INVALIDCALL;
        // The device is told only whether a shader is bound, not which one: handles 1 and 2 both
        // pass true.
        softDeviceOf(inner_)->setPixelShaderBound(handle != 0);
        return D3D_OK;
    }
    int32_t DeletePixelShader(uint32_t handle) override
    {
        // The count erased is 0 or 1, so deleting an unknown handle, or the same handle twice,
        // fails.
        return shaders_.erase(handle) ? D3D_OK : D3DERR_INVALIDCALL;
    }

private:
    // Maps the stage states that Direct3D 9 keeps per sampler. When it returns false, sampler is
    // left unset, so callers may read it only after true.
    static bool samplerFor(uint32_t type, D3DSAMPLERSTATETYPE& sampler)
    {
        switch (type) {
        case D3DTSS_ADDRESSU: sampler = D3DSAMP_ADDRESSU; return true;
        case D3DTSS_ADDRESSV: sampler = D3DSAMP_ADDRESSV; return true;
        case D3DTSS_MAGFILTER: sampler = D3DSAMP_MAGFILTER; return true;
        case D3DTSS_MINFILTER: sampler = D3DSAMP_MINFILTER; return true;
        case D3DTSS_MIPFILTER: sampler = D3DSAMP_MIPFILTER; return true;
        default: return false;
        }
    }
    // Turns scratch_ into the caller's wrapper and leaves it null for the next call. Its reference
    // passes to the new Surface8, or is released when out is null. A null out gives
    // D3DERR_INVALIDCALL even though the inner call has already run.
    int32_t wrapSurface(int32_t hr, IDirect3DSurface8** out)
    {
        if (out)
            *out = SUCCEEDED(hr) && scratch_ ? new Surface8(scratch_) : nullptr;
        else if (scratch_)
            scratch_->Release();
        scratch_ = nullptr;
        return out ? hr : D3DERR_INVALIDCALL;
    }

    // Carries a surface from an inner call to wrapSurface within one method and is null between
    // calls. Four methods share it, so no two of them may run at the same time on one device.
    IDirect3DSurface9* scratch_ = nullptr;
    std::set<uint32_t> shaders_;
    uint32_t nextShader_ = 1;
};

class Direct3D8 final : public Wrapper<IDirect3D8, IDirect3D9> {
public:
    using Wrapper::Wrapper;
    uint32_t GetAdapterCount() override { return 1; }
    int32_t GetAdapterIdentifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER8* id) override
    {
        if (!id)
            return D3DERR_INVALIDCALL;
        // A local record is needed because the Direct3D 9 one also has DeviceName. The caller's
        // record is written only after success. Driver and Description are 512 bytes in both, so
        // whole arrays are copied.
        D3DADAPTER_IDENTIFIER9 nine;
        int32_t hr = inner_->GetAdapterIdentifier(adapter, flags, &nine);
        if (FAILED(hr))
            return hr;
        *id = {};
        std::memcpy(id->Driver, nine.Driver, sizeof(id->Driver));
        std::memcpy(id->Description, nine.Description, sizeof(id->Description));
        id->DriverVersion = nine.DriverVersion;
        id->VendorId = nine.VendorId;
        id->DeviceId = nine.DeviceId;
        id->SubSysId = nine.SubSysId;
        id->Revision = nine.Revision;
        return D3D_OK;
    }
    int32_t GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override
    {
        return SoftAdapter::displayMode(adapter, mode);
    }
    int32_t CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE, D3DFORMAT adapterFormat, uint32_t usage,
                              D3DRESOURCETYPE type, D3DFORMAT format) override
    {
        if (compressed(format))
            return D3DERR_NOTAVAILABLE;
        return SoftAdapter::checkFormat(adapter, adapterFormat, usage, type, format);
    }
    int32_t CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT rt, D3DFORMAT ds) override
    {
        return SoftAdapter::checkDepthMatch(adapter, rt, ds);
    }
    int32_t GetDeviceCaps(uint32_t adapter, D3DDEVTYPE, D3DCAPS8* caps) override
    {
        return SoftAdapter::caps(adapter, caps);
    }
    int32_t CreateDevice(uint32_t adapter, D3DDEVTYPE type, HWND focus, uint32_t behavior,
                         D3DPRESENT_PARAMETERS8* p, IDirect3DDevice8** out) override
    {
        if (!out || !p)
            return D3DERR_INVALIDCALL;
        *out = nullptr;
        // The inner call works on this copy, so after a failure the caller's record is unchanged
        // and its device pointer is null.
        D3DPRESENT_PARAMETERS n = toNine(*p);
        IDirect3DDevice9* device = nullptr;
        int32_t hr = inner_->CreateDevice(adapter, type, focus, behavior, &n, &device);
        if (FAILED(hr))
            return hr;
        backToEight(n, *p);
        *out = new Device8(device);
        return D3D_OK;
    }
};

} // namespace

IDirect3D8* Direct3DCreate8(uint32_t sdkVersion)
{
    if (sdkVersion != D3D8_SDK_VERSION)
        return nullptr;
    // Passes the Direct3D 9 version number, since the caller's number has only been matched
    // against the Direct3D 8 one. The wrapper takes over the new object's reference.
    return new Direct3D8(Direct3DCreate9(D3D9_SDK_VERSION));
}

} // namespace platform::d3d
