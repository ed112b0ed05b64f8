/*
 * GIF files made from a GifLayout, or from hand-packed LZW codes, are decoded and compared with
 * pixels worked out from the same palette and indices. Damage inside the code stream must still
 * give a picture, while a bad header, an oversized screen or a file with no image must fail. The
 * size test also watches the process's peak memory, which earlier work in the same process can
 * already have raised.
 */
#include "ImageRig.h"

#include "engine/image/KImage.h"
#include "engine/image/KImageHandler.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

using namespace k3test;

// Green is 255 - i, so up to 256 entries all differ and a wrong index shows as a wrong colour.
// Entry 3, for example, is (21, 252, 39).
std::vector<uint32_t> palette(uint32_t count)
{
    std::vector<uint32_t> colours;
    for (uint32_t i = 0; i < count; i++)
        colours.push_back(rgba(i * 7 & 0xFF, 255 - (i & 0xFF), i * 13 & 0xFF));
    return colours;
}

// This takes the image's own size as the canvas, so it fits only layouts whose image covers the
// whole screen. Each index must be below the palette size, as the lookup is unchecked.
Picture expectedPicture(const GifLayout& layout)
{
    Picture picture { layout.width, layout.height, false, {} };
    for (uint8_t index : layout.indices)
        picture.pixels.push_back(layout.palette[index]);
    return picture;
}

// Indices that compress: repeats build long strings, and the noise fills the table.
std::vector<uint8_t> indices(int32_t width, int32_t height, uint32_t colours, bool noisy)
{
    std::vector<uint8_t> out;
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    uint32_t seed = 7;
    for (int32_t i = 0; i < width * height; i++) {
        seed = seed * 1664525u + 1013904223u;
        // The noise uses the upper bits because the low bits of such a generator repeat quickly.
        // The plain pattern is runs of five that move on by one with each row: at width 9, pixel 9
        // gives 9 / 5 + 9 / 9 = 2.
        out.push_back(static_cast<uint8_t>(noisy ? (seed >> 20) % colours : (i / 5 + i / width) % colours));
    }
    return out;
}

TEST(KImageHandlerGif, DecodesWhatOurEncoderWrote)
{
    struct Case {
        const char* title;
        GifLayout layout;
    } cases[] = {
        { "small palette", { .screenWidth = 9, .screenHeight = 7, .width = 9, .height = 7, .palette = palette(4),
                             .indices = indices(9, 7, 4, false) } },
        { "interlaced", { .screenWidth = 9, .screenHeight = 19, .width = 9, .height = 19, .palette = palette(16),
                          .interlaced = true, .indices = indices(9, 19, 16, false) } },
        { "local colour table", { .screenWidth = 6, .screenHeight = 5, .width = 6, .height = 5, .palette = palette(8),
                                  .localTable = true, .indices = indices(6, 5, 8, false) } },
        { "full table, cleared", { .screenWidth = 120, .screenHeight = 90, .width = 120, .height = 90,
                                   .palette = palette(256), .indices = indices(120, 90, 256, true) } },
        { "full table, kept", { .screenWidth = 120, .screenHeight = 90, .width = 120, .height = 90,
                                .palette = palette(256), .clearWhenFull = false, .indices = indices(120, 90, 256, true) } },
        { "one colour, long strings", { .screenWidth = 300, .screenHeight = 200, .width = 300, .height = 200,
                                        .palette = palette(2), .indices = std::vector<uint8_t>(300 * 200, 1) } },
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(decode(K_IMAGE_GIF, makeGif(c.layout), &ok), expectedPicture(c.layout)) << c.title;
        EXPECT_TRUE(ok) << c.title;
    }

    // An interlaced file decodes to the same pixels as its plain twin.
    GifLayout plain = cases[1].layout;
    // The twin is taken from the table by position, so the interlaced case has to stay second.
    plain.interlaced = false;
    EXPECT_EQ(decode(K_IMAGE_GIF, makeGif(plain)), decode(K_IMAGE_GIF, makeGif(cases[1].layout)));
}

