#include "platform/d3d/SoftDevice.h"

#include "platform/d3d/D3DTesting.h"
#include "platform/d3d/SoftAdapter.h"
#include "platform/d3d/SoftBlend.h"
#include "platform/d3d/SoftFormat.h"
#include "platform/d3d/SoftHooks.h"
#include "platform/d3d/SoftPresenter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <sched.h>

namespace platform::d3d {

namespace {

D3DMATRIX identity()
{
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// A vertex in clip space with its attributes, before the divide by w.
struct ClipVertex {
    float x, y, z, w;
    SoftVertex attr;
};

ClipVertex lerpClip(const ClipVertex& a, const ClipVertex& b, float t)
{
    auto lin = [t](float p, float q) { return p + (q - p) * t; };
    ClipVertex o;
    o.x = lin(a.x, b.x);
    o.y = lin(a.y, b.y);
    o.z = lin(a.z, b.z);
    o.w = lin(a.w, b.w);
    o.attr = a.attr;
    o.attr.b = lin(a.attr.b, b.attr.b);
    o.attr.g = lin(a.attr.g, b.attr.g);
    o.attr.r = lin(a.attr.r, b.attr.r);
    o.attr.a = lin(a.attr.a, b.attr.a);
    for (int i = 0; i < 2; ++i) {
        o.attr.u[i] = lin(a.attr.u[i], b.attr.u[i]);
        o.attr.v[i] = lin(a.attr.v[i], b.attr.v[i]);
    }
    return o;
}

// Distance to the clip planes kept in homogeneous space: w > 0, z >= 0
// (near) and z <= w (far). x and y are cut by the screen guard band and the
// viewport scissor afterwards.
float planeDistance(const ClipVertex& v, int plane)
{
    switch (plane) {
    case 0: return v.w - 1e-6f;
    case 1: return v.z;
    default: return v.w - v.z;
    }
}

uint32_t vertexCount(uint32_t type, uint32_t primitives)
{
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return 0;
    }
}

struct Layout {
    bool rhw = false;
    bool normal = false;
    bool diffuse = false;
    uint32_t texCount = 0;
    uint32_t normalOffset = 0, diffuseOffset = 0, texOffset = 0, size = 0;
};

Layout layoutOf(uint32_t fvf)
{
    Layout l;
    l.rhw = (fvf & D3DFVF_XYZRHW) != 0;
    uint32_t offset = l.rhw ? 16 : 12;
    l.normal = (fvf & D3DFVF_NORMAL) != 0;
    l.normalOffset = offset;
    if (l.normal)
        offset += 12;
    l.diffuse = (fvf & D3DFVF_DIFFUSE) != 0;
    l.diffuseOffset = offset;
    if (l.diffuse)
        offset += 4;
    if (fvf & 0x80) // specular colour, read past
        offset += 4;
    l.texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    l.texOffset = offset;
    offset += 8 * l.texCount;
    l.size = offset;
    return l;
}

float loadFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

uint32_t loadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void setColour(SoftVertex& v, uint32_t argb)
{
    v.a = float(argb >> 24);
    v.r = float((argb >> 16) & 255);
    v.g = float((argb >> 8) & 255);
    v.b = float(argb & 255);
}

// A vertex's colour and texture coordinates; with pretransformed vertices
// its screen position too.
SoftVertex attributes(const uint8_t* v, const Layout& layout)
{
    SoftVertex a {};
    setColour(a, layout.diffuse ? loadU32(v + layout.diffuseOffset) : 0xFFFFFFFFu);
    for (uint32_t t = 0; t < 2; ++t) {
        uint32_t set = std::min(t, layout.texCount ? layout.texCount - 1 : 0);
        if (layout.texCount) {
            a.u[t] = loadFloat(v + layout.texOffset + 8 * set);
            a.v[t] = loadFloat(v + layout.texOffset + 8 * set + 4);
        }
    }
    if (layout.rhw) {
        a.x = loadFloat(v);
        a.y = loadFloat(v + 4);
        a.z = loadFloat(v + 8);
        a.rhw = loadFloat(v + 12);
    }
    return a;
}

// Quads sent as (a, b, c, c, b, d) from triangle `i` of a list on.
bool listedRectangle(const SoftVertex* q, uint32_t i, uint32_t primitives)
{
    return i + 1 < primitives && std::memcmp(&q[2], &q[3], sizeof(SoftVertex)) == 0 &&
           std::memcmp(&q[1], &q[4], sizeof(SoftVertex)) == 0 && SoftRasterizer::isRectangle(q[0], q[1], q[2], q[5]);
}

} // namespace

std::vector<SoftDevice*>& SoftDevice::live()
{
    static std::vector<SoftDevice*> devices;
    return devices;
}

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
    if (!config.formats.count({D3DUSAGE_RENDERTARGET, s.format}) || s.width > 16384 || s.height > 16384 ||
        (s.autoDepth && !config.formats.count({D3DUSAGE_DEPTHSTENCIL, s.depthFormat}))) {
        result = D3DERR_INVALIDCALL;
        return nullptr;
    }
    std::unique_ptr<SoftDevice> device(new SoftDevice(rasterThreads(config), config.launchVertices));
    device->setup_ = s;
    device->focusWindow_ = focusWindow;
    device->makeBuffers();
    device->defaults();
    live().push_back(device.get());
    return device;
}

