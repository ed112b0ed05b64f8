/*
 * Checks the way of a picture from an image file or memory buffer to a Direct3D texture, and back
 * to a saved file. Helpers encode known pixels into files in a temporary folder that is the
 * current directory during a test; pictures are then loaded in one call, or decoded and uploaded
 * in two, and read back for comparison word by word. Other tests cover failing loads and saves, a
 * lost device, compressed blocks, and rebuilding after textures were released. Injected limits on
 * disk writes and texture memory are process-wide, so a test that sets one has to lift it again.
 */
#include "engine/graphics/KGraphicD3D9.h"
#include "engine/image/KImage.h"

#include "tests/support/D3D9Rig.h"
#include "tests/support/PictureRig.h"
#include "platform/d3d/D3DTesting.h"
#include "platform/system/AtomicFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using k3test::kScreenW;
using k3test::kDirect3D8;
using k3test::logged;
using k3test::waitLine;
using Bytes = std::vector<uint8_t>;

// The image is handed the new array and nothing here frees it, while the encoder's output buffer
// belongs to the caller and is released with delete[]. The array is sized by the vector, not by w
// times h, so a longer vector is fine (256 words for an 8 by 8 image) but a shorter one would not
// cover the picture.
Bytes encode(const std::vector<uint32_t>& pixels, int w, int h, bool alpha, int32_t format)
{
    KImage image;
    image.setImage(w, h, alpha, new uint32_t[pixels.size()]);
    std::copy(pixels.begin(), pixels.end(), image.getPixels());
    uint8_t* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(image.encodeImage(format, buffer, size, 100));
    Bytes out(buffer, buffer + size);
    delete[] buffer;
    return out;
}

// Relative names land in the temporary folder, because SetUp makes it the current directory. The
// stream closes on return, so the bytes are written out before a test loads the file.
void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file decoded back into KImage words; empty when it cannot be.
std::vector<uint32_t> decodeFile(const std::string& path, int* w = nullptr, int* h = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KImage image;
    // The decoder is chosen by the extension of the path, so a file saved in the wrong format
    // under a right-looking name also comes back empty.
    if (bytes.empty() || !image.decodeImage(getImageFormat(path.c_str()), bytes.data(), uint32_t(bytes.size())))
        return {};
    if (w)
        *w = image.getWidth();
    if (h)
        *h = image.getHeight();
    return std::vector<uint32_t>(image.getPixels(), image.getPixels() + size_t(image.getWidth()) * image.getHeight());
}

// A DDS file of DXT1 blocks, each block one solid colour (R5G6B5).
Bytes dxt1File(int w, int h, uint16_t colour, size_t blockBytes)
{
    // A DDS file starts with the four magic bytes and a 124-byte header, 128 in all. Height and
    // width are stored as one byte each here, so neither may exceed 255. The amount of block data
    // is passed separately from the size, which lets a test write a file that holds less than its
    // header promises.
    Bytes out(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    out[12] = uint8_t(h);
    out[16] = uint8_t(w);
    out[80] = 4;
    std::memcpy(out.data() + 84, "DXT1", 4);
    for (size_t i = 0; i < blockBytes; i += 8) {
        // Both end colours of the block are the same, low byte first, and the four zero index
        // bytes pick the first one for all 16 pixels. For 0xF800 the block begins 00 F8 00 F8.
        const uint8_t block[8] = { uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour), uint8_t(colour >> 8),
                                   0, 0, 0, 0 };
        out.insert(out.end(), block, block + 8);
    }
    return out;
}