TEST(KImageHandlerGif, ImageOutsideTheScreenWidensTheCanvas)
{
    // The image ends at column 1 + 2 = 3 and row 2 + 1 = 3, so the 2 x 2 screen grows to 3 x 3.
    // Its two pixels land at positions 7 and 8, and the seven before them take background entry 3.
    GifLayout layout { .screenWidth = 2, .screenHeight = 2, .left = 1, .top = 2, .width = 2, .height = 1,
                   .palette = palette(4), .background = 3, .indices = { 1, 2 } };
    const uint32_t back = layout.palette[3];
    EXPECT_EQ(decode(K_IMAGE_GIF, makeGif(layout)),
              (Picture { 3, 3, false, { back, back, back, back, back, back, back, layout.palette[1], layout.palette[2] } }));
}

TEST(KImageHandlerGif, DamagedCodeStreamsKeepWhatWasDecoded)
{
    // Header, 4-colour global table, image descriptor 4 x 4, minimum code size 2.
    GifLayout base { .screenWidth = 4, .screenHeight = 4, .width = 4, .height = 4, .palette = palette(4),
                   .background = 0, .indices = Bytes(16, 0) };
    Bytes prefix = makeGif(base);
    prefix.resize(13 + 12 + 8 + 10 + 1); // up to the minimum code size
    // These two checks pin the offsets: 13 + 12 + 8 = 33 must be the image separator, and the last
    // byte kept must be the code size. If makeGif laid out its blocks differently, the codes below
    // would be appended in the wrong place.
    ASSERT_EQ(prefix[33], 0x2C);
    ASSERT_EQ(prefix.back(), 2);
    const uint32_t back = base.palette[0], one = base.palette[1], grey7 = rgba(7, 7, 7);

    // Each pair is a code and its width in bits. With code size 2, 4 is the clear code, 5 the end
    // code and 6 the first free one, so 7 straight after a single code is too high. The last
    // cyclic code takes 4 bits because 6 and 7 are in the table by then and the next code, 8,
    // needs a fourth bit.
    struct Case {
        const char* title;
        std::vector<std::pair<uint32_t, uint32_t>> codes;
        const char* message;
        Pixels expected;
    } cases[] = {
        { "code above the next free one", { { 4, 3 }, { 1, 3 }, { 7, 3 }, { 1, 3 } }, "GIF: invalid LZW code",
          { one, back, back, back, back, back, back, back, back, back, back, back, back, back, back, back } },
        // After the clear, codes 6 and 7 are built from each other: a cycle.
        { "cyclic strings overflow the stack", { { 4, 3 }, { 7, 3 }, { 6, 3 }, { 7, 3 }, { 6, 4 } }, "GIF: stack overflow",
          { grey7, back, back, grey7, back, back, back, back, back, back, back, back, back, back, back, back } },
        { "data ends early", { { 4, 3 }, { 1, 3 }, { 1, 3 } }, nullptr,
          { one, one, back, back, back, back, back, back, back, back, back, back, back, back, back, back } },
    };
    for (const Case& c : cases) {
        LogCapture log;
        Bytes file = prefix;
        Bytes codes = packCodes(c.codes);
        file.insert(file.end(), codes.begin(), codes.end());
        file.push_back(0x3B);
        bool ok = false;
        Picture picture = decode(K_IMAGE_GIF, file, &ok);
        // A broken stream still counts as decoded; pixels it never reached keep the background
        // colour.
        EXPECT_TRUE(ok) << c.title;
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << c.title;
        }
        EXPECT_EQ(picture.pixels, c.expected) << c.title;
    }
}

