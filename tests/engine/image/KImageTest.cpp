/*
 * Covers the parts of KImage that do not depend on one file format: choosing a format from a file
 * name or from content, refusing to encode or decode, and resizing. Pictures are put in with
 * setPicture and read back with pictureOf or the raw pixel pointer. Formats are plain integers, so
 * numbers outside the known set are tried as well.
 */
#include "ImageRig.h"

#include "engine/image/KImage.h"
#include "engine/image/KImageHandler.h"

#include <gtest/gtest.h>

namespace {

using namespace k3test;

TEST(KImage, FormatFromFileName)
{
    // The text after the last dot decides, in upper or lower case. In "dir.png/file" the dot
    // belongs to the directory, so no known extension ends the name.
    struct Case {
        const char* name;
        int32_t format;
    } cases[] = {
        { "res/Images/My.Picture.PNG", K_IMAGE_PNG }, { "a.bmp", K_IMAGE_BMP }, { "b.JPG", K_IMAGE_JPG },
        { "c.tga", K_IMAGE_TGA }, { "d.Gif", K_IMAGE_GIF }, { "e.pgf", K_IMAGE_PGF }, { "f.dds", K_IMAGE_DDS },
        { "photo.jpeg", K_IMAGE_UNKNOWN }, { "noextension", K_IMAGE_UNKNOWN }, { "dir.png/file", K_IMAGE_UNKNOWN },
        { "", K_IMAGE_UNKNOWN }, { nullptr, K_IMAGE_UNKNOWN },
    };
    for (const Case& c : cases)
        EXPECT_EQ(getImageFormat(c.name), c.format) << (c.name ? c.name : "null");
}

TEST(KImage, EncodingNeedsAnEncoderAndPlainPixels)
{
    KImage image;
    setPicture(image, gradient(2, 2, false));
    // Stays null through all the refusals: a failed encode hands over no memory, so there is
    // nothing to release.
    uint8_t* buffer = nullptr;
    uint32_t size = 0;
    for (int32_t format : { K_IMAGE_DDS, K_IMAGE_GIF, K_IMAGE_PGF, 7, -1 }) {
        EXPECT_FALSE(image.encodeImage(format, buffer, size, 94)) << format;
        EXPECT_EQ(buffer, nullptr);
    }
    // The bytes start like a BMP file, yet the format number passed in decides, and 7 is not a
    // known one.
    EXPECT_FALSE(image.decodeImage(7, reinterpret_cast<const uint8_t*>("BM"), 2));
    KImage empty;
    EXPECT_FALSE(empty.encodeImage(K_IMAGE_BMP, buffer, size, 94));
}

// Every encoder's output is recognised by its own format's check.
TEST(KImage, DetectFormatRecognisesEachEncoder)
{
    Picture picture = gradient(5, 3, false);
    for (int32_t format : { K_IMAGE_BMP, K_IMAGE_JPG, K_IMAGE_TGA, K_IMAGE_PNG }) {
        Bytes data = encode(format, picture);
        EXPECT_EQ(KImageHandler::detectFormat(data.data(), static_cast<uint32_t>(data.size())), format);
    }
    Bytes text = { 'h', 'e', 'l', 'l', 'o' };
    EXPECT_EQ(KImageHandler::detectFormat(text.data(), 5), K_IMAGE_UNKNOWN);
}

TEST(KImage, ResizeAveragesFourNeighbours)
{
    KImage image;
    setPicture(image, { 2, 2, false, { rgba(10, 20, 30), rgba(11, 21, 31), rgba(13, 23, 33), rgba(255, 0, 7) } });
    image.resizeImage(1, 1);
    Picture result = pictureOf(image);
    EXPECT_EQ(result.width, 1);
    // Each channel is averaged separately and rounded down: red 289 / 4 = 72, green 64 / 4 = 16,
    // blue 101 / 4 = 25.
    EXPECT_EQ(result.pixels, Pixels { rgba((10 + 11 + 13 + 255) / 4, (20 + 21 + 23) / 4, (30 + 31 + 33 + 7) / 4) });

    // No change: same size, zero or negative sizes.
    setPicture(image, gradient(3, 2, true));
    // Comparing the pointer shows that the pixel buffer was kept, not replaced by an equal copy.
    uint32_t* before = image.getPixels();
    for (auto [w, h] : { std::pair { 3, 2 }, { 0, 5 }, { 5, 0 }, { -1, 4 } }) {
        image.resizeImage(w, h);
        EXPECT_EQ(image.getPixels(), before);
        EXPECT_EQ(image.getWidth(), 3);
    }

    // Doubling keeps a flat colour flat and reaches every edge pixel.
    setPicture(image, { 2, 1, false, { rgba(100, 100, 100), rgba(100, 100, 100) } });
    // Three rows are made from a single one, so the neighbour below has to stay inside the
    // picture; a stray read would disturb the flat colour.
    image.resizeImage(4, 3);
    EXPECT_EQ(pictureOf(image).pixels, Pixels(12, rgba(100, 100, 100)));

    // Wide pictures: the 16.16 steps would overflow 32 bits.
    setPicture(image, { 40000, 1, false, Pixels(40000, rgba(1, 2, 3)) });
    // 40000 * 65536 is 2621440000, above the signed 32-bit limit of 2147483647.
    image.resizeImage(2, 1);
    EXPECT_EQ(pictureOf(image).pixels, Pixels(2, rgba(1, 2, 3)));
}

} // namespace
