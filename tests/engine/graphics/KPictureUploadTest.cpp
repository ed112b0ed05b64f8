/*
 * Tests how pictures become textures and come back, with MemoryTextures standing in for the
 * device. planLayout() settles tiles, texture sides and mip levels, and KPixelPreparer works out
 * the word for each pixel from colour key, mask and neighbours. Most tests fill a KUploadRequest,
 * pass it to upload(), and hand the resulting KUploadLayout to readBack() with the same device,
 * since the layout tells where the pixels went. Others lock a texture level and look at the texels
 * directly. Refused requests are checked through the return value, the log text and the number of
 * textures created.
 */
#include "engine/graphics/KPictureUpload.h"
#include "engine/graphics/KPixelPreparer.h"
#include "engine/graphics/KTexelFormat.h"

#include "tests/support/PictureRig.h"

#include <gtest/gtest.h>

#include <cstring>

#include <vector>

namespace {

using k3test::LogCapture;
using k3test::MemoryTextures;

// One layout object is passed to every call, so a value left over from an earlier plan would fail
// a later check, such as the tile count going back to 0 after a tiled plan.
TEST(KPictureUpload, LayoutChoice)
{
    MemoryTextures device;
    KUploadLayout layout;

    // The tiler gives one record: small enough to stay untiled.
    ASSERT_TRUE(KPictureUpload::planLayout(1024, 714, true, nullptr, false, device, &layout));
    EXPECT_EQ(layout.tileCount, 0);
    // The width is already a power of two, and the height 714 is rounded up to 1024.
    EXPECT_EQ(layout.textureWidth[0], 1024);
    EXPECT_EQ(layout.textureHeight[0], 1024);

    // Wider than 1024: tiled whatever the tiler says.
    ASSERT_TRUE(KPictureUpload::planLayout(1025, 100, true, nullptr, false, device, &layout));
    EXPECT_GE(layout.tileCount, 1);

    struct Sides {
        bool nonSquare, mipmaps;
        int w, h, levels;
    };
    // 100 x 30 becomes 128 x 32 where the device takes non-square textures and 128 x 128 where it
    // does not. Asking for mipmaps makes the texture square even on a device that allows other
    // shapes, and side 128 then gets two levels.
    for (const Sides& s : { Sides { true, false, 128, 32, 1 }, Sides { false, false, 128, 128, 1 },
                            Sides { true, true, 128, 128, 2 } }) {
        device.nonSquare = s.nonSquare;
        ASSERT_TRUE(KPictureUpload::planLayout(100, 30, false, nullptr, s.mipmaps, device, &layout));
        EXPECT_EQ(layout.tileCount, 0);
        EXPECT_EQ(layout.textureWidth[0], s.w) << s.nonSquare << s.mipmaps;
        EXPECT_EQ(layout.textureHeight[0], s.h) << s.nonSquare << s.mipmaps;
        EXPECT_EQ(layout.levels, s.levels) << s.nonSquare << s.mipmaps;
    }

    // A caller's list: a record needing 40 x 40 gets a 64 x 64 texture, and
    // tiled pictures get no mipmaps.
    const TileRecord tiles[] = { { 0, 0, 30, 30, 1, 10, 10 }, {} };
    // The list is passed without a length, so it has to end with an empty record. The 40 comes
    // from 30 pixels placed at texture offset 10.
    ASSERT_TRUE(KPictureUpload::planLayout(30, 30, true, tiles, true, device, &layout));
    EXPECT_EQ(layout.tileCount, 1);
    // The count follows the highest index used: the only record names texture 1, so slots 0 and 1
    // both count.
    EXPECT_EQ(layout.textureCount, 2);
    EXPECT_EQ(layout.textureWidth[1], 64);
    EXPECT_EQ(layout.textureHeight[1], 64);
    EXPECT_EQ(layout.levels, 1);

    // A texture index outside the picture's slots is refused.
    const TileRecord bad[] = { { 0, 0, 30, 30, 32, 0, 0 }, {} };
    // The record's rectangle fits the picture; its texture index of 32 is what makes the plan
    // fail.
    EXPECT_FALSE(KPictureUpload::planLayout(30, 30, true, bad, false, device, &layout));
}

// Sides up to 64 have a single level, and each doubling after that adds one. 1024 gives five
// levels with sides 1024, 512, 256, 128 and 64.
TEST(KPictureUpload, MipLevelsOnDirect3D9)
{
    for (auto [side, levels] : { std::pair { 1, 1 }, { 64, 1 }, { 128, 2 }, { 256, 3 }, { 1024, 5 } })
        EXPECT_EQ(KPictureUpload::mipLevelsDirect3D9(side), levels) << side;
}

// Pixels: opaque colours unless given with alpha 0.
constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u, kHidden = 0x00101010u;

// A fully transparent pixel keeps alpha 0 but takes the colour of a visible neighbour; otherwise
// its own hidden colour could bleed into edges when the texture is filtered. The rows fix the
// order in which neighbours are tried. Words hold alpha, blue, green and red from the top byte
// down.
TEST(KPictureUpload, TransparentPixelsBorrowANeighboursColour)
{
    struct Case {
        const char* what;
        int width, height;
        std::vector<uint32_t> pixels;
        int x, y;
        uint32_t expected;
    };
    // Each picture is listed row by row, with x and y naming the pixel looked at. In the third row
    // the centre pixel has blue at the upper right and red at the lower left, and blue must win.
    const Case cases[] = {
        { "below wins over above", 1, 3, { kRed, kHidden, kGreen }, 0, 1, 0x0000FF00u },
        { "bottom row: above-left before left", 2, 2, { kBlue, 0, kRed, kHidden }, 1, 1, 0x00FF0000u },
        { "upper candidate before below-left", 3, 3, { 0, 0, kBlue, 0, kHidden, 0, kRed, 0, 0 }, 1, 1, 0x00FF0000u },
        { "below-left when nothing above", 2, 2, { 0, kHidden, kRed, 0 }, 1, 0, 0x000000FFu },
        { "then left, then right", 3, 1, { 0, kHidden, kGreen }, 1, 0, 0x0000FF00u },
        { "nothing visible: own colour", 1, 1, { kHidden }, 0, 0, 0x00101010u },
    };
    for (const Case& c : cases) {
        // No mask and no colour key, so the borrowing is the only step that can change a pixel.
        const KPixelPreparer preparer(c.pixels.data(), nullptr, c.width, c.height, true, false, 0);
        EXPECT_EQ(preparer.prepared(c.x, c.y), c.expected) << c.what;
    }
}

// 32-bit textures take whole rows at a time; every texel must still be
// the one the general rule gives, borrowed colours and clipping included.
TEST(KPictureUpload, ThirtyTwoBitRowsFollowTheTexelRule)
{
    constexpr int kWidth = 37, kHeight = 23;
    std::vector<uint32_t> pixels(kWidth * kHeight);
    // A fixed start value gives the same pixels on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (uint32_t& pixel : pixels) {
        seed = seed * 1664525u + 1013904223u;
        // Setting the lowest alpha bit keeps the remaining pixels from being transparent by
        // chance; without it a random alpha of 0 would blur the split.
        pixel = seed % 3 == 0 ? seed & 0x00FFFFFFu : seed | 0x01000000u; // a third of them cleared
    }
    struct Case {
        int format;
        bool withAlpha;
    };
    for (const Case c : { Case { KTexelFormat::kA8R8G8B8, true }, Case { KTexelFormat::kA8R8G8B8, false },
                          Case { KTexelFormat::kX8R8G8B8, true } }) {
        const KPixelPreparer preparer(pixels.data(), nullptr, kWidth, kHeight, c.withAlpha, false, 0);
        constexpr int kPitchTexels = 40;
        // The rows are wider than the region and the buffer starts as 0xAB throughout, so bytes
        // that were not written can be recognised.
        std::vector<uint8_t> texture(kPitchTexels * 4 * 30, 0xAB);
        KLockedRect rect;
        rect.bits = texture.data();
        rect.pitch = kPitchTexels * 4;
        rect.format = c.format;
        rect.width = kPitchTexels;
        rect.height = 30;
        // Takes picture columns 3 to 34 and rows 2 to 20, and places them from texel column 1, row
        // 4.
        ASSERT_TRUE(preparer.writeRegion(rect, 3, 2, 35, 21, 1, 4));
        // Borrowed colours matter only when the picture has alpha and the format stores it. In the
        // other two cases the raw pixel is expected.
        const bool alphaSteps = c.withAlpha && c.format == KTexelFormat::kA8R8G8B8;
        for (int y = 2; y < 21; y++)
            for (int x = 3; x < 35; x++) {
                const uint32_t word = alphaSteps ? preparer.prepared(x, y) : pixels[size_t(y * kWidth + x)];
                uint8_t expected[4];
                KTexelFormat::writeTexel(c.format, expected, word);
                // The same shift as in the call above: pixel (3, 2) lies at row 4, column 1, which
                // is byte 4 * 160 + 4 = 644.
                const uint8_t* texel = texture.data() + (4 + y - 2) * rect.pitch + (1 + x - 3) * 4;
                ASSERT_EQ(std::memcmp(texel, expected, 4), 0) << c.format << " " << c.withAlpha << " at " << x << ", " << y;
            }
        // The region fills rows 4 to 22 and columns 1 to 32, so row 23, column 33 is the first
        // texel diagonally beyond its last corner.
        EXPECT_EQ(texture[(4 + 19) * rect.pitch + 33 * 4], 0xAB) << "written past the region";
    }
}

