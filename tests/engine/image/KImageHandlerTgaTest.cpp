/*
 * Tests the Targa codec on files assembled byte by byte, so each header field can be set apart
 * from the data that follows it. The first test decodes such files in several orientations, depths
 * and packings. The second looks at the raw bytes the encoder writes and then decodes them again.
 * The third checks that damaged or unsupported files give an empty picture, a false result and,
 * where one is listed, a particular log message.
 */
#include "ImageRig.h"

#include "engine/image/KImage.h"

#include <gtest/gtest.h>

namespace {

using namespace k3test;

// A Targa file: 18-byte header, optional identification and colour map, data.
Bytes tga(uint8_t imageType, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor, const Bytes& data,
          const std::vector<uint32_t>& colourMap = {}, uint8_t mapEntryBits = 24, uint8_t idLength = 0)
{
    // The colour map flag follows from whether a map was passed. The identification length is
    // written as given and matched by as many filler bytes below.
    Bytes out = { idLength, uint8_t(colourMap.empty() ? 0 : 1), imageType, 0, 0 };
    put16(out, static_cast<uint32_t>(colourMap.size()));
    // This changes the header alone: entries are written as three bytes whatever size is claimed,
    // which is how the 16-bit map case is made.
    out.push_back(mapEntryBits);
    put16(out, 0);
    put16(out, 0);
    put16(out, width);
    put16(out, height);
    out.push_back(depth);
    out.push_back(descriptor);
    out.resize(out.size() + idLength, 'i');
    // Blue lies in bits 16 to 23 of a pixel and comes first in the file.
    for (uint32_t colour : colourMap)
        out.insert(out.end(), { uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour) });
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

const uint32_t kA = rgba(1, 2, 3), kB = rgba(4, 5, 6), kC = rgba(7, 8, 9), kD = rgba(10, 11, 12);
// kA..kD stored as blue, green, red.
const Bytes kFourPixels = { 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10 };

TEST(KImageHandlerTga, OrientationDepthsAndRunLengths)
{
    // The stored rows are kA kB, then kC kD. Descriptor 0 makes the first stored row the bottom
    // one, so kC kD ends up on top; 0x20 keeps the stored order; the extra 0x10 in 0x30 also
    // reverses each row.
    struct Case {
        const char* title;
        Bytes file;
        Picture expected;
    } cases[] = {
        { "descriptor 0: bottom-up", tga(2, 2, 2, 24, 0, kFourPixels), { 2, 2, false, { kC, kD, kA, kB } } },
        { "descriptor 0x20: top-down", tga(2, 2, 2, 24, 0x20, kFourPixels), { 2, 2, false, { kA, kB, kC, kD } } },
        { "descriptor 0x30: top-down, mirrored", tga(2, 2, 2, 24, 0x30, kFourPixels), { 2, 2, false, { kB, kA, kD, kC } } },
        { "identification field skipped", tga(2, 1, 1, 24, 0, { 3, 2, 1 }, {}, 24, 5), { 1, 1, false, { kA } } },
        { "32 bits have alpha", tga(2, 1, 1, 32, 0, { 3, 2, 1, 77 }), { 1, 1, true, { rgba(1, 2, 3, 77) } } },
        { "16 bits are 5-5-5", tga(2, 1, 1, 16, 0, { 0x1F, 0x7C }), { 1, 1, false, { rgba(248, 0, 248) } } },
        { "colour-mapped", tga(1, 3, 1, 8, 0x20, { 2, 0, 1 }, { kA, kB, kC }), { 3, 1, false, { kC, kA, kB } } },
        { "grey without a colour map", tga(3, 2, 1, 8, 0x20, { 0, 200 }), { 2, 1, false, { rgba(0, 0, 0), rgba(200, 200, 200) } } },
        { "run-length: repeat and raw packets", tga(10, 3, 2, 24, 0x20, { 0x82, 3, 2, 1, 0x01, 6, 5, 4, 9, 8, 7, 0x80, 12, 11, 10 }),
          { 3, 2, false, { kA, kA, kA, kB, kC, kD } } },
    };
    // The 16-bit value is 0x7C1F, with red and blue at 31; five bits are widened by a shift, so 31
    // becomes 248 and not 255. In a run-length packet the low seven bits plus one give the pixel
    // count, and the top bit means repeat: 0x82 is three copies, 0x01 two raw pixels, 0x80 a
    // single copy, six pixels in total.
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(decode(K_IMAGE_TGA, c.file, &ok), c.expected) << c.title;
        EXPECT_TRUE(ok) << c.title;
    }
}