// Pictures read from files: the content folder is a fresh temporary folder.
class PictureFiles : public k3test::D3D9Pictures {
protected:
    // The previous directory is remembered before the switch, so that TearDown can go back to it.
    void SetUp() override
    {
        D3D9Pictures::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
    }
    // The directory is left before the folder member is destroyed, since Windows will not remove a
    // current directory. Write failures are switched off here too, because a failed ASSERT can
    // leave a test before it does so itself.
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        platform::testing::failAtomicWritesAfter(-1);
        D3D9Pictures::TearDown();
    }

    // A failed read is recorded without stopping the test; the caller's comparison then runs on
    // whatever the vector holds.
    static std::vector<uint32_t> readBack(KGraphicD3D9& p)
    {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(p.readPicture(pixels));
        return pixels;
    }

    k3test::TempDir folder;
    std::filesystem::path previous;
};

// A picture with every pixel different and alpha running over 1..255 (no
// pixel is transparent, so none borrows a neighbour's colour).
std::vector<uint32_t> translucentPicture(int w, int h)
{
    std::vector<uint32_t> pixels = k3test::numberedPicture(w, h);
    // The product is reduced modulo 255 before 1 is added, so alpha stays within 1..255: pixel 0
    // gets 1, pixel 1 gets 38, and pixel 7 gets 259 % 255 + 1 = 5. The colour bits below are kept.
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (pixels[i] & 0xFFFFFFu) | uint32_t(i * 37 % 255 + 1) << 24;
    return pixels;
}

