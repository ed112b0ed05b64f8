/*
 * Puts Direct3D 9 style objects over the software device: calls check their arguments here and
 * pass the work to a SoftDevice. Control starts at Direct3DCreate9, goes through CreateDevice to a
 * Device9, and from there to the textures, buffers and surfaces it makes. Those resource wrappers
 * share their pixel or vertex data by shared_ptr and hold a DeviceRef, directly or through their
 * texture, so the device outlives them. Set calls cast interface pointers straight back to the
 * concrete classes and hand over the inner data, so objects from another implementation must not
 * be passed in.
 */
#include "platform/d3d/Direct3D9.h"

#include "platform/d3d/D3DTesting.h"
#include "platform/d3d/RefCounted.h"
#include "platform/d3d/SoftAdapter.h"
#include "platform/d3d/SoftDevice.h"
#include "platform/d3d/SoftFormat.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::d3d {

namespace {

class Device9;

// Keeps the device alive and counts DEFAULT-pool objects for Reset.
class DeviceRef {
public:
    // Both members are defined below Device9, because they call into it and need the full type.
    DeviceRef(Device9* device, bool defaultPool);
    ~DeviceRef();
    DeviceRef(const DeviceRef&) = delete;
    DeviceRef& operator=(const DeviceRef&) = delete;
    Device9* device;
    bool defaultPool;
};

// Shared lock step for surfaces. All checks come before the first write, so a refused lock leaves
// both `locked` and the flag unchanged and needs no unlock. The returned pitch is that of the
// whole surface, even when only a rectangle is locked.
int32_t lockSurface(SoftSurface& surface, D3DLOCKED_RECT* locked, const RECT* rect, bool& isLocked)
{
    if (!locked || isLocked)
        return D3DERR_INVALIDCALL;
    uint8_t* bits = surface.bytes();
    // No rectangle means the whole surface, so the pointer stays at the first byte. A given
    // rectangle must be non-empty and lie inside the surface; right and bottom are exclusive, so
    // they may equal the width and height.
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > int32_t(surface.width()) ||
            rect->bottom > int32_t(surface.height()) || rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        // Compressed data is addressed in blocks of 4 by 4 pixels, so the corner must sit on a
        // block edge. With left 8, top 4 and 16-byte units, the pointer moves down one pitch and
        // right by 2 * 16 = 32 bytes.
        if (SoftFormat::isCompressed(surface.format())) {
            if ((rect->left & 3) || (rect->top & 3))
                return D3DERR_INVALIDCALL;
            bits += size_t(rect->top / 4) * surface.pitch() + size_t(rect->left / 4) * SoftFormat::unitBytes(surface.format());
        } else {
            bits += size_t(rect->top) * surface.pitch() + size_t(rect->left) * SoftFormat::unitBytes(surface.format());
        }
    }
    locked->Pitch = int32_t(surface.pitch());
    locked->pBits = bits;
    isLocked = true;
    return D3D_OK;
}

class Texture9;

// Queued draws that reach `surface` are drawn before its pixels are handed
// out.
void flushUses(Device9* device, const SoftSurface& surface);

