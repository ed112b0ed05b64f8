#pragma once

#include <cstddef>
#include <cstdint>

// Texture pixel formats, numbered as the Direct3D-like devices number them
// (the numbers appear in log lines), and the conversion of KImage words
// (red in bits 0-7, green 8-15, blue 16-23, alpha 24-31) to and from texels.
class KTexelFormat {
public:
    static constexpr int kR8G8B8 = 20;
    static constexpr int kA8R8G8B8 = 21;
    static constexpr int kX8R8G8B8 = 22;
    static constexpr int kR5G6B5 = 23;
    static constexpr int kX1R5G5B5 = 24;
    static constexpr int kA1R5G5B5 = 25;
    static constexpr int kA4R4G4B4 = 26;
    static constexpr int kDXT1 = 0x31545844; // "DXT1" as a little-endian four-character code
    static constexpr int kDXT3 = 0x33545844;
    static constexpr int kDXT5 = 0x35545844;

    // A bit set of supported plain formats: bit (format - kR8G8B8).
    static constexpr uint32_t bit(int format) { return 1u << (format - kR8G8B8); }

    // "R8G8B8" ... "A4R4G4B4", "DXT1", "DXT3", "DXT5"; "unknown" otherwise.
    static const char* name(int format);
    // Bytes of one texel of a plain format; 0 for compressed or unknown ones.
    static int bytesPerTexel(int format);
    static bool isCompressed(int format);
    static bool hasAlphaChannel(int format);
    // Bytes of one 4 x 4 block (8 for DXT1, 16 for DXT3 and DXT5), 0 otherwise.
    static int blockBytes(int format);
    // Bytes of one row of blocks covering `width` pixels, and of the whole
    // picture: partial blocks at the right and bottom edges count whole.
    static size_t blockRowBytes(int format, int width);
    static size_t compressedSize(int format, int width, int height);

    // The format a new texture gets from what the picture asks for and what
    // the device supports. The last fallbacks are taken unchecked: every
    // device has them.
    static int chooseFormat(bool trueColor, bool hasAlpha, bool preferOneBitAlpha, uint32_t supported);

    // Writes one texel of a plain format; false (nothing written) for others.
    static bool writeTexel(int format, uint8_t* texel, uint32_t word);
    // Reads one texel of a plain format into a KImage word; false for
    // compressed or unknown formats.
    static bool readTexel(int format, const uint8_t* texel, uint32_t* word);
};