TEST(KPictureUpload, ColourKeyAndMask)
{
    const uint32_t key = 0xFF00FF00u; // green, opaque
    const std::vector<uint32_t> pixels = { key, key, kRed };
    // The key is compared by colour alone, so it has no alpha byte, unlike the pixels it has to
    // match.
    const uint32_t keyWord = 0x00FF00u;

    // Keyed pixels become transparent; a keyed neighbour still counts as
    // visible by its own alpha, so it can lend the key colour.
    const KPixelPreparer keyed(pixels.data(), nullptr, 3, 1, true, true, keyWord);
    EXPECT_EQ(keyed.prepared(0, 0), 0x0000FF00u);
    // Red does not match the key and is opaque, so it passes through unchanged.
    EXPECT_EQ(keyed.prepared(2, 0), kRed);

    // Without alpha the key changes nothing.
    MemoryTextures device;
    // Makes the device use a format that stores no alpha, so there is nowhere to record that a
    // keyed pixel is transparent.
    device.forcedFormat = KTexelFormat::kX8R8G8B8;
    KUploadRequest plain;
    plain.pixels = pixels.data();
    plain.width = 3;
    plain.height = 1;
    plain.colorKeyOn = true;
    plain.colorKey = keyWord;
    KUploadLayout layout;
    ASSERT_TRUE(KPictureUpload::upload(plain, device, &layout));
    bool ok = false;
    // The pixels come back with alpha 0xFF, keyed ones included, although the texture itself holds
    // no alpha.
    EXPECT_EQ(KPictureUpload::readBack(3, 1, layout, device, &ok), pixels);

    // A mask's green byte is the alpha.
    const std::vector<uint32_t> mask = { 0xFF000000u, 0x00008000u, 0x0000FF00u };
    // Only the green byte counts. The first mask word has alpha 0xFF but green 0 and hides its
    // pixel; the last has alpha 0 but green 0xFF and leaves its pixel opaque.
    const KPixelPreparer masked(pixels.data(), mask.data(), 3, 1, true, false, 0);
    EXPECT_EQ(masked.prepared(1, 0) >> 24, 0x80u);
    EXPECT_EQ(masked.prepared(2, 0), kRed);
    EXPECT_EQ(masked.prepared(0, 0), 0x0000FF00u); // green 0 in the mask: transparent, takes the right neighbour
}