// This is a high-water mark that never falls, counted in KiB on Linux. A difference of two
// readings shows only growth beyond the earlier peak.
long peakMemoryKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The screen size is the header's word: a tiny file claiming a huge screen
// is refused before anything is allocated for it.
TEST(KImageHandlerGif, ScreenSizesOverThePixelBudgetAreRefusedUpFront)
{
    // 4097 x 4096 is 16781312 pixels, just 4096 more than 4096 x 4096. At four bytes a pixel even
    // that case would take slightly over the 64 MiB allowed below.
    const struct {
        int32_t width, height;
        const char* logged;
    } cases[] = {
        { 16384, 16384, "GIF: picture of 16384x16384 is too large" },
        { 4097, 4096, "GIF: picture of 4097x4096 is too large" },
    };
    for (const auto& c : cases) {
        GifLayout layout { .screenWidth = c.width, .screenHeight = c.height, .width = 2, .height = 2,
                           .palette = palette(4), .indices = Bytes(4, 1) };
        Bytes file = makeGif(layout);
        LogCapture log;
        long before = peakMemoryKiB();
        bool ok = true;
        decode(K_IMAGE_GIF, file, &ok);
        EXPECT_FALSE(ok) << c.logged;
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_LT(peakMemoryKiB() - before, 64 * 1024) << c.logged;
    }

    // Two limits show here: 16384 x 1024 has exactly as many pixels as 4096 x 4096 and fits, while
    // 16385 x 1 is tiny but has too long a side.
    const struct {
        int64_t width, height;
        bool fits;
    } sizes[] = { { 4096, 4096, true }, { 16384, 1024, true }, { 4096, 4097, false }, { 16385, 1, false },
                  { 1, 16385, false }, { 0, 5, false }, { 5, -1, false } };
    for (const auto& size : sizes)
        EXPECT_EQ(KImageHandler::fitsBudget(size.width, size.height), size.fits) << size.width << "x" << size.height;
}

TEST(KImageHandlerGif, FilesWithoutAnImageFail)
{
    GifLayout layout { .screenWidth = 2, .screenHeight = 2, .width = 2, .height = 2, .palette = palette(4),
                   .indices = Bytes(4, 1) };
    Bytes good = makeGif(layout);
    // The copy stops right after the colour table, so the cases that start from it choose every
    // block that follows.
    Bytes header(good.begin(), good.begin() + 13 + 12);
    // Twenty bytes hold only 7 of the table's 12, and twelve bytes are one short of the header.
    // The last case sets the width to 65535, which at height 2 is few pixels but too long a side.
    struct Case {
        const char* title;
        Bytes file;
    } cases[] = {
        { "control extension and trailer only", [&] { Bytes b = header; b.insert(b.end(), { 0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x3B }); return b; }() },
        { "other extension, unterminated", [&] { Bytes b = header; b.insert(b.end(), { 0x21, 0xFE, 3, 'a', 'b' }); return b; }() },
        { "unknown block", [&] { Bytes b = header; b.push_back(0x99); return b; }() },
        { "no signature", [&] { Bytes b = good; b[0] = 'X'; return b; }() },
        { "colour table beyond the data", Bytes(good.begin(), good.begin() + 20) },
        { "twelve bytes", Bytes(good.begin(), good.begin() + 12) },
        { "code size 12", [&] { Bytes b = good; b[13 + 12 + 8 + 10] = 12; return b; }() },
        { "canvas over the limit", [&] { Bytes b = good; b[6] = 0xFF; b[7] = 0xFF; return b; }() },
    };
    for (const Case& c : cases) {
        bool ok = true;
        decode(K_IMAGE_GIF, c.file, &ok);
        EXPECT_FALSE(ok) << c.title;
    }
    LogCapture log;
    KImage image;
    uint8_t* buffer = nullptr;
    uint32_t size = 0;
    setPicture(image, gradient(1, 1, false));
    EXPECT_FALSE(image.encodeImage(K_IMAGE_GIF, buffer, size, 94));
    EXPECT_TRUE(log.contains("GIF: encoding isn't supported"));
}

} // namespace
