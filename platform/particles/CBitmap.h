#pragma once

#include <cstdint>

namespace SprayGraphics {

// Pixels handed to IDevice::CreateTexture: width x height pixels of four
// bytes red, green, blue, alpha. The bitmap points at the pixels; whoever
// made them keeps them alive as long as the bitmap.
class CBitmap {
public:
    CBitmap(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t value)
        : pixels(pixels), width(width), height(height), value(value) {}
    virtual ~CBitmap() = default;

    const uint8_t* pixels;
    uint32_t width;
    uint32_t height;
    uint32_t value;
};

} // namespace SprayGraphics