// A surface lives in one of two ways. With owner_ set it is a texture level, forwards its
// reference counting and is deleted by the texture; with ref_ set it counts its own references and
// holds the device itself. Exactly one of the two is set, and device() relies on that.
class Surface9 final : public IDirect3DSurface9 {
public:
    // A level of a texture: counted with its texture.
    Surface9(Texture9* owner, std::shared_ptr<SoftSurface> data, const D3DSURFACE_DESC& desc, bool lockable)
        : owner_(owner), data_(std::move(data)), desc_(desc), lockable_(lockable)
    {
    }
    // A surface of its own: the back buffer, a depth surface.
    Surface9(Device9* device, std::shared_ptr<SoftSurface> data, const D3DSURFACE_DESC& desc, bool lockable)
        : ref_(std::make_unique<DeviceRef>(device, desc.Pool == D3DPOOL_DEFAULT)), data_(std::move(data)),
          desc_(desc), lockable_(lockable)
    {
    }
    uint32_t AddRef() override;
    uint32_t Release() override;
    int32_t GetDesc(D3DSURFACE_DESC* desc) override
    {
        if (!desc)
            return D3DERR_INVALIDCALL;
        *desc = desc_;
        return D3D_OK;
    }
    int32_t LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) override
    {
        // Surfaces made as not lockable are refused before anything is flushed or counted.
        if (!lockable_)
            return D3DERR_INVALIDCALL;
        // The flush has to come before the pointer is given out, or queued draws could still read
        // or change the pixels while the caller uses them. It is skipped when the lock is bound to
        // fail for a null output or an existing lock.
        if (locked && !locked_)
            flushUses(device(), *data_);
        int32_t hr = lockSurface(*data_, locked, rect, locked_);
        // Only successful locks are recorded. A whole-surface lock shows up in the counters as the
        // rectangle 0, 0, 0, 0.
        if (SUCCEEDED(hr)) {
            readOnly_ = (flags & D3DLOCK_READONLY) != 0;
            auto& counters = platform::testing::d3dCounters();
            ++counters.surfaceLocks;
            counters.lastSurfaceLockRect = rect ? *rect : RECT { 0, 0, 0, 0 };
            counters.lastSurfaceLockFlags = flags;
        }
        return hr;
    }
    int32_t UnlockRect() override
    {
        if (!locked_)
            return D3DERR_INVALIDCALL;
        // The flag is cleared first, then touch() is called unless the matching lock was
        // read-only. Unlocking twice fails, because the second call finds no open lock.
        locked_ = false;
        if (!readOnly_)
            data_->touch();
        return D3D_OK;
    }
    const std::shared_ptr<SoftSurface>& data() const { return data_; }
    const D3DSURFACE_DESC& desc() const { return desc_; }
    Device9* device() const;

private:
public:
    ~Surface9() override = default;
    // Plain pointer without a reference; the texture deletes its level surfaces, so it is still
    // there whenever they are.
    Texture9* owner_ = nullptr;
    // Declared before data_, so on destruction the pixel data is let go first and the device
    // reference last.
    std::unique_ptr<DeviceRef> ref_;
    // Starts at one for whoever receives the new surface. Stays unused when owner_ is set.
    uint32_t refs_ = 1;
    std::shared_ptr<SoftSurface> data_;
    D3DSURFACE_DESC desc_;
    bool lockable_;
    // readOnly_ carries the lock's flag over to UnlockRect, which gets no flags of its own.
    bool locked_ = false, readOnly_ = false;
};