// The request points into the caller's vector, which must therefore stay alive and unchanged until
// the upload is done; a temporary would leave the pointer dangling.
KUploadRequest requestFor(const std::vector<uint32_t>& pixels, int width, int height, bool allowTiling)
{
    KUploadRequest request;
    request.pixels = pixels.data();
    request.width = width;
    request.height = height;
    request.allowTiling = allowTiling;
    request.hasAlpha = true;
    return request;
}

TEST(KPictureUpload, PicturesReadBackAsTheyWentIn)
{
    for (auto [w, h, tiling] : { std::tuple { 800, 600, true }, { 2000, 500, true }, { 100, 30, false },
                                 { 1500, 1100, true } }) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        MemoryTextures device;
        const std::vector<uint32_t> pixels = k3test::numberedPicture(w, h);
        KUploadLayout layout;
        ASSERT_TRUE(KPictureUpload::upload(requestFor(pixels, w, h, tiling), device, &layout));
        // 800 x 600 is below both size limits and is still cut into tiles, so the condition names
        // it separately. 100 x 30 is sent with tiling not allowed and must have no tiles.
        EXPECT_EQ(layout.tileCount > 0, tiling && (w > 1024 || h > 768 || (w == 800 && h == 600)));
        // Whatever the picture's size, no texture may be wider than 1024; 2000 x 500 therefore has
        // to be spread over several.
        for (int t = 0; t < layout.textureCount; t++)
            EXPECT_LE(device.textures[t].width, 1024);
        bool ok = false;
        EXPECT_TRUE(KPictureUpload::readBack(w, h, layout, device, &ok) == pixels);
        EXPECT_TRUE(ok);
    }
}

