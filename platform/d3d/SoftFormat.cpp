/*
 * Turns stored surface bytes into 32-bit ARGB pixels and back, and answers the size questions
 * needed to walk such storage. The row converters copy A8R8G8B8 in one go and send the packed
 * formats pixel by pixel through decodePixel() and encodePixel(), stepping by unitBytes().
 * Compressed levels take a path of their own: decodeBlocks() builds a small palette for each block
 * with decodeColourBlock() and looks every pixel up in it. No state is kept between calls, so they
 * need no order.
 */
#include "platform/d3d/SoftFormat.h"

#include <cstring>

namespace platform::d3d {

namespace {

// Widening replicates the top bits, so full scale reads as 255.
inline uint32_t expand5(uint32_t v) { return (v << 3) | (v >> 2); }
inline uint32_t expand6(uint32_t v) { return (v << 2) | (v >> 4); }
// Times 17 repeats the nibble in both halves of the byte: 10 becomes 170 (0xAA) and 15 becomes
// 255.
inline uint32_t expand4(uint32_t v) { return v * 17; }
// Narrowing rounds to the nearest level (dithering is off in the device).
inline uint32_t narrow(uint32_t v, uint32_t levels) { return (v * levels + 127) / 255; }

// Put together from single bytes, low byte first, so p needs no alignment and the host's byte
// order does not matter.
uint16_t load16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void store16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Builds the block's four-entry palette from the two 5-6-5 end colours in its first four bytes;
// the caller reads the pixel indices behind them.
void decodeColourBlock(const uint8_t* block, uint32_t colours[4], bool dxt1)
{
    uint32_t c0 = load16(block);
    uint32_t c1 = load16(block + 2);
    auto rgb = [](uint32_t c, uint32_t out[3]) {
        out[0] = expand5((c >> 11) & 31);
        out[1] = expand6((c >> 5) & 63);
        out[2] = expand5(c & 31);
    };
    uint32_t a[3], b[3];
    rgb(c0, a);
    rgb(c1, b);
    auto pack = [](uint32_t alpha, uint32_t r, uint32_t g, uint32_t bl) {
        return (alpha << 24) | (r << 16) | (g << 8) | bl;
    };
    colours[0] = pack(255, a[0], a[1], a[2]);
    colours[1] = pack(255, b[0], b[1], b[2]);
    // In DXT1 the order of the raw 16-bit words selects the mode: four opaque colours when c0 >
    // c1, else three and a transparent one. DXT3 and DXT5 keep alpha elsewhere, so they take four
    // colours in either order.
    if (!dxt1 || c0 > c1) {
        // The inner entries lie at one and two thirds: channel values 255 and 0 give 170 and 85.
        colours[2] = pack(255, (2 * a[0] + b[0]) / 3, (2 * a[1] + b[1]) / 3, (2 * a[2] + b[2]) / 3);
        colours[3] = pack(255, (a[0] + 2 * b[0]) / 3, (a[1] + 2 * b[1]) / 3, (a[2] + 2 * b[2]) / 3);
    } else {
        colours[2] = pack(255, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
        // Transparent black. Equal end colours come here too, so a flat DXT1 block can still have
        // holes.
        colours[3] = 0;
    }
}

} // namespace

bool SoftFormat::isKnown(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return true;
    default:
        // A depth format added to isDepth() thereby becomes storable as well.
        return isDepth(format);
    }
}

bool SoftFormat::isCompressed(D3DFORMAT format)
{
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

bool SoftFormat::isDepth(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D32:
    case D3DFMT_D15S1:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D16:
        return true;
    default:
        return false;
    }
}

uint32_t SoftFormat::unitBytes(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return 2;
    case D3DFMT_DXT1:
        return 8;
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return 16;
    default:
        // Unknown formats get 4 too, so the answer means something only once isKnown() has
        // accepted the format.
        return 4; // 32-bit colour and every depth format (kept as float)
    }
}

uint32_t SoftFormat::pitch(D3DFORMAT format, uint32_t width)
{
    // A partly filled block is stored whole: a DXT1 row 5 pixels wide takes 2 blocks, 16 bytes.
    if (isCompressed(format))
        return ((width + 3) / 4) * unitBytes(format);
    // Rows are packed without padding: three R8G8B8 pixels take 9 bytes, not 12.
    return width * unitBytes(format);
}