// Wraps a SoftTexture and builds one Surface9 for each level up front, so asking for a level twice
// gives the same pointer. Level locks go through those surfaces as well, so a level locked by way
// of the texture cannot be locked again by way of its surface until it is unlocked.
class Texture9 final : public RefCounted<IDirect3DTexture9> {
public:
    // The pool is read from `data` before it is moved from. This works because ref_ is declared
    // ahead of data_, and members are initialised in declaration order, not in the order of this
    // list.
    Texture9(Device9* device, std::shared_ptr<SoftTexture> data)
        : ref_(device, data->pool == D3DPOOL_DEFAULT), data_(std::move(data))
    {
        // Levels get `this` as a plain pointer. If they held a reference, texture and levels would
        // keep each other alive for good.
        for (size_t i = 0; i < data_->levels.size(); ++i) {
            // Lockable unless it lives in video memory only.
            bool lockable = data_->pool != D3DPOOL_DEFAULT || (data_->usage & D3DUSAGE_DYNAMIC);
            surfaces_.push_back(new Surface9(this, data_->levels[i], levelDesc(uint32_t(i)), lockable));
        }
    }
    // Levels are deleted directly here, since their own Release() only forwards to the texture and
    // never frees them.
    ~Texture9() override
    {
        for (Surface9* s : surfaces_)
            delete_(s);
    }
    uint32_t GetLevelCount() override { return uint32_t(data_->levels.size()); }
    int32_t GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override
    {
        if (level >= data_->levels.size() || !desc)
            return D3DERR_INVALIDCALL;
        *desc = levelDesc(level);
        return D3D_OK;
    }
    int32_t GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) override
    {
        if (!surface || level >= surfaces_.size())
            return D3DERR_INVALIDCALL;
        // The reference goes to the texture, because a level surface has no count of its own. When
        // the caller later releases the surface, Surface9::Release takes it off the texture again,
        // so a held level keeps the whole texture alive.
        AddRef();
        *surface = surfaces_[level];
        return D3D_OK;
    }
    int32_t LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) override
    {
        if (level >= surfaces_.size())
            return D3DERR_INVALIDCALL;
        return surfaces_[level]->LockRect(locked, rect, flags);
    }
    int32_t UnlockRect(uint32_t level) override
    {
        if (level >= surfaces_.size())
            return D3DERR_INVALIDCALL;
        return surfaces_[level]->UnlockRect();
    }
    const std::shared_ptr<SoftTexture>& data() const { return data_; }
    Device9* device() const { return ref_.device; }

private:
    static void delete_(Surface9* s);
    // Format, usage and pool come from the texture, only the size from the level. The constructor
    // calls this too, so data_ must already be set by then.
    D3DSURFACE_DESC levelDesc(uint32_t level) const
    {
        const SoftSurface& s = *data_->levels[level];
        return {data_->format, D3DRTYPE_SURFACE, data_->usage, data_->pool, D3DMULTISAMPLE_NONE, 0, s.width(),
                s.height()};
    }
    // Must stay ahead of data_: the constructor depends on this order, and on destruction the
    // device reference is dropped after the texture data.
    DeviceRef ref_;
    std::shared_ptr<SoftTexture> data_;
    std::vector<Surface9*> surfaces_;
};

// Defined after Texture9 because the forwarding needs its full type. For a level, the number
// returned is the texture's count.
uint32_t Surface9::AddRef()
{
    if (owner_)
        return owner_->AddRef();
    return ++refs_;
}