SoftDevice::SoftDevice(uint32_t threads, uint32_t launchVertices) : queue_(threads, launchVertices) {}

uint32_t SoftDevice::rasterThreads(const SoftDeviceConfig& config)
{
    constexpr uint32_t kMost = 64;
    if (config.rasterThreads > 0)
        return std::min(config.rasterThreads, kMost);
    if (const char* text = std::getenv("K3_DEVICE_THREADS")) {
        uint32_t n = 0;
        const char* end = text + std::strlen(text);
        auto [at, error] = std::from_chars(text, end, n);
        if (error == std::errc() && at == end && n > 0)
            return std::min(n, kMost);
    }
    return std::clamp(usableCores(), 1u, kMost);
}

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
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void SoftDevice::makeBuffers()
{
    // What is still queued belongs to the buffers being replaced.
    queue_.flush();
    backBuffer_ = std::make_shared<SoftSurface>(setup_.width, setup_.height, setup_.format);
    autoDepth_.reset();
    if (setup_.autoDepth) {
        autoDepth_ = std::make_shared<SoftSurface>(setup_.width, setup_.height, setup_.depthFormat);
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

void SoftDevice::defaults()
{
    std::fill(std::begin(renderStates_), std::end(renderStates_), 0u);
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
    fvf_ = 0;
    stream_.reset();
    streamStride_ = 0;
    std::fill(std::begin(lightOn_), std::end(lightOn_), false);
    material_ = {};
    pixelShader_ = false;
}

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

int32_t SoftDevice::beginScene() { return D3D_OK; }
int32_t SoftDevice::endScene() { return D3D_OK; }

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

int32_t SoftDevice::setFvf(uint32_t fvf)
{
    ++platform::testing::d3dCounters().vertexFormats;
    fvf_ = fvf;
    return D3D_OK;
}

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
    target_ = std::move(surface);
    // As in Direct3D 9, a new target resets the viewport to all of it.
    viewport_ = {0, 0, target_->width(), target_->height(), 0.0f, 1.0f};
    return D3D_OK;
}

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

int32_t SoftDevice::clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z)
{
    if (count > 0 && !rects)
        return D3DERR_INVALIDCALL;
    if (lost_)
        return D3D_OK;
    int32_t vx0 = int32_t(viewport_.X), vy0 = int32_t(viewport_.Y);
    int32_t vx1 = vx0 + int32_t(viewport_.Width), vy1 = vy0 + int32_t(viewport_.Height);
    auto clearRect = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        x0 = std::max(x0, vx0);
        y0 = std::max(y0, vy0);
        x1 = std::min(x1, vx1);
        y1 = std::min(y1, vy1);
        if (x0 >= x1 || y0 >= y1)
            return;
        std::shared_ptr<SoftSurface> target = (flags & D3DCLEAR_TARGET) ? target_ : nullptr;
        std::shared_ptr<SoftSurface> depth = (flags & D3DCLEAR_ZBUFFER) ? depth_ : nullptr;
        if (!target && !depth)
            return;
        queue_.clear(target, depth, x0, y0, x1, y1, colour, z);
        if (target)
            target->touch();
    };
    if (count == 0)
        clearRect(vx0, vy0, vx1, vy1);
    for (uint32_t i = 0; i < count; ++i)
        clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    return D3D_OK;
}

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

