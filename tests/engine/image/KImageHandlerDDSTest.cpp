/*
 * Hand-built DDS files go through KImage::decodeImage to show that compressed blocks reach the
 * image byte for byte. The first test also follows one image from blocks to plain pixels, and the
 * second checks which headers and lengths are refused.
 */
#include "ImageRig.h"

#include "engine/image/KImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace k3test;

// Only the low 16 bits of each size are written, so a side above 65535 would wrap. Header fields
// not set here stay zero.
Bytes dds(const char* fourCC, uint32_t width, uint32_t height, size_t dataBytes, uint32_t flags = 4)
{
    Bytes out(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    out[12] = height & 0xFF;
    out[13] = height >> 8 & 0xFF;
    out[16] = width & 0xFF;
    out[17] = width >> 8 & 0xFF;
    out[80] = static_cast<uint8_t>(flags);
    std::memcpy(out.data() + 84, fourCC, 4);
    for (size_t i = 0; i < dataBytes; i++)
        out.push_back(static_cast<uint8_t>(i * 3 + 1));
    return out;
}

TEST(KImageHandlerDDS, BlocksAreHandedOnAsStored)
{
    KImage image;
    Bytes file = dds("DXT5", 4, 4, 16);
    ASSERT_TRUE(image.decodeImage(K_IMAGE_DDS, file.data(), static_cast<uint32_t>(file.size())));
    EXPECT_EQ(image.getCompression(), 0x35545844u); // "DXT5"
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_EQ(std::memcmp(image.getPixels(), file.data() + 128, 16), 0);
    EXPECT_EQ(image.getByteCount(), 16u);

    // Mip levels stay; a length that is no multiple of 4 is cut.
    KImage levels;
    // An 8 x 8 DXT1 level is four blocks of 8 bytes, 32 in all; the 4 x 4 level adds 8, and the
    // last 3 bytes are dropped to leave 40.
    Bytes withMips = dds("DXT1", 8, 8, 32 + 8 + 3);
    ASSERT_TRUE(levels.decodeImage(K_IMAGE_DDS, withMips.data(), static_cast<uint32_t>(withMips.size())));
    EXPECT_EQ(levels.getCompression(), 0x31545844u);
    EXPECT_EQ(levels.getByteCount(), 40u);

    // A plain picture put in the same image forgets the blocks.
    levels.freePixels();
    levels.setImage(2, 3, false, new uint32_t[6]());
    EXPECT_EQ(levels.getCompression(), 0u);
    EXPECT_EQ(levels.getByteCount(), 24u);

    uint8_t* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_FALSE(image.encodeImage(K_IMAGE_DDS, buffer, size, 94));
    EXPECT_EQ(buffer, nullptr);
}

TEST(KImageHandlerDDS, FilesThatDoNotHoldTheirFirstLevelAreRefused)
{
    struct Case {
        const char* title;
        Bytes file;
    } cases[] = {
        { "other four-character code", dds("DXT2", 4, 4, 16) },
        { "no four-character code flag", dds("DXT1", 4, 4, 8, 0x40) },
        { "header cut", [] { Bytes b = dds("DXT1", 4, 4, 0); b.pop_back(); return b; }() },
        { "blocks shorter than the first level", dds("DXT1", 8, 8, 31) },
        { "DXT3 blocks are 16 bytes", dds("DXT3", 4, 4, 8) },
        { "zero width", dds("DXT1", 0, 4, 8) },
        { "zero height", dds("DXT1", 4, 0, 8) },
        { "width over the limit", dds("DXT1", 40000, 4, 8) },
    };
    // The flag starts as true, so a decode that never writes it fails the test too.
    for (const Case& c : cases) {
        bool ok = true;
        decode(K_IMAGE_DDS, c.file, &ok);
        EXPECT_FALSE(ok) << c.title;
    }
}

} // namespace