uint32_t Surface9::Release()
{
    if (owner_)
        return owner_->Release();
    // The count is copied to a local, because refs_ is gone once the object has deleted itself.
    uint32_t left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

void Texture9::delete_(Surface9* s) { delete s; }

Device9* Surface9::device() const { return owner_ ? owner_->device() : ref_->device; }

// Wraps a block of vertex bytes with a single lock flag for the whole buffer: two locks cannot be
// open at once, even on separate ranges.
class VertexBuffer9 final : public RefCounted<IDirect3DVertexBuffer9> {
public:
    VertexBuffer9(Device9* device, std::shared_ptr<SoftVertexBuffer> data)
        : ref_(device, data->pool == D3DPOOL_DEFAULT), data_(std::move(data))
    {
    }
    int32_t Lock(uint32_t offset, uint32_t size, void** out, uint32_t flags) override
    {
        // The sum is made in 64 bits so it cannot wrap. In a 200-byte buffer, offset 100 with size
        // 4294967280 would come to 84 in 32 bits and pass. Size 0 skips the range test, so an
        // offset equal to the buffer's length is accepted with it.
        if (!out || locked_ || offset > data_->data.size() ||
            (size && uint64_t(offset) + size > data_->data.size()))
            return D3DERR_INVALIDCALL;
        auto& counters = platform::testing::d3dCounters();
        // DISCARD is tested first, so a lock with both flags counts as a discard. The fill covers
        // the whole buffer, whatever range was asked for; four 0xFF bytes read as a float are NaN.
        if (flags & D3DLOCK_DISCARD) {
            ++counters.locksDiscard;
            // Discarded contents are gone: hand out memory that reads as
            // invalid vertices rather than the old ones.
            std::fill(data_->data.begin(), data_->data.end(), uint8_t(0xFF));
        } else if (flags & D3DLOCK_NOOVERWRITE) {
            ++counters.locksNoOverwrite;
        } else {
            ++counters.locksPlain;
        }
        locked_ = true;
        *out = data_->data.data() + offset;
        return D3D_OK;
    }
    int32_t Unlock() override
    {
        if (!locked_)
            return D3DERR_INVALIDCALL;
        locked_ = false;
        return D3D_OK;
    }
    const std::shared_ptr<SoftVertexBuffer>& data() const { return data_; }

private:
    // Must stay ahead of data_, as in Texture9: the constructor reads the pool before the data is
    // moved.
    DeviceRef ref_;
    std::shared_ptr<SoftVertexBuffer> data_;
    bool locked_ = false;
};

// An event query that only remembers whether it was issued. It needs nothing from the device, and
// once issued it stays signalled.
class Query9 final : public RefCounted<IDirect3DQuery9> {
public:
    int32_t Issue(uint32_t) override
    {
        issued_ = true;
        return D3D_OK;
    }
    // Drawing is finished when the call returns, so an issued event has
    // always happened.
    int32_t GetData(void* data, uint32_t size, uint32_t) override
    {
        // S_FALSE is the usual "not ready yet" answer, so a polling caller keeps waiting until
        // Issue has been called.
        if (!issued_)
            return S_FALSE;
        // The result is a 32-bit 1. With a null pointer or fewer than 4 bytes nothing is written,
        // but the call still reports that the event has happened.
        if (data && size >= 4) {
            uint32_t one = 1;
            std::memcpy(data, &one, 4);
        }
        return S_OK;
    }

private:
    bool issued_ = false;
};

// Carries no shader code. The device only asks whether one is bound, so an empty object is enough.
class PixelShader9 final : public RefCounted<IDirect3DPixelShader9> {};

// Used by both CreateDevice and Reset, so the two read the presentation parameters in the same
// way. Every interval other than IMMEDIATE turns vsync on.
SoftDevice::Setup setupOf(const D3DPRESENT_PARAMETERS& pp)
{
    SoftDevice::Setup s;
    s.width = pp.BackBufferWidth;
    s.height = pp.BackBufferHeight;
    s.format = pp.BackBufferFormat;
    s.windowed = pp.Windowed != 0;
    s.autoDepth = pp.EnableAutoDepthStencil != 0;
    s.depthFormat = pp.AutoDepthStencilFormat;
    s.vsync = pp.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
    s.window = pp.hDeviceWindow;
    return s;
}

// Adds to the SoftDevice what the interface needs: argument checks, wrapping and unwrapping of
// objects, and a few values that only the interface reports. Drawing state is kept in the core,
// and the getters read it back from there.
class Device9 final : public RefCounted<IDirect3DDevice9> {
public:
    // `core` must not be null; the methods use it without a check.
    Device9(std::unique_ptr<SoftDevice> core, uint32_t behavior, bool lockableBackBuffer)
        : core_(std::move(core)), behavior_(behavior), lockableBackBuffer_(lockableBackBuffer)
    {
    }
    SoftDevice& core() { return *core_; }

    int32_t TestCooperativeLevel() override { return core_->testCooperativeLevel(); }
    uint32_t GetAvailableTextureMem() override { return core_->availableTextureMemory(); }
    int32_t GetDeviceCaps(D3DCAPS9* caps) override { return SoftAdapter::caps(0, caps); }
    int32_t GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* p) override
    {
        if (!p)
            return D3DERR_INVALIDCALL;
        *p = {0, D3DDEVTYPE_HAL, core_->focusWindow(), behavior_};
        return D3D_OK;
    }
    int32_t Reset(D3DPRESENT_PARAMETERS* pp) override
    {
        if (!pp)
            return D3DERR_INVALIDCALL;
        // On success the size and format now in use are written back to the caller. On failure
        // neither the parameters nor the lockable setting change.
        int32_t hr = core_->reset(setupOf(*pp));
        if (SUCCEEDED(hr)) {
            pp->BackBufferWidth = core_->setup().width;
            pp->BackBufferHeight = core_->setup().height;
            pp->BackBufferFormat = core_->setup().format;
            lockableBackBuffer_ = (pp->Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
        }
        return hr;
    }
    int32_t Present(const RECT*, const RECT*, HWND, const void*) override { return core_->present(); }
    int32_t GetBackBuffer(uint32_t swapChain, uint32_t index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** out) override
    {
        // There is one swap chain with one reachable back buffer. Each call makes a new Surface9
        // over the same pixels, so two returned pointers differ, and each counts as a DEFAULT-pool
        // object until it is released.
        if (!out || swapChain != 0 || index != 0)
            return D3DERR_INVALIDCALL;
        *out = wrap(core_->backBuffer(), D3DUSAGE_RENDERTARGET, lockableBackBuffer_);
        return D3D_OK;
    }
    int32_t CreateTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** out, void*) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        *out = nullptr;
        std::shared_ptr<SoftTexture> data;
        // The output was cleared first, so a failed creation leaves the caller with null and not
        // with an old pointer.
        int32_t hr = core_->createTexture(w, h, levels, usage, format, pool, data);
        if (FAILED(hr))
            return hr;
        *out = new Texture9(this, std::move(data));
        return D3D_OK;
    }
    int32_t CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** out, void*) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        *out = nullptr;
        std::shared_ptr<SoftVertexBuffer> data;
        int32_t hr = core_->createVertexBuffer(length, usage, fvf, pool, data);
        if (FAILED(hr))
            return hr;
        *out = new VertexBuffer9(this, std::move(data));
        return D3D_OK;
    }
    int32_t CreateDepthStencilSurface(uint32_t w, uint32_t h, D3DFORMAT format, D3DMULTISAMPLE_TYPE, uint32_t,
                                      int32_t, IDirect3DSurface9** out, void*) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        *out = nullptr;
        std::shared_ptr<SoftSurface> data;
        int32_t hr = core_->createDepthSurface(w, h, format, data);
        if (FAILED(hr))
            return hr;
        *out = wrap(data, D3DUSAGE_DEPTHSTENCIL, false);
        return D3D_OK;
    }
    int32_t GetRenderTargetData(IDirect3DSurface9* rt, IDirect3DSurface9* dst) override
    {
        // Casting a null pointer gives null, so the checks can safely follow the casts. The copy
        // goes into system memory only, and both formats must be equal because this level does no
        // conversion.
        auto* source = static_cast<Surface9*>(rt);
        auto* destination = static_cast<Surface9*>(dst);
        if (!source || !destination || destination->desc().Pool != D3DPOOL_SYSTEMMEM ||
            source->desc().Format != destination->desc().Format)
            return D3DERR_INVALIDCALL;
        return core_->copySurface(*source->data(), *destination->data());
    }
    int32_t SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) override
    {
        auto* s = static_cast<Surface9*>(surface);
        // Slot 0 is the only render target and cannot be emptied. The usage bit comes from the
        // wrapper's description, so a texture level qualifies if its texture was made with
        // RENDERTARGET usage.
        if (index != 0 || !s || !(s->desc().Usage & D3DUSAGE_RENDERTARGET))
            return D3DERR_INVALIDCALL;
        return core_->setRenderTarget(s->data());
    }
    int32_t GetRenderTarget(uint32_t index, IDirect3DSurface9** out) override
    {
        // Returns a new wrapper, not the surface given to SetRenderTarget, so comparing pointers
        // does not show whether the target is the same. The wrapper is never lockable.
        if (index != 0 || !out)
            return D3DERR_INVALIDCALL;
        *out = wrap(core_->renderTarget(), D3DUSAGE_RENDERTARGET, false);
        return D3D_OK;
    }
    int32_t SetDepthStencilSurface(IDirect3DSurface9* surface) override
    {
        auto* s = static_cast<Surface9*>(surface);
        // Null is allowed here and leaves drawing without a depth surface.
        return core_->setDepthStencil(s ? s->data() : nullptr);
    }
    int32_t GetDepthStencilSurface(IDirect3DSurface9** out) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        *out = nullptr;
        // Having no depth surface is reported as an error. The check also protects wrap(), which
        // reads the surface it is given.
        if (!core_->depthStencil())
            return D3DERR_NOTAVAILABLE;
        *out = wrap(core_->depthStencil(), D3DUSAGE_DEPTHSTENCIL, false);
        return D3D_OK;
    }
    int32_t BeginScene() override { return core_->beginScene(); }
    int32_t EndScene() override { return core_->endScene(); }
    // The stencil value is not passed on; the core's clear takes only a colour and a depth.
    int32_t Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z, uint32_t) override
    {
        return core_->clear(count, rects, flags, colour, z);
    }
    int32_t SetTransform(D3DTRANSFORMSTATETYPE which, const D3DMATRIX* m) override
    {
        return core_->setTransform(which, m);
    }
    int32_t GetTransform(D3DTRANSFORMSTATETYPE which, D3DMATRIX* m) override { return core_->getTransform(which, m); }
    int32_t SetViewport(const D3DVIEWPORT9* vp) override { return core_->setViewport(vp); }
    int32_t GetViewport(D3DVIEWPORT9* vp) override
    {
        if (!vp)
            return D3DERR_INVALIDCALL;
        *vp = core_->viewport();
        return D3D_OK;
    }
    int32_t SetScissorRect(const RECT* rect) override { return core_->setScissorRect(rect); }
    int32_t GetScissorRect(RECT* rect) override
    {
        if (!rect)
            return D3DERR_INVALIDCALL;
        *rect = core_->scissorRect();
        return D3D_OK;
    }
    int32_t SetMaterial(const D3DMATERIAL9* m) override { return core_->setMaterial(m); }
    int32_t SetLight(uint32_t i, const D3DLIGHT9* l) override { return core_->setLight(i, l); }
    int32_t LightEnable(uint32_t i, int32_t on) override { return core_->lightEnable(i, on != 0); }
    int32_t SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override
    {
        return core_->setRenderState(state, value);
    }
    int32_t GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) override
    {
        // States from D3DRS_COUNT upwards are refused before the core is asked for a value.
        if (!value || state >= D3DRS_COUNT)
            return D3DERR_INVALIDCALL;
        *value = core_->renderState(state);
        return D3D_OK;
    }
    int32_t SetTexture(uint32_t stage, IDirect3DTexture9* texture) override
    {
        auto* t = static_cast<Texture9*>(texture);
        // Null unbinds the stage. The core gets the shared texture data, and no reference is taken
        // on the wrapper here.
        return core_->setTexture(stage, t ? t->data() : nullptr);
    }
    int32_t SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override
    {
        return core_->setTextureStageState(stage, type, value);
    }
    int32_t GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value) override
    {
        if (!value)
            return D3DERR_INVALIDCALL;
        *value = core_->textureStageState(stage, type);
        return D3D_OK;
    }
    int32_t SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override
    {
        return core_->setSamplerState(sampler, type, value);
    }
    int32_t GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) override
    {
        if (!value)
            return D3DERR_INVALIDCALL;
        *value = core_->samplerState(sampler, type);
        return D3D_OK;
    }
    int32_t DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t start, uint32_t count) override
    {
        return core_->drawPrimitive(type, start, count);
    }
    int32_t DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t count, const void* data, uint32_t stride) override
    {
        return core_->drawPrimitiveUP(type, count, data, stride);
    }
    int32_t SetFVF(uint32_t fvf) override { return core_->setFvf(fvf); }
    int32_t GetFVF(uint32_t* fvf) override
    {
        if (!fvf)
            return D3DERR_INVALIDCALL;
        *fvf = core_->fvf();
        return D3D_OK;
    }
    int32_t SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset, uint32_t stride) override
    {
        // Only stream 0 starting at offset 0 is supported; a caller selects other vertices by the
        // start value of DrawPrimitive. A null buffer unbinds the stream.
        if (stream != 0 || offset != 0)
            return D3DERR_INVALIDCALL;
        auto* b = static_cast<VertexBuffer9*>(buffer);
        return core_->setStreamSource(b ? b->data() : nullptr, stride);
    }
    int32_t CreatePixelShader(const uint32_t* function, IDirect3DPixelShader9** out) override
    {
        // The function pointer only has to be non-null; its contents are not read.
        if (!function || !out)
            return D3DERR_INVALIDCALL;
        *out = new PixelShader9();
        return D3D_OK;
    }
    int32_t SetPixelShader(IDirect3DPixelShader9* shader) override
    {
        // Only whether a shader is bound reaches the core, so swapping one shader for another
        // changes nothing there.
        core_->setPixelShaderBound(shader != nullptr);
        return D3D_OK;
    }
    int32_t SetPixelShaderConstantF(uint32_t reg, const float* data, uint32_t count) override
    {
        // Registers hold four floats each. Register 220 with count 4 just fits and fills floats
        // 880 to 895; count 5 is refused.
        if (!data || reg + count > 224)
            return D3DERR_INVALIDCALL;
        std::copy(data, data + 4 * count, constants_ + 4 * reg);
        return D3D_OK;
    }
    int32_t CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** out) override
    {
        // Other query types are reported as not available. A null `out` asks only whether the type
        // is supported, so success without an object is intended.
        if (type != D3DQUERYTYPE_EVENT)
            return D3DERR_NOTAVAILABLE;
        if (out)
            *out = new Query9();
        return D3D_OK;
    }