TEST_F(PictureFiles, DecodingOnAnotherThreadThenUploadingEqualsOneCallLoads)
{
    const int w = 40, h = 30;
    const std::vector<uint32_t> pixels = translucentPicture(w, h);
    writeFile("alpha.png", encode(pixels, w, h, true, K_IMAGE_PNG));
    // The BMP is written without alpha, so its expected pixels are the same colours with alpha
    // 255.
    std::vector<uint32_t> opaque = pixels;
    for (uint32_t& p : opaque)
        p |= 0xFF000000u;
    writeFile("plain.bmp", encode(opaque, w, h, false, K_IMAGE_BMP));
    // Wider than one untiled texture may be: the loads are tiled.
    const int wideW = 1100, wideH = 20;
    const std::vector<uint32_t> wide = translucentPicture(wideW, wideH);
    writeFile("wide.tga", encode(wide, wideW, wideH, true, K_IMAGE_TGA));

    // The expected pixels are held by reference, so the vectors above must outlive the table. The
    // last row is the one that allows tiling and expects it.
    struct Case {
        const char* file;
        bool trueColor, allowTiling;
        const std::vector<uint32_t>& expected;
        int width;
        bool tiled;
    } cases[] = {
        { "alpha.png", true, false, pixels, w, false },
        { "plain.bmp", true, false, opaque, w, false },
        { "wide.tga", true, true, wide, wideW, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        KGraphicD3D9 once;
        ASSERT_TRUE(once.loadPicture(c.file, c.trueColor, true, c.allowTiling, KGraphic::kLoadAndUpload, nullptr));
        EXPECT_EQ(once.isTiled(), c.tiled);
        EXPECT_EQ(readBack(once), c.expected);

        KGraphicD3D9 twice;
        bool decoded = false;
        std::thread loader([&] {
            decoded = twice.loadPicture(c.file, c.trueColor, true, c.allowTiling, KGraphic::kDecodeOnly, nullptr);
        });
        // Joining before the result is read makes the loader's writes to the flag and to the
        // picture visible here. The upload then runs on this thread, the one that uses the device.
        loader.join();
        ASSERT_TRUE(decoded);
        // Decoded only: the size is known, nothing is on the device yet.
        EXPECT_EQ(twice.getWidth(), float(c.width));
        EXPECT_EQ(twice.getTextureWidth(), 0.0f);
        ASSERT_TRUE(twice.loadPicture(c.file, c.trueColor, true, c.allowTiling, KGraphic::kUploadDecoded, nullptr));
        EXPECT_EQ(twice.getTextureWidth(), once.getTextureWidth());
        EXPECT_EQ(twice.getTileCount(), once.getTileCount());
        EXPECT_EQ(readBack(twice), c.expected);
        // What was uploaded is not uploaded twice.
        EXPECT_FALSE(twice.loadPicture(c.file, c.trueColor, true, c.allowTiling, KGraphic::kUploadDecoded, nullptr));
    }

    // From memory, the name only picks the format; the masked forms as well.
    const Bytes png = encode(pixels, w, h, true, K_IMAGE_PNG);
    // Just the green byte of the mask varies, with red and blue left at zero, so a load that took
    // alpha from another channel would fail. Pixel 5 gives 55, or 0x37, and the mask word
    // 0xFF003700. Green is zero at pixels 0, 256, 512, 768 and 1024, which makes those five fully
    // transparent.
    std::vector<uint32_t> maskPixels(size_t(w) * h);
    for (size_t i = 0; i < maskPixels.size(); i++)
        maskPixels[i] = 0xFF000000u | uint32_t(i * 11 & 0xFF) << 8;
    const Bytes mask = encode(maskPixels, w, h, false, K_IMAGE_BMP);
    writeFile("mask.bmp", mask);
    // The picture's own alpha is 255 throughout, so the result is its colour with the mask's green
    // as alpha. Shifting by 16 moves bits 8..15 up to 24..31: 0x3700 becomes 0x37000000.
    std::vector<uint32_t> masked = opaque;
    for (size_t i = 0; i < masked.size(); i++)
        masked[i] = (masked[i] & 0xFFFFFFu) | (maskPixels[i] & 0xFF00u) << 16;
    // Pixels with a transparent mask take a neighbour's colour: compare alpha only there.
    auto expectMasked = [&](KGraphicD3D9& p) {
        const std::vector<uint32_t> got = readBack(p);
        ASSERT_EQ(got.size(), masked.size());
        int wrong = 0;
        // Where the expected alpha is not zero the whole word must match; where it is zero, the
        // alpha alone is checked.
        for (size_t i = 0; i < got.size(); i++)
            if (masked[i] >> 24 ? got[i] != masked[i] : got[i] >> 24 != 0)
                wrong++;
        EXPECT_EQ(wrong, 0);
    };
    KGraphicD3D9 fromMemory, maskedOnce, maskedTwice, maskedFromMemory;
    ASSERT_TRUE(fromMemory.loadPictureFromPtr(".png", png.data(), int(png.size()), true, true, false,
                                              KGraphic::kLoadAndUpload, nullptr));
    EXPECT_EQ(readBack(fromMemory), pixels);
    ASSERT_TRUE(maskedOnce.loadPictureWithMask("plain.bmp", "mask.bmp", true, false, KGraphic::kLoadAndUpload, nullptr));
    expectMasked(maskedOnce);
    // The masked load is split the same way: both files are decoded on the other thread, and the
    // upload after the join has to apply the mask decoded there.
    std::thread maskLoader([&] {
        EXPECT_TRUE(maskedTwice.loadPictureWithMask("plain.bmp", "mask.bmp", true, false, KGraphic::kDecodeOnly, nullptr));
    });
    maskLoader.join();
    ASSERT_TRUE(maskedTwice.loadPictureWithMask("plain.bmp", "mask.bmp", true, false, KGraphic::kUploadDecoded, nullptr));
    expectMasked(maskedTwice);
    const Bytes bmp = encode(opaque, w, h, false, K_IMAGE_BMP);
    ASSERT_TRUE(maskedFromMemory.loadPictureWithMaskFromPtr(".bmp", bmp.data(), int(bmp.size()), ".bmp", mask.data(),
                                                            int(mask.size()), true, false, KGraphic::kLoadAndUpload,
                                                            nullptr));
    expectMasked(maskedFromMemory);
}

TEST_F(PictureFiles, AColourKeyKeepsAlphaForPicturesWithoutIt)
{
    // White everywhere except row 3, which is black and so matches the key of 0, 0, 0. The checks
    // look at column 2 of that row and of the white row above it.
    std::vector<uint32_t> pixels(8 * 8, 0xFFFFFFFFu);
    for (int x = 0; x < 8; x++)
        pixels[3 * 8 + x] = 0xFF000000u;
    writeFile("keyed.bmp", encode(pixels, 8, 8, false, K_IMAGE_BMP));
    KGraphicD3D9 keyed, plain;
    keyed.setColorKey(true, 0, 0, 0);
    ASSERT_TRUE(keyed.loadPicture("keyed.bmp", true, true, false, KGraphic::kLoadAndUpload, nullptr));
    ASSERT_TRUE(plain.loadPicture("keyed.bmp", true, true, false, KGraphic::kLoadAndUpload, nullptr));
    const std::vector<uint32_t> k = readBack(keyed), p = readBack(plain);
    ASSERT_EQ(k.size(), pixels.size());
    // Just the alpha of a keyed pixel is checked, since a transparent pixel may have taken a
    // neighbour's colour.
    EXPECT_EQ(k[3 * 8 + 2] >> 24, 0u);
    EXPECT_EQ(k[2 * 8 + 2], 0xFFFFFFFFu);
    // Without the key the picture has no alpha to keep: black stays opaque.
    EXPECT_EQ(p, pixels);
}

TEST_F(PictureFiles, LoadsThatFailLeaveWhatTheyShould)
{
    const std::vector<uint32_t> pixels = translucentPicture(16, 16);
    writeFile("good.png", encode(pixels, 16, 16, true, K_IMAGE_PNG));
    // The first four bytes are those of a real PNG and the rest is not, so the file is found and
    // opened but its decoding fails.
    writeFile("bad.png", Bytes { 0x89, 'P', 'N', 'G', 1, 2, 3 });
    // The first 64 words of the 16 by 16 picture make a valid 8 by 8 file, used below as a mask of
    // the wrong size.
    writeFile("small.png", encode(pixels, 8, 8, true, K_IMAGE_PNG));

    KGraphicD3D9 p;
    ASSERT_TRUE(p.loadPicture("good.png", true, true, false, KGraphic::kLoadAndUpload, nullptr));
    // Unknown modes fail at once and leave the picture as it was.
    for (int mode : { 3, -1 }) {
        EXPECT_FALSE(p.loadPicture("good.png", true, true, false, mode, nullptr));
        // A null pointer with length zero is passed on purpose: the mode has to be refused before
        // the data is looked at.
        EXPECT_FALSE(p.loadPictureFromPtr(".png", nullptr, 0, true, true, false, mode, nullptr));
        EXPECT_FALSE(p.loadPictureWithMask("good.png", "good.png", true, false, mode, nullptr));
    }
    EXPECT_EQ(readBack(p), pixels);
    // Nothing decoded: nothing to upload.
    EXPECT_FALSE(p.loadPicture("good.png", true, true, false, KGraphic::kUploadDecoded, nullptr));

    // A failed decode in mode 1 (maybe on the loading thread) leaves the
    // device objects for the drawing thread.
    {
        // The capture lives in its own block so that it has ended before the later one in this
        // test begins.
        k3test::LogCapture log;
        EXPECT_FALSE(p.loadPicture("bad.png", true, true, false, KGraphic::kDecodeOnly, nullptr));
        EXPECT_NE(log.text().find(logged("cannot decode bad.png as a picture, ERROR")), std::string::npos);
    }
    EXPECT_EQ(readBack(p), pixels);
    // In mode 0 the picture has been freed.
    EXPECT_FALSE(p.loadPicture("bad.png", true, true, false, KGraphic::kLoadAndUpload, nullptr));
    // Drawing a picture that was freed must do nothing: the pixel at the screen's corner stays
    // black.
    p.copyRegion(0, 0, 16, 16, 0, 0, false, false);
    EXPECT_EQ(screen()[0], 0xFF000000u);

    EXPECT_FALSE(p.loadPicture("missing.png", true, true, false, KGraphic::kLoadAndUpload, nullptr));
    // A null name has to be reported as a failed load, just like a name that no file has.
    EXPECT_FALSE(p.loadPicture(nullptr, true, true, false, KGraphic::kLoadAndUpload, nullptr));
    EXPECT_FALSE(p.loadPictureWithMask("good.png", "missing.png", true, false, KGraphic::kLoadAndUpload, nullptr));
    EXPECT_FALSE(p.loadPictureWithMask("good.png", "bad.png", true, false, KGraphic::kLoadAndUpload, nullptr));
    // A mask must cover the picture pixel for pixel.
    k3test::LogCapture log;
    EXPECT_FALSE(p.loadPictureWithMask("good.png", "small.png", true, false, KGraphic::kLoadAndUpload, nullptr));
    EXPECT_NE(log.text().find(logged("mask small.png does not match picture good.png, ERROR")), std::string::npos);
}

TEST_F(PictureFiles, OnlyTheUploadWaitsForALostDevice)
{
    writeFile("good.png", encode(translucentPicture(8, 8), 8, 8, true, K_IMAGE_PNG));
    KGraphicD3D9 p;
    // The device is marked lost again before each load, so every count below belongs to a load
    // that began without a device. Decoding does not touch the device and leaves the count at 0;
    // the upload and the masked one-call load add one wait each.
    host.lost = true;
    k3test::LogCapture log;
    ASSERT_TRUE(p.loadPicture("good.png", true, true, false, KGraphic::kDecodeOnly, nullptr));
    EXPECT_EQ(host.waits, 0);
    host.lost = true;
    ASSERT_TRUE(p.loadPicture("good.png", true, true, false, KGraphic::kUploadDecoded, nullptr));
    EXPECT_EQ(host.waits, 1);
    host.lost = true;
    ASSERT_TRUE(p.loadPictureWithMask("good.png", "good.png", true, false, KGraphic::kLoadAndUpload, nullptr));
    EXPECT_EQ(host.waits, 2);
    const std::string text = log.text();
    // The waits are logged under the names of the memory loads although files were loaded: the
    // file loads pass their bytes on to those methods, and the wait happens there.
    EXPECT_NE(text.find(waitLine("loadPictureFromPtr")), std::string::npos);
    EXPECT_NE(text.find(waitLine("loadPictureWithMaskFromPtr")), std::string::npos);
}

TEST_F(PictureFiles, CompressedPicturesGoUpAsTheyAreAndShortOnesAreRefused)
{
    // 12 x 8 DXT1: three by two blocks of pure red.
    writeFile("red.dds", dxt1File(12, 8, 0xF800, 6 * 8));
    // A 12 by 8 picture needs six blocks of 8 bytes, 48 in all. This file has the same header but
    // 40 bytes of blocks, so a loader that trusted the header would read past the end.
    writeFile("short.dds", dxt1File(12, 8, 0xF800, 5 * 8));
    KGraphicD3D9 p;
    if (kDirect3D8) {
        // No compressed textures: the blocks are refused, never read as pixels.
        k3test::LogCapture log;
        EXPECT_FALSE(p.loadPicture("red.dds", true, true, true, KGraphic::kLoadAndUpload, nullptr));
        EXPECT_NE(log.text().find("D3D8: compressed pictures (DXT1) are not supported by this renderer, ERROR"),
                  std::string::npos);
        EXPECT_EQ(p.getTextureWidth(), 0.0f);
        return;
    }
    ASSERT_TRUE(p.loadPicture("red.dds", true, true, true, KGraphic::kLoadAndUpload, nullptr));
    EXPECT_EQ(p.getTextureWidth(), 12.0f);
    EXPECT_EQ(p.getTextureHeight(), 8.0f);
    // Tiling was allowed in this load, yet the compressed picture must stay one texture.
    EXPECT_FALSE(p.isTiled());
    p.copyRegion(0, 0, 12, 8, 4, 4, false, false);
    const std::vector<uint32_t> s = screen();
    // Drawn at (4, 4), the picture covers x 4..15 and y 4..11. The three checks are its first
    // pixel, its last pixel and the one diagonally beyond it. Screen words keep red in the low
    // byte, so pure red reads 0xFF0000FF.
    EXPECT_EQ(s[4 * kScreenW + 4], 0xFF0000FFu);
    EXPECT_EQ(s[11 * kScreenW + 15], 0xFF0000FFu);
    EXPECT_EQ(s[12 * kScreenW + 16], 0xFF000000u);

    KGraphicD3D9 lying;
    EXPECT_FALSE(lying.loadPicture("short.dds", true, true, false, KGraphic::kLoadAndUpload, nullptr));
    EXPECT_EQ(lying.getTextureWidth(), 0.0f);
}

TEST_F(PictureFiles, SavedPicturesDecodeToWhatWasDrawn)
{
    const int w = 24, h = 20;
    const std::vector<uint32_t> pixels = translucentPicture(w, h);
    auto p = picture(pixels, w, h);
    std::vector<uint32_t> opaque = pixels;
    for (uint32_t& word : opaque)
        word |= 0xFF000000u;
    auto solid = picture(opaque, w, h, false, true, false);

    // The BMP and JPG rows use the opaque picture, as those files carry no alpha here. JPG is
    // lossy even at high quality, so each channel may be off by up to 24; the other formats must
    // match exactly.
    struct Case {
        const char* file;
        int32_t format;
        KGraphicD3D9* picture;
        const std::vector<uint32_t>& expected;
        int tolerance;
    } cases[] = {
        { "out.png", K_IMAGE_PNG, p.get(), pixels, 0 },
        { "out.tga", K_IMAGE_TGA, p.get(), pixels, 0 },
        { "out.bmp", K_IMAGE_BMP, solid.get(), opaque, 0 },
        { "out.jpg", K_IMAGE_JPG, solid.get(), opaque, 24 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(c.picture->savePicture(c.file, c.format));
        int gotW = 0, gotH = 0;
        const std::vector<uint32_t> got = decodeFile(folder.file(c.file), &gotW, &gotH);
        EXPECT_EQ(gotW, w);
        EXPECT_EQ(gotH, h);
        ASSERT_EQ(got.size(), c.expected.size());
        int worst = 0;
        // The largest difference over all four bytes of each word is kept. The bytes are widened
        // to int first, because an unsigned subtraction would wrap for a darker pixel. The sizes
        // were asserted equal above, so the index is valid for both vectors.
        for (size_t i = 0; i < got.size(); i++)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int(got[i] >> shift & 0xFF) - int(c.expected[i] >> shift & 0xFF)));
        EXPECT_LE(worst, c.tolerance);
    }

    // Drawn into a render target and saved from there.
    KGraphicD3D9 target;
    ASSERT_TRUE(target.makeRenderTarget(w, h, true, true, false));
    target.beginRenderToTarget();
    // The opaque picture covers the whole 24 by 20 target, so the saved file must hold just these
    // 480 pixels, with nothing of the cleared background.
    solid->copyRegion(0, 0, float(w), float(h), 0, 0, false, false);
    target.endRenderToTarget();
    ASSERT_TRUE(target.savePicture("target.png", K_IMAGE_PNG));
    EXPECT_EQ(decodeFile(folder.file("target.png")), opaque);

    // Sixteen-bit pictures with four alpha bits: every nibble comes back
    // as the full byte it stands for.
    std::vector<uint32_t> nibbles(16 * 16);
    // Multiplying a nibble by 0x11 repeats it in both halves of a byte, so each value survives the
    // trip through four bits unchanged. Pixel 18 has the nibbles 2, 13, 1 and 7 (18 * 7 % 15 + 1),
    // which gives 0x7711DD22. The alpha nibble runs over 1..15, so no pixel is transparent.
    for (size_t i = 0; i < nibbles.size(); i++)
        nibbles[i] = uint32_t(i % 16) * 0x11u | uint32_t(15 - i % 16) * 0x1100u | uint32_t(i / 16) * 0x110000u
            | uint32_t((i * 7) % 15 + 1) * 0x11000000u;
    auto fourBits = picture(nibbles, 16, 16, false, false, true);
    ASSERT_TRUE(fourBits->savePicture("nibbles.png", K_IMAGE_PNG));
    EXPECT_EQ(decodeFile(folder.file("nibbles.png")), nibbles);
}

