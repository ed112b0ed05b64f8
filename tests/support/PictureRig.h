#pragma once

#include "engine/graphics/KLockedRect.h"
#include "engine/graphics/KTextureSink.h"
#include "engine/graphics/TileRecord.h"
#include "platform/d3d/Direct3D9.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace k3test {

// A picture whose every pixel differs: (x, y) packs into the word, with an
// alpha that is never 0.
std::vector<uint32_t> numberedPicture(int width, int height);

// A software device without a window, with a width x height X8R8G8B8 back
// buffer and the window's default states (no culling, no lighting, texture
// alpha times vertex alpha). Null when it cannot be made.
platform::d3d::IDirect3DDevice9* createTestDevice(platform::d3d::IDirect3D9** d3d, int width, int height);

// A render-target surface of the device read back as KImage words.
std::vector<uint32_t> readSurface(platform::d3d::IDirect3DDevice9* device, platform::d3d::IDirect3DSurface9* surface,
                                  int* width = nullptr);

// Textures in memory behind the upload's sink interface, standing in for a
// device: formats follow the picture's flags like the Direct3D 9 back end's
// table, levels halve down, a slot is kept when size and format match.
class MemoryTextures : public KTextureSink {
public:
    struct Level {
        int width = 0, height = 0, pitch = 0;
        std::vector<uint8_t> bytes;
    };
    struct Texture {
        bool exists = false;
        int format = 0;
        int width = 0, height = 0;
        std::vector<Level> levels;
    };

    bool nonSquare = true;
    bool compressedPath = true;
    bool trueColor = true;
    bool hasAlpha = true;
    bool oneBitAlpha = false;
    uint32_t supportedFormats = ~0u;
    int forcedFormat = 0; // when not 0, plain textures get this format
    int creations = 0;
    Texture textures[kMaxPictureTextures];

    bool createTexture(int index, int width, int height, int levels, int compression) override;
    void releaseTexturesFrom(int index) override;
    bool lockLevel(int index, int level, bool readOnly, KLockedRect* rect) override;
    void unlockLevel(int, int) override {}
    bool nonSquareTextures() const override { return nonSquare; }
    int mipLevels(int side) const override;
    bool hasCompressedPath() const override { return compressedPath; }
    const char* logPrefix() const override { return "D3D9"; }
};

// Catches the engine log lines written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // Everything logged so far (closes the log).
    std::string text();

private:
    TempDir dir;
    bool closed = false;
};

} // namespace k3test
