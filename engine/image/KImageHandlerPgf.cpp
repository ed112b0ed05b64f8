#include "engine/image/KImageHandlerPgf.h"

#include "engine/image/KImage.h"
#include "engine/image/KImageBytes.h"
#include "engine/system/KLog.h"

#include <PGFimage.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// How libpgf hands out the pixels of a mode: bits per pixel and channels of
// its own interleaved layout (blue first for the colour modes). Modes it
// writes that are not listed here (bitmap, CMYK, HSL, HSB, Lab) are refused.
struct PgfLayout {
    uint8_t mode;
    uint8_t bitsPerPixel;
    uint8_t channels;
};

constexpr PgfLayout kLayouts[] = {
    { ImageModeGrayScale, 8, 1 },  { ImageModeIndexedColor, 8, 1 }, { ImageModeRGBColor, 24, 3 },
    { ImageModeRGBA, 32, 4 },      { ImageModeGray16, 16, 1 },      { ImageModeGray32, 32, 1 },
    { ImageModeRGB48, 48, 3 },     { ImageModeRGB12, 12, 3 },       { ImageModeRGB16, 16, 3 },
};

const PgfLayout* findLayout(const CPGFImage& pgf)
{
    for (const PgfLayout& layout : kLayouts)
        if (layout.mode == pgf.Mode())
            return pgf.BPP() == layout.bitsPerPixel && pgf.Channels() == layout.channels ? &layout : nullptr;
    return nullptr;
}

// A channel value of `bits` significant bits widened or cut to 8 bits.
uint32_t toByte(uint64_t value, uint32_t bits)
{
    value &= (uint64_t(1) << bits) - 1;
    if (bits >= 8)
        return static_cast<uint32_t>(value >> (bits - 8));
    const uint32_t top = static_cast<uint32_t>(value) << (8 - bits);
    return top | (top >> bits);
}

uint32_t grey(uint32_t level)
{
    return makePixel(level, level, level);
}

// One pixel of a row in libpgf's layout of the mode. Deeper modes keep their
// significant bits (UsedBitsPerChannel) at the bottom of each value.
uint32_t pixelOf(const CPGFImage& pgf, const PgfLayout& layout, const uint8_t* row, uint32_t x)
{
    const uint32_t used = std::clamp<uint32_t>(pgf.UsedBitsPerChannel(), 8, layout.bitsPerPixel / layout.channels);
    switch (layout.mode) {
    case ImageModeGrayScale: return grey(row[x]);
    case ImageModeIndexedColor: {
        const RGBQUAD& entry = pgf.GetColorTable()[row[x]];
        return makePixel(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    }
    case ImageModeRGBColor: return pixelFromBgr(row + 3 * size_t(x));
    case ImageModeRGBA: return pixelFromBgra(row + 4 * size_t(x));
    case ImageModeGray16: return grey(toByte(readLe16(row + 2 * size_t(x)), used));
    case ImageModeGray32: return grey(toByte(readLe32(row + 4 * size_t(x)), used));
    case ImageModeRGB48: {
        const uint8_t* at = row + 6 * size_t(x);
        return makePixel(toByte(readLe16(at + 4), used), toByte(readLe16(at + 2), used), toByte(readLe16(at), used));
    }
    case ImageModeRGB12: {
        // Nibbles low first: blue, green, red, then the next pixel.
        auto nibble = [&](size_t n) { return toByte(row[n / 2] >> (n % 2 * 4), 4); };
        const size_t first = 3 * size_t(x);
        return makePixel(nibble(first + 2), nibble(first + 1), nibble(first));
    }
    default: { // 5-6-5 words, blue at the bottom
        const uint32_t word = readLe16(row + 2 * size_t(x));
        return makePixel(toByte(word >> 11, 5), toByte(word >> 5, 6), toByte(word, 5));
    }
    }
}

// libpgf writes no level that leaves a side of the picture shorter than its
// wavelet filter; its inverse transform writes past its rows on such a level.
constexpr uint32_t kWaveletTaps = 5;

// The level lengths follow the header; the file must hold what they add up to.
bool levelsFit(const uint8_t* data, uint32_t size, uint32_t lengthsAt, uint32_t levels)
{
    const uint64_t dataAt = uint64_t(lengthsAt) + 4 * uint64_t(levels);
    if (dataAt > size)
        return false;
    uint64_t claimed = 0;
    for (uint32_t level = 0; level < levels; level++)
        claimed += readLe32(data + lengthsAt + 4 * level);
    return claimed <= size - dataAt;
}

// libpgf trusts its header: channel and level counts beyond its arrays crash
// CPGFImage's destructor, and it allocates the header size and the picture it
// is told when opening (and leaks them when the file then ends). A quality
// beyond its bit planes, more levels than the sides allow and levels whose
// data the file does not hold make it write past its blocks while decoding. They are checked first. Files coded
// by regions are refused: libpgf takes each region block's size from the file
// and writes that many values into a block of fixed size, and nothing here
// reads regions.
bool headerFits(const uint8_t* data, uint32_t size)
{
    if (size < 4 || (data[3] & PGFROI))
        return false;
    const bool wideSize = data[3] & Version6;
    const uint32_t header = wideSize ? 8 : 6;
    if (size < header + 12)
        return false;
    const uint32_t headerSize = wideSize ? readLe32(data + 4) : readLe16(data + 4);
    const uint32_t levels = data[header + 8], quality = data[header + 9], channels = data[header + 11];
    const uint32_t width = readLe32(data + header), height = readLe32(data + header + 4);
    if (headerSize > size - header || levels > MaxLevel || quality > MaxQuality || channels < 1
        || channels > MaxChannels || !KImageHandler::fitsBudget(width, height)
        || (levels > 0 && std::min(width, height) < (uint64_t(kWaveletTaps) << levels)))
        return false;
    return levelsFit(data, size, header + headerSize, levels);
}

} // namespace