TEST_F(PictureFiles, SavingFailuresAreReported)
{
    auto p = picture(translucentPicture(8, 8), 8, 8);
    // The last two rows name a format that cannot be encoded. The format argument decides this,
    // not the extension, and the message carries its number.
    struct Case {
        const char* title;
        const char* file;
        int32_t format;
        std::string message;
    } cases[] = {
        { "no folder", "missing/out.png", K_IMAGE_PNG, logged("cannot write missing/out.png for savePicture, ERROR") },
        { "no encoder", "out.gif", K_IMAGE_GIF, logged("failed to encode image in format 4 for savePicture") },
        { "unknown format", "out.xyz", 99, logged("failed to encode image in format 99 for savePicture") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        k3test::LogCapture log;
        EXPECT_FALSE(p->savePicture(c.file, c.format));
        EXPECT_NE(log.text().find(c.message), std::string::npos);
    }

    // A full disk: the old file stays whole and the save fails.
    ASSERT_TRUE(p->savePicture("kept.png", K_IMAGE_PNG));
    // The file is decoded before the failing save, so the later comparison is with what was really
    // on disk and not with the picture in memory.
    const std::vector<uint32_t> kept = decodeFile(folder.file("kept.png"));
    auto other = picture(k3test::numberedPicture(8, 8), 8, 8);
    platform::testing::failAtomicWritesAfter(10);
    EXPECT_FALSE(other->savePicture("kept.png", K_IMAGE_PNG));
    platform::testing::failAtomicWritesAfter(-1);
    EXPECT_EQ(decodeFile(folder.file("kept.png")), kept);

    // Blocks cannot be read back: nothing is written.
    if (kDirect3D8)
        return; // no compressed pictures at all
    // One 4 by 4 block is the smallest complete DXT1 picture. It loads, so the failure below comes
    // from reading it back and not from the file.
    writeFile("red.dds", dxt1File(4, 4, 0xF800, 8));
    KGraphicD3D9 compressed;
    ASSERT_TRUE(compressed.loadPicture("red.dds", true, true, false, KGraphic::kLoadAndUpload, nullptr));
    k3test::LogCapture log;
    EXPECT_FALSE(compressed.savePicture("red.png", K_IMAGE_PNG));
    EXPECT_NE(log.text().find(logged("cannot read the picture back for savePicture, ERROR")), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.file("red.png")));
}

