#pragma once

#include <cstdint>

// Little-endian fields of image files. Callers check the bounds.
inline uint16_t readLe16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

inline uint32_t readLe32(const uint8_t* at)
{
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

inline void writeLe16(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

inline void writeLe32(uint8_t* at, uint32_t value)
{
    writeLe16(at, value);
    writeLe16(at + 2, value >> 16);
}

// A KImage word from its four channels.
inline uint32_t makePixel(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha = 255)
{
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16 | (alpha & 0xFF) << 24;
}

inline uint32_t pixelFromBgr(const uint8_t* at)
{
    return makePixel(at[2], at[1], at[0]);
}

inline uint32_t pixelFromBgra(const uint8_t* at)
{
    return makePixel(at[2], at[1], at[0], at[3]);
}

// 5-5-5 (bit 15 ignored) and 5-6-5 words.
inline uint32_t pixelFrom555(uint32_t word)
{
    return makePixel((word >> 10 & 0x1F) << 3, (word >> 5 & 0x1F) << 3, (word & 0x1F) << 3);
}

inline uint32_t pixelFrom565(uint32_t word)
{
    return makePixel((word >> 11 & 0x1F) << 3, (word >> 5 & 0x3F) << 2, (word & 0x1F) << 3);
}

// Writes one row of KImage words as blue, green, red (and alpha) bytes, as
// BMP and TGA store them; returns the end of what was written.
inline uint8_t* writeBgrRow(uint8_t* out, const uint32_t* row, int64_t width, bool alpha)
{
    for (int64_t x = 0; x < width; x++) {
        *out++ = static_cast<uint8_t>(row[x] >> 16);
        *out++ = static_cast<uint8_t>(row[x] >> 8);
        *out++ = static_cast<uint8_t>(row[x]);
        if (alpha)
            *out++ = static_cast<uint8_t>(row[x] >> 24);
    }
    return out;
}