void SoftDevice::pipeline(SoftPipeline& p, const SoftFrameQueue::Resources& resources) const
{
    p.target = resources.target.get();
    p.depth = resources.depth.get();
    p.clipX0 = int32_t(viewport_.X);
    p.clipY0 = int32_t(viewport_.Y);
    p.clipX1 = int32_t(viewport_.X + viewport_.Width);
    p.clipY1 = int32_t(viewport_.Y + viewport_.Height);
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
    if (p.blend && !SoftBlend::span(p.srcBlend, p.destBlend))
        p.blend = false;
}

int32_t SoftDevice::drawPrimitiveUP(uint32_t type, uint32_t primitives, const void* data, uint32_t stride)
{
    if (!data || stride == 0)
        return D3DERR_INVALIDCALL;
    uint32_t count = vertexCount(type, primitives);
    return drawVertices(type, primitives, static_cast<const uint8_t*>(data), stride, size_t(count) * stride);
}

int32_t SoftDevice::drawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitives)
{
    if (!stream_ || streamStride_ == 0)
        return D3DERR_INVALIDCALL;
    size_t offset = size_t(startVertex) * streamStride_;
    if (offset > stream_->data.size())
        return D3DERR_INVALIDCALL;
    return drawVertices(type, primitives, stream_->data.data() + offset, streamStride_,
                        stream_->data.size() - offset);
}

