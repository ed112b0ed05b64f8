/*
 * Turns bitmap files into 32-bit pixels and writes images back as uncompressed bitmaps. Decoding
 * reads the headers into a BmpLayout with checked sides, then settles on a per-pixel converter or
 * the run-length path before a pixel buffer exists. Converted pictures must pass rowsFit first,
 * because decodeRows and the converters do no bounds checks of their own; run-length data is
 * checked while it is read. Both paths place pixels through PixelRows, so the row direction is
 * handled in one place. Encoding uses none of this state.
 */
#include "engine/image/KImageHandlerBmp.h"

#include "engine/image/KImage.h"
#include "engine/image/KImageBytes.h"
#include "engine/system/KLog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {
enum : uint32_t { kUncompressed = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// What the headers say, once checked against the data.
struct BmpLayout {
    // Sides are 64-bit so that negating a stored height and multiplying sides cannot overflow.
    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;
    uint32_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t dataOffset = 0;
    // In the order red, green, blue. They stay zero when the data is too short to hold them, and
    // zero masks match no converter.
    uint32_t masks[3] = {};
    uint32_t palette[256] = {};
};

// Writes decoded pixels by stored row; stored row 0 is the bottom row unless
// the picture is stored top down.
struct PixelRows {
    // Borrowed from decode, which keeps ownership; it must hold width * height pixels.
    uint32_t* pixels;
    const BmpLayout& layout;
    // With a height of 3, stored row 0 lands on y = 2 in a bottom-up picture and on y = 0 in a
    // top-down one. The caller keeps stored below the height.
    uint32_t* row(int64_t stored) const
    {
        int64_t y = layout.topDown ? stored : layout.height - 1 - stored;
        return pixels + y * layout.width;
    }
};

// Fills the layout and returns false for headers that are cut off or have sides out of range. Bit
// depth and compression are stored unjudged; decode decides on those.
bool readLayout(const uint8_t* data, uint32_t size, BmpLayout& layout)
{
    if (size < 18)
        return false;
    layout.dataOffset = readLe32(data + 10);
    uint32_t headerSize = readLe32(data + 14);
    uint32_t paletteOffset, entrySize;
    // The 12-byte header has 16-bit sides, three-byte colour entries and no compression field, so
    // compression keeps its default of kUncompressed.
    if (headerSize == 12) {
        if (size < 26)
            return false;
        layout.width = static_cast<int16_t>(readLe16(data + 18));
        layout.height = static_cast<int16_t>(readLe16(data + 20));
        layout.bitCount = readLe16(data + 24);
        paletteOffset = 26;
        entrySize = 3;
    } else if (headerSize >= 40) {
        if (size < 54)
            return false;
        layout.width = static_cast<int32_t>(readLe32(data + 18));
        layout.height = static_cast<int32_t>(readLe32(data + 22));
        layout.bitCount = readLe16(data + 28);
        layout.compression = readLe32(data + 30);
        // The masks follow the first 40 header bytes. They are read whatever the compression is,
        // but decode looks at them only for kBitFields.
        if (size >= 66)
            for (int i = 0; i < 3; i++)
                layout.masks[i] = readLe32(data + 54 + 4 * i);
        paletteOffset = 14 + headerSize;
        entrySize = 4;
    } else {
        return false;
    }
    // The sign has to be taken before the next line removes it: a height of -200 means 200 rows
    // stored top down.
    layout.topDown = layout.height < 0;
    layout.height = std::llabs(layout.height);
    if (layout.width < 1 || layout.height < 1 || layout.width > KImageHandler::kMaxSide
        || layout.height > KImageHandler::kMaxSide)
        return false;

    // A short colour table is completed with black.
    uint32_t entries = layout.bitCount == 1 ? 2 : layout.bitCount == 4 ? 16 : layout.bitCount == 8 ? 256 : 0;
    // Every entry gets a colour first, so an index taken from the pixel data never reads an unset
    // one.
    for (uint32_t i = 0; i < 256; i++)
        layout.palette[i] = makePixel(0, 0, 0);
    for (uint32_t i = 0; i < entries; i++) {
        // Computed in 64 bits, as the palette offset comes from the file and the sum could pass 32
        // bits.
        uint64_t at = uint64_t(paletteOffset) + uint64_t(i) * entrySize;
        // Only the three colour bytes are required, so a last four-byte entry may lack its final
        // byte.
        if (at + 3 > size)
            break;
        layout.palette[i] = pixelFromBgr(data + at);
    }
    return true;
}

using Converter = uint32_t (*)(const uint8_t* row, const BmpLayout& layout, int64_t x);

uint64_t rowBytes(const BmpLayout& layout)
{
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes.
    return (uint64_t(layout.width) * layout.bitCount + 31) / 32 * 4;
}

// Uncompressed and bit-field pictures are not decoded when the data is
// shorter than the rows it promises.
bool rowsFit(uint32_t size, const BmpLayout& layout)
{
    // The offset is compared first, otherwise size - dataOffset could wrap around to a huge value.
    return layout.dataOffset <= size && rowBytes(layout) * layout.height <= size - layout.dataOffset;
}

// Requires that rowsFit has succeeded and that convert suits the bit depth. Each converter gets
// the start of a stored row and finds pixel x in it.
void decodeRows(const uint8_t* data, const BmpLayout& layout, const PixelRows& rows, Converter convert)
{
    for (int64_t stored = 0; stored < layout.height; stored++) {
        const uint8_t* in = data + layout.dataOffset + stored * rowBytes(layout);
        uint32_t* out = rows.row(stored);
        for (int64_t x = 0; x < layout.width; x++)
            out[x] = convert(in, layout, x);
    }
}

uint32_t indexed(const uint8_t* row, const BmpLayout& layout, int64_t x)
{
    switch (layout.bitCount) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        return layout.palette[(row[x / 8] >> (7 - x % 8)) & 1];
    case 4:
        // The even pixel is the high half of the byte: x = 2 and x = 3 both read byte 1, first its
        // upper and then its lower four bits.
        return layout.palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
    default:
        return layout.palette[row[x]];
    }
}

