#include "ImageRig.h"

#include "engine/image/KImage.h"

#include <gtest/gtest.h>

namespace {

using namespace k3test;

// Every decoder meets every cut of a valid file and single-byte damage all
// over it; under the address sanitizer any read or write outside the data or
// the pixels fails the test. A decode that succeeds must describe a whole picture.
TEST(DamagedInput, CutsAndFlippedBytesNeverLeaveTheBuffers)
{
    GifLayout gif { .screenWidth = 7, .screenHeight = 5, .width = 7, .height = 5,
                  .palette = { rgba(1, 2, 3), rgba(4, 5, 6), rgba(7, 8, 9), rgba(9, 9, 9) }, .interlaced = true,
                  .indices = Bytes(35, 2) };
    for (size_t i = 0; i < gif.indices.size(); i++)
        gif.indices[i] = static_cast<uint8_t>(i * 7 % 4);
    Bytes rle8 = { 'B', 'M' };
    struct Sample {
        int32_t format;
        Bytes file;
    } samples[] = {
        { K_IMAGE_BMP, encode(K_IMAGE_BMP, gradient(5, 4, false)) },
        { K_IMAGE_BMP, encode(K_IMAGE_BMP, gradient(3, 3, true)) },
        { K_IMAGE_TGA, encode(K_IMAGE_TGA, gradient(5, 4, true)) },
        { K_IMAGE_TGA, Bytes { 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0x20,
                               0x82, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9, 0x82, 1, 1, 1 } },
        { K_IMAGE_GIF, makeGif(gif) },
        { K_IMAGE_PNG, encode(K_IMAGE_PNG, gradient(6, 5, true)) },
        { K_IMAGE_JPG, encode(K_IMAGE_JPG, gradient(9, 9, false)) },
    };
    for (const Sample& sample : samples) {
        ASSERT_FALSE(sample.file.empty());
        auto tryDecode = [&](const Bytes& data) {
            KImage image;
            if (image.decodeImage(sample.format, data.data(), static_cast<uint32_t>(data.size()))) {
                ASSERT_GT(image.getWidth(), 0);
                ASSERT_GT(image.getHeight(), 0);
                ASSERT_NE(image.getPixels(), nullptr);
                // Touch every pixel: the array must be as large as it says.
                uint32_t sum = 0;
                for (int64_t i = 0; i < int64_t(image.getWidth()) * image.getHeight(); i++)
                    sum += image.getPixels()[i];
                (void)sum;
            }
        };
        for (size_t length = 0; length < sample.file.size(); length++)
            tryDecode(Bytes(sample.file.begin(), sample.file.begin() + length));
        for (size_t at = 0; at < sample.file.size(); at++)
            for (uint8_t value : { 0x00, 0xFF, 0x80, 0x7F }) {
                Bytes damaged = sample.file;
                damaged[at] = value;
                tryDecode(damaged);
            }
    }
}

} // namespace