TEST_F(PictureFiles, FilePicturesAreRebuiltFromTheirFiles)
{
    const int w = 32, h = 32;
    const std::vector<uint32_t> first = translucentPicture(w, h);
    const std::vector<uint32_t> second = k3test::numberedPicture(w, h);
    writeFile("first.png", encode(first, w, h, true, K_IMAGE_PNG));
    writeFile("second.png", encode(second, w, h, true, K_IMAGE_PNG));
    // Full green means full alpha. If the rebuild applied this mask to the first picture, its
    // alpha of 1..255 would turn into 255 and the comparison would notice.
    std::vector<uint32_t> maskPixels(size_t(w) * h, 0xFF00FF00u);
    writeFile("mask.png", encode(maskPixels, w, h, true, K_IMAGE_PNG));

    // A plain load after a masked one: the rebuild must not bring the mask back.
    KGraphicD3D9 p;
    ASSERT_TRUE(p.loadPictureWithMask("second.png", "mask.png", true, false, KGraphic::kLoadAndUpload, nullptr));
    ASSERT_TRUE(p.loadPicture("first.png", true, true, false, KGraphic::kLoadAndUpload, nullptr));
    // An array picture loaded from a file afterwards rebuilds from the file.
    KGraphicD3D9 q;
    ASSERT_TRUE(q.makePictureFromArray(second.data(), w, h, true, true, false, nullptr));
    ASSERT_TRUE(q.loadPicture("first.png", true, true, false, KGraphic::kLoadAndUpload, nullptr));

    // Passing true releases the textures of all these pictures, so each reload has to start from
    // the source the picture remembers. For q that must be the file it loaded last, not the array
    // it was first made from.
    KGraphicD3D9::releasePictureDeviceObjects(true);
    for (KGraphicD3D9* picture : { &p, &q }) {
        ASSERT_TRUE(picture->reloadPicture());
        EXPECT_EQ(readBack(*picture), first);
    }

    // Room for a render target is made by freeing the first picture that
    // can be read from its file again; array pictures stay.
    KGraphicD3D9 fromArray;
    ASSERT_TRUE(fromArray.makePictureFromArray(second.data(), w, h, true, true, false, nullptr));
    // Three 32 by 32 pictures take 4096 bytes each and the 64 by 64 target 16384, together 28672,
    // and the limit is one byte less. Freeing one picture is therefore enough for the target,
    // which the log confirms. Afterwards 24576 bytes are in use, and reloading p would need 28672
    // again, one byte too many.
    platform::testing::failD3DTextureMemoryAfter(3 * w * h * 4 + 64 * 64 * 4 - 1);
    KGraphicD3D9 target;
    {
        k3test::LogCapture log;
        ASSERT_TRUE(target.makeRenderTarget(64, 64, true, true, false));
        EXPECT_NE(log.text().find(logged("render target created after flushing 1 texture\n")), std::string::npos);
    }
    EXPECT_EQ(readBack(q), first);
    EXPECT_EQ(readBack(fromArray), second);
    // Its reload found no room under the limit; with room it comes back.
    platform::testing::failD3DTextureMemoryAfter(0);
    ASSERT_TRUE(p.reloadPicture());
    EXPECT_EQ(readBack(p), first);
}