uint32_t words555(const uint8_t* row, const BmpLayout&, int64_t x)
{
    return pixelFrom555(readLe16(row + 2 * x));
}

uint32_t words565(const uint8_t* row, const BmpLayout&, int64_t x)
{
    return pixelFrom565(readLe16(row + 2 * x));
}

uint32_t bgr(const uint8_t* row, const BmpLayout&, int64_t x)
{
    return pixelFromBgr(row + 3 * x);
}

uint32_t bgra(const uint8_t* row, const BmpLayout&, int64_t x)
{
    return pixelFromBgra(row + 4 * x);
}

// The red, green and blue of the fourth, third and second byte.
uint32_t xbgr(const uint8_t* row, const BmpLayout&, int64_t x)
{
    return pixelFromBgr(row + 4 * x + 1);
}

// RLE8 and RLE4. Ends with success at the end-of-bitmap code, at the last
// row, or where the data runs out. Pixels past the width are dropped up to
// the end-of-line code: common encoders put a row's padding there.
void decodeRunLength(const uint8_t* data, uint32_t size, const BmpLayout& layout, const PixelRows& rows, bool fourBit)
{
    int64_t column = 0, row = 0;
    // Stores one palette index at the current position and moves right. The column keeps counting
    // past the width, so surplus pixels are dropped instead of wrapping into the next row.
    auto put = [&](uint32_t index) {
        if (row >= layout.height)
            return false;
        if (column < layout.width)
            rows.row(row)[column] = layout.palette[index];
        column++;
        return true;
    };
    uint64_t at = layout.dataOffset;
    while (row < layout.height && at + 2 <= size) {
        uint32_t count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            // In RLE4 the two halves of the value alternate: count 5 with value 0x1A gives the
            // indices 1, A, 1, A, 1.
            for (uint32_t i = 0; i < count; i++)
                if (!put(fourBit ? (i % 2 ? value & 0xF : value >> 4) : value))
                    return;
        } else if (value == 0) {
            column = 0;
            row++;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (at + 2 > size)
                return;
            // The delta code moves right and onward by stored rows without drawing. Skipped pixels
            // keep the fill colour set by decode, and a jump past the last row ends the loop.
            column += data[at];
            row += data[at + 1];
            at += 2;
        } else {
            // A literal run of value pixels. Two RLE4 pixels share a byte, with an odd count
            // rounded up: 5 pixels take 3 bytes.
            uint64_t bytes = fourBit ? (value + 1) / 2 : value;
            if (at + bytes > size)
                return;
            for (uint32_t i = 0; i < value; i++) {
                uint32_t index = fourBit ? (i % 2 ? data[at + i / 2] & 0xF : data[at + i / 2] >> 4) : data[at + i];
                if (!put(index))
                    return;
            }
            // Literal runs are padded to an even length, so 3 bytes advance the position by 4.
            // Without this the next code would be read from the padding.
            at += (bytes + 1) & ~uint64_t(1);
        }
    }
}
} // namespace

bool KImageHandlerBmp::check(const uint8_t* data, uint32_t size)
{
    return size >= 14 && data[0] == 'B' && data[1] == 'M';
}

