#include "ImageRig.h"

#include "engine/image/KImage.h"
#include "tests/support/PgfFileRig.h"

#include <gtest/gtest.h>

#include <PGFimage.h>

namespace {

using namespace k3test;

Bytes libpgfFile(const Picture& picture, bool alpha)
{
    return k3test::libpgfFile(picture.width, picture.height, picture.pixels, alpha);
}

TEST(KImageHandlerPgf, DecodesWhatLibpgfWrote)
{
    for (bool alpha : { false, true }) {
        Picture picture = gradient(23, 17, alpha);
        bool ok = false;
        EXPECT_EQ(decode(K_IMAGE_PGF, libpgfFile(picture, alpha), &ok), picture) << alpha;
        EXPECT_TRUE(ok);
    }
}

// Every mode libpgf writes, from pixels laid out as libpgf takes them: each
// decodes to the colours it holds, or is refused with a log line.
namespace modes {

uint32_t wide(uint32_t value, uint32_t bits)
{
    const uint32_t top = value << (8 - bits);
    return top | top >> bits;
}

void nibble(uint8_t* row, size_t n, uint32_t value)
{
    row[n / 2] = static_cast<uint8_t>(row[n / 2] | (value & 0xF) << (n % 2 * 4));
}

const RGBQUAD kTable[4] = { { 10, 20, 30, 0 }, { 200, 100, 0, 0 }, { 1, 2, 3, 0 }, { 255, 255, 255, 0 } };

// Writes pixel x with channel levels r, g, b, a; returns the word it must decode to.
using Put = uint32_t (*)(uint8_t* row, uint32_t x, uint32_t r, uint32_t g, uint32_t b, uint32_t a);

uint32_t gray8(uint8_t* row, uint32_t x, uint32_t r, uint32_t, uint32_t, uint32_t)
{
    row[x] = static_cast<uint8_t>(r);
    return rgba(r, r, r);
}
uint32_t indexed(uint8_t* row, uint32_t x, uint32_t r, uint32_t, uint32_t, uint32_t)
{
    row[x] = static_cast<uint8_t>(r % 4);
    return rgba(kTable[r % 4].rgbRed, kTable[r % 4].rgbGreen, kTable[r % 4].rgbBlue);
}
uint32_t rgb24(uint8_t* row, uint32_t x, uint32_t r, uint32_t g, uint32_t b, uint32_t)
{
    row[3 * x] = static_cast<uint8_t>(b);
    row[3 * x + 1] = static_cast<uint8_t>(g);
    row[3 * x + 2] = static_cast<uint8_t>(r);
    return rgba(r, g, b);
}
uint32_t rgba32(uint8_t* row, uint32_t x, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    row[4 * x] = static_cast<uint8_t>(b);
    row[4 * x + 1] = static_cast<uint8_t>(g);
    row[4 * x + 2] = static_cast<uint8_t>(r);
    row[4 * x + 3] = static_cast<uint8_t>(a);
    return rgba(r, g, b, a);
}
uint32_t gray16(uint8_t* row, uint32_t x, uint32_t r, uint32_t g, uint32_t, uint32_t)
{
    row[2 * x] = static_cast<uint8_t>(g);
    row[2 * x + 1] = static_cast<uint8_t>(r);
    return rgba(r, r, r);
}
uint32_t gray32(uint8_t* row, uint32_t x, uint32_t r, uint32_t g, uint32_t b, uint32_t)
{
    uint32_t value = r << 23 | g << 8 | b; // 31 bits used
    for (int i = 0; i < 4; i++)
        row[4 * x + i] = static_cast<uint8_t>(value >> (8 * i));
    return rgba(r, r, r);
}
uint32_t rgb48(uint8_t* row, uint32_t x, uint32_t r, uint32_t g, uint32_t b, uint32_t)
{
    const uint32_t levels[3] = { b, g, r };
    for (int c = 0; c < 3; c++) {
        row[6 * x + 2 * c] = static_cast<uint8_t>(levels[(c + 1) % 3]); // low byte: noise
        row[6 * x + 2 * c + 1] = static_cast<uint8_t>(levels[c]);
    }
    return rgba(r, g, b);
}
uint32_t rgb12(uint8_t* row, uint32_t x, uint32_t r, uint32_t g, uint32_t b, uint32_t)
{
    nibble(row, 3 * size_t(x), b >> 4);
    nibble(row, 3 * size_t(x) + 1, g >> 4);
    nibble(row, 3 * size_t(x) + 2, r >> 4);
    return rgba(wide(r >> 4, 4), wide(g >> 4, 4), wide(b >> 4, 4));
}
uint32_t rgb16(uint8_t* row, uint32_t x, uint32_t r, uint32_t g, uint32_t b, uint32_t)
{
    uint32_t word = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    row[2 * x] = static_cast<uint8_t>(word);
    row[2 * x + 1] = static_cast<uint8_t>(word >> 8);
    return rgba(wide(r >> 3, 5), wide(g >> 2, 6), wide(b >> 3, 5));
}

} // namespace modes

TEST(KImageHandlerPgf, EveryModeLibpgfWritesDecodesToItsColoursOrIsRefused)
{
    struct Mode {
        const char* name;
        uint8_t mode, bitsPerPixel, channels, usedBits;
        modes::Put put; // null: refused
    };
    const Mode cases[] = {
        { "bitmap", ImageModeBitmap, 1, 1, 0, nullptr },
        { "grey 8", ImageModeGrayScale, 8, 1, 0, modes::gray8 },
        { "indexed", ImageModeIndexedColor, 8, 1, 0, modes::indexed },
        { "RGB 24", ImageModeRGBColor, 24, 3, 0, modes::rgb24 },
        { "CMYK", ImageModeCMYKColor, 32, 4, 0, nullptr },
        { "HSL", ImageModeHSLColor, 24, 3, 0, nullptr },
        { "HSB", ImageModeHSBColor, 24, 3, 0, nullptr },
        { "Lab", ImageModeLabColor, 24, 3, 0, nullptr },
        { "grey 16", ImageModeGray16, 16, 1, 0, modes::gray16 },
        { "RGB 48", ImageModeRGB48, 48, 3, 0, modes::rgb48 },
        { "Lab 48", ImageModeLab48, 48, 3, 0, nullptr },
        { "CMYK 64", ImageModeCMYK64, 64, 4, 0, nullptr },
        { "RGBA", ImageModeRGBA, 32, 4, 0, modes::rgba32 },
        { "grey 32", ImageModeGray32, 32, 1, 31, modes::gray32 },
        { "RGB 12", ImageModeRGB12, 12, 3, 0, modes::rgb12 },
        { "RGB 16", ImageModeRGB16, 16, 3, 0, modes::rgb16 },
    };
    const uint32_t width = 7, height = 3;
    int covered = 0;
    for (const Mode& c : cases) {
        ASSERT_TRUE(CPGFImage::ImportIsSupported(c.mode)) << c.name;
        covered++;
        const size_t pitch = (size_t(width) * c.bitsPerPixel + 31) / 32 * 4;
        Bytes native(pitch * height, 0);
        Picture expected { int32_t(width), int32_t(height), c.mode == ImageModeRGBA, {} };
        for (uint32_t y = 0; y < height; y++) {
            for (uint32_t x = 0; x < width; x++) {
                uint32_t seed = y * width + x;
                uint32_t r = (seed * 37 + 11) & 0xFF, g = (seed * 59 + 3) & 0xFF, b = (seed * 83 + 101) & 0xFF;
                uint32_t a = (seed * 29 + 7) & 0xFF;
                if (c.put)
                    expected.pixels.push_back(c.put(native.data() + pitch * y, x, r, g, b, a));
                else
                    native[pitch * y + x % pitch] = static_cast<uint8_t>(r);
            }
        }
        const PgfLayout layout { int32_t(width), int32_t(height), c.mode, c.bitsPerPixel, c.channels, c.usedBits };
        Bytes file = writePgf(layout, native.data(), static_cast<int>(pitch), c.bitsPerPixel, nullptr, [&](CPGFImage& pgf) {
            if (c.mode == ImageModeIndexedColor)
                pgf.SetColorTable(0, 4, modes::kTable);
        });

        LogCapture log;
        bool ok = !c.put;
        Picture decoded = decode(K_IMAGE_PGF, file, &ok);
        EXPECT_EQ(ok, c.put != nullptr) << c.name;
        if (c.put) {
            EXPECT_EQ(decoded, expected) << c.name;
        } else {
            EXPECT_TRUE(log.contains("Error: PGF image mode " + std::to_string(c.mode))) << c.name;
        }
    }
    // Every mode libpgf can write is in the table.
    int writable = 0;
    for (int mode = 0; mode < 256; mode++)
        writable += CPGFImage::ImportIsSupported(static_cast<BYTE>(mode)) ? 1 : 0;
    EXPECT_EQ(covered, writable);
}

TEST(KImageHandlerPgf, DamagedFilesAndEncodingFail)
{
    Bytes good = libpgfFile(gradient(8, 8, false), false);
    // Counts the library would index its arrays with (8 channels, 30 levels
    // at most), a header size beyond the file, a height over the budget, a
    // file coded by regions, a quality beyond the bit planes, levels that
    // claim more data than the file holds and a side too short for its levels.
    auto patched = [&](size_t offset, uint8_t value) {
        Bytes file = good;
        file[offset] = value;
        return file;
    };
    // Coded by regions: 8 x 8 grey, one level, one block whose region
    // header claims 32767 values, twice what a block holds.
    const Bytes regions = { 'P', 'G', 'F', Version2 | PGFROI | Version5 | Version6 | Version7, 16, 0, 0, 0,
                            8, 0, 0, 0, 8, 0, 0, 0, 1, 0, 8, 1, ImageModeGrayScale, 8, 0, 7,
                            4, 0, 0, 0, 0, 0, 0xFF, 0x7F };
    // 2048 x 5 RGB whose one level claims 788 MB the file does not hold.
    const Bytes levelClaim = { 'P', 'G', 'F', 0x72, 16, 0, 0, 0, 0, 8, 0, 0, 5, 0, 0, 0, 1, 16, 24, 3, 3, 8, 0, 7,
                               12, 0, 0, 0x2F, 0, 0, 0xFF, 0x7F };
    // 2048 x 3 RGB with one level: libpgf writes levels only where each side
    // is at least ten then.
    const Bytes shortSide = { 'P', 'G', 'F', 0x72, 16, 0, 0, 0, 0, 8, 0, 0, 3, 0, 0, 0, 1, 16, 24, 3, 3, 8, 0, 7,
                              4, 0, 0, 0, 0, 0, 0xFF, 0x7F, 1, 4 };
    for (Bytes file : { Bytes { 'P', 'G', 'F' }, Bytes(good.begin(), good.begin() + good.size() / 2), Bytes(40, 0x55),
                        patched(19, 70), patched(19, 0), patched(16, 31), patched(7, 0x7F),
                        patched(15, 0x88), regions, patched(17, MaxQuality + 1), levelClaim, shortSide }) {
        LogCapture log;
        bool ok = true;
        decode(K_IMAGE_PGF, file, &ok);
        EXPECT_FALSE(ok) << "file of " << file.size() << " bytes";
    }
    LogCapture log;
    EXPECT_TRUE(encode(K_IMAGE_PGF, gradient(2, 2, false)).empty());
    EXPECT_TRUE(log.contains("PGF: encoding isn't supported yet"));
}

} // namespace