// A device leaves garbage in new textures (the stand-in fills 0xCD): what
// the picture does not cover, on every level, must read transparent black.
TEST(KPictureUpload, TexelsOutsideThePictureReadClear)
{
    // Static, because the resize lambda below captures nothing and yet passes the value by
    // reference to the vector's constructor.
    static constexpr uint32_t kColour = 0xFF336699u;
    for (auto [w, h, tiling, mipmaps] : { std::tuple { 100, 30, false, false }, { 100, 30, false, true },
                                          { 800, 600, true, false }, { 1500, 1100, true, false } }) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << (mipmaps ? " with mipmaps" : ""));
        MemoryTextures device;
        // With square textures only, 100 x 30 gets 128 x 128, which leaves most of the texture
        // uncovered and therefore worth checking.
        device.nonSquare = false;
        const std::vector<uint32_t> pixels(size_t(w) * h, kColour);
        KUploadRequest request = requestFor(pixels, w, h, tiling);
        request.mipmaps = mipmaps;
        // Returns the same flat colour at any size, so on the smaller levels too a texel can only
        // be that colour or clear.
        request.resize = [](const uint32_t*, int, int, int nw, int nh) {
            return std::vector<uint32_t>(size_t(nw) * nh, kColour);
        };
        KUploadLayout layout;
        ASSERT_TRUE(KPictureUpload::upload(request, device, &layout));
        int stray = 0;
        for (int t = 0; t < layout.textureCount; t++) {
            for (int level = 0; level < int(device.textures[t].levels.size()); level++) {
                KLockedRect rect;
                ASSERT_TRUE(device.lockLevel(t, level, true, &rect));
                std::vector<uint32_t> texels(size_t(rect.width) * rect.height);
                // Reads the whole level, including the part beyond the picture that readBack() has
                // no reason to return.
                ASSERT_TRUE(KPictureUpload::readRegion(rect, 0, 0, rect.width, rect.height, texels.data(), 0, 0,
                                                       rect.width));
                for (uint32_t texel : texels)
                    stray += texel != 0 && texel != kColour;
            }
        }
        EXPECT_EQ(stray, 0);
        bool ok = false;
        // Counting stray texels is not enough, because a texture that was cleared entirely would
        // have none. The picture itself must still be there.
        EXPECT_TRUE(KPictureUpload::readBack(w, h, layout, device, &ok) == pixels);
    }
}

TEST(KPictureUpload, ReadBackConvertsFourBitChannelsAndRefusesBlocks)
{
    MemoryTextures device;
    device.forcedFormat = KTexelFormat::kA4R4G4B4;
    // Each channel keeps its upper four bits, which are doubled on the way back: 0x80 is stored as
    // 8 and read as 0x88, 0xC0 as 0xCC. 0x11223344 survives because both digits of each byte are
    // already equal.
    const std::vector<uint32_t> pixels = { 0xFFFFFFFFu, 0x80C08040u, 0xFF0000FFu, 0x11223344u };
    KUploadLayout layout;
    ASSERT_TRUE(KPictureUpload::upload(requestFor(pixels, 2, 2, false), device, &layout));
    bool ok = false;
    EXPECT_EQ(KPictureUpload::readBack(2, 2, layout, device, &ok),
              (std::vector<uint32_t> { 0xFFFFFFFFu, 0x88CC8844u, 0xFF0000FFu, 0x11223344u }));
    EXPECT_TRUE(ok);

    // Eight bytes make exactly one DXT1 block, which covers the whole 4 x 4 picture.
    const std::vector<uint8_t> blocks(8, 0x55);
    KUploadRequest dds;
    dds.width = 4;
    dds.height = 4;
    dds.compression = KTexelFormat::kDXT1;
    dds.blocks = blocks.data();
    dds.blockBytes = blocks.size();
    ASSERT_TRUE(KPictureUpload::upload(dds, device, &layout));
    LogCapture log;
    const std::vector<uint32_t> read = KPictureUpload::readBack(4, 4, layout, device, &ok);
    EXPECT_FALSE(ok);
    // On failure the result still has the picture's size, filled with zeros, so ok has to be
    // checked to tell this from a transparent picture.
    EXPECT_EQ(read, std::vector<uint32_t>(16, 0u));
    EXPECT_NE(log.text().find("D3D9: unsupported texture format 0x31545844 in getPixels, ERROR"), std::string::npos);
}