private:
    // Makes a standalone surface for something the core owns. It is described as DEFAULT pool, so
    // its DeviceRef is counted for Reset. `data` must not be null.
    Surface9* wrap(const std::shared_ptr<SoftSurface>& data, uint32_t usage, bool lockable)
    {
        D3DSURFACE_DESC desc = {data->format(), D3DRTYPE_SURFACE, usage, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0,
                                data->width(), data->height()};
        return new Surface9(this, data, desc, lockable);
    }

    std::unique_ptr<SoftDevice> core_;
    // Creation flags, kept for GetCreationParameters to report.
    uint32_t behavior_;
    // Read by GetBackBuffer when it makes a wrapper, so surfaces handed out before a Reset keep
    // the earlier setting.
    bool lockableBackBuffer_;
    float constants_[224 * 4] = {};
};

void flushUses(Device9* device, const SoftSurface& surface) { device->core().flushUses(surface); }

// The reference is taken before the core is used, and the count goes up by one only for
// DEFAULT-pool objects.
DeviceRef::DeviceRef(Device9* d, bool pool) : device(d), defaultPool(pool)
{
    device->AddRef();
    if (defaultPool)
        device->core().trackDefault(1);
}

DeviceRef::~DeviceRef()
{
    // The count must go down before Release(), which may delete the device and its core. The flag
    // is the one stored at construction, so additions and removals stay balanced.
    if (defaultPool)
        device->core().trackDefault(-1);
    device->Release();
}

