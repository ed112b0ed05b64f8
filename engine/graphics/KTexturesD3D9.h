#pragma once

#include "engine/graphics/KTextureSink.h"
#include "engine/graphics/TileRecord.h"
#include "platform/d3d/Direct3D9.h"

#include <cstdint>
#include <functional>

// What the Direct3D 9 window hands to its pictures: the device and the
// formats it probed (KTexelFormat bit sets) for textures and render targets.
struct KDeviceD3D9 {
    platform::d3d::IDirect3DDevice9* device = nullptr;
    uint32_t textureFormats = 0;
    uint32_t renderTargetFormats = 0;
    bool nonSquareTextures = false;
};

// The texture slots of one Direct3D 9 picture: format choice, creation with
// reuse, clearing, and level locks for the upload and the read-back (render
// targets are read through a system-memory copy).
class KTexturesD3D9 : public KTextureSink {
public:
    // Called when a render target cannot be made for lack of video memory:
    // frees what it can, retrying `create` after each picture freed; returns
    // create's last result and the number of pictures freed.
    using MemoryFlush = std::function<int32_t(const std::function<int32_t()>& create, int* flushed)>;

    explicit KTexturesD3D9(const KDeviceD3D9* context);
    ~KTexturesD3D9() override;
    KTexturesD3D9(const KTexturesD3D9&) = delete;
    KTexturesD3D9& operator=(const KTexturesD3D9&) = delete;

    // The picture's storage wishes, used by the format choice.
    void setPictureFlags(bool trueColor, bool hasAlpha, bool preferOneBitAlpha);
    void setMemoryFlush(MemoryFlush flush) { memoryFlush = std::move(flush); }

    // Makes texture `index`: plain textures in the managed pool (kept when
    // size and format are unchanged, cleared when new), render targets in
    // the default pool. Failures are logged.
    bool createPictureTexture(int index, int width, int height, bool renderTarget, int levels, int compression);

    bool createTexture(int index, int width, int height, int levels, int compression) override;
    void releaseTexturesFrom(int index) override;
    bool lockLevel(int index, int level, bool readOnly, KLockedRect* rect) override;
    void unlockLevel(int index, int level) override;
    bool nonSquareTextures() const override;
    int mipLevels(int side) const override;
    bool hasCompressedPath() const override { return true; }
    const char* logPrefix() const override { return "D3D9"; }

    platform::d3d::IDirect3DTexture9* texture(int index) const { return textures[index]; }
    // The slot's format, -1 when empty.
    int format(int index) const { return formats[index]; }

private:
    void release(int index);

    const KDeviceD3D9* context;
    bool trueColor = false;
    bool hasAlpha = false;
    bool oneBitAlpha = false;
    MemoryFlush memoryFlush;
    platform::d3d::IDirect3DTexture9* textures[kMaxPictureTextures] = {};
    int formats[kMaxPictureTextures];
    int widths[kMaxPictureTextures] = {};
    int heights[kMaxPictureTextures] = {};
    // The locked texture of a read: the slot's own or a system-memory copy.
    platform::d3d::IDirect3DTexture9* readCopy = nullptr;
    platform::d3d::IDirect3DTexture9* locked = nullptr;
    int lockedLevel = 0;
};
