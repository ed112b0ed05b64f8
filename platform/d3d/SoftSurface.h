#pragma once

// One image in the device: a texture level, a back buffer or a depth
// surface. Pixels are kept in the exact layout of the format, as LockRect
// hands them out; the pipeline reads them through an ARGB view that is
// rebuilt only after the contents changed.

#include "platform/d3d/D3DTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::d3d {

class SoftSurface {
public:
    SoftSurface(uint32_t width, uint32_t height, D3DFORMAT format);

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    D3DFORMAT format() const { return format_; }
    uint32_t pitch() const { return pitch_; }
    uint8_t* bytes() { return bytes_.data(); }
    const uint8_t* bytes() const { return bytes_.data(); }
    size_t sizeBytes() const { return bytes_.size(); }
    uint8_t* row(uint32_t y) { return bytes_.data() + size_t(y) * pitch_; }
    // 32-bit colour surfaces and depth surfaces are drawn into in place.
    bool isDirect32() const { return format_ == D3DFMT_A8R8G8B8 || format_ == D3DFMT_X8R8G8B8; }
    uint32_t* row32(uint32_t y) { return reinterpret_cast<uint32_t*>(row(y)); }
    float* depthRow(uint32_t y) { return reinterpret_cast<float*>(row(y)); }

    // Pixels as ARGB, row length = width. Formats without alpha read opaque.
    const uint32_t* argb();
    // Where the contents are clear: per row, groupBytes() bytes holding one
    // bit per group of 8 pixels (bit g % 8 of byte g / 8), set where every
    // pixel of the group has alpha 0. Null the first time the contents are
    // asked for: only contents used again get the pass over their pixels,
    // so a surface that changes between every use never pays for it.
    const uint8_t* clearGroups();
    uint32_t groupBytes() const { return (width_ + 63) / 64; }
    // For a surface whose every pixel is white in colour (only alpha
    // varies, as light and smoke sprites are): per pixel the alphas of the
    // 2x2 texels from it to the right and down (bytes: here, right, below,
    // below right; past the last column or row its own), row length =
    // width, so that filtering reads one value instead of four texels.
    // Null for any other surface or one smaller than 2x2. Made on first
    // ask after each change.
    const uint32_t* alphaQuads();
    // Marks the contents as changed (after an unlock or a draw).
    void touch() { ++version_; }

    // Fills a rectangle; the caller marks the contents as changed (fills
    // run on the rasterizing threads, band by band).
    void fillArgb(uint32_t argb, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void fillDepth(float z, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Copies another surface of the same size, converting the format.
    bool copyFrom(SoftSurface& source);

private:
    void makeAlphaQuads(const uint32_t* pixels);

    uint32_t width_, height_;
    D3DFORMAT format_;
    uint32_t pitch_;
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> view_;
    std::vector<uint8_t> clearGroups_;
    uint64_t version_ = 1;
    uint64_t viewVersion_ = 0;
    uint64_t groupsVersion_ = 0, groupsAsked_ = 0;
    std::vector<uint32_t> alphaQuads_;
    uint64_t quadsVersion_ = 0;
    bool quadsWhite_ = false;
};

} // namespace platform::d3d