uint32_t SoftFormat::rows(D3DFORMAT format, uint32_t height)
{
    return isCompressed(format) ? (height + 3) / 4 : height;
}

bool SoftFormat::hasAlpha(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    // DXT1 counts because its three-colour blocks have a transparent entry.
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return true;
    default:
        return false;
    }
}

uint32_t SoftFormat::decodePixel(D3DFORMAT format, const uint8_t* p)
{
    switch (format) {
    case D3DFMT_A8R8G8B8: {
        uint32_t v;
        // The copy allows an unaligned p. The bytes are taken as they lie, which gives 0xAARRGGBB
        // on a little-endian host.
        std::memcpy(&v, p, 4);
        return v;
    }
    case D3DFMT_X8R8G8B8: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v | 0xFF000000u;
    }
    case D3DFMT_R8G8B8:
        return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    case D3DFMT_R5G6B5: {
        uint32_t v = load16(p);
        return 0xFF000000u | (expand5(v >> 11) << 16) | (expand6((v >> 5) & 63) << 8) | expand5(v & 31);
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
        uint32_t v = load16(p);
        // The top bit is the whole alpha of A1R5G5B5; in X1R5G5B5 it is ignored and the pixel is
        // opaque.
        uint32_t a = (format == D3DFMT_X1R5G5B5 || (v & 0x8000)) ? 255 : 0;
        return (a << 24) | (expand5((v >> 10) & 31) << 16) | (expand5((v >> 5) & 31) << 8) |
               expand5(v & 31);
    }
    case D3DFMT_A4R4G4B4: {
        uint32_t v = load16(p);
        return (expand4(v >> 12) << 24) | (expand4((v >> 8) & 15) << 16) | (expand4((v >> 4) & 15) << 8) |
               expand4(v & 15);
    }
    default:
        // Depth and compressed formats end here as well and read as transparent black.
        return 0;
    }
}

void SoftFormat::encodePixel(D3DFORMAT format, uint32_t c, uint8_t* p)
{
    uint32_t a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    switch (format) {
    case D3DFMT_A8R8G8B8:
        std::memcpy(p, &c, 4);
        break;
    case D3DFMT_X8R8G8B8: {
        // The unused byte is stored as 255, so the raw word already reads as opaque.
        uint32_t v = c | 0xFF000000u;
        std::memcpy(p, &v, 4);
        break;
    }
    case D3DFMT_R8G8B8:
        p[0] = uint8_t(b);
        p[1] = uint8_t(g);
        p[2] = uint8_t(r);
        break;
    case D3DFMT_R5G6B5:
        // A channel of 128 narrows to (128 * 31 + 127) / 255 = 16. A level widened by expand5() or
        // expand6() narrows back to itself, so decoding and encoding again loses nothing.
        store16(p, (narrow(r, 31) << 11) | (narrow(g, 63) << 5) | narrow(b, 31));
        break;
    case D3DFMT_X1R5G5B5:
        store16(p, 0x8000 | (narrow(r, 31) << 10) | (narrow(g, 31) << 5) | narrow(b, 31));
        break;
    case D3DFMT_A1R5G5B5:
        // The cut is where rounding to one bit would put it: 127 clears the bit, 128 sets it.
        store16(p, (a >= 128 ? 0x8000 : 0) | (narrow(r, 31) << 10) | (narrow(g, 31) << 5) | narrow(b, 31));
        break;
    case D3DFMT_A4R4G4B4:
        store16(p, (narrow(a, 15) << 12) | (narrow(r, 15) << 8) | (narrow(g, 15) << 4) | narrow(b, 15));
        break;
    default:
        // Nothing is written for the other formats, so encodeRow() leaves their destination as it
        // was.
        break;
    }
}

