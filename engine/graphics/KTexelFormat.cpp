/*
 * Converts single texels between picture words and the plain Direct3D-style layouts, and answers
 * questions about formats: names, sizes, alpha and the choice for a new texture. writeTexel splits
 * a word with the channel helpers and readTexel rebuilds one with word(); both move bytes lowest
 * first through the store and load helpers, so the result does not depend on the machine's byte
 * order. Compressed formats take part in the names and the block arithmetic, while the texel
 * functions refuse them.
 */
#include "engine/graphics/KTexelFormat.h"

namespace {

uint32_t red(uint32_t w) { return w & 0xFF; }
uint32_t green(uint32_t w) { return (w >> 8) & 0xFF; }
uint32_t blue(uint32_t w) { return (w >> 16) & 0xFF; }
uint32_t alpha(uint32_t w) { return w >> 24; }

uint32_t word(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | g << 8 | b << 16 | a << 24;
}

void store16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void store32(uint8_t* p, uint32_t v)
{
    store16(p, v);
    store16(p + 2, v >> 16);
}

uint32_t load16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t load32(const uint8_t* p)
{
    return load16(p) | load16(p + 2) << 16;
}

} // namespace

const char* KTexelFormat::name(int format)
{
    switch (format) {
    case kR8G8B8: return "R8G8B8";
    case kA8R8G8B8: return "A8R8G8B8";
    case kX8R8G8B8: return "X8R8G8B8";
    case kR5G6B5: return "R5G6B5";
    case kX1R5G5B5: return "X1R5G5B5";
    case kA1R5G5B5: return "A1R5G5B5";
    case kA4R4G4B4: return "A4R4G4B4";
    case kDXT1: return "DXT1";
    case kDXT3: return "DXT3";
    case kDXT5: return "DXT5";
    default: return "unknown";
    }
}

int KTexelFormat::bytesPerTexel(int format)
{
    switch (format) {
    case kR8G8B8: return 3;
    case kA8R8G8B8:
    case kX8R8G8B8: return 4;
    case kR5G6B5:
    case kX1R5G5B5:
    case kA1R5G5B5:
    case kA4R4G4B4: return 2;
    default: return 0;
    }
}

bool KTexelFormat::isCompressed(int format)
{
    return blockBytes(format) != 0;
}

bool KTexelFormat::hasAlphaChannel(int format)
{
    return format == kA8R8G8B8 || format == kA1R5G5B5 || format == kA4R4G4B4;
}

int KTexelFormat::blockBytes(int format)
{
    if (format == kDXT1)
        return 8;
    if (format == kDXT3 || format == kDXT5)
        return 16;
    return 0;
}

size_t KTexelFormat::blockRowBytes(int format, int width)
{
    if (width <= 0)
        return 0;
    // Rounds up to whole blocks: a DXT1 row 5 pixels wide takes (5 + 3) / 4 = 2 blocks, or 16
    // bytes. Plain formats give 0, since their block size is 0.
    return size_t((width + 3) / 4) * size_t(blockBytes(format));
}

size_t KTexelFormat::compressedSize(int format, int width, int height)
{
    if (height <= 0)
        return 0;
    return blockRowBytes(format, width) * size_t((height + 3) / 4);
}

int KTexelFormat::chooseFormat(bool trueColor, bool hasAlpha, bool preferOneBitAlpha, uint32_t supported)
{
    auto has = [supported](int format) { return (supported & bit(format)) != 0; };
    if (hasAlpha) {
        if (trueColor && has(kA8R8G8B8))
            return kA8R8G8B8;
        if (preferOneBitAlpha && has(kA1R5G5B5))
            return kA1R5G5B5;
        // Also reached by a true-colour picture when A8R8G8B8 is not supported and one-bit alpha
        // is either not preferred or not supported.
        return kA4R4G4B4;
    }
    if (trueColor) {
        if (has(kR8G8B8))
            return kR8G8B8;
        if (has(kX8R8G8B8))
            return kX8R8G8B8;
    }
    return has(kR5G6B5) ? kR5G6B5 : kX1R5G5B5;
}

bool KTexelFormat::writeTexel(int format, uint8_t* texel, uint32_t w)
{
    const uint32_t r = red(w), g = green(w), b = blue(w), a = alpha(w);
    switch (format) {
    case kA8R8G8B8:
    case kX8R8G8B8:
        // Red and blue change places, since the word holds red lowest and the texel blue lowest:
        // word 0xFF332211 is stored as 0xFF112233, in bytes 33 22 11 FF.
        store32(texel, a << 24 | r << 16 | g << 8 | b);
        return true;
    case kR8G8B8:
        texel[0] = uint8_t(b);
        texel[1] = uint8_t(g);
        texel[2] = uint8_t(r);
        return true;
    case kR5G6B5:
        // Low bits are dropped, not rounded: green 7 becomes 7 >> 2 = 1.
        store16(texel, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        return true;
    case kX1R5G5B5:
        store16(texel, (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        return true;
    case kA1R5G5B5:
        // Only the top bit of alpha survives, so 128 is stored as 1 and 127 as 0.
        store16(texel, (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        return true;
    case kA4R4G4B4:
        store16(texel, (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
        return true;
    default:
        return false;
    }
}

bool KTexelFormat::readTexel(int format, const uint8_t* texel, uint32_t* out)
{
    switch (format) {
    case kA8R8G8B8:
    case kX8R8G8B8: {
        const uint32_t t = load32(texel);
        // The top byte of X8R8G8B8 carries no alpha, so it is ignored and the texel reads as
        // opaque.
        const uint32_t a = format == kA8R8G8B8 ? t >> 24 : 255;
        *out = word((t >> 16) & 0xFF, (t >> 8) & 0xFF, t & 0xFF, a);
        return true;
    }
    case kR8G8B8:
        *out = word(texel[2], texel[1], texel[0], 255);
        return true;
    case kR5G6B5: {
        // Channels are shifted back up with their low bits left at zero, so full red, 31, reads as
        // 248 and not 255.
        const uint32_t t = load16(texel);
        *out = word(((t >> 11) & 31) << 3, ((t >> 5) & 63) << 2, (t & 31) << 3, 255);
        return true;
    }
    case kX1R5G5B5:
    case kA1R5G5B5: {
        // Both read back opaque: the one-bit alpha is not carried into the saved picture.
        const uint32_t t = load16(texel);
        *out = word(((t >> 10) & 31) << 3, ((t >> 5) & 31) << 3, (t & 31) << 3, 255);
        return true;
    }
    case kA4R4G4B4: {
        // Each nibble scaled to the full byte (x 17), so 0xF reads as 255.
        const uint32_t t = load16(texel);
        *out = word(((t >> 8) & 15) * 17, ((t >> 4) & 15) * 17, (t & 15) * 17, ((t >> 12) & 15) * 17);
        return true;
    }
    default:
        return false;
    }
}