int32_t SoftDevice::drawVertices(uint32_t type, uint32_t primitives, const uint8_t* data, uint32_t stride,
                                 size_t available)
{
    uint32_t count = vertexCount(type, primitives);
    if (count == 0 || primitives == 0)
        return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN ? D3D_OK : D3DERR_INVALIDCALL;
    Layout layout = layoutOf(fvf_);
    if ((fvf_ & (D3DFVF_XYZ | D3DFVF_XYZRHW)) == 0 || layout.size > stride ||
        size_t(count) * stride > available)
        return D3DERR_INVALIDCALL;
    ++platform::testing::d3dCounters().draws;
    if (lost_)
        return D3D_OK;
    SoftFrameQueue::Resources resources = drawResources();
    queue_.guard(resources);
    SoftPipeline pipe;
    pipeline(pipe, resources);
    std::shared_ptr<SoftSurface> target = resources.target;
    if (!queue_.beginDraw(pipe, std::move(resources)))
        return D3D_OK;
    if (layout.rhw && type == D3DPT_TRIANGLELIST) {
        drawScreenTriangles(primitives, data, stride);
        queue_.endDraw();
        target->touch();
        return D3D_OK;
    }

    bool lit = !layout.rhw && layout.normal && renderStates_[D3DRS_LIGHTING] != 0;
    D3DMATRIX wvp = multiply(multiply(world_, view_), projection_);
    std::vector<ClipVertex> verts(count, ClipVertex{});
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* v = data + size_t(i) * stride;
        ClipVertex& out = verts[i];
        SoftVertex& a = out.attr;
        a = attributes(v, layout);
        if (layout.rhw)
            continue;
        float x = loadFloat(v), y = loadFloat(v + 4), z = loadFloat(v + 8);
        out.x = x * wvp.m[0][0] + y * wvp.m[1][0] + z * wvp.m[2][0] + wvp.m[3][0];
        out.y = x * wvp.m[0][1] + y * wvp.m[1][1] + z * wvp.m[2][1] + wvp.m[3][1];
        out.z = x * wvp.m[0][2] + y * wvp.m[1][2] + z * wvp.m[2][2] + wvp.m[3][2];
        out.w = x * wvp.m[0][3] + y * wvp.m[1][3] + z * wvp.m[2][3] + wvp.m[3][3];
        if (lit) {
            const D3DMATRIX& w = world_;
            float nx0 = loadFloat(v + layout.normalOffset), ny0 = loadFloat(v + layout.normalOffset + 4),
                  nz0 = loadFloat(v + layout.normalOffset + 8);
            float nx = nx0 * w.m[0][0] + ny0 * w.m[1][0] + nz0 * w.m[2][0];
            float ny = nx0 * w.m[0][1] + ny0 * w.m[1][1] + nz0 * w.m[2][1];
            float nz = nx0 * w.m[0][2] + ny0 * w.m[1][2] + nz0 * w.m[2][2];
            float px = x * w.m[0][0] + y * w.m[1][0] + z * w.m[2][0] + w.m[3][0];
            float py = x * w.m[0][1] + y * w.m[1][1] + z * w.m[2][1] + w.m[3][1];
            float pz = x * w.m[0][2] + y * w.m[1][2] + z * w.m[2][2] + w.m[3][2];
            D3DCOLORVALUE md = material_.Diffuse;
            if (layout.diffuse && renderStates_[D3DRS_COLORVERTEX])
                md = {a.r / 255.0f, a.g / 255.0f, a.b / 255.0f, a.a / 255.0f};
            uint32_t amb = renderStates_[D3DRS_AMBIENT];
            float sum[3] = {material_.Emissive.r + material_.Ambient.r * float((amb >> 16) & 255) / 255.0f,
                            material_.Emissive.g + material_.Ambient.g * float((amb >> 8) & 255) / 255.0f,
                            material_.Emissive.b + material_.Ambient.b * float(amb & 255) / 255.0f};
            for (int l = 0; l < 8; ++l) {
                if (!lightOn_[l])
                    continue;
                const D3DLIGHT9& light = lights_[l];
                float lx, ly, lz, atten = 1.0f;
                if (light.Type == D3DLIGHT_DIRECTIONAL) {
                    lx = -light.Direction.x;
                    ly = -light.Direction.y;
                    lz = -light.Direction.z;
                } else {
                    lx = light.Position.x - px;
                    ly = light.Position.y - py;
                    lz = light.Position.z - pz;
                    float d = std::sqrt(lx * lx + ly * ly + lz * lz);
                    if (d > light.Range)
                        continue;
                    float den = light.Attenuation0 + light.Attenuation1 * d + light.Attenuation2 * d * d;
                    atten = den > 0 ? 1.0f / den : 1.0f;
                }
                float len = std::sqrt(lx * lx + ly * ly + lz * lz);
                float nlen = std::sqrt(nx * nx + ny * ny + nz * nz);
                float dot = len > 0 && nlen > 0 ? (nx * lx + ny * ly + nz * lz) / (len * nlen) : 0.0f;
                dot = std::max(dot, 0.0f) * atten;
                sum[0] += light.Ambient.r * material_.Ambient.r + dot * light.Diffuse.r * md.r;
                sum[1] += light.Ambient.g * material_.Ambient.g + dot * light.Diffuse.g * md.g;
                sum[2] += light.Ambient.b * material_.Ambient.b + dot * light.Diffuse.b * md.b;
            }
            auto byte = [](float f) { return std::clamp(f, 0.0f, 1.0f) * 255.0f; };
            a.r = byte(sum[0]);
            a.g = byte(sum[1]);
            a.b = byte(sum[2]);
            a.a = byte(md.a);
        }
    }

    const D3DVIEWPORT9& vp = viewport_;
    auto toScreen = [&](const ClipVertex& c) {
        SoftVertex s = c.attr;
        if (layout.rhw)
            return s;
        float rhw = 1.0f / c.w;
        s.x = float(vp.X) + (c.x * rhw + 1.0f) * float(vp.Width) * 0.5f;
        s.y = float(vp.Y) + (1.0f - c.y * rhw) * float(vp.Height) * 0.5f;
        s.z = vp.MinZ + c.z * rhw * (vp.MaxZ - vp.MinZ);
        s.rhw = rhw;
        return s;
    };
    auto inside = [&](const ClipVertex& c) {
        return layout.rhw || (planeDistance(c, 0) >= 0 && planeDistance(c, 1) >= 0 && planeDistance(c, 2) >= 0);
    };
    auto drawTriangle = [&](const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
        if (inside(a) && inside(b) && inside(c)) {
            queue_.triangle(toScreen(a), toScreen(b), toScreen(c));
            return;
        }
        for (const ClipVertex* v : {&a, &b, &c})
            if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z) || !std::isfinite(v->w))
                return;
        std::vector<ClipVertex> poly = {a, b, c};
        for (int plane = 0; plane < 3 && poly.size() >= 3; ++plane) {
            std::vector<ClipVertex> out;
            for (size_t i = 0; i < poly.size(); ++i) {
                const ClipVertex& p = poly[i];
                const ClipVertex& n = poly[(i + 1) % poly.size()];
                float dp = planeDistance(p, plane), dn = planeDistance(n, plane);
                if (dp >= 0)
                    out.push_back(p);
                if ((dp >= 0) != (dn >= 0))
                    out.push_back(lerpClip(p, n, dp / (dp - dn)));
            }
            poly.swap(out);
        }
        for (size_t i = 1; i + 1 < poly.size(); ++i)
            queue_.triangle(toScreen(poly[0]), toScreen(poly[i]), toScreen(poly[i + 1]));
    };

    switch (type) {
    case D3DPT_POINTLIST:
        for (uint32_t i = 0; i < count; ++i)
            if (inside(verts[i]))
                queue_.point(toScreen(verts[i]));
        break;
    case D3DPT_LINELIST:
    case D3DPT_LINESTRIP:
        for (uint32_t i = 0; i < primitives; ++i) {
            uint32_t first = type == D3DPT_LINELIST ? 2 * i : i;
            if (inside(verts[first]) && inside(verts[first + 1]))
                queue_.line(toScreen(verts[first]), toScreen(verts[first + 1]));
        }
        break;
    case D3DPT_TRIANGLELIST:
        for (uint32_t i = 0; i < primitives; ++i)
            drawTriangle(verts[3 * i], verts[3 * i + 1], verts[3 * i + 2]);
        break;
    case D3DPT_TRIANGLESTRIP:
        // A quad that lands upright on the screen is set up once as a
        // rectangle, whether it came pretransformed or through the matrices
        // (the engine's pictures do).
        if (primitives == 2 && std::all_of(verts.begin(), verts.begin() + 4, inside)) {
            const SoftVertex quad[4] = {toScreen(verts[0]), toScreen(verts[1]), toScreen(verts[2]), toScreen(verts[3])};
            if (SoftRasterizer::isRectangle(quad[0], quad[1], quad[2], quad[3])) {
                queue_.rectangle(quad[0], quad[1], quad[2]);
                break;
            }
        }
        for (uint32_t i = 0; i < primitives; ++i) {
            if (i & 1)
                drawTriangle(verts[i + 1], verts[i], verts[i + 2]);
            else
                drawTriangle(verts[i], verts[i + 1], verts[i + 2]);
        }
        break;
    case D3DPT_TRIANGLEFAN:
        for (uint32_t i = 0; i < primitives; ++i)
            drawTriangle(verts[0], verts[i + 1], verts[i + 2]);
        break;
    default:
        break;
    }
    queue_.endDraw();
    target->touch();
    return D3D_OK;
}

