/*
 * JPEG files from the engine's own encoder and from libjpeg directly are decoded through the image
 * rig. Since JPEG is lossy, colours are compared within a tolerance. The later tests feed cut,
 * unsupported and oversized input, where a libjpeg error has to come back as a failed call with a
 * log line.
 */
#include "ImageRig.h"

#include "engine/image/KImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

using namespace k3test;

// A JPEG written by libjpeg directly: grey, RGB or CMYK samples of one value
// per component, baseline or progressive.
Bytes libjpegFile(uint32_t width, uint32_t height, J_COLOR_SPACE space, int components, bool progressive,
                  const std::vector<uint8_t>& sample)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be in place before jpeg_create_compress, which already reports
    // through it. The standard one exits the process on an error, so this helper must be given
    // only settings libjpeg accepts.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null pointer and zero size libjpeg allocates the buffer itself and may replace it as
    // it grows. The pointer and size are final only after jpeg_finish_compress, and the caller
    // then has to free it.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    // The defaults depend on the input colour space, so that is set first; quality and progression
    // come after, or the defaults would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row;
    // One row serves every scanline. The sample needs one value per component, or libjpeg would
    // read past the row's end.
    for (uint32_t x = 0; x < width; x++)
        row.insert(row.end(), sample.begin(), sample.end());
    while (info.next_scanline < height) {
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes file(out, out + size);
    std::free(out);
    return file;
}

// All four bytes are compared, alpha included. The casts to int keep a negative difference from
// wrapping.
bool near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

TEST(KImageHandlerJpg, EncodesAndDecodesRgbAndGrey)
{
    // A 1 x 1 picture at quality 94 is a valid baseline file.
    Bytes tiny = encode(K_IMAGE_JPG, { 1, 1, false, { rgba(200, 40, 90) } }, 94);
    ASSERT_GT(tiny.size(), 100u);
    EXPECT_EQ(tiny[0], 0xFF);
    EXPECT_EQ(tiny[1], 0xD8);
    Picture one = decode(K_IMAGE_JPG, tiny);
    ASSERT_EQ(one.width, 1);
    EXPECT_TRUE(near(one.pixels[0], rgba(200, 40, 90), 6));

    // A flat picture comes back flat, without alpha.
    Bytes flat = encode(K_IMAGE_JPG, { 16, 8, true, Pixels(128, rgba(30, 160, 220, 17)) }, 94);
    Picture decoded = decode(K_IMAGE_JPG, flat);
    ASSERT_EQ(decoded.pixels.size(), 128u);
    EXPECT_FALSE(decoded.alpha);
    for (uint32_t pixel : decoded.pixels)
        ASSERT_TRUE(near(pixel, rgba(30, 160, 220), 3));

    // Grey files give red = green = blue.
    Picture grey = decode(K_IMAGE_JPG, libjpegFile(8, 8, JCS_GRAYSCALE, 1, false, { 77 }));
    ASSERT_EQ(grey.pixels.size(), 64u);
    for (uint32_t pixel : grey.pixels) {
        EXPECT_EQ(pixel & 0xFF, pixel >> 8 & 0xFF);
        EXPECT_EQ(pixel & 0xFF, pixel >> 16 & 0xFF);
        EXPECT_TRUE(near(pixel, rgba(77, 77, 77), 2));
    }
}

TEST(KImageHandlerJpg, TruncatedFilesEndCleanlyAndLeaveTheBufferAlone)
{
    Bytes file = encode(K_IMAGE_JPG, gradient(64, 64, false), 94);
    Bytes cut(file.begin(), file.begin() + file.size() * 2 / 3);
    // Comparing with this copy shows whether decoding wrote into the caller's buffer, for example
    // to add an end marker.
    const Bytes copy = cut;
    bool ok = false;
    Picture picture = decode(K_IMAGE_JPG, cut, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(cut, copy);
}

TEST(KImageHandlerJpg, LibraryErrorsFailTheCallInsteadOfEndingTheProcess)
{
    // With libjpeg's default halved chroma, 2400 x 2400 needs 8.64 million coefficients of two
    // bytes, about 17 MB. The CMYK file is valid, so only its four components can get it refused.
    struct Case {
        const char* title;
        Bytes file;
        const char* message;
    } cases[] = {
        { "not a JPEG", Bytes { 0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3 }, "JPEG DECODE FAILED: " },
        { "CMYK", libjpegFile(8, 8, JCS_CMYK, 4, false, { 1, 2, 3, 4 }), "Jpeg: unsupported number of color components (4)" },
        // Progressive files keep all coefficients: beyond 8 MB of working memory they are refused.
        { "progressive over the memory limit", libjpegFile(2400, 2400, JCS_RGB, 3, true, { 9, 9, 9 }), "JPEG DECODE FAILED: " },
    };
    for (const Case& c : cases) {
        LogCapture log;
        bool ok = true;
        decode(K_IMAGE_JPG, c.file, &ok);
        EXPECT_FALSE(ok) << c.title;
        EXPECT_TRUE(log.contains(c.message)) << c.title;
    }
    // The same size as a baseline file decodes.
    bool ok = false;
    EXPECT_EQ(decode(K_IMAGE_JPG, libjpegFile(2400, 2400, JCS_RGB, 3, false, { 9, 9, 9 }), &ok).width, 2400);
    EXPECT_TRUE(ok);

    // The library refuses widths beyond 65500: the encode fails, the process goes on.
    LogCapture log;
    // One pixel past the limit is enough, and the rig reports the failed encode as an empty
    // result.
    EXPECT_TRUE(encode(K_IMAGE_JPG, { 65501, 1, false, Pixels(65501, 0) }).empty());
    EXPECT_TRUE(log.contains("JPEG: encoding failed: "));
}

} // namespace
