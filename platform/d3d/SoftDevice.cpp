/*
 * Keeps the Direct3D 9 style state of a device and turns its clears and draws into work for a
 * frame queue that rasterizes in software. Setters check and store values; a draw gathers the
 * bound surfaces, freezes the current state into a SoftPipeline and feeds vertices to the queue
 * between beginDraw and endDraw. Because that work may still be pending, the code flushes the
 * queue before it presents, replaces the buffers or copies a surface. Creation and reset both
 * build the buffers first and then restore the default state. A lost device goes on accepting
 * state and draw calls but draws nothing until a reset succeeds.
 */
#include "platform/d3d/SoftDevice.h"

#include "platform/d3d/D3DTesting.h"
#include "platform/d3d/SoftAdapter.h"
#include "platform/d3d/SoftBlend.h"
#include "platform/d3d/SoftFormat.h"
#include "platform/d3d/SoftHooks.h"
#include "platform/d3d/SoftPresenter.h"
#include "platform/d3d/SoftVertexProcessor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <sched.h>

namespace platform::d3d {

namespace {

// The empty braces zero the whole matrix, so setting the diagonal is enough.
D3DMATRIX identity()
{
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

} // namespace

// A function-local static is built on first use, so the list exists whenever the first device is
// created. It holds plain pointers and owns nothing: create() adds a device and the destructor
// takes it out.
std::vector<SoftDevice*>& SoftDevice::live()
{
    static std::vector<SoftDevice*> devices;
    return devices;
}

// Returns null with the reason in `result` on failure. The arguments are checked before the device
// is constructed, so a refused call starts no queue and leaves nothing in live().
std::unique_ptr<SoftDevice> SoftDevice::create(const Setup& setup, HWND focusWindow, int32_t& result)
{
    const SoftDeviceConfig& config = SoftAdapter::config();
    result = D3D_OK;
    if (hooks::takeCreateDeviceFailure()) {
        result = D3DERR_NOTAVAILABLE;
        return nullptr;
    }
    Setup s = setup;
    HWND window = s.window ? s.window : focusWindow;
    s.window = window;
    // A zero size takes the window's size; without a window, the desktop's.
    if (s.width == 0 || s.height == 0) {
        int w = 0, h = 0;
        // Width and height are filled in separately, so a caller may fix one and leave the other
        // open: 0 x 600 on an 800 x 500 window gives 800 x 600. The desktop mode also serves when
        // the window's size cannot be read.
        if (window && SoftPresenter::windowSize(window, w, h)) {
            s.width = s.width ? s.width : uint32_t(w);
            s.height = s.height ? s.height : uint32_t(h);
        } else {
            s.width = s.width ? s.width : config.displayMode.Width;
            s.height = s.height ? s.height : config.displayMode.Height;
        }
    }
    if (s.format == D3DFMT_UNKNOWN)
        s.format = config.displayMode.Format;
    // The format table is keyed by usage and format together, so a format known as a texture may
    // still be refused as a back buffer. The depth format matters just when an automatic depth
    // buffer is asked for.
    if (!config.formats.count({D3DUSAGE_RENDERTARGET, s.format}) || s.width > 16384 || s.height > 16384 ||
        (s.autoDepth && !config.formats.count({D3DUSAGE_DEPTHSTENCIL, s.depthFormat}))) {
        result = D3DERR_INVALIDCALL;
        return nullptr;
    }
    std::unique_ptr<SoftDevice> device(new SoftDevice(rasterThreads(config), config.launchVertices));
    device->setup_ = s;
    device->focusWindow_ = focusWindow;
    // defaults() takes the viewport, the scissor rectangle and the depth switch from setup_, which
    // therefore has to be assigned before these two calls.
    device->makeBuffers();
    device->defaults();
    live().push_back(device.get());
    return device;
}

SoftDevice::SoftDevice(uint32_t threads, uint32_t launchVertices) : queue_(threads, launchVertices) {}

// The configuration wins over the environment variable, and that over the number of usable cores.
// The result lies in 1..64 whichever source supplies it: a configured 200 becomes 64.
uint32_t SoftDevice::rasterThreads(const SoftDeviceConfig& config)
{
    constexpr uint32_t kMost = 64;
    if (config.rasterThreads > 0)
        return std::min(config.rasterThreads, kMost);
    if (const char* text = std::getenv("K3_DEVICE_THREADS")) {
        uint32_t n = 0;
        const char* end = text + std::strlen(text);
        auto [at, error] = std::from_chars(text, end, n);
        // The whole text has to be a positive number. "8x" stops before the end, "-1" does not
        // parse as unsigned and "0" is no thread count, so each of them falls through to the core
        // count.
        if (error == std::errc() && at == end && n > 0)
            return std::min(n, kMost);
    }
    return std::clamp(usableCores(), 1u, kMost);
}

// Asks for the cores the calling thread may run on, which can be fewer than the machine has: under
// an affinity mask of 4 cores on a 16-core machine this gives 4. If the call fails, the library's
// count is used, raised to 1 because hardware_concurrency() may return 0.
uint32_t SoftDevice::usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return uint32_t(CPU_COUNT(&set));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

SoftDevice::~SoftDevice()
{
    auto& all = live();
    // std::remove moves the other pointers forward and erase cuts off the rest, so live() is left
    // without a pointer to a destroyed device.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Builds the back buffer and the optional depth buffer from setup_ and binds both, which drops
// whatever target or depth surface was set before. Used by create() and by reset().
void SoftDevice::makeBuffers()
{
    // What is still queued belongs to the buffers being replaced.
    queue_.flush();
    backBuffer_ = std::make_shared<SoftSurface>(setup_.width, setup_.height, setup_.format);
    autoDepth_.reset();
    if (setup_.autoDepth) {
        autoDepth_ = std::make_shared<SoftSurface>(setup_.width, setup_.height, setup_.depthFormat);
        // Depth starts at the far value 1.0, so a first draw without a clear is not tested against
        // leftover contents.
        autoDepth_->fillDepth(1.0f, 0, 0, int32_t(setup_.width), int32_t(setup_.height));
    }
    target_ = backBuffer_;
    depth_ = autoDepth_;
    if (setup_.window) {
        if (!presenter_)
            presenter_ = std::make_unique<SoftPresenter>(setup_.window);
    } else {
        presenter_.reset();
    }
}

// Puts the state back to its starting values. setup_ must already hold the final size, since the
// viewport and the scissor rectangle are set to cover all of it.
void SoftDevice::defaults()
{
    std::fill(std::begin(renderStates_), std::end(renderStates_), 0u);
    // Depth testing starts switched on just when the device made its own depth buffer.
    renderStates_[D3DRS_ZENABLE] = setup_.autoDepth ? D3DZB_TRUE : D3DZB_FALSE;
    renderStates_[D3DRS_FILLMODE] = 3;
    renderStates_[D3DRS_SHADEMODE] = 2;
    renderStates_[D3DRS_ZWRITEENABLE] = 1;
    renderStates_[D3DRS_LASTPIXEL] = 1;
    renderStates_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    renderStates_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    renderStates_[D3DRS_CULLMODE] = D3DCULL_CCW;
    renderStates_[D3DRS_ZFUNC] = 4;
    renderStates_[D3DRS_ALPHAFUNC] = 8;
    renderStates_[D3DRS_LIGHTING] = 1;
    renderStates_[D3DRS_COLORVERTEX] = 1;
    renderStates_[D3DRS_BLENDOP] = 1;
    for (uint32_t s = 0; s < 2; ++s) {
        std::fill(std::begin(stageStates_[s]), std::end(stageStates_[s]), 0u);
        // Stage 0 multiplies the texture's colour with the current colour and takes alpha from the
        // texture alone; stage 1 starts disabled.
        stageStates_[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        stageStates_[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        stageStates_[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        stageStates_[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        stageStates_[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        stageStates_[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        stageStates_[s][D3DTSS_TEXCOORDINDEX] = s;
        std::fill(std::begin(samplerStates_[s]), std::end(samplerStates_[s]), 0u);
        samplerStates_[s][D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        samplerStates_[s][D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        samplerStates_[s][D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        samplerStates_[s][D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        samplerStates_[s][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        samplerStates_[s][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        textures_[s].reset();
    }
    world_ = view_ = projection_ = identity();
    viewport_ = {0, 0, setup_.width, setup_.height, 0.0f, 1.0f};
    scissor_ = {0, 0, int32_t(setup_.width), int32_t(setup_.height)};
    fvf_ = 0;
    stream_.reset();
    streamStride_ = 0;
    std::fill(std::begin(lightOn_), std::end(lightOn_), false);
    material_ = {};
    pixelShader_ = false;
}

// Polling is what moves a lost device on. After lose(2) two calls answer D3DERR_DEVICELOST, and
// from the third on the answer is D3DERR_DEVICENOTRESET, the point at which reset() stops refusing
// because of the loss.
int32_t SoftDevice::testCooperativeLevel()
{
    if (!lost_)
        return D3D_OK;
    if (lostChecks_ > 0) {
        --lostChecks_;
        return D3DERR_DEVICELOST;
    }
    return D3DERR_DEVICENOTRESET;
}

void SoftDevice::lose(uint32_t lostChecks)
{
    lost_ = true;
    lostChecks_ = lostChecks;
}

// The counter goes up first, so refused attempts are counted too. The checks all come before
// setup_ is changed: a failed reset keeps the old buffers, the old state and the lost flag.
int32_t SoftDevice::reset(const Setup& setup)
{
    ++platform::testing::d3dCounters().resets;
    if (hooks::takeResetRefusal())
        return D3DERR_DEVICELOST;
    if (lost_ && lostChecks_ > 0)
        return D3DERR_DEVICELOST;
    // Every DEFAULT-pool object must be released first.
    if (liveDefault_ > 0)
        return D3DERR_INVALIDCALL;
    // Fields left at zero keep the device's present values here, whereas create() takes them from
    // the window or the desktop.
    Setup s = setup;
    if (!s.window)
        s.window = setup_.window;
    if (s.width == 0)
        s.width = setup_.width;
    if (s.height == 0)
        s.height = setup_.height;
    if (s.format == D3DFMT_UNKNOWN)
        s.format = setup_.format;
    const SoftDeviceConfig& config = SoftAdapter::config();
    if (!config.formats.count({D3DUSAGE_RENDERTARGET, s.format}) || s.width > 16384 || s.height > 16384)
        return D3DERR_INVALIDCALL;
    setup_ = s;
    makeBuffers();
    defaults();
    lost_ = false;
    return D3D_OK;
}

// The flush has to come before the presenter reads the back buffer, or draws still queued would be
// missing from the picture. A lost device returns before the counter, so just the accepted
// presents are counted.
int32_t SoftDevice::present()
{
    if (lost_)
        return D3DERR_DEVICELOST;
    ++platform::testing::d3dCounters().presents;
    queue_.flush();
    if (presenter_)
        presenter_->present(*backBuffer_, setup_.vsync);
    return D3D_OK;
}

// Scenes carry no state: draws and clears do not ask whether one has begun.
int32_t SoftDevice::beginScene() { return D3D_OK; }
int32_t SoftDevice::endScene() { return D3D_OK; }

// Each accepted call is counted, even one that sets the value already there. The value takes
// effect when a later draw copies it into its pipeline or a clear asks for the drawable rectangle.
int32_t SoftDevice::setRenderState(uint32_t state, uint32_t value)
{
    if (state >= D3DRS_COUNT)
        return D3DERR_INVALIDCALL;
    auto& counters = platform::testing::d3dCounters();
    ++counters.renderStates;
    ++counters.renderStateSets[state];
    renderStates_[state] = value;
    return D3D_OK;
}

// Stages 2 to 7 are accepted and counted, but their values are dropped, since the pipeline has two
// stages. textureStageState() then reads 0 for them.
int32_t SoftDevice::setTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    if (stage >= 8 || type >= D3DTSS_COUNT)
        return D3DERR_INVALIDCALL;
    ++platform::testing::d3dCounters().textureStageStates;
    if (stage < 2)
        stageStates_[stage][type] = value;
    return D3D_OK;
}

uint32_t SoftDevice::textureStageState(uint32_t stage, uint32_t type) const
{
    return stage < 2 && type < D3DTSS_COUNT ? stageStates_[stage][type] : 0;
}

// Works like the texture stage states, with 16 samplers accepted and the first two kept.
int32_t SoftDevice::setSamplerState(uint32_t stage, uint32_t type, uint32_t value)
{
    if (stage >= 16 || type >= D3DSAMP_COUNT)
        return D3DERR_INVALIDCALL;
    ++platform::testing::d3dCounters().samplerStates;
    if (stage < 2)
        samplerStates_[stage][type] = value;
    return D3D_OK;
}

uint32_t SoftDevice::samplerState(uint32_t stage, uint32_t type) const
{
    return stage < 2 && type < D3DSAMP_COUNT ? samplerStates_[stage][type] : 0;
}

int32_t SoftDevice::setTexture(uint32_t stage, std::shared_ptr<SoftTexture> texture)
{
    if (stage >= 8)
        return D3DERR_INVALIDCALL;
    ++platform::testing::d3dCounters().setTextures;
    // For a stage above 1 the reference is not kept, so binding there does not prolong the
    // texture's life. A null texture unbinds the stage.
    if (stage < 2)
        textures_[stage] = std::move(texture);
    return D3D_OK;
}

int32_t SoftDevice::setTransform(uint32_t which, const D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    ++platform::testing::d3dCounters().transforms;
    switch (which) {
    case D3DTS_WORLD: world_ = *matrix; break;
    case D3DTS_VIEW: view_ = *matrix; break;
    case D3DTS_PROJECTION: projection_ = *matrix; break;
    default: break; // texture transforms are accepted and unused
    }
    return D3D_OK;
}

int32_t SoftDevice::getTransform(uint32_t which, D3DMATRIX* matrix) const
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (which) {
    case D3DTS_WORLD: *matrix = world_; break;
    case D3DTS_VIEW: *matrix = view_; break;
    case D3DTS_PROJECTION: *matrix = projection_; break;
    // Transforms that setTransform() accepts without storing read back as the identity, whatever
    // was set.
    default: *matrix = identity(); break;
    }
    return D3D_OK;
}

int32_t SoftDevice::setViewport(const D3DVIEWPORT9* vp)
{
    if (!vp || !target_)
        return D3DERR_INVALIDCALL;
    // The viewport must lie within the render target; an empty one is kept
    // and draws nothing.
    uint64_t right = uint64_t(vp->X) + vp->Width, bottom = uint64_t(vp->Y) + vp->Height;
    if (right > target_->width() || bottom > target_->height() || !std::isfinite(vp->MinZ) ||
        !std::isfinite(vp->MaxZ))
        return D3DERR_INVALIDCALL;
    viewport_ = *vp;
    return D3D_OK;
}

// Any value is accepted here; drawVertices() checks the format against the stride once there is
// something to draw.
int32_t SoftDevice::setFvf(uint32_t fvf)
{
    ++platform::testing::d3dCounters().vertexFormats;
    fvf_ = fvf;
    return D3D_OK;
}

// A null buffer or a stride of 0 is stored as well and makes drawPrimitive() fail until a usable
// stream is set.
int32_t SoftDevice::setStreamSource(std::shared_ptr<SoftVertexBuffer> buffer, uint32_t stride)
{
    stream_ = std::move(buffer);
    streamStride_ = stride;
    return D3D_OK;
}

int32_t SoftDevice::setRenderTarget(std::shared_ptr<SoftSurface> surface)
{
    if (!surface || SoftFormat::isCompressed(surface->format()) || SoftFormat::isDepth(surface->format()))
        return D3DERR_INVALIDCALL;
    // The target has to be replaced before the lines below, which read the new one's size.
    // Together with the check in setViewport() this keeps the viewport inside the target.
    target_ = std::move(surface);
    // As in Direct3D 9, a new target resets the viewport and the scissor
    // rectangle to all of it.
    viewport_ = {0, 0, target_->width(), target_->height(), 0.0f, 1.0f};
    scissor_ = {0, 0, int32_t(target_->width()), int32_t(target_->height())};
    return D3D_OK;
}

// The rectangle may be empty or reach beyond the target; drawableRect() cuts it to the viewport.
int32_t SoftDevice::setScissorRect(const RECT* rect)
{
    if (!rect || rect->left < 0 || rect->top < 0 || rect->right < rect->left || rect->bottom < rect->top)
        return D3DERR_INVALIDCALL;
    scissor_ = *rect;
    return D3D_OK;
}

// The viewport within the target, cut to the scissor rectangle while its
// test is on: what a draw or a clear may touch, half-open.
D3DRECT SoftDevice::drawableRect() const
{
    D3DRECT r {int32_t(viewport_.X), int32_t(viewport_.Y), int32_t(viewport_.X + viewport_.Width),
               int32_t(viewport_.Y + viewport_.Height)};
    if (renderStates_[D3DRS_SCISSORTESTENABLE]) {
        r.x1 = std::max(r.x1, scissor_.left);
        r.y1 = std::max(r.y1, scissor_.top);
        // Raising the far edge to at least the near one turns a miss into an empty rectangle
        // instead of an inverted one. With the viewport at 0..100 and the scissor at 200..300, x1
        // becomes 200 and x2 = max(200, min(100, 300)) = 200.
        r.x2 = std::max(r.x1, std::min(r.x2, scissor_.right));
        r.y2 = std::max(r.y1, std::min(r.y2, scissor_.bottom));
    }
    return r;
}

// Null is allowed and means no depth buffer: draws then neither test nor write depth.
int32_t SoftDevice::setDepthStencil(std::shared_ptr<SoftSurface> surface)
{
    if (surface && !SoftFormat::isDepth(surface->format()))
        return D3DERR_INVALIDCALL;
    depth_ = std::move(surface);
    return D3D_OK;
}

int32_t SoftDevice::setLight(uint32_t index, const D3DLIGHT9* light)
{
    if (!light || index >= 8)
        return D3DERR_INVALIDCALL;
    lights_[index] = *light;
    return D3D_OK;
}

// The switch is kept apart from the light's parameters, so a light can be turned off and on again
// without being set anew.
int32_t SoftDevice::lightEnable(uint32_t index, bool enable)
{
    if (index >= 8)
        return D3DERR_INVALIDCALL;
    lightOn_[index] = enable;
    return D3D_OK;
}

int32_t SoftDevice::setMaterial(const D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    material_ = *material;
    return D3D_OK;
}

// Bad arguments are reported even on a lost device; a valid clear on a lost device succeeds
// without doing anything.
int32_t SoftDevice::clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z)
{
    if (count > 0 && !rects)
        return D3DERR_INVALIDCALL;
    if (lost_)
        return D3D_OK;
    const D3DRECT drawable = drawableRect();
    const int32_t vx0 = drawable.x1, vy0 = drawable.y1, vx1 = drawable.x2, vy1 = drawable.y2;
    // Cuts one rectangle to the drawable area and queues what is left. From (-10, -10)..(50, 50)
    // in a drawable area starting at 0, 0 it clears (0, 0)..(50, 50); a rectangle wholly outside
    // is skipped.
    auto clearRect = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        x0 = std::max(x0, vx0);
        y0 = std::max(y0, vy0);
        x1 = std::min(x1, vx1);
        y1 = std::min(y1, vy1);
        if (x0 >= x1 || y0 >= y1)
            return;
        // A surface whose flag is missing stays null and is left alone. Asking for depth with no
        // depth surface bound is therefore no error, and queues nothing if the target was not
        // asked for too.
        std::shared_ptr<SoftSurface> target = (flags & D3DCLEAR_TARGET) ? target_ : nullptr;
        std::shared_ptr<SoftSurface> depth = (flags & D3DCLEAR_ZBUFFER) ? depth_ : nullptr;
        if (!target && !depth)
            return;
        queue_.clear(target, depth, x0, y0, x1, y1, colour, z);
        if (target)
            target->touch();
    };
    // Without rectangles the whole drawable area is cleared, which is the viewport cut to the
    // scissor rectangle and not necessarily the full target.
    if (count == 0)
        clearRect(vx0, vy0, vx1, vy1);
    for (uint32_t i = 0; i < count; ++i)
        clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    return D3D_OK;
}

// Collects shared references to the surfaces and textures one draw uses. Leaving the depth surface
// out while D3DRS_ZENABLE is 0 is what switches depth off, because pipeline() derives both the
// test and the write from its presence.
SoftFrameQueue::Resources SoftDevice::drawResources() const
{
    SoftFrameQueue::Resources r;
    r.target = target_;
    if (renderStates_[D3DRS_ZENABLE])
        r.depth = depth_;
    for (uint32_t s = 0; s < 2; ++s)
        // A texture cannot be read while it is the target being drawn.
        if (textures_[s] && !textures_[s]->levels.empty() && textures_[s]->levels[0] != target_)
            r.texture[s] = textures_[s];
    return r;
}

// Copies the current state into `p`, so later state changes do not alter it. The target, depth and
// texel pointers in `p` are plain ones into `resources`, which must stay alive for as long as `p`
// is used.
void SoftDevice::pipeline(SoftPipeline& p, const SoftFrameQueue::Resources& resources) const
{
    p.target = resources.target.get();
    p.depth = resources.depth.get();
    const D3DRECT drawable = drawableRect();
    p.clipX0 = drawable.x1;
    p.clipY0 = drawable.y1;
    p.clipX1 = drawable.x2;
    p.clipY1 = drawable.y2;
    p.blend = renderStates_[D3DRS_ALPHABLENDENABLE] != 0;
    p.srcBlend = renderStates_[D3DRS_SRCBLEND];
    p.destBlend = renderStates_[D3DRS_DESTBLEND];
    p.zTest = p.depth != nullptr;
    p.zWrite = p.depth != nullptr && renderStates_[D3DRS_ZWRITEENABLE] != 0;
    p.cull = renderStates_[D3DRS_CULLMODE];
    for (uint32_t s = 0; s < 2; ++s) {
        const uint32_t* st = stageStates_[s];
        p.stage[s] = {st[D3DTSS_COLOROP], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2], st[D3DTSS_ALPHAOP],
                      st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2], st[D3DTSS_TEXCOORDINDEX]};
        const uint32_t* ss = samplerStates_[s];
        p.sampler[s] = {ss[D3DSAMP_MAGFILTER], ss[D3DSAMP_MINFILTER], ss[D3DSAMP_MIPFILTER], ss[D3DSAMP_ADDRESSU],
                        ss[D3DSAMP_ADDRESSV]};
        // Emptied first, so a stage without a texture ends up with no levels. Levels beyond
        // SoftChain::kMaxLevels are left out, which drops the smallest ones.
        p.texture[s] = {};
        if (!resources.texture[s])
            continue;
        // The pixels are resolved here, on the recording thread, so that
        // the rasterizing threads only read them.
        SoftChain& chain = p.texture[s];
        for (const auto& level : resources.texture[s]->levels) {
            if (chain.count == SoftChain::kMaxLevels)
                break;
            chain.level[chain.count++] = {level->argb(), int32_t(level->width()), int32_t(level->height()),
                                          level->clearGroups()};
        }
    }
    // A factor pair without a span loop turns blending off, so p.blend being set from here on
    // means that a loop for the pair exists.
    if (p.blend && !SoftBlend::span(p.srcBlend, p.destBlend))
        p.blend = false;
    // This must follow the check above, as particleBlend() reads p.blend. Only the largest level
    // of stage 0 gets its quads; a chain that is not empty also means resources.texture[0] is not
    // null.
    if (particleBlend(p) && !p.texture[0].empty())
        p.texture[0].level[0].quads = resources.texture[0]->levels[0]->alphaQuads();
}

// Light and smoke sprites as the particle spans draw them: the only draws
// whose textures are worth a look for white texels.
bool SoftDevice::particleBlend(const SoftPipeline& p)
{
    return p.blend && p.srcBlend == D3DBLEND_SRCALPHA &&
           (p.destBlend == D3DBLEND_ONE || p.destBlend == D3DBLEND_INVSRCALPHA) &&
           p.sampler[0].magFilter == D3DTEXF_LINEAR && p.sampler[0].minFilter == D3DTEXF_LINEAR;
}

int32_t SoftDevice::drawPrimitiveUP(uint32_t type, uint32_t primitives, const void* data, uint32_t stride)
{
    if (!data || stride == 0)
        return D3DERR_INVALIDCALL;
    // The caller passes no size, so the amount available is taken to be just what the primitives
    // need. The length check in drawVertices() cannot catch a short array here; the caller must
    // supply count * stride bytes.
    uint32_t count = SoftVertexProcessor::vertexCount(type, primitives);
    return drawVertices(type, primitives, static_cast<const uint8_t*>(data), stride, size_t(count) * stride);
}

int32_t SoftDevice::drawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitives)
{
    if (!stream_ || streamStride_ == 0)
        return D3DERR_INVALIDCALL;
    size_t offset = size_t(startVertex) * streamStride_;
    // An offset equal to the size passes and leaves 0 bytes, so a draw that needs vertices is
    // refused by the length check in drawVertices().
    if (offset > stream_->data.size())
        return D3DERR_INVALIDCALL;
    return drawVertices(type, primitives, stream_->data.data() + offset, streamStride_,
                        stream_->data.size() - offset);
}

// The common path of both draw calls. It checks the vertex data, gathers the resources, builds the
// pipeline and then passes the vertices to the queue.
int32_t SoftDevice::drawVertices(uint32_t type, uint32_t primitives, const uint8_t* data, uint32_t stride,
                                 size_t available)
{
    uint32_t count = SoftVertexProcessor::vertexCount(type, primitives);
    // Drawing nothing succeeds for a known primitive type and fails for an unknown one.
    if (count == 0 || primitives == 0)
        return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN ? D3D_OK : D3DERR_INVALIDCALL;
    const SoftVertexProcessor::Layout layout = SoftVertexProcessor::layoutOf(fvf_);
    // The format needs a position, a vertex must fit in the stride, and the vertices must fit in
    // the data: 6 vertices at a stride of 28 need 168 bytes. The product is made in size_t so that
    // it is not cut to 32 bits on a 64-bit platform.
    if ((fvf_ & (D3DFVF_XYZ | D3DFVF_XYZRHW)) == 0 || layout.size > stride ||
        size_t(count) * stride > available)
        return D3DERR_INVALIDCALL;
    // Valid draws on a lost device are counted too, although nothing is queued for them.
    ++platform::testing::d3dCounters().draws;
    if (lost_)
        return D3D_OK;
    SoftFrameQueue::Resources resources = drawResources();
    queue_.guard(resources);
    SoftPipeline pipe;
    pipeline(pipe, resources);
    // `resources` is moved into beginDraw() next, so the target is kept here for the touch() after
    // the draw. The pipeline has to be built before that move as well.
    std::shared_ptr<SoftSurface> target = resources.target;
    // When the queue declines the draw, the call still succeeds and endDraw() is not called.
    if (!queue_.beginDraw(pipe, std::move(resources)))
        return D3D_OK;
    if (layout.rhw && type == D3DPT_TRIANGLELIST) {
        drawScreenTriangles(primitives, data, stride);
    } else {
        const SoftVertexProcessor::Lighting lighting {lights_, lightOn_, material_, renderStates_[D3DRS_AMBIENT],
                                                      renderStates_[D3DRS_COLORVERTEX] != 0};
        // Lighting needs a normal and an untransformed position; other vertices go through the
        // processor with no lighting, whatever D3DRS_LIGHTING says.
        const bool lit = !layout.rhw && layout.normal && renderStates_[D3DRS_LIGHTING] != 0;
        SoftVertexProcessor processor(layout, {world_, view_, projection_, viewport_}, lit ? &lighting : nullptr);
        processor.draw(type, primitives, data, stride, queue_);
    }
    queue_.endDraw();
    target->touch();
    return D3D_OK;
}

// Pretransformed triangles need no clipping: the queue takes the list as
// it is, but for the quads drawn as rectangles or as pairs of triangles.
void SoftDevice::drawScreenTriangles(uint32_t primitives, const uint8_t* data, uint32_t stride)
{
    const SoftVertexProcessor::Layout layout = SoftVertexProcessor::layoutOf(fvf_);
    const uint32_t count = primitives * 3;
    // The vertices are written straight into room obtained from the queue, without a buffer of
    // their own in between. This must happen between beginDraw() and endDraw(), as drawVertices()
    // arranges.
    SoftVertex* room = queue_.vertexRoom(count);
    for (uint32_t i = 0; i < count; ++i)
        room[i] = SoftVertexProcessor::attributes(data + size_t(i) * stride, layout);
    SoftVertexProcessor::drawListed(room, primitives, true, queue_);
}

int32_t SoftDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, std::shared_ptr<SoftTexture>& out)
{
    const SoftDeviceConfig& config = SoftAdapter::config();
    // Cleared before the checks, so a failed call leaves the caller with null and not with an
    // older texture.
    out.reset();
    if (width == 0 || height == 0 || width > config.maxTextureWidth || height > config.maxTextureHeight ||
        (config.squareOnly && width != height) || !SoftFormat::isKnown(format) || SoftFormat::isDepth(format) ||
        pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) &&
        (pool != D3DPOOL_DEFAULT || !config.formats.count({D3DUSAGE_RENDERTARGET, uint32_t(format)})))
        return D3DERR_INVALIDCALL;
    // Counts the levels down to 1 x 1, with the shorter side staying at 1 once it gets there: 256
    // x 64 has 9. A request for 0 levels, or for more than exist, gets the full chain.
    uint32_t maxLevels = 1;
    for (uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++maxLevels;
    if (levels == 0 || levels > maxLevels)
        levels = maxLevels;
    auto texture = std::make_shared<SoftTexture>();
    texture->format = format;
    texture->pool = pool;
    texture->usage = usage;
    // The size is added up before a surface is made, so a texture that breaks a memory limit is
    // refused without allocating its levels. The sum uses the format's own pitch and row count.
    uint64_t bytes = 0;
    for (uint32_t l = 0, w = width, h = height; l < levels; ++l, w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        bytes += uint64_t(SoftFormat::pitch(format, w)) * SoftFormat::rows(format, h);
    bool video = pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED;
    if (video) {
        // The limit from the hooks applies to DEFAULT and MANAGED textures alike, with 0 meaning
        // none; the configured memory size holds back DEFAULT textures alone. Textures from the
        // other pools are not counted at all.
        uint64_t limit = hooks::textureMemoryLimit();
        if (limit && *videoBytes_ + bytes > limit)
            return D3DERR_OUTOFVIDEOMEMORY;
        if (pool == D3DPOOL_DEFAULT && *videoBytes_ + bytes > config.textureMemory)
            return D3DERR_OUTOFVIDEOMEMORY;
    }
    for (uint32_t l = 0, w = width, h = height; l < levels; ++l, w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        texture->levels.push_back(std::make_shared<SoftSurface>(w, h, format));
    texture->bytes = bytes;
    if (video) {
        // The texture carries the device's counter along with its own size, and the counter is
        // raised just after all levels have been made.
        texture->videoBytes = videoBytes_;
        *videoBytes_ += bytes;
    }
    out = std::move(texture);
    return D3D_OK;
}

int32_t SoftDevice::createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                       std::shared_ptr<SoftVertexBuffer>& out)
{
    out.reset();
    // The length is limited to 256 MiB, and the buffer starts out filled with zeros.
    if (length == 0 || length > (256u << 20) || pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    auto buffer = std::make_shared<SoftVertexBuffer>();
    buffer->data.assign(length, 0);
    buffer->fvf = fvf;
    buffer->usage = usage;
    buffer->pool = pool;
    out = std::move(buffer);
    return D3D_OK;
}

// The new surface starts at the far depth 1.0 like the automatic one. It is not bound here; that
// takes setDepthStencil().
int32_t SoftDevice::createDepthSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                       std::shared_ptr<SoftSurface>& out)
{
    out.reset();
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || !SoftFormat::isDepth(format))
        return D3DERR_INVALIDCALL;
    out = std::make_shared<SoftSurface>(width, height, format);
    out->fillDepth(1.0f, 0, 0, int32_t(width), int32_t(height));
    return D3D_OK;
}

// Both sides are flushed before the copy: queued draws into the source must land first, and queued
// work that uses the destination must not see or overwrite the new pixels.
int32_t SoftDevice::copySurface(SoftSurface& source, SoftSurface& destination)
{
    if (source.width() != destination.width() || source.height() != destination.height())
        return D3DERR_INVALIDCALL;
    flushUses(source);
    flushUses(destination);
    return destination.copyFrom(source) ? D3D_OK : D3DERR_INVALIDCALL;
}

void SoftDevice::flushUses(const SoftSurface& surface)
{
    // Flushing just when the queue uses the surface lets copies between unrelated surfaces leave
    // the pending work alone.
    if (queue_.uses(&surface))
        queue_.flush();
}

// MANAGED textures add to the counter without being held to the configured size, so it can exceed
// the total. The comparison then gives 0, where the unsigned subtraction would wrap to a huge
// number.
uint32_t SoftDevice::availableTextureMemory() const
{
    uint64_t total = SoftAdapter::config().textureMemory;
    return *videoBytes_ >= total ? 0u : uint32_t(total - *videoBytes_);
}

} // namespace platform::d3d
