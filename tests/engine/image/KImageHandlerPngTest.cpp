/*
 * Exercises the PNG codec from both directions. Hand-built layouts go through makePng and decode
 * and are compared with literal pictures, while encoder output is read back twice, by decode and
 * by libpng's simplified reader, so that a mistake shared by encoder and decoder still shows. The
 * last test hands refused or damaged bytes straight to KImage and looks for the reason in the
 * captured log. Pixels are 32-bit values with red in the lowest byte throughout.
 */
#include "ImageRig.h"

#include "engine/image/KImage.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstring>

namespace {

using namespace k3test;

// Reads a PNG with libpng's own simplified reader, as RGBA.
Picture readWithLibpng(const Bytes& data)
{
    png_image image {};
    // The version has to be set before the begin call, because libpng refuses a structure whose
    // version does not match its own.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        return {};
    // This belongs between begin and finish: begin stores the file's own format here, and
    // overwriting it makes finish convert to four bytes per pixel, red first, which is the pixel
    // layout of Picture on a little-endian machine.
    image.format = PNG_FORMAT_RGBA;
    Picture picture { int32_t(image.width), int32_t(image.height), false, Pixels(image.width * image.height) };
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr))
        return {};
    return picture;
}

TEST(KImageHandlerPng, ColourTypesAndTransformations)
{
    const std::vector<uint32_t> colours = { rgba(10, 20, 30), rgba(200, 100, 50), rgba(0, 255, 7) };
    // Palette transparency becomes the alpha of the matching entry, so index 1 with 0 is fully
    // transparent. Samples of 16 bits keep their high byte: 0x1234 gives 0x12 and 0x0001 gives 0.
    // The grey byte 0xA0 is 1010 in its upper bits, hence white, black, white, black.
    struct Case {
        const char* title;
        PngLayout layout;
        Picture expected;
    } cases[] = {
        { "palette with transparency",
          { 3, 1, 8, PNG_COLOR_TYPE_PALETTE, { { 0, 1, 2 } }, colours, { 255, 0, 128 } },
          { 3, 1, true, { rgba(10, 20, 30, 255), rgba(200, 100, 50, 0), rgba(0, 255, 7, 128) } } },
        { "palette without transparency",
          { 3, 1, 8, PNG_COLOR_TYPE_PALETTE, { { 2, 1, 0 } }, colours, {} },
          { 3, 1, false, { colours[2], colours[1], colours[0] } } },
        { "16-bit RGB",
          { 1, 2, 16, PNG_COLOR_TYPE_RGB, { { 0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF }, { 0, 1, 0, 2, 0x80, 0 } }, {}, {} },
          { 1, 2, false, { rgba(0x12, 0xAB, 0xFF), rgba(0, 0, 0x80) } } },
        { "1-bit grey",
          { 4, 1, 1, PNG_COLOR_TYPE_GRAY, { { 0xA0 } }, {}, {} },
          { 4, 1, false, { rgba(255, 255, 255), rgba(0, 0, 0), rgba(255, 255, 255), rgba(0, 0, 0) } } },
        { "RGBA",
          { 2, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, { { 1, 2, 3, 4, 5, 6, 7, 8 } }, {}, {} },
          { 2, 1, true, { rgba(1, 2, 3, 4), rgba(5, 6, 7, 8) } } },
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(decode(K_IMAGE_PNG, makePng(c.layout), &ok), c.expected) << c.title;
        EXPECT_TRUE(ok) << c.title;
    }

    // Interlaced files decode like their plain twins.
    Picture picture = gradient(13, 11, false);
    // The final true asks for interlacing. Neither 13 nor 11 is a multiple of 8, so the interlace
    // passes end in partial blocks.
    PngLayout interlaced { 13, 11, 8, PNG_COLOR_TYPE_RGB, {}, {}, {}, true };
    for (int32_t y = 0; y < 11; y++) {
        Bytes row;
        for (int32_t x = 0; x < 13; x++)
            for (int c = 0; c < 3; c++)
                row.push_back(picture.pixels[y * 13 + x] >> (8 * c) & 0xFF);
        interlaced.rows.push_back(row);
    }
    EXPECT_EQ(decode(K_IMAGE_PNG, makePng(interlaced)), picture);
}