TEST_F(PictureFiles, MipmapLevelsAreThePictureHalved)
{
    // Columns of black and white: drawn at half size from level 0 it stays
    // black or white; from level 1 it is the grey of their average.
    std::vector<uint32_t> stripes(128 * 128);
    // The width is even, so odd indices fall in odd columns on every row and the pattern is
    // vertical stripes.
    for (size_t i = 0; i < stripes.size(); i++)
        stripes[i] = i % 2 ? 0xFFFFFFFFu : 0xFF000000u;
    writeFile("stripes.png", encode(stripes, 128, 128, false, K_IMAGE_PNG));
    KGraphicD3D9 p;
    // Mipmaps are asked for before the load, so that the texture is created with its smaller
    // levels.
    p.setMipmaps(true);
    ASSERT_TRUE(p.loadPicture("stripes.png", true, false, false, KGraphic::kLoadAndUpload, nullptr));
    p.copyRegionTransformed(0, 0, 128, 128, 0, 0, 0.0f, 0.5f, false, false, 0.0f, 0.0f);
    // This is the middle of the 128 by 128 region, which stays covered when the region shrinks
    // about its centre. Averaging 0 and 255 gives about 127, while a sample from level 0 would be
    // 0 or 255, far outside the tolerance.
    const uint32_t grey = screen()[64 * kScreenW + 64];
    EXPECT_NEAR(double(grey & 0xFF), 127.0, 2.0);
}

} // namespace