// Describes a single adapter, number 0, and creates devices on it. The answers come from
// SoftAdapter, so this object has no state of its own.
class Direct3D9 final : public RefCounted<IDirect3D9> {
public:
    uint32_t GetAdapterCount() override { return 1; }
    int32_t GetAdapterIdentifier(uint32_t adapter, uint32_t, D3DADAPTER_IDENTIFIER9* id) override
    {
        if (adapter != 0 || !id)
            return D3DERR_INVALIDCALL;
        // The structure is zeroed first, so fields not filled in below read as zero. The name is
        // the escaped form of \\.\DISPLAY1.
        const SoftDeviceConfig& config = SoftAdapter::config();
        *id = {};
        SoftAdapter::describe(id->Driver, sizeof(id->Driver), id->Description, sizeof(id->Description));
        std::strcpy(id->DeviceName, "\\\\.\\DISPLAY1");
        id->DriverVersion = config.driverVersion;
        id->VendorId = config.vendorId;
        id->DeviceId = config.deviceId;
        id->SubSysId = config.subSysId;
        return D3D_OK;
    }
    int32_t GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override
    {
        return SoftAdapter::displayMode(adapter, mode);
    }
    int32_t CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE, D3DFORMAT adapterFormat, uint32_t usage,
                              D3DRESOURCETYPE type, D3DFORMAT format) override
    {
        return SoftAdapter::checkFormat(adapter, adapterFormat, usage, type, format);
    }
    int32_t CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT rt, D3DFORMAT ds) override
    {
        return SoftAdapter::checkDepthMatch(adapter, rt, ds);
    }
    int32_t GetDeviceCaps(uint32_t adapter, D3DDEVTYPE, D3DCAPS9* caps) override
    {
        return SoftAdapter::caps(adapter, caps);
    }
    int32_t CreateDevice(uint32_t adapter, D3DDEVTYPE type, HWND focus, uint32_t behavior,
                         D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** out) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        *out = nullptr;
        if (adapter != 0 || type != D3DDEVTYPE_HAL || !pp)
            return D3DERR_INVALIDCALL;
        // Hardware vertex processing is refused when the configured adapter reports no vertex
        // processing caps, so a caller can try again with other behaviour flags.
        if ((behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING) && SoftAdapter::config().vertexProcessingCaps == 0)
            return D3DERR_NOTAVAILABLE;
        int32_t hr = D3D_OK;
        // `hr` is filled in by create() and explains a null result.
        std::unique_ptr<SoftDevice> core = SoftDevice::create(setupOf(*pp), focus, hr);
        if (!core)
            return hr;
        // The values in use go back to the caller, as in Reset. This must happen before `core` is
        // moved into the device, since the pointer is empty afterwards.
        pp->BackBufferWidth = core->setup().width;
        pp->BackBufferHeight = core->setup().height;
        pp->BackBufferFormat = core->setup().format;
        *out = new Device9(std::move(core), behavior, (pp->Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
        return D3D_OK;
    }
};

} // namespace

IDirect3D9* Direct3DCreate9(uint32_t sdkVersion)
{
    if (sdkVersion != D3D9_SDK_VERSION)
        return nullptr;
    return new Direct3D9();
}

} // namespace platform::d3d

namespace platform::d3d {

// These three helpers accept null but otherwise cast without a check, so the object must come from
// this implementation. The device pointer returned here is borrowed and ends with the device.
SoftDevice* softDeviceOf(IDirect3DDevice9* device)
{
    return device ? &static_cast<Device9*>(device)->core() : nullptr;
}

// Borrowed as well: the pointer takes no share in the surface data, so the caller must keep the
// surface alive while using it.
SoftSurface* softSurfaceOf(IDirect3DSurface9* surface)
{
    return surface ? static_cast<Surface9*>(surface)->data().get() : nullptr;
}

// A null surface is answered with DEFAULT, the same value as a real video memory surface gives.
D3DPOOL poolOf(IDirect3DSurface9* surface)
{
    return surface ? static_cast<Surface9*>(surface)->desc().Pool : D3DPOOL_DEFAULT;
}

} // namespace platform::d3d
