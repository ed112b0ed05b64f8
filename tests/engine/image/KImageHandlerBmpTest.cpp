#include "ImageRig.h"

#include "engine/image/KImage.h"

#include <gtest/gtest.h>

namespace {

using namespace k3test;

const uint32_t kRed = rgba(255, 0, 0), kGreen = rgba(0, 255, 0), kBlue = rgba(0, 0, 255), kWhite = rgba(255, 255, 255),
               kBlack = rgba(0, 0, 0);

// A Windows bitmap built field by field: a 40-byte header (or the OS/2 12-byte
// one), a colour table and the given pixel data.
struct BmpFile {
    int32_t width = 1, height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> palette = {}; // colours as rgba()
    std::vector<uint32_t> masks = {}; // bit fields
    Bytes data = {};
    bool os2 = false;
    uint32_t headerSize = 0; // 0: 40 (or 12 for OS/2)

    Bytes build() const
    {
        Bytes out = { 'B', 'M' };
        uint32_t header = headerSize ? headerSize : os2 ? 12 : 40;
        uint32_t entry = os2 ? 3 : 4;
        uint32_t offset = 14 + header + uint32_t(masks.size()) * 4 + uint32_t(palette.size()) * entry;
        put32(out, offset + uint32_t(data.size()));
        put32(out, 0);
        put32(out, offset);
        put32(out, header);
        if (os2) {
            put16(out, width);
            put16(out, height);
            put16(out, 1);
            put16(out, bitCount);
        } else {
            put32(out, width);
            put32(out, height);
            put16(out, 1);
            put16(out, bitCount);
            put32(out, compression);
            out.resize(14 + header, 0);
        }
        for (uint32_t mask : masks)
            put32(out, mask);
        for (uint32_t colour : palette) {
            out.push_back(colour >> 16 & 0xFF);
            out.push_back(colour >> 8 & 0xFF);
            out.push_back(colour & 0xFF);
            if (!os2)
                out.push_back(0);
        }
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }
};

Picture bmp(const BmpFile& file, bool* ok = nullptr)
{
    return decode(K_IMAGE_BMP, file.build(), ok);
}

TEST(KImageHandlerBmp, EncodedFilesHaveTheDocumentedLayoutAndRoundTrip)
{
    Bytes one = encode(K_IMAGE_BMP, { 1, 1, false, { rgba(10, 20, 30) } });
    ASSERT_EQ(one.size(), 58u);
    EXPECT_EQ(Bytes(one.begin(), one.begin() + 2), (Bytes { 'B', 'M' }));
    EXPECT_EQ(one[2], 58);
    EXPECT_EQ(one[10], 54);
    EXPECT_EQ(one[14], 40);
    EXPECT_EQ(one[28], 24);
    EXPECT_EQ(one[38] | one[39] << 8, 2835);
    EXPECT_EQ(Bytes(one.begin() + 54, one.end()), (Bytes { 30, 20, 10, 0 }));
    EXPECT_EQ(decode(K_IMAGE_BMP, one), (Picture { 1, 1, false, { rgba(10, 20, 30) } }));

    // 32 bits keep alpha; the file stores the bottom row first.
    Picture picture = gradient(3, 2, true);
    Bytes withAlpha = encode(K_IMAGE_BMP, picture);
    ASSERT_EQ(withAlpha.size(), 54u + 3 * 2 * 4);
    uint32_t bottomLeft = picture.pixels[3];
    EXPECT_EQ(withAlpha[54 + 2], bottomLeft & 0xFF);
    EXPECT_EQ(withAlpha[54 + 3], bottomLeft >> 24);
    EXPECT_EQ(decode(K_IMAGE_BMP, withAlpha), picture);

    for (auto [w, h] : { std::pair { 5, 3 }, { 7, 1 }, { 1, 6 } })
        EXPECT_EQ(decode(K_IMAGE_BMP, encode(K_IMAGE_BMP, gradient(w, h, false))), gradient(w, h, false));
}

TEST(KImageHandlerBmp, UncompressedDepthsAndHeaders)
{
    struct Case {
        const char* title;
        BmpFile file;
        Picture expected;
    } cases[] = {
        { "1 bit, rows padded, top bits first",
          { .width = 10, .height = 1, .bitCount = 1, .palette = { kBlack, kWhite }, .data = { 0xA5, 0xC0, 0, 0 } },
          { 10, 1, false, { kWhite, kBlack, kWhite, kBlack, kBlack, kWhite, kBlack, kWhite, kWhite, kWhite } } },
        { "4 bit, high nibble first",
          { .width = 3, .height = 1, .bitCount = 4, .palette = { kBlack, kRed, kGreen, kBlue }, .data = { 0x12, 0x30, 0, 0 } },
          { 3, 1, false, { kRed, kGreen, kBlue } } },
        { "8 bit bottom-up",
          { .width = 2, .height = 2, .bitCount = 8, .palette = { kRed, kGreen, kBlue }, .data = { 0, 1, 0, 0, 2, 2, 0, 0 } },
          { 2, 2, false, { kBlue, kBlue, kRed, kGreen } } },
        { "negative height is top-down",
          { .width = 2, .height = -2, .bitCount = 8, .palette = { kRed, kGreen, kBlue }, .data = { 0, 1, 0, 0, 2, 2, 0, 0 } },
          { 2, 2, false, { kRed, kGreen, kBlue, kBlue } } },
        { "16 bit is 5-5-5",
          { .width = 1, .height = 1, .bitCount = 16, .data = { 0xFF, 0xFF, 0, 0 } },
          { 1, 1, false, { rgba(248, 248, 248) } } },
        { "24 bit",
          { .width = 1, .height = 1, .bitCount = 24, .data = { 1, 2, 3, 0 } },
          { 1, 1, false, { rgba(3, 2, 1) } } },
        { "32 bit has alpha",
          { .width = 1, .height = 1, .bitCount = 32, .data = { 1, 2, 3, 4 } },
          { 1, 1, true, { rgba(3, 2, 1, 4) } } },
        { "bit fields 5-6-5",
          { .width = 1, .height = 1, .bitCount = 16, .compression = 3, .masks = { 0xF800, 0x7E0, 0x1F }, .data = { 0xFF, 0xFF, 0, 0 } },
          { 1, 1, false, { rgba(248, 252, 248) } } },
        { "bit fields 5-5-5",
          { .width = 1, .height = 1, .bitCount = 16, .compression = 3, .masks = { 0x7C00, 0x3E0, 0x1F }, .data = { 0x1F, 0x7C, 0, 0 } },
          { 1, 1, false, { rgba(248, 0, 248) } } },
        { "bit fields BGRA",
          { .width = 1, .height = 1, .bitCount = 32, .compression = 3, .masks = { 0xFF0000, 0xFF00, 0xFF }, .data = { 1, 2, 3, 4 } },
          { 1, 1, true, { rgba(3, 2, 1, 4) } } },
        { "bit fields with the colour in the upper bytes",
          { .width = 1, .height = 1, .bitCount = 32, .compression = 3, .masks = { 0xFF000000, 0xFF0000, 0xFF00 }, .data = { 9, 1, 2, 3 } },
          { 1, 1, false, { rgba(3, 2, 1) } } },
        { "OS/2 header with three-byte colours",
          { .width = 2, .height = 1, .bitCount = 8, .palette = { kRed, kGreen }, .data = { 1, 0, 0, 0 }, .os2 = true },
          { 2, 1, false, { kGreen, kRed } } },
        { "version 5 header",
          { .width = 1, .height = 1, .bitCount = 24, .data = { 1, 2, 3, 0 }, .headerSize = 124 },
          { 1, 1, false, { rgba(3, 2, 1) } } },
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(bmp(c.file, &ok), c.expected) << c.title;
        EXPECT_TRUE(ok) << c.title;
    }
}

TEST(KImageHandlerBmp, RunLengthEncoding)
{
    const std::vector<uint32_t> palette = { kBlack, kRed, kGreen, kBlue };
    struct Case {
        const char* title;
        uint16_t bitCount;
        uint32_t compression;
        int32_t width, height;
        Bytes data;
        Pixels expected; // top row first
    } cases[] = {
        { "RLE8 runs and end of line", 8, 1, 3, 2, { 2, 1, 1, 2, 0, 0, 3, 3, 0, 1 },
          { kBlue, kBlue, kBlue, kRed, kRed, kGreen } },
        { "RLE8 absolute run padded to even", 8, 1, 4, 1, { 0, 3, 1, 2, 3, 0, 1, 1, 0, 1 }, { kRed, kGreen, kBlue, kRed } },
        { "RLE8 delta skips pixels", 8, 1, 3, 2, { 1, 1, 0, 2, 1, 1, 1, 2, 0, 1 },
          { kBlack, kBlack, kGreen, kRed, kBlack, kBlack } },
        { "RLE8 pixels past the width wait for the end of line", 8, 1, 2, 2, { 4, 3, 0, 0, 1, 1, 0, 1 },
          { kRed, kBlack, kBlue, kBlue } },
        // As a common encoder writes 5 x 3: each row padded to 8 pixels before its end of line.
        { "RLE8 rows with their padding inside", 8, 1, 5, 3,
          { 0, 8, 1, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 8, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 5, 2, 3, 0, 0, 0, 0, 1 },
          { kGreen, kGreen, kGreen, kGreen, kGreen, kBlue, kBlue, kBlue, kBlue, kBlue, kRed, kGreen, kBlue, kRed,
            kGreen } },
        { "RLE4 alternating nibbles", 4, 2, 5, 1, { 5, 0x12, 0, 1 }, { kRed, kGreen, kRed, kGreen, kRed } },
        { "RLE4 absolute nibbles", 4, 2, 3, 1, { 0, 3, 0x32, 0x10, 0, 1 }, { kBlue, kGreen, kRed } },
        { "RLE4 early end keeps what came before", 4, 2, 4, 1, { 2, 0x33, 0, 1, 2, 0x11 }, { kBlue, kBlue, kBlack, kBlack } },
        { "data running out ends the picture", 8, 1, 2, 1, { 1, 2, 5 }, { kGreen, kBlack } },
        { "pixels past the last row are dropped", 8, 1, 1, 1, { 9, 3, 0, 1 }, { kBlue } },
    };
    for (const Case& c : cases) {
        BmpFile file { .width = c.width, .height = c.height, .bitCount = c.bitCount, .compression = c.compression,
                       .palette = palette, .data = c.data };
        bool ok = false;
        EXPECT_EQ(bmp(file, &ok), (Picture { c.width, c.height, false, c.expected })) << c.title;
        EXPECT_TRUE(ok) << c.title;
    }
}

TEST(KImageHandlerBmp, DamagedAndUnsupportedFilesFailCleanly)
{
    BmpFile good { .width = 2, .height = 2, .bitCount = 24, .data = Bytes(16, 7) };
    ASSERT_EQ(bmp(good).width, 2);
    struct Case {
        const char* title;
        BmpFile file;
        const char* message;
    } cases[] = {
        { "pixel data shorter than the rows", { .width = 2, .height = 2, .bitCount = 24, .data = Bytes(15, 7) }, nullptr },
        { "zero width", { .width = 0, .height = 2, .data = Bytes(16) }, nullptr },
        { "negative width", { .width = -2, .height = 2, .data = Bytes(16) }, nullptr },
        { "zero height", { .width = 2, .height = 0, .data = Bytes(16) }, nullptr },
        { "huge width", { .width = 1 << 30, .height = 1, .data = Bytes(16) }, nullptr },
        { "huge height both ways", { .width = 1, .height = INT32_MIN, .data = Bytes(16) }, nullptr },
        { "header size 20", { .data = Bytes(4), .headerSize = 20 }, nullptr },
        { "bit count 7", { .bitCount = 7, .data = Bytes(4) }, "BMP: unsupported bit depth of 7 for uncompressed data" },
        { "RLE8 at 4 bits", { .bitCount = 4, .compression = 1, .data = Bytes(4) }, "BMP: unsupported bit depth of 4 for RLE8 method" },
        { "RLE4 at 8 bits", { .bitCount = 8, .compression = 2, .data = Bytes(4) }, "BMP: unsupported bit depth of 8 for RLE4 method" },
        { "bit fields at 24 bits", { .bitCount = 24, .compression = 3, .masks = { 1, 2, 3 }, .data = Bytes(4) },
          "BMP: unsupported bit depth of 24 for bitfields method" },
        { "unknown bit-field masks", { .bitCount = 16, .compression = 3, .masks = { 0xF00, 0xF0, 0xF }, .data = Bytes(4) }, nullptr },
        { "compression 4", { .compression = 4, .data = Bytes(4) }, "BMP: unsupported compression method 4" },
    };
    for (const Case& c : cases) {
        LogCapture log;
        KImage image;
        Bytes data = c.file.build();
        EXPECT_FALSE(image.decodeImage(K_IMAGE_BMP, data.data(), static_cast<uint32_t>(data.size()))) << c.title;
        EXPECT_EQ(image.getPixels(), nullptr) << c.title;
        EXPECT_EQ(image.getWidth(), 0) << c.title;
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << c.title;
        }
    }
    for (Bytes data : { Bytes { 'B', 'M' }, Bytes(20, 0), Bytes { 'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40 } })
        EXPECT_FALSE(decode(K_IMAGE_BMP, data).width);
}

} // namespace