bool KImageHandlerBmp::decode(const uint8_t* data, uint32_t size, KImage& image)
{
    if (!check(data, size))
        return false;
    auto layout = std::make_unique<BmpLayout>();
    if (!readLayout(data, size, *layout))
        return false;
    const uint32_t bits = layout->bitCount;
    const bool runLength = layout->compression == kRle8 || layout->compression == kRle4;

    // Pick the row reader (or check the run-length depth) before allocating.
    Converter convert = nullptr;
    bool hasAlpha = false;
    switch (layout->compression) {
    case kUncompressed:
        if (bits == 1 || bits == 4 || bits == 8)
            convert = indexed;
        else if (bits == 16)
            convert = words555;
        else if (bits == 24)
            convert = bgr;
        else if (bits == 32)
            convert = bgra;
        else
            logMessage("BMP: unsupported bit depth of %d for uncompressed data", int(bits));
        hasAlpha = bits == 32;
        break;
    case kRle8:
        if (bits != 8)
            logMessage("BMP: unsupported bit depth of %d for RLE8 method", int(bits));
        break;
    case kRle4:
        if (bits != 4)
            logMessage("BMP: unsupported bit depth of %d for RLE4 method", int(bits));
        break;
    case kBitFields: {
        const uint32_t* m = layout->masks;
        // All three masks must match exactly; a 16- or 32-bit picture with another set leaves
        // convert null and is refused below.
        auto masks = [m](uint32_t r, uint32_t g, uint32_t b) { return m[0] == r && m[1] == g && m[2] == b; };
        if (bits == 16 && masks(0x7C00, 0x3E0, 0x1F))
            convert = words555;
        else if (bits == 16 && masks(0xF800, 0x7E0, 0x1F))
            convert = words565;
        else if (bits == 32 && masks(0xFF0000, 0xFF00, 0xFF))
            convert = bgra;
        else if (bits == 32 && masks(0xFF000000, 0xFF0000, 0xFF00))
            convert = xbgr;
        else if (bits != 16 && bits != 32)
            logMessage("BMP: unsupported bit depth of %d for bitfields method", int(bits));
        hasAlpha = convert == bgra;
        break;
    }
    default:
        logMessage("BMP: unsupported compression method %d", static_cast<int>(layout->compression));
        return false;
    }
    // The depth errors logged above are turned into failure here. Run-length data needs just the
    // right depth, since its length cannot be told from the sides; the rest needs a converter and
    // complete rows.
    if (runLength ? bits != (layout->compression == kRle4 ? 4u : 8u) : !convert || !rowsFit(size, *layout))
        return false;

    std::unique_ptr<uint32_t[]> pixels(allocatePixels(layout->width, layout->height));
    if (!pixels)
        return false;
    PixelRows rows { pixels.get(), *layout };
    if (runLength) {
        // Pixels the data never sets keep the first colour.
        std::fill_n(pixels.get(), layout->width * layout->height, layout->palette[0]);
        decodeRunLength(data, size, *layout, rows, layout->compression == kRle4);
    } else {
        decodeRows(data, *layout, rows, convert);
    }
    // The release passes the buffer to the image; until then each early return frees it.
    image.setImage(static_cast<int32_t>(layout->width), static_cast<int32_t>(layout->height), hasAlpha,
                   pixels.release());
    return true;
}

// Writes a 54-byte header and bottom-up rows. On success the caller receives an array made with
// new[]; on failure buffer and byteCount are left untouched.
bool KImageHandlerBmp::encode(uint8_t*& buffer, uint32_t& byteCount, const KImage& image, int32_t)
{
    const int64_t width = image.getWidth(), height = image.getHeight();
    const uint32_t* pixels = image.getPixels();
    if (!pixels || width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF)
        return false;
    const bool alpha = image.hasAlpha();
    // 24-bit rows are rounded up to a multiple of 4, so a width of 5 gives 15 and then 16 bytes.
    // 32-bit rows are multiples already.
    const uint64_t rowBytes = alpha ? width * 4 : (width * 3 + 3) / 4 * 4;
    const uint64_t total = 54 + rowBytes * height;
    if (total > INT32_MAX)
        return false;
    // Zero-filled, which leaves the header fields not written below at zero, among them the
    // compression field, meaning uncompressed.
    uint8_t* out = new (std::nothrow) uint8_t[total]();
    if (!out)
        return false;
    out[0] = 'B';
    out[1] = 'M';
    writeLe32(out + 2, static_cast<uint32_t>(total));
    writeLe32(out + 10, 54);
    writeLe32(out + 14, 40);
    writeLe32(out + 18, static_cast<uint32_t>(width) & 0xFFFF);
    writeLe32(out + 22, static_cast<uint32_t>(height) & 0xFFFF);
    writeLe16(out + 26, 1);
    writeLe16(out + 28, alpha ? 32 : 24);
    writeLe32(out + 38, 2835);
    writeLe32(out + 42, 2835);
    // The positive height in the header announces bottom-up storage, so image row 0 goes to the
    // end of the file.
    for (int64_t y = 0; y < height; y++)
        writeBgrRow(out + 54 + (height - 1 - y) * rowBytes, pixels + y * width, width, alpha);
    buffer = out;
    byteCount = static_cast<uint32_t>(total);
    return true;
}