TEST(KImageHandlerPng, EncoderOutputReadsBackThroughLibpng)
{
    for (bool alpha : { false, true }) {
        Picture picture = gradient(17, 9, alpha);
        Bytes file = encode(K_IMAGE_PNG, picture);
        // 33 bytes are the 8-byte signature and the complete header chunk, which makes the index
        // below valid.
        ASSERT_GT(file.size(), 33u);
        // The colour type follows signature (8), chunk length and type (8), width and height (8)
        // and bit depth (1), so it sits at offset 25.
        EXPECT_EQ(file[25], alpha ? 6 : 2) << "colour type";
        Picture independent = readWithLibpng(file);
        // The helper reports no alpha for whatever it reads, so the flag is copied here; the
        // colour type check above is what covers it.
        independent.alpha = alpha;
        EXPECT_EQ(independent, picture);
        EXPECT_EQ(decode(K_IMAGE_PNG, file), picture);
    }
}

TEST(KImageHandlerPng, RefusedAndDamagedFilesFailCleanly)
{
    Bytes good = encode(K_IMAGE_PNG, gradient(40, 30, false));
    PngLayout greyAlpha { 1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, { { 9, 9 } }, {}, {} };
    // A header claiming 100000 x 1 pixels, with a correct CRC.
    Bytes huge = makePng({ 1, 1, 8, PNG_COLOR_TYPE_RGB, { { 1, 2, 3 } }, {}, {} });
    // The width is stored big-endian in bytes 16 to 19: 0x000186A0 is 100000.
    huge[16] = 0;
    huge[17] = 0x01;
    huge[18] = 0x86;
    huge[19] = 0xA0;
    // The checksum spans the chunk type and its 13 data bytes, 17 bytes from offset 12. With the
    // old checksum the file would be refused for that, and the width would go untested.
    uint32_t crc = crc32(0, huge.data() + 12, 17);
    for (int i = 0; i < 4; i++)
        huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    // A "CgBI" chunk ahead of the header: the distribution's libpng cannot read these.
    Bytes cgbi(good.begin(), good.begin() + 8);
    Bytes chunk = { 'C', 'g', 'B', 'I', 0x50, 0, 0x20, 0x02 };
    // The checksum covers type and data, eight bytes, while the length field written next counts
    // the four data bytes alone.
    uint32_t chunkCrc = crc32(0, chunk.data(), 8);
    cgbi.insert(cgbi.end(), { 0, 0, 0, 4 });
    cgbi.insert(cgbi.end(), chunk.begin(), chunk.end());
    for (int i = 0; i < 4; i++)
        cgbi.push_back(static_cast<uint8_t>(chunkCrc >> (24 - 8 * i)));
    cgbi.insert(cgbi.end(), good.begin() + 8, good.end());

    // Where libpng refuses the file, the expected message stops after the prefix, leaving the
    // library's own wording open.
    struct Case {
        const char* title;
        Bytes file;
        const char* message;
    } cases[] = {
        { "grey with alpha", makePng(greyAlpha), "PNG: unsupported number of channels (2)" },
        { "cut inside the data", Bytes(good.begin(), good.begin() + good.size() / 2), "PNG: library error: " },
        { "cut inside the header", Bytes(good.begin(), good.begin() + 20), "PNG: library error: " },
        { "too wide", huge, "PNG: library error: " },
        { "CgBI variant", cgbi, "PNG: library error: " },
        { "no signature", Bytes(good.begin() + 1, good.end()), "PNG: library error: " },
    };
    for (const Case& c : cases) {
        LogCapture log;
        KImage image;
        EXPECT_FALSE(image.decodeImage(K_IMAGE_PNG, c.file.data(), static_cast<uint32_t>(c.file.size()))) << c.title;
        // A failed decode must not leave a half-filled picture behind.
        EXPECT_EQ(image.getPixels(), nullptr);
        EXPECT_TRUE(log.contains(c.message)) << c.title;
    }
}

} // namespace