void SoftFormat::decodeRow(D3DFORMAT format, const uint8_t* src, uint32_t* dst, uint32_t width)
{
    if (format == D3DFMT_A8R8G8B8) {
        std::memcpy(dst, src, size_t(width) * 4);
        return;
    }
    if (format == D3DFMT_X8R8G8B8) {
        // One copy and a pass setting alpha give what decodePixel() would, without its switch for
        // each pixel.
        std::memcpy(dst, src, size_t(width) * 4);
        for (uint32_t x = 0; x < width; ++x)
            dst[x] |= 0xFF000000u;
        return;
    }
    uint32_t step = unitBytes(format);
    for (uint32_t x = 0; x < width; ++x)
        dst[x] = decodePixel(format, src + size_t(x) * step);
}

void SoftFormat::encodeRow(D3DFORMAT format, const uint32_t* src, uint8_t* dst, uint32_t width)
{
    if (format == D3DFMT_A8R8G8B8) {
        std::memcpy(dst, src, size_t(width) * 4);
        return;
    }
    uint32_t step = unitBytes(format);
    for (uint32_t x = 0; x < width; ++x)
        encodePixel(format, src[x], dst + size_t(x) * step);
}

void SoftFormat::decodeBlocks(D3DFORMAT format, const uint8_t* blocks, uint32_t width, uint32_t height,
                              uint32_t* dst)
{
    // Rounded up, so levels smaller than 4x4 still have one block. The source must hold bw * bh
    // blocks with no gap between block rows.
    uint32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
    uint32_t blockBytes = unitBytes(format);
    for (uint32_t by = 0; by < bh; ++by) {
        for (uint32_t bx = 0; bx < bw; ++bx) {
            const uint8_t* block = blocks + (size_t(by) * bw + bx) * blockBytes;
            // DXT3 and DXT5 put 8 bytes of alpha before the colour half.
            const uint8_t* colourPart = format == D3DFMT_DXT1 ? block : block + 8;
            uint32_t colours[4];
            decodeColourBlock(colourPart, colours, format == D3DFMT_DXT1);
            uint32_t alphas[8] = {};
            if (format == D3DFMT_DXT5) {
                uint32_t a0 = block[0], a1 = block[1];
                alphas[0] = a0;
                alphas[1] = a1;
                // Here too the order of the end values selects the mode. With 255 and 0 there are
                // six steps between, from 218 down to 36; otherwise there are four steps, and the
                // last two entries are fixed at 0 and 255.
                if (a0 > a1) {
                    for (uint32_t i = 1; i < 7; ++i)
                        alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
                } else {
                    for (uint32_t i = 1; i < 5; ++i)
                        alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
                    alphas[6] = 0;
                    alphas[7] = 255;
                }
            }
            // Sixteen 3-bit indices make 48 bits, too many for a 32-bit word.
            uint64_t alphaBits = 0;
            if (format == D3DFMT_DXT5)
                for (int i = 0; i < 6; ++i)
                    alphaBits |= uint64_t(block[2 + i]) << (8 * i);
            uint32_t indices = uint32_t(colourPart[4]) | (uint32_t(colourPart[5]) << 8) |
                               (uint32_t(colourPart[6]) << 16) | (uint32_t(colourPart[7]) << 24);
            for (uint32_t py = 0; py < 4; ++py) {
                uint32_t y = by * 4 + py;
                // Blocks at the right and bottom edges may reach past the level; those pixels have
                // no place in dst and are dropped.
                if (y >= height)
                    break;
                for (uint32_t px = 0; px < 4; ++px) {
                    uint32_t x = bx * 4 + px;
                    if (x >= width)
                        continue;
                    // Pixels count along the rows of the block. Column 1 of row 2 is i = 9: its
                    // colour index is at bit 18, its DXT3 alpha in the high nibble of byte 4, its
                    // DXT5 index at bit 27.
                    uint32_t i = py * 4 + px;
                    uint32_t c = colours[(indices >> (2 * i)) & 3];
                    if (format == D3DFMT_DXT3) {
                        uint32_t nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
                        c = (c & 0xFFFFFFu) | (expand4(nibble) << 24);
                    } else if (format == D3DFMT_DXT5) {
                        c = (c & 0xFFFFFFu) | (alphas[(alphaBits >> (3 * i)) & 7] << 24);
                    }
                    dst[size_t(y) * width + x] = c;
                }
            }
        }
    }
}

} // namespace platform::d3d