TEST(KPictureUpload, CompressedPicturesGoUpBlockRowByBlockRow)
{
    // 6 x 6 DXT5: two rows of two 16-byte blocks, partial blocks included.
    std::vector<uint8_t> blocks(64);
    // Numbering the bytes 1 to 64 makes a swapped, repeated or dropped block visible. 6 pixels
    // need two blocks each way, so the data is 2 * 2 * 16 = 64 bytes.
    for (size_t i = 0; i < blocks.size(); i++)
        blocks[i] = uint8_t(i + 1);
    MemoryTextures device;
    KUploadRequest dds;
    dds.width = 6;
    dds.height = 6;
    dds.compression = KTexelFormat::kDXT5;
    dds.blocks = blocks.data();
    dds.blockBytes = blocks.size();
    KUploadLayout layout;
    ASSERT_TRUE(KPictureUpload::upload(dds, device, &layout));
    EXPECT_EQ(layout.tileCount, 0);
    // Compressed pictures keep their own size; the sides are not rounded up to 8.
    EXPECT_EQ(layout.textureWidth[0], 6);
    EXPECT_EQ(layout.textureHeight[0], 6);
    EXPECT_EQ(device.textures[0].format, KTexelFormat::kDXT5);
    EXPECT_EQ(device.textures[0].levels[0].bytes, blocks);

    // One byte short of the picture's blocks: refused, no texture made.
    MemoryTextures shortDevice;
    dds.blockBytes = blocks.size() - 1;
    {
        // The inner block ends this capture before the second one further down begins.
        LogCapture log;
        EXPECT_FALSE(KPictureUpload::upload(dds, shortDevice, &layout));
        EXPECT_NE(log.text().find("DXT5 picture of 6x6 needs 64 bytes of blocks, has 63, ERROR"), std::string::npos);
    }
    // The size has to be checked before anything is created, otherwise a refused picture would
    // leave a texture behind.
    EXPECT_EQ(shortDevice.creations, 0);

    // A renderer without a compressed path refuses DDS pictures.
    MemoryTextures noBlocks;
    noBlocks.compressedPath = false;
    // Restores the full size, so that the missing compressed path is the only reason left to
    // refuse the picture.
    dds.blockBytes = blocks.size();
    LogCapture log;
    EXPECT_FALSE(KPictureUpload::upload(dds, noBlocks, &layout));
    EXPECT_EQ(noBlocks.creations, 0);
    EXPECT_NE(log.text().find("D3D9: compressed pictures (DXT5) are not supported by this renderer, ERROR"),
              std::string::npos);
}

TEST(KPictureUpload, MipLevelsAreThePreviousLevelHalved)
{
    MemoryTextures device;
    const std::vector<uint32_t> pixels = k3test::numberedPicture(256, 200);
    KUploadRequest request = requestFor(pixels, 256, 200, false);
    request.mipmaps = true;
    // Records the size asked for in each call, which shows both how often the callback runs and in
    // which order.
    std::vector<std::pair<int, int>> resized;
    // Keeps the top-left pixel of each 2 x 2 square.
    request.resize = [&](const uint32_t* in, int w, int, int nw, int nh) {
        resized.emplace_back(nw, nh);
        std::vector<uint32_t> out(size_t(nw) * nh);
        for (int y = 0; y < nh; y++)
            for (int x = 0; x < nw; x++)
                out[size_t(y) * nw + x] = in[size_t(2 * y) * w + 2 * x];
        return out;
    };
    KUploadLayout layout;
    ASSERT_TRUE(KPictureUpload::upload(request, device, &layout));
    EXPECT_EQ(layout.levels, 3);
    ASSERT_EQ(device.textures[0].levels.size(), size_t(3));
    // Three levels need two calls, as level 0 is the picture itself. The sizes are halves of the
    // picture's 256 x 200, not of the square texture.
    EXPECT_EQ(resized, (std::vector<std::pair<int, int>> { { 128, 100 }, { 64, 50 } }));
    // Level 2 texel (3, 5) is picture pixel (12, 20).
    KLockedRect rect;
    ASSERT_TRUE(device.lockLevel(0, 2, true, &rect));
    uint32_t word = 0;
    // Level 2 is addressed by hand: five rows down by the pitch, then three texels of four bytes.
    KTexelFormat::readTexel(rect.format, rect.bits + 5 * rect.pitch + 3 * 4, &word);
    // Two halvings multiply both coordinates by 4. Had level 2 been made from the picture instead
    // of level 1, the callback would have put pixel (6, 10) here.
    EXPECT_EQ(word, pixels[20 * 256 + 12]);
}

} // namespace