// Pretransformed triangles need no clipping: the queue takes the list as
// it is, but for the quads drawn as rectangles.
void SoftDevice::drawScreenTriangles(uint32_t primitives, const uint8_t* data, uint32_t stride)
{
    const Layout layout = layoutOf(fvf_);
    const uint32_t count = primitives * 3;
    SoftVertex* room = queue_.vertexRoom(count);
    for (uint32_t i = 0; i < count; ++i)
        room[i] = attributes(data + size_t(i) * stride, layout);
    for (uint32_t i = 0; i < primitives; ++i) {
        if (!listedRectangle(room + 3 * size_t(i), i, primitives)) {
            queue_.keptTriangle(3 * i);
            continue;
        }
        queue_.keptRectangle(3 * i);
        ++i; // the quad's second triangle
    }
}

int32_t SoftDevice::createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, std::shared_ptr<SoftTexture>& out)
{
    const SoftDeviceConfig& config = SoftAdapter::config();
    out.reset();
    if (width == 0 || height == 0 || width > config.maxTextureWidth || height > config.maxTextureHeight ||
        (config.squareOnly && width != height) || !SoftFormat::isKnown(format) || SoftFormat::isDepth(format) ||
        pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) &&
        (pool != D3DPOOL_DEFAULT || !config.formats.count({D3DUSAGE_RENDERTARGET, uint32_t(format)})))
        return D3DERR_INVALIDCALL;
    uint32_t maxLevels = 1;
    for (uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++maxLevels;
    if (levels == 0 || levels > maxLevels)
        levels = maxLevels;
    auto texture = std::make_shared<SoftTexture>();
    texture->format = format;
    texture->pool = pool;
    texture->usage = usage;
    uint64_t bytes = 0;
    for (uint32_t l = 0, w = width, h = height; l < levels; ++l, w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        bytes += uint64_t(SoftFormat::pitch(format, w)) * SoftFormat::rows(format, h);
    bool video = pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED;
    if (video) {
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
    if (queue_.uses(&surface))
        queue_.flush();
}

uint32_t SoftDevice::availableTextureMemory() const
{
    uint64_t total = SoftAdapter::config().textureMemory;
    return *videoBytes_ >= total ? 0u : uint32_t(total - *videoBytes_);
}

} // namespace platform::d3d
