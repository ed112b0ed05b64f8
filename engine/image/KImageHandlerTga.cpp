/*
 * Turns Targa data into 32-bit pixels and writes pictures back out uncompressed. The check accepts
 * data on the strength of its header fields alone, so decoding makes its own length and depth
 * tests before it touches the bytes they cover. One offset moves through the id field, the colour
 * map and the pixels, and the file is measured against the claimed size before the picture is
 * allocated. Raw and run-length pixels share one reader and one placement step, which puts the top
 * row first in memory.
 */
#include "engine/image/KImageHandlerTga.h"

#include "engine/image/KImage.h"
#include "engine/image/KImageBytes.h"
#include "engine/system/KLog.h"

#include <memory>
#include <new>

namespace {
bool isKnownDepth(uint32_t depth)
{
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

// One stored pixel of the given depth.
uint32_t readPixel(const uint8_t* at, uint32_t depth, const uint32_t* palette)
{
    switch (depth) {
    case 8:
        // Depth 8 needs no separate grey case, because decode fills the whole palette with grey
        // levels before any colour map overwrites them.
        return palette[*at];
    case 15:
    case 16:
        // Both depths occupy two bytes, (15 + 7) / 8 = 2. A 16th bit doesn't make the picture
        // transparent: decode reports alpha for depth 32 alone.
        return pixelFrom555(readLe16(at));
    case 24:
        return pixelFromBgr(at);
    default:
        return pixelFromBgra(at);
    }
}

bool tooShort()
{
    logMessage("TGA: file is too short");
    return false;
}
} // namespace

bool KImageHandlerTga::check(const uint8_t* data, uint32_t size)
{
    // Targa has no signature: a plausible header is all there is.
    if (size <= 17 || data[1] > 1)
        return false;
    // Bit 8 marks run-length data, so types 9, 10 and 11 reduce to 1, 2 and 3.
    uint32_t type = data[2] & ~8u;
    return (type == 1 || type == 2 || type == 3) && isKnownDepth(data[16]) && readLe16(data + 12) > 0
        && readLe16(data + 14) > 0;
}

bool KImageHandlerTga::decode(const uint8_t* data, uint32_t size, KImage& image)
{
    if (size <= 17)
        return tooShort();
    const uint32_t mapType = data[1], imageType = data[2], mapLength = readLe16(data + 5), mapEntryBits = data[7];
    const int64_t width = readLe16(data + 12), height = readLe16(data + 14);
    const uint32_t depth = data[16], descriptor = data[17];
    // Byte 0 is the length of the id field behind the 18-byte header. The offset is 64 bits wide
    // so that the sums compared with size can't wrap.
    uint64_t at = 18 + uint64_t(data[0]);
    if (at > size)
        return tooShort();

    // 8-bit pictures without a colour map read as grey.
    uint32_t palette[256];
    for (uint32_t i = 0; i < 256; i++)
        palette[i] = makePixel(i, i, i);
    if (mapType != 0) {
        if (mapEntryBits != 24) {
            logMessage("TGA: unsupported color map entry size of %d bits", int(mapEntryBits));
            return false;
        }
        if (at + uint64_t(mapLength) * 3 > size)
            return tooShort();
        // An 8-bit index reaches no further than 256 entries. Extra ones are dropped but still
        // skipped in the file: 300 entries move the offset by 900 bytes. A shorter map leaves the
        // remaining entries grey.
        for (uint32_t i = 0; i < mapLength && i < 256; i++)
            palette[i] = pixelFromBgr(data + at + 3 * i);
        at += uint64_t(mapLength) * 3;
    }
    if (!isKnownDepth(depth)) {
        logMessage("TGA: unsupported pixel depth of %d", int(depth));
        return false;
    }
    // Uncompressed pixels must all be there; run-length packets hold at most
    // 128 pixels each.
    const uint32_t bytes = (depth + 7) / 8;
    const bool runLength = imageType & 8;
    const uint64_t count = uint64_t(width) * height;
    // For 600 pixels of 24 bits, raw data needs 1800 bytes, while run-length data needs at least
    // (600 + 127) / 128 = 5 packets of 4 bytes, or 20.
    const uint64_t least = runLength ? (count + 127) / 128 * (1 + bytes) : count * bytes;
    if (at + least > size && !runLength)
        return tooShort();
    if (at + least > size) {
        logMessage("TGA: end of file met while decompressing");
        return false;
    }
    // Allocated after the length test, so a short file with huge claimed sides costs no memory.
    // The pointer frees the pixels on each failing return below.
    std::unique_ptr<uint32_t[]> pixels(allocatePixels(width, height));
    if (!pixels)
        return false;
    for (int64_t stored = 0; stored < height; stored++) {
        // Rows are stored bottom first unless bit 0x20 is set: with height 3, stored row 0 goes to
        // y = 2. Bit 0x10 mirrors the columns in the same way.
        int64_t y = descriptor & 0x20 ? stored : height - 1 - stored;
        uint32_t* row = pixels.get() + y * width;
        auto put = [&](int64_t column, uint32_t pixel) { row[descriptor & 0x10 ? width - 1 - column : column] = pixel; };
        for (int64_t column = 0; column < width;) {
            if (!runLength) {
                put(column++, readPixel(data + at, depth, palette));
                at += bytes;
                continue;
            }
            // Packets never cross rows.
            if (at >= size) {
                logMessage("TGA: end of file met while decompressing");
                return false;
            }
            uint32_t packet = data[at++];
            // The low seven bits hold the count less one and the top bit marks a run: 0x83 is one
            // pixel repeated four times, 0x02 is three separate pixels.
            int64_t count = (packet & 0x7F) + 1;
            // Tested before the first put, which has no bounds check of its own.
            if (column + count > width) {
                logMessage("TGA: decompressing past the end of the current scanline at %d,%d; length was %d",
                           int(column), int(stored), int(count));
                return false;
            }
            uint64_t need = packet & 0x80 ? bytes : bytes * count;
            if (at + need > size) {
                logMessage("TGA: end of file met while decompressing");
                return false;
            }
            for (int64_t i = 0; i < count; i++)
                put(column++, readPixel(data + at + (packet & 0x80 ? 0 : i * bytes), depth, palette));
            at += need;
        }
    }
    image.setImage(static_cast<int32_t>(width), static_cast<int32_t>(height), depth == 32, pixels.release());
    return true;
}

bool KImageHandlerTga::encode(uint8_t*& buffer, uint32_t& byteCount, const KImage& image, int32_t)
{
    const int64_t width = image.getWidth(), height = image.getHeight();
    const uint32_t* pixels = image.getPixels();
    if (!pixels || width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF)
        return false;
    const bool alpha = image.hasAlpha();
    const uint64_t bytes = alpha ? 4 : 3;
    const uint64_t total = 18 + uint64_t(width) * height * bytes;
    if (total > INT32_MAX)
        return false;
    // The trailing parentheses zero the header, so only the nonzero fields are set below. A zero
    // descriptor means bottom row first, hence the loop from the last row up. On success the
    // caller owns the array, which came from new[].
    uint8_t* out = new (std::nothrow) uint8_t[total]();
    if (!out)
        return false;
    out[2] = 2;
    writeLe16(out + 12, static_cast<uint32_t>(width));
    writeLe16(out + 14, static_cast<uint32_t>(height));
    out[16] = alpha ? 32 : 24;
    uint8_t* at = out + 18;
    for (int64_t y = height - 1; y >= 0; y--)
        at = writeBgrRow(at, pixels + y * width, width, alpha);
    buffer = out;
    byteCount = static_cast<uint32_t>(total);
    return true;
}
