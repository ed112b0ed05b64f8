#pragma once

// The core of the software Direct3D stand-in: device state, vertex
// processing, clipping, resources, device loss and presentation. The
// Direct3D 9 and 8 interfaces are thin facades over it.

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/SoftDeviceConfig.h"
#include "platform/d3d/SoftFrameQueue.h"
#include "platform/d3d/SoftRasterizer.h"
#include "platform/d3d/SoftTexture.h"
#include "platform/d3d/SoftVertexBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::d3d {

class SoftPresenter;

class SoftDevice {
public:
    struct Setup {
        uint32_t width = 0, height = 0;
        D3DFORMAT format = D3DFMT_X8R8G8B8;
        bool windowed = true;
        bool autoDepth = false;
        D3DFORMAT depthFormat = D3DFMT_D16;
        bool vsync = false;
        HWND window = nullptr;
    };

    // Checks the setup first; returns null and the reason in `result`.
    static std::unique_ptr<SoftDevice> create(const Setup& setup, HWND focusWindow, int32_t& result);
    ~SoftDevice();
    SoftDevice(const SoftDevice&) = delete;
    SoftDevice& operator=(const SoftDevice&) = delete;

    static std::vector<SoftDevice*>& live();

    // Loss and reset.
    int32_t testCooperativeLevel();
    int32_t reset(const Setup& setup);
    void lose(uint32_t lostChecks);
    bool isLost() const { return lost_; }
    // DEFAULT-pool objects the program holds; Reset refuses while any live.
    void trackDefault(int32_t delta) { liveDefault_ += delta; }
    int32_t liveDefault() const { return liveDefault_; }

    int32_t present();
    int32_t beginScene();
    int32_t endScene();

    // State.
    int32_t setRenderState(uint32_t state, uint32_t value);
    uint32_t renderState(uint32_t state) const { return state < D3DRS_COUNT ? renderStates_[state] : 0; }
    int32_t setTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
    uint32_t textureStageState(uint32_t stage, uint32_t type) const;
    int32_t setSamplerState(uint32_t stage, uint32_t type, uint32_t value);
    uint32_t samplerState(uint32_t stage, uint32_t type) const;
    int32_t setTexture(uint32_t stage, std::shared_ptr<SoftTexture> texture);
    const std::shared_ptr<SoftTexture>& texture(uint32_t stage) const { return textures_[stage & 1]; }
    int32_t setTransform(uint32_t which, const D3DMATRIX* matrix);
    int32_t getTransform(uint32_t which, D3DMATRIX* matrix) const;
    int32_t setViewport(const D3DVIEWPORT9* viewport);
    const D3DVIEWPORT9& viewport() const { return viewport_; }
    int32_t setScissorRect(const RECT* rect);
    const RECT& scissorRect() const { return scissor_; }
    int32_t setFvf(uint32_t fvf);
    uint32_t fvf() const { return fvf_; }
    int32_t setStreamSource(std::shared_ptr<SoftVertexBuffer> buffer, uint32_t stride);
    int32_t setRenderTarget(std::shared_ptr<SoftSurface> surface);
    const std::shared_ptr<SoftSurface>& renderTarget() const { return target_; }
    int32_t setDepthStencil(std::shared_ptr<SoftSurface> surface);
    const std::shared_ptr<SoftSurface>& depthStencil() const { return depth_; }
    const std::shared_ptr<SoftSurface>& backBuffer() const { return backBuffer_; }
    int32_t setLight(uint32_t index, const D3DLIGHT9* light);
    int32_t lightEnable(uint32_t index, bool enable);
    int32_t setMaterial(const D3DMATERIAL9* material);
    void setPixelShaderBound(bool bound) { pixelShader_ = bound; }

    // Drawing.
    int32_t clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z);
    int32_t drawPrimitiveUP(uint32_t type, uint32_t primitives, const void* data, uint32_t stride);
    int32_t drawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitives);

    // Resources.
    int32_t createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                          D3DPOOL pool, std::shared_ptr<SoftTexture>& out);
    int32_t createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                               std::shared_ptr<SoftVertexBuffer>& out);
    int32_t createDepthSurface(uint32_t width, uint32_t height, D3DFORMAT format, std::shared_ptr<SoftSurface>& out);
    // Copies a render target or back buffer into a surface of the same size.
    int32_t copySurface(SoftSurface& source, SoftSurface& destination);
    // Draws what is still queued when it reads or writes `surface`: call
    // before the program or a copy reads or changes its pixels.
    void flushUses(const SoftSurface& surface);
    // Draws everything queued.
    void flush() { queue_.flush(); }
    // Threads that rasterize a frame (1: every draw at once, in order).
    uint32_t rasterThreads() const { return queue_.threads(); }
    // The thread count for `config`: its own figure, else the
    // K3_DEVICE_THREADS environment variable, else one per core the
    // process may run on (usableCores()).
    static uint32_t rasterThreads(const SoftDeviceConfig& config);
    // The processors in the process's affinity mask, at least one: more
    // threads than that would only take turns on them.
    static uint32_t usableCores();
    uint32_t availableTextureMemory() const;

    const Setup& setup() const { return setup_; }
    HWND focusWindow() const { return focusWindow_; }

private:
    SoftDevice(uint32_t threads, uint32_t launchVertices);
    void defaults();
    void makeBuffers();
    // The resources a draw reaches with the current state.
    SoftFrameQueue::Resources drawResources() const;
    D3DRECT drawableRect() const;
    void pipeline(SoftPipeline& out, const SoftFrameQueue::Resources& resources) const;
    static bool particleBlend(const SoftPipeline& p);
    int32_t drawVertices(uint32_t type, uint32_t primitives, const uint8_t* data, uint32_t stride,
                         size_t available);
    void drawScreenTriangles(uint32_t primitives, const uint8_t* data, uint32_t stride);

    Setup setup_;
    HWND focusWindow_ = nullptr;
    bool lost_ = false;
    uint32_t lostChecks_ = 0;
    int32_t liveDefault_ = 0;
    std::shared_ptr<uint64_t> videoBytes_ = std::make_shared<uint64_t>(0);

    uint32_t renderStates_[D3DRS_COUNT] = {};
    uint32_t stageStates_[2][D3DTSS_COUNT] = {};
    uint32_t samplerStates_[2][D3DSAMP_COUNT] = {};
    std::shared_ptr<SoftTexture> textures_[2];
    D3DMATRIX world_{}, view_{}, projection_{};
    D3DVIEWPORT9 viewport_{};
    RECT scissor_{};
    uint32_t fvf_ = 0;
    std::shared_ptr<SoftVertexBuffer> stream_;
    uint32_t streamStride_ = 0;
    std::shared_ptr<SoftSurface> backBuffer_, autoDepth_, target_, depth_;
    D3DLIGHT9 lights_[8] = {};
    bool lightOn_[8] = {};
    D3DMATERIAL9 material_{};
    bool pixelShader_ = false;
    SoftFrameQueue queue_;
    std::unique_ptr<SoftPresenter> presenter_;
};

} // namespace platform::d3d