bool KImageHandlerPgf::check(const uint8_t* data, uint32_t size)
{
    return size >= 3 && std::memcmp(data, "PGF", 3) == 0;
}

bool KImageHandlerPgf::decode(const uint8_t* data, uint32_t size, KImage& image)
{
    if (!headerFits(data, size)) {
        logMessage("Error: Opening and reading PGF image failed");
        return false;
    }
    try {
        CPGFImage pgf;
        // The stream only reads the caller's buffer.
        CPGFMemoryStream stream(const_cast<UINT8*>(data), size);
        pgf.Open(&stream);
        const PgfLayout* layout = findLayout(pgf);
        if (!layout) {
            logMessage("Error: PGF image mode %d with %d bits per pixel isn't supported", int(pgf.Mode()),
                       int(pgf.BPP()));
            return false;
        }
        const uint32_t width = pgf.Width(), height = pgf.Height();
        if (!fitsBudget(width, height))
            return false;
        std::unique_ptr<uint32_t[]> pixels(allocatePixels(width, height));
        if (!pixels)
            return false;
        pgf.Read(0);
        // libpgf writes every mode in its own layout, whatever it is asked
        // for: it is read in that layout and converted here.
        const size_t pitch = (size_t(width) * layout->bitsPerPixel + 31) / 32 * 4;
        std::vector<uint8_t> native(pitch * height);
        pgf.GetBitmap(static_cast<int>(pitch), native.data(), layout->bitsPerPixel);
        for (uint32_t y = 0; y < height; y++)
            for (uint32_t x = 0; x < width; x++)
                pixels[size_t(y) * width + x] = pixelOf(pgf, *layout, native.data() + pitch * y, x);
        image.setImage(static_cast<int32_t>(width), static_cast<int32_t>(height), layout->mode == ImageModeRGBA,
                       pixels.release());
        return true;
    } catch (const IOException&) {
        logMessage("Error: Opening and reading PGF image failed");
    } catch (const std::bad_alloc&) {
        logMessage("Error: Opening and reading PGF image failed");
    }
    return false;
}

bool KImageHandlerPgf::encode(uint8_t*&, uint32_t&, const KImage&, int32_t)
{
    logMessage("PGF: encoding isn't supported yet");
    return false;
}
