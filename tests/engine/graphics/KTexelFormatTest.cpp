/*
 * Pins down how colours are packed into texels and unpacked again, which format is chosen from a
 * picture's flags and a mask of supported formats, and how many bytes block-compressed pictures
 * take. The tests are mostly tables of inputs and expected results fed to static functions, so no
 * device is needed.
 */
#include "engine/graphics/KTexelFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using F = KTexelFormat;

TEST(KTexelFormat, WritersAndReadersPerFormat)
{
    // KImage word: red lowest. Bytes as they lie in memory (little endian).
    struct Case {
        int format;
        uint32_t word;
        std::vector<uint8_t> bytes;
        uint32_t readBack;
    };
    // Red and blue differ, so swapping them cannot pass unnoticed. With five bits per channel the
    // word gives 8 << 10 | 16 << 5 | 24 = 0x2218, stored low byte first as 0x18, 0x22.
    const uint32_t word = 0x80C08040u; // r 0x40, g 0x80, b 0xC0, a 0x80
    const Case cases[] = {
        { F::kA8R8G8B8, word, { 0xC0, 0x80, 0x40, 0x80 }, word },
        { F::kX8R8G8B8, word, { 0xC0, 0x80, 0x40, 0x80 }, 0xFFC08040u },
        { F::kR8G8B8, word, { 0xC0, 0x80, 0x40 }, 0xFFC08040u },
        // 0x40 >> 3 = 8, 0x80 >> 2 = 32, 0xC0 >> 3 = 24: 8 << 11 | 32 << 5 | 24
        { F::kR5G6B5, word, { 0x18, 0x44 }, 0xFFC08040u },
        { F::kR5G6B5, 0xFFFFFFFFu, { 0xFF, 0xFF }, 0xFFF8FCF8u }, // white reads 248/252/248
        { F::kX1R5G5B5, word, { 0x18, 0x22 }, 0xFFC08040u },
        { F::kA1R5G5B5, word, { 0x18, 0xA2 }, 0xFFC08040u }, // alpha bit written, read back opaque
        { F::kA1R5G5B5, 0x7FFFFFFFu, { 0xFF, 0x7F }, 0xFFF8F8F8u },
        // Nibbles a 8, r 4, g 8, b C; read back x 17.
        { F::kA4R4G4B4, word, { 0x8C, 0x84 }, 0x88CC8844u },
        { F::kA4R4G4B4, 0xFFFFFFFFu, { 0xFF, 0xFF }, 0xFFFFFFFFu },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(F::name(c.format));
        // The buffer is sized by the format's own answer, so a wrong texel size stops the test
        // before anything is written.
        std::vector<uint8_t> texel(size_t(F::bytesPerTexel(c.format)), 0);
        ASSERT_EQ(texel.size(), c.bytes.size());
        ASSERT_TRUE(F::writeTexel(c.format, texel.data(), c.word));
        EXPECT_EQ(texel, c.bytes);
        uint32_t read = 0;
        ASSERT_TRUE(F::readTexel(c.format, texel.data(), &read));
        EXPECT_EQ(read, c.readBack) << std::hex << read;
    }

    uint8_t block[16] = {};
    uint32_t read = 0;
    // Block-compressed formats have no single texel to address, and an unknown format number is
    // turned down in the same way, by returning false.
    EXPECT_FALSE(F::writeTexel(F::kDXT1, block, word));
    EXPECT_FALSE(F::readTexel(F::kDXT5, block, &read));
    EXPECT_FALSE(F::readTexel(99, block, &read));
}

TEST(KTexelFormat, FormatChoice)
{
    const uint32_t all = ~0u;
    const uint32_t no24 = all & ~F::bit(F::kR8G8B8);
    const uint32_t only16 = F::bit(F::kR5G6B5) | F::bit(F::kA1R5G5B5);
    struct Case {
        bool trueColor, hasAlpha, oneBit;
        uint32_t supported;
        int format;
    };
    // An opaque true-colour picture steps down from R8G8B8 to X8R8G8B8 to R5G6B5 as support
    // shrinks. An empty mask still yields a format, so the last fallback does not depend on the
    // mask.
    const Case cases[] = {
        { true, false, false, all, F::kR8G8B8 },      { true, false, false, no24, F::kX8R8G8B8 },
        { true, false, false, only16, F::kR5G6B5 },   { true, false, false, 0, F::kX1R5G5B5 },
        { true, true, false, all, F::kA8R8G8B8 },     { true, true, true, only16, F::kA1R5G5B5 },
        { true, true, false, only16, F::kA4R4G4B4 },  { false, true, true, all, F::kA1R5G5B5 },
        { false, true, true, 0, F::kA4R4G4B4 },       { false, true, false, all, F::kA4R4G4B4 },
        { false, false, false, all, F::kR5G6B5 },     { false, false, false, 0, F::kX1R5G5B5 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(F::chooseFormat(c.trueColor, c.hasAlpha, c.oneBit, c.supported), c.format)
            << c.trueColor << c.hasAlpha << c.oneBit << " " << std::hex << c.supported;
}

TEST(KTexelFormat, CompressedSizesCountPartialBlocks)
{
    EXPECT_EQ(F::compressedSize(F::kDXT1, 100, 60), size_t(25 * 15 * 8));
    // A side of 6 texels needs two 4-texel blocks, which makes 2 * 2 * 16 = 64 bytes.
    EXPECT_EQ(F::compressedSize(F::kDXT5, 6, 6), size_t(2 * 2 * 16));
    EXPECT_EQ(F::compressedSize(F::kDXT3, 1, 1), size_t(16));
    EXPECT_EQ(F::blockRowBytes(F::kDXT1, 5), size_t(16));
    // Zero is the answer for a format that is not block compressed.
    EXPECT_EQ(F::compressedSize(F::kA8R8G8B8, 4, 4), size_t(0));
    EXPECT_STREQ(F::name(F::kDXT3), "DXT3");
}

} // namespace
