/*
 * Stores an image in its format's own layout and derives three caches from it: the ARGB view, the
 * clear groups and the alpha quads. Each cache remembers the version_ it was made from and is
 * rebuilt on request once touch() has moved version_ on. The groups and quads are computed from
 * argb(), so they follow the same contents. Fills leave version_ alone, so until their caller
 * calls touch() the caches still describe the old pixels; copyFrom() calls it itself.
 */
#include "platform/d3d/SoftSurface.h"

#include "platform/d3d/SoftFormat.h"

#include <algorithm>

namespace platform::d3d {

// Members are initialised in the order they are declared, so pitch_ must stay declared ahead of
// bytes_, whose size is computed from it.
SoftSurface::SoftSurface(uint32_t width, uint32_t height, D3DFORMAT format)
    : width_(width), height_(height), format_(format), pitch_(SoftFormat::pitch(format, width)),
      bytes_(size_t(pitch_) * SoftFormat::rows(format, height), 0)
{
    // New surfaces read as transparent black; X8R8G8B8 keeps its unused byte
    // set so that what is drawn and what is read back agree.
    if (format == D3DFMT_X8R8G8B8)
        fillArgb(0xFF000000u, 0, 0, int32_t(width), int32_t(height));
}

const uint32_t* SoftSurface::argb()
{
    // This layout already is the view, so the pointer goes straight to the stored bytes and shows
    // later writes without a touch().
    if (format_ == D3DFMT_A8R8G8B8)
        return reinterpret_cast<const uint32_t*>(bytes_.data());
    if (viewVersion_ != version_) {
        view_.resize(size_t(width_) * height_);
        if (SoftFormat::isCompressed(format_)) {
            SoftFormat::decodeBlocks(format_, bytes_.data(), width_, height_, view_.data());
        } else if (SoftFormat::isDepth(format_)) {
            // Depth has no colour to show and reads as opaque white.
            std::fill(view_.begin(), view_.end(), 0xFFFFFFFFu);
        } else {
            for (uint32_t y = 0; y < height_; ++y)
                SoftFormat::decodeRow(format_, row(y), view_.data() + size_t(y) * width_, width_);
        }
        viewVersion_ = version_;
    }
    return view_.data();
}

const uint8_t* SoftSurface::clearGroups()
{
    if (groupsVersion_ == version_)
        return clearGroups_.data();
    // The first request for a version only notes it. At version 5, request one sets groupsAsked_
    // to 5 and returns null, request two builds the bits, and later ones return them until the
    // next touch().
    if (groupsAsked_ != version_) {
        groupsAsked_ = version_;
        return nullptr;
    }
    const uint32_t* pixels = argb();
    const uint32_t bytes = groupBytes();
    // Zeroed first because the loop below only sets bits.
    clearGroups_.assign(size_t(bytes) * height_, 0);
    for (uint32_t y = 0; y < height_; ++y) {
        const uint32_t* line = pixels + size_t(y) * width_;
        uint8_t* bits = clearGroups_.data() + size_t(y) * bytes;
        for (uint32_t x = 0; x < width_; x += 8) {
            uint32_t alphas = 0;
            // The last group may be short: at width 20 it covers pixels 16 to 19 and is judged by
            // those four.
            for (uint32_t i = x; i < std::min(x + 8, width_); ++i)
                alphas |= line[i] >> 24;
            // Pixel 72 starts group 9, which is bit 1 of byte 1.
            if (alphas == 0)
                bits[x / 64] |= uint8_t(1u << ((x / 8) % 8));
        }
    }
    groupsVersion_ = version_;
    return clearGroups_.data();
}

const uint32_t* SoftSurface::alphaQuads()
{
    if (quadsVersion_ != version_) {
        // Noted before the outcome is known, so a surface that turns out not to be white is not
        // scanned again until its contents change.
        quadsVersion_ = version_;
        const uint32_t* pixels = argb();
        const size_t count = size_t(width_) * height_;
        quadsWhite_ = width_ >= 2 && height_ >= 2 &&
                      std::all_of(pixels, pixels + count, [](uint32_t p) { return (p & 0xFFFFFFu) == 0xFFFFFFu; });
        alphaQuads_.clear();
        if (quadsWhite_)
            makeAlphaQuads(pixels);
    }
    return quadsWhite_ ? alphaQuads_.data() : nullptr;
}

void SoftSurface::makeAlphaQuads(const uint32_t* pixels)
{
    alphaQuads_.resize(size_t(width_) * height_);
    for (uint32_t y = 0; y < height_; ++y) {
        const uint32_t* line = pixels + size_t(y) * width_;
        const uint32_t* below = pixels + size_t(std::min(y + 1, height_ - 1)) * width_;
        uint32_t* out = alphaQuads_.data() + size_t(y) * width_;
        for (uint32_t x = 0; x < width_; ++x) {
            const uint32_t right = std::min(x + 1, width_ - 1);
            // Alphas 0x10 and 0x20 above 0x30 and 0x40 pack to 0x40302010.
            out[x] = (line[x] >> 24) | (line[right] >> 24) << 8 | (below[x] >> 24) << 16 | (below[right] >> 24) << 24;
        }
    }
}

void SoftSurface::fillArgb(uint32_t argb, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (SoftFormat::isCompressed(format_) || SoftFormat::isDepth(format_))
        return;
    // The rectangle is half open, x1 and y1 lying outside it, and is clipped to the surface before
    // any pixel is written.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, int32_t(width_));
    y1 = std::min(y1, int32_t(height_));
    if (x0 >= x1 || y0 >= y1)
        return;
    if (format_ == D3DFMT_X8R8G8B8)
        argb |= 0xFF000000u;
    uint32_t unit = SoftFormat::unitBytes(format_);
    uint8_t pixel[4];
    // Encoded once; the slower path below then copies the first `unit` bytes of it to each pixel.
    SoftFormat::encodePixel(format_, argb, pixel);
    for (int32_t y = y0; y < y1; ++y) {
        if (isDirect32()) {
            std::fill(row32(uint32_t(y)) + x0, row32(uint32_t(y)) + x1, argb);
        } else {
            uint8_t* p = row(uint32_t(y)) + size_t(x0) * unit;
            for (int32_t x = x0; x < x1; ++x, p += unit)
                std::copy(pixel, pixel + unit, p);
        }
    }
}

void SoftSurface::fillDepth(float z, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!SoftFormat::isDepth(format_))
        return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, int32_t(width_));
    y1 = std::min(y1, int32_t(height_));
    // Clipping can leave x1 below x0, and there is no early return for that here; the max turns
    // such a range into an empty one.
    for (int32_t y = y0; y < y1; ++y)
        std::fill(depthRow(uint32_t(y)) + x0, depthRow(uint32_t(y)) + std::max(x0, x1), z);
}

// Both refusals come before the first write, so a false result leaves this surface and its version
// as they were. Equal formats copy the raw bytes, which is also the one way to fill compressed and
// depth surfaces here. Otherwise the pixels go through the source's ARGB view, which may be
// rebuilt on the way.
bool SoftSurface::copyFrom(SoftSurface& source)
{
    if (source.width_ != width_ || source.height_ != height_)
        return false;
    if (source.format_ == format_) {
        bytes_ = source.bytes_;
    } else {
        if (SoftFormat::isCompressed(format_) || SoftFormat::isDepth(format_))
            return false;
        const uint32_t* pixels = source.argb();
        for (uint32_t y = 0; y < height_; ++y)
            SoftFormat::encodeRow(format_, pixels + size_t(y) * width_, row(y), width_);
    }
    touch();
    return true;
}

} // namespace platform::d3d
