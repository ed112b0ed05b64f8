#pragma once

// Storage layouts of the surface formats the device keeps, and their
// conversion to and from 32-bit ARGB (0xAARRGGBB) used by the pipeline.

#include "platform/d3d/D3DTypes.h"

#include <cstddef>
#include <cstdint>

namespace platform::d3d {

class SoftFormat {
public:
    // Whether the device can store the format at all.
    static bool isKnown(D3DFORMAT format);
    static bool isCompressed(D3DFORMAT format);
    static bool isDepth(D3DFORMAT format);
    // Bytes per pixel, or bytes per 4x4 block for compressed formats.
    static uint32_t unitBytes(D3DFORMAT format);
    // Bytes of one row of pixels (one row of blocks when compressed).
    static uint32_t pitch(D3DFORMAT format, uint32_t width);
    // Rows of storage: the height, or block rows when compressed.
    static uint32_t rows(D3DFORMAT format, uint32_t height);
    static bool hasAlpha(D3DFORMAT format);

    // Converts one row of `width` pixels to ARGB. Formats without alpha read
    // as opaque. Compressed formats are not handled here (see decodeBlocks).
    static void decodeRow(D3DFORMAT format, const uint8_t* src, uint32_t* dst, uint32_t width);
    static void encodeRow(D3DFORMAT format, const uint32_t* src, uint8_t* dst, uint32_t width);
    static uint32_t decodePixel(D3DFORMAT format, const uint8_t* src);
    static void encodePixel(D3DFORMAT format, uint32_t argb, uint8_t* dst);

    // Decodes a whole DXT1/3/5 level into width x height ARGB pixels.
    static void decodeBlocks(D3DFORMAT format, const uint8_t* blocks, uint32_t width, uint32_t height,
                             uint32_t* dst);
};

} // namespace platform::d3d
