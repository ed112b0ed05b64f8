#pragma once

#include "platform/particles/IDevice.h"
#include "platform/particles/ISprayFileIO.h"
#include "platform/particles/ITexture.h"
#include "platform/particles/IVertexBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace particles_test {

// An effect file in memory, with switches to make the reader fail.
class MemoryFileIO : public SprayParticles::ISprayFileIO {
public:
    explicit MemoryFileIO(std::string bytes) : bytes(std::move(bytes)) {}
    int32_t Read(void* buffer, int32_t size) override;
    int32_t Write(const void*, int32_t) override { return -1; }
    int32_t Seek(int32_t offset, int32_t origin) override;
    int32_t Tell() override { return reportedSize >= 0 ? reportedSize : position; }

    std::string bytes;
    int32_t position = 0;
    bool failSeek = false;
    int32_t reportedSize = -1; // a Tell that lies about the size
};

// Reads a file of the source tree; empty when missing.
std::string ReadSourceFile(const std::string& path);

// How many device objects are alive, shared by a device and what it made.
struct ObjectCounts {
    int textures = 0;
    int buffers = 0;
    int bitmaps = 0;
};

class TestTexture : public SprayGraphics::ITexture {
public:
    TestTexture(std::shared_ptr<ObjectCounts> counts, const uint8_t* pixels, uint32_t width, uint32_t height);
    ~TestTexture() override { counts->textures--; }
    int OnDeviceLost() override { return 0; }
    int OnDeviceRestored() override { return 0; }

    std::shared_ptr<ObjectCounts> counts;
    std::vector<uint8_t> pixels; // red, green, blue, alpha
    uint32_t width, height;
};

class TestVertexBuffer : public SprayGraphics::IVertexBuffer {
public:
    TestVertexBuffer(std::shared_ptr<ObjectCounts> counts, uint32_t vertexCount, uint32_t stride);
    ~TestVertexBuffer() override { counts->buffers--; }
    int OnDeviceLost() override { return 0; }
    int OnDeviceRestored() override { return 0; }
    int Lock() override { return 0; }
    int Unlock() override { return 0; }
    uint8_t* GetMemory() override { return memory.data(); }
    uint32_t GetVertexCount() const override { return vertexCount; }
    uint32_t GetStride() const override { return stride; }

    std::shared_ptr<ObjectCounts> counts;
    std::vector<uint8_t> memory;
    uint32_t vertexCount, stride;
};

// A corner as read back from vertex memory at the byte offsets the game reads.
struct ReadCorner {
    float x, y;
    uint32_t colour;
    float u, v;
};

struct DeviceCall {
    std::string op;   // "blend", "texture", "quads", "bitmap", "createTexture", "buffer"
    int a = 0, b = 0; // blend factors; texture stage
    const void* object = nullptr;
    uint32_t first = 0, count = 0;
    std::vector<ReadCorner> corners; // for "quads": 4 per quad
};

// Records every call the library makes and reads the quads out of vertex
// memory the way the game's device does.
class RecordingDevice : public SprayGraphics::IDevice {
public:
    RecordingDevice() : counts(std::make_shared<ObjectCounts>()) {}

    int SetBlendFactors(int source, int destination) override;
    int CreateVertexBuffer(SprayGraphics::IVertexBuffer** out, uint32_t vertexCount, uint32_t stride, uint32_t value) override;
    int CreateTexture(SprayGraphics::ITexture** out, SprayGraphics::CBitmap* bitmap, uint32_t flags) override;
    int CreateBitmap(SprayGraphics::CBitmap** out, const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t value) override;
    int SetTexture(int stage, SprayGraphics::ITexture* texture) override;
    int RenderQuads(SprayGraphics::IVertexBuffer* buffer, uint32_t firstQuad, uint32_t quadCount) override;

    std::vector<DeviceCall> Calls(const std::string& op) const;
    std::vector<ReadCorner> AllCorners() const;

    std::shared_ptr<ObjectCounts> counts;
    std::vector<DeviceCall> calls;
    bool refuseTextures = false;
    int blendSource = 0, blendDestination = 0;
    TestTexture* texture = nullptr;
};

// Draws the quads into an RGB picture, as the game's drawing context would:
// texture alpha times the quad's alpha, additive or normal blending.
class PictureDevice : public RecordingDevice {
public:
    PictureDevice(int width, int height, uint32_t background);
    int RenderQuads(SprayGraphics::IVertexBuffer* buffer, uint32_t firstQuad, uint32_t quadCount) override;

    uint32_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; } // 0xRRGGBB
    bool WritePng(const std::string& path) const;

    int width, height;
    std::vector<uint32_t> pixels;

private:
    void FillTriangle(const ReadCorner& a, const ReadCorner& b, const ReadCorner& c);
    void Blend(int x, int y, float red, float green, float blue, float alpha);
};

} // namespace particles_test