TEST(KImageHandlerTga, EncoderWritesUncompressedTrueColour)
{
    Picture opaque = gradient(4, 3, false);
    Bytes file = encode(K_IMAGE_TGA, opaque);
    // The exact size, 18 + 36 = 54 bytes, shows that nothing follows the pixels.
    ASSERT_EQ(file.size(), 18u + 3 * 4 * 3);
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[16], 24);
    // Descriptor 0 declares bottom-up rows, so the first data byte, at offset 18, belongs to pixel
    // 8, the start of the third row of four.
    EXPECT_EQ(file[17], 0);
    EXPECT_EQ(file[12] | file[13] << 8, 4);
    // The bottom row comes first, blue first.
    EXPECT_EQ(file[18], opaque.pixels[8] >> 16 & 0xFF);
    EXPECT_EQ(decode(K_IMAGE_TGA, file), opaque);

    Picture translucent = gradient(3, 5, true);
    Bytes withAlpha = encode(K_IMAGE_TGA, translucent);
    EXPECT_EQ(withAlpha.size(), 18u + 4 * 3 * 5);
    EXPECT_EQ(withAlpha[16], 32);
    EXPECT_EQ(decode(K_IMAGE_TGA, withAlpha), translucent);
}

TEST(KImageHandlerTga, DamagedAndUnsupportedFilesFailCleanly)
{
    // A null message means that only the failure is checked. The file with missing pixels has 11
    // of the 12 bytes it needs. In the packet case 0x81 fills row 0 of width 2, then 0x82 asks for
    // three pixels from column 0 of row 1, hence "0,1" and length 3.
    struct Case {
        const char* title;
        Bytes file;
        const char* message;
    } cases[] = {
        { "header only", Bytes(17, 0), "TGA: file is too short" },
        { "identification beyond the data", tga(2, 1, 1, 24, 0, {}, {}, 24, 200), "TGA: file is too short" },
        { "colour map beyond the data", [] { Bytes b = tga(1, 1, 1, 8, 0, {}, { kA, kB }); b.resize(b.size() - 2); return b; }(),
          "TGA: file is too short" },
        { "16-bit colour map", tga(1, 1, 1, 8, 0, { 0 }, { kA }, 16), "TGA: unsupported color map entry size of 16 bits" },
        { "depth 12", tga(2, 1, 1, 12, 0, Bytes(4)), "TGA: unsupported pixel depth of 12" },
        { "pixels missing", tga(2, 2, 2, 24, 0, Bytes(11)), nullptr },
        { "packet past the row end", tga(10, 2, 2, 24, 0, { 0x81, 1, 2, 3, 0x82, 1, 2, 3 }),
          "TGA: decompressing past the end of the current scanline at 0,1; length was 3" },
        { "data ends inside a packet", tga(10, 2, 1, 24, 0, { 0x01, 1, 2, 3, 4 }), "TGA: end of file met while decompressing" },
        { "data ends before a packet", tga(10, 2, 1, 24, 0, { 0x80, 1, 2, 3 }), "TGA: end of file met while decompressing" },
        { "zero width", tga(2, 0, 1, 24, 0, Bytes(3)), nullptr },
        { "width over the limit", tga(2, 65535, 1, 24, 0, Bytes(3)), nullptr },
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Starts as true, so a decode that left it untouched would fail the check below.
        bool ok = true;
        EXPECT_EQ(decode(K_IMAGE_TGA, c.file, &ok), Picture {}) << c.title;
        EXPECT_FALSE(ok) << c.title;
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << c.title;
        }
    }
}

} // namespace
