// OpenGL pictures drawn into a real OpenGL window on the offscreen driver
// and read back: blits of plain and tiled pictures, blending, primitives,
// masks, render targets (nested, and left open at the flip), saving.

#include "engine/graphics/KGLDrawState.h"
#include "engine/graphics/KGraphicGL.h"
#include "engine/graphics/KPixelShaderGL.h"
#include "engine/image/KImage.h"
#include "engine/system/KLog.h"
#include "engine/window/KWindowGL.h"
#include "tests/support/TempDir.h"
#include "tests/support/ImageWord.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using Pixel = std::array<int, 4>;

using k3test::imageWord;

Pixel pixelOf(uint32_t w)
{
    return { int(w & 0xFF), int((w >> 8) & 0xFF), int((w >> 16) & 0xFF), int(w >> 24) };
}

// A picture whose every pixel differs from its neighbours.
std::vector<uint32_t> pattern(int width, int height)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels.push_back(imageWord((x * 7) & 0xFF, (y * 13) & 0xFF, (x + y) & 0xFF));
    return pixels;
}

// Region of the window, rows from the top, opaque words.
std::vector<uint32_t> readRegion(int x, int y, int width, int height, int windowHeight)
{
    std::vector<uint32_t> rgba(size_t(width) * size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, windowHeight - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint32_t> rows;
    for (int row = height - 1; row >= 0; row--)
        for (int column = 0; column < width; column++)
            rows.push_back(rgba[size_t(row) * size_t(width) + size_t(column)] | 0xFF000000u);
    return rows;
}

Pixel at(int x, int y, int windowHeight)
{
    return pixelOf(readRegion(x, y, 1, 1, windowHeight)[0]);
}

bool near(const Pixel& a, const Pixel& b, int tolerance = 1)
{
    for (int i = 0; i < 3; i++)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// The fixed pipeline alone, as on a driver without fragment programs.
class FixedPipelineOnly {
public:
    FixedPipelineOnly() : plain(state.plainProgram), tinted(state.tintedProgram)
    {
        state.plainProgram = state.tintedProgram = 0;
    }
    ~FixedPipelineOnly()
    {
        state.plainProgram = plain;
        state.tintedProgram = tinted;
    }
    FixedPipelineOnly(const FixedPipelineOnly&) = delete;
    FixedPipelineOnly& operator=(const FixedPipelineOnly&) = delete;

private:
    KGLDrawState& state = KGLDrawState::instance();
    GLuint plain, tinted;
};

class PictureGL : public ::testing::Test {
protected:
    void open(int width, int height)
    {
        windowHeight = height;
        ASSERT_TRUE(window.openWindow(width, height, -1, true, "pictures", 0));
        window.setClearColor(0, 0, 0, 1);
        window.setViewTransform(0, 0, 0, 1, true);
    }
    KWindowGL window { false };
    int windowHeight = 0;
};

TEST_F(PictureGL, PlainPicturesBlitPixelForPixel)
{
    open(200, 100);
    struct Case {
        int width, height;
        float scaleU; // the texture's width: every picture is on a 2D texture
    } cases[] = { { 100, 30, 128.0f }, { 64, 64, 64.0f }, { 33, 17, 64.0f } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        std::vector<uint32_t> source = pattern(c.width, c.height);
        KGraphicGL picture;
        ASSERT_TRUE(picture.makePictureFromArray(source.data(), c.width, c.height, true, false, false, nullptr));
        EXPECT_EQ(picture.getTextureScaleU(), c.scaleU);
        EXPECT_EQ(picture.getTileCount(), 0);
        window.setViewTransform(0, 0, 0, 1, true);
        picture.copyRegion(0, 0, float(c.width), float(c.height), 7, 9, false, false);
        EXPECT_EQ(readRegion(7, 9, c.width, c.height, windowHeight), source);
        // Mirrored across: the first column lands last.
        window.setViewTransform(0, 0, 0, 1, true);
        picture.copyRegion(0, 0, float(c.width), float(c.height), 0, 0, true, false);
        EXPECT_EQ(at(c.width - 1, 0, windowHeight), pixelOf(source[0]));
    }
}

TEST_F(PictureGL, TiledPictureDrawsLikeTheWholePicture)
{
    open(1400, 60);
    const int width = 1300, height = 40;
    std::vector<uint32_t> source = pattern(width, height);
    KGraphicGL picture;
    ASSERT_TRUE(picture.makePictureFromArray(source.data(), width, height, true, false, true, nullptr));
    ASSERT_GT(picture.getTileCount(), 1);
    picture.copyRegion(0, 0, float(width), float(height), 5, 10, false, false);
    EXPECT_EQ(readRegion(5, 10, width, height, windowHeight), source);

    // Reading the picture back assembles its tiles.
    std::vector<uint32_t> back;
    ASSERT_TRUE(picture.readPicture(back));
    EXPECT_EQ(back, source);
}

// Brightness is one pass that must come out as the picture added over
// itself at the matching alpha, on every tile, and leave the pipeline as it
// was for the next blit.
TEST_F(PictureGL, BrightenedPictureIsThePictureAddedOverItself)
{
    open(1400, 60);
    const int width = 1300, height = 40;
    const std::vector<uint32_t> source = pattern(width, height);
    KGraphicGL picture;
    ASSERT_TRUE(picture.makePictureFromArray(source.data(), width, height, true, true, true, nullptr));
    ASSERT_GT(picture.getTileCount(), 1);
    // With the plain programs the caller draws the two passes itself.
    EXPECT_FALSE(picture.setBrightness(1.5f));
    const FixedPipelineOnly fixed;
    EXPECT_FALSE(picture.setBrightness(0.5f));
    EXPECT_FALSE(picture.setBrightness(2.5f));
    const float s = float(width), t = float(height);
    auto draw = [&] { picture.blendMappedQuad(0, 0, s, 0, s, t, 0, t, 0, 0, s, 0, s, t, 0, t); };
    for (int added : { 1, 90, 255 }) {
        SCOPED_TRACE(added);
        picture.setBlendMode(1);
        draw();
        picture.setBlendMode(0);
        picture.setTintColor(1, 1, 1, float(added) / 255.0f);
        draw();
        const std::vector<uint32_t> twoPasses = readRegion(0, 0, width, height, windowHeight);
        picture.setBlendMode(1);
        picture.setTintColor(1, 1, 1, 1);
        ASSERT_TRUE(picture.setBrightness(1.0f + float(added) / 255.0f));
        draw();
        picture.setBrightness(1.0f);
        const std::vector<uint32_t> onePass = readRegion(0, 0, width, height, windowHeight);
        int apart = 0;
        for (size_t i = 0; i < onePass.size(); i++)
            apart += !near(pixelOf(onePass[i]), pixelOf(twoPasses[i]));
        EXPECT_EQ(apart, 0);
    }
    picture.copyRegion(0, 0, s, t, 0, 0, false, false);
    EXPECT_EQ(readRegion(0, 0, width, height, windowHeight), source);
}

// An opaque picture at full alpha replaces the frame under it; with a
// faded tint, or one clear pixel, it must still blend.
TEST_F(PictureGL, OpaquePicturesBlendOnlyWhenSomethingShowsThrough)
{
    open(64, 32);
    const std::vector<uint32_t> solid = pattern(16, 16);
    std::vector<uint32_t> holed = solid;
    holed[5 * 16 + 5] = imageWord(0, 0, 0, 0);
    struct Case {
        const std::vector<uint32_t>* pixels;
        float alpha;
    } cases[] = { { &solid, 1.0f }, { &solid, 0.5f }, { &holed, 1.0f } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels == &solid ? c.alpha : -1.0f);
        KGraphicGL picture;
        ASSERT_TRUE(picture.makePictureFromArray(c.pixels->data(), 16, 16, true, true, false, nullptr));
        window.setClearColor(0, 0, 1, 1);
        window.setViewTransform(0, 0, 0, 1, true);
        picture.setTintColor(1, 1, 1, c.alpha);
        picture.blendMappedQuad(0, 0, 16, 0, 16, 16, 0, 16, 8, 8, 24, 8, 24, 24, 8, 24);
        for (int x : { 9, 5 }) {
            const Pixel drawn = at(8 + x, 8 + 5, 32), expected = pixelOf((*c.pixels)[5 * 16 + x]);
            if (expected[3] == 0)
                EXPECT_EQ(drawn, (Pixel { 0, 0, 255, 255 }));
            else if (c.alpha < 1.0f)
                EXPECT_TRUE(near(drawn, { expected[0] / 2, expected[1] / 2, (expected[2] + 255) / 2, 255 }));
            else
                EXPECT_EQ(drawn, expected);
        }
    }
}

TEST_F(PictureGL, BlendingTintAndPrimitives)
{
    open(64, 64);
    std::vector<uint32_t> source(16 * 16, imageWord(255, 0, 0, 128));
    KGraphicGL picture;
    ASSERT_TRUE(picture.makePictureFromArray(source.data(), 16, 16, true, true, false, nullptr));
    window.setClearColor(0, 0, 1, 1);
    window.setViewTransform(0, 0, 0, 1, true);
    picture.blendRegion(0, 0, 16, 16, 0, 0, false, false);  // source alpha over blue
    EXPECT_TRUE(near(at(8, 8, 64), { 128, 0, 127, 255 })) << at(8, 8, 64)[0] << " " << at(8, 8, 64)[2];
    picture.copyRegion(0, 0, 16, 16, 20, 0, false, false);  // no blending
    EXPECT_TRUE(near(at(28, 8, 64), { 255, 0, 0, 255 }));
    // Half the alpha again; then a tint that keeps only red's half.
    picture.blendRegionTransformed(0, 0, 16, 16, 40, 0, 0, 1, 0.5f, false, false, 0, 0);
    EXPECT_TRUE(near(at(48, 8, 64), { 64, 0, 191, 255 })) << at(48, 8, 64)[0];
    picture.setTintColor(0.5f, 1, 1, 1);
    picture.copyRegion(0, 0, 16, 16, 0, 20, false, false);
    EXPECT_TRUE(near(at(8, 28, 64), { 128, 0, 0, 255 }));
    picture.setTintColor(1, 1, 1, 1);
    picture.copyRegion(0, 0, 16, 16, 0, 20, false, false);
    EXPECT_TRUE(near(at(8, 28, 64), { 255, 0, 0, 255 }));

    // Untextured drawing in game coordinates; nothing at alpha 0.
    picture.drawRect(30, 30, 40, 40, 0, 1, 0, 1);
    EXPECT_EQ(at(30, 30, 64), (Pixel { 0, 255, 0, 255 }));
    EXPECT_EQ(at(40, 40, 64), (Pixel { 0, 0, 255, 255 }));
    picture.drawRect(30, 30, 40, 40, 1, 1, 1, 0);
    EXPECT_EQ(at(35, 35, 64), (Pixel { 0, 255, 0, 255 }));
    picture.drawLine(0, 50.5f, 64, 50.5f, 1, 1, 1, 1);
    EXPECT_EQ(at(10, 50, 64), (Pixel { 255, 255, 255, 255 }));
    // A textured blit after untextured drawing binds its texture again.
    picture.copyRegion(0, 0, 16, 16, 44, 44, false, false);
    EXPECT_TRUE(near(at(50, 50, 64), { 255, 0, 0, 255 }));
}

TEST_F(PictureGL, MaskGivesTheAlpha)
{
    open(64, 32);
    std::vector<uint32_t> red(32 * 16, imageWord(255, 0, 0));
    std::vector<uint32_t> mask;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 32; x++)
            mask.push_back(imageWord(0, 0, 0, x < 16 ? 0 : 255));
    KGraphicGL picture, maskPicture;
    ASSERT_TRUE(picture.makePictureFromArray(red.data(), 32, 16, true, true, false, nullptr));
    ASSERT_TRUE(maskPicture.makePictureFromArray(mask.data(), 32, 16, true, true, false, nullptr));
    window.setClearColor(0, 0, 1, 1);
    window.setViewTransform(0, 0, 0, 1, true);
    picture.blendRegionStretchedMasked(0, 0, 32, 16, &maskPicture, 0, 0, 32, 16, 0, 0, 32, 16, false, false);
    EXPECT_EQ(at(4, 8, 32), (Pixel { 0, 0, 255, 255 }));
    EXPECT_EQ(at(28, 8, 32), (Pixel { 255, 0, 0, 255 }));
    // The next plain blit uses its own texture scale and one unit again.
    picture.copyRegion(0, 0, 32, 16, 32, 16, false, false);
    EXPECT_EQ(at(40, 24, 32), (Pixel { 255, 0, 0, 255 }));
}

TEST_F(PictureGL, NestedRenderTargetsKeepWhatWasDrawnTheRightWayUp)
{
    open(128, 128);
    KGraphicGL outer, inner;
    ASSERT_TRUE(outer.makeRenderTarget(64, 64, true, true, false));
    ASSERT_TRUE(inner.makeRenderTarget(32, 32, true, true, false));
    EXPECT_FALSE(outer.isRenderTargetLost());

    outer.beginRenderToTarget();
    outer.drawRect(0, 0, 10, 10, 1, 0, 0, 1);           // red at its top left
    inner.beginRenderToTarget();
    EXPECT_EQ(KGLDrawState::instance().flipHeight, 0.0f);
    inner.drawRect(0, 0, 32, 5, 0, 1, 0, 1);            // green band at the inner's top
    inner.endRenderToTarget();
    // The outer target is drawn into again.
    EXPECT_TRUE(window.isRenderTargetBound());
    outer.drawRect(54, 54, 64, 64, 1, 1, 0, 1);         // yellow at its bottom right
    inner.copyRegion(0, 0, 32, 32, 20, 20, false, false);
    outer.endRenderToTarget();
    EXPECT_FALSE(window.isRenderTargetBound());

    window.setViewTransform(0, 0, 0, 1, true);
    outer.copyRegion(0, 0, 64, 64, 10, 10, false, false);
    EXPECT_EQ(at(12, 12, 128), (Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(at(70, 70, 128), (Pixel { 255, 255, 0, 255 }));
    EXPECT_EQ(at(35, 32, 128), (Pixel { 0, 255, 0, 255 }));   // inner's band at (20, 20) of outer
    EXPECT_EQ(at(35, 40, 128), (Pixel { 0, 0, 0, 255 }));     // cleared below it
    EXPECT_EQ(at(5, 5, 128), (Pixel { 0, 0, 0, 255 }));
}

TEST_F(PictureGL, TargetLeftOpenIsClosedAtTheFlip)
{
    k3test::TempDir dir;
    std::string log = dir.file("log.txt");
    openLogFile(log.c_str(), "t", "v", false);
    open(64, 64);
    KGraphicGL target;
    ASSERT_TRUE(target.makeRenderTarget(64, 64, true, true, false));
    target.beginRenderToTarget();
    target.drawRect(0, 0, 64, 64, 0, 1, 0, 1);
    window.flipBackBuffer(false);
    EXPECT_FALSE(window.isRenderTargetBound());
    closeLogFile();
    EXPECT_NE(k3test::readTextFile(log).find("OpenGL: missing endRenderToTarget"), std::string::npos);
    // The window draws into itself again; the target kept its pixels.
    window.setViewTransform(0, 0, 0, 1, true);
    EXPECT_EQ(at(5, 5, 64), (Pixel { 0, 0, 0, 255 }));
    target.copyRegion(0, 0, 64, 64, 0, 0, false, false);
    EXPECT_EQ(at(5, 5, 64), (Pixel { 0, 255, 0, 255 }));
}

TEST_F(PictureGL, SavedAndGrabbedPicturesHoldTheirPixels)
{
    open(40, 20);
    k3test::TempDir dir;
    std::vector<uint32_t> source = pattern(13, 7);
    KGraphicGL picture;
    ASSERT_TRUE(picture.makePictureFromArray(source.data(), 13, 7, true, false, false, nullptr));
    std::string path = dir.file("picture.png");
    ASSERT_TRUE(picture.savePicture(path.c_str(), K_IMAGE_PNG));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KImage image;
    ASSERT_TRUE(image.decodeImage(K_IMAGE_PNG, bytes.data(), uint32_t(bytes.size())));
    ASSERT_EQ(image.getWidth(), 13);
    std::vector<uint32_t> decoded(image.getPixels(), image.getPixels() + 13 * 7);
    EXPECT_EQ(decoded, source);
    EXPECT_FALSE(picture.savePicture(dir.file("no/such/folder.png").c_str(), K_IMAGE_PNG));

    // A grab of the back buffer is the window's picture.
    picture.copyRegion(0, 0, 13, 7, 3, 2, false, false);
    KGraphicGL grab;
    ASSERT_TRUE(grab.copyFromBackBuffer(nullptr, false, nullptr));
    EXPECT_EQ(grab.getWidth(), 40.0f);
    std::vector<uint32_t> grabbed;
    ASSERT_TRUE(grab.readPicture(grabbed));
    EXPECT_EQ(grabbed[2 * 40 + 3], source[0]);
    EXPECT_EQ(grabbed[0], imageWord(0, 0, 0));
}

} // namespace

namespace {

std::vector<uint8_t> encodePng(const std::vector<uint32_t>& pixels, int width, int height)
{
    KImage image;
    auto* copy = new uint32_t[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), copy);
    image.setImage(width, height, true, copy);
    uint8_t* bytes = nullptr;
    uint32_t count = 0;
    if (!image.encodeImage(K_IMAGE_PNG, bytes, count, 94))
        return {};
    std::vector<uint8_t> out(bytes, bytes + count);
    delete[] bytes;
    return out;
}

TEST_F(PictureGL, PicturesDecodedFromFilesInTheThreeLoadModes)
{
    open(64, 32);
    std::vector<uint32_t> source = pattern(20, 10);
    std::vector<uint8_t> png = encodePng(source, 20, 10);
    KGraphicGL picture;
    ASSERT_TRUE(picture.loadPictureFromPtr("pattern.png", png.data(), int(png.size()), true, false, false,
                                           KGraphic::kLoadAndUpload, nullptr));
    picture.copyRegion(0, 0, 20, 10, 2, 3, false, false);
    EXPECT_EQ(readRegion(2, 3, 20, 10, windowHeight), source);

    // Decoding alone makes no texture; the upload of what was decoded does.
    KGraphicGL later;
    ASSERT_TRUE(later.loadPictureFromPtr("pattern.png", png.data(), int(png.size()), true, false, false,
                                         KGraphic::kDecodeOnly, nullptr));
    EXPECT_EQ(later.getWidth(), 20.0f);
    window.setViewTransform(0, 0, 0, 1, true);
    later.copyRegion(0, 0, 20, 10, 30, 3, false, false);
    EXPECT_EQ(at(31, 4, windowHeight), (Pixel { 0, 0, 0, 255 }));
    ASSERT_TRUE(later.loadPictureFromPtr("pattern.png", nullptr, 0, true, false, false, KGraphic::kUploadDecoded,
                                         nullptr));
    later.copyRegion(0, 0, 20, 10, 30, 3, false, false);
    EXPECT_EQ(readRegion(30, 3, 20, 10, windowHeight), source);
    EXPECT_FALSE(later.loadPictureFromPtr("pattern.png", png.data(), int(png.size()), true, false, false, 3,
                                          nullptr));
    EXPECT_FALSE(later.loadPictureFromPtr("broken.png", png.data(), 20, true, false, false,
                                          KGraphic::kLoadAndUpload, nullptr));
}

TEST_F(PictureGL, MaskFileGreenBecomesAlphaAndCompressedFilesAreRefused)
{
    k3test::TempDir dir;
    std::string log = dir.file("log.txt");
    openLogFile(log.c_str(), "t", "v", false);
    open(32, 16);
    std::vector<uint32_t> red(32 * 16, imageWord(255, 0, 0)), mask;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 32; x++)
            mask.push_back(imageWord(0, x < 16 ? 0 : 255, 0));
    std::vector<uint8_t> redPng = encodePng(red, 32, 16), maskPng = encodePng(mask, 32, 16);
    KGraphicGL picture;
    ASSERT_TRUE(picture.loadPictureWithMaskFromPtr("red.png", redPng.data(), int(redPng.size()), "mask.png",
                                                   maskPng.data(), int(maskPng.size()), true, false,
                                                   KGraphic::kLoadAndUpload, nullptr));
    window.setClearColor(0, 0, 1, 1);
    window.setViewTransform(0, 0, 0, 1, true);
    picture.blendRegion(0, 0, 32, 16, 0, 0, false, false);
    EXPECT_EQ(at(4, 8, 16), (Pixel { 0, 0, 255, 255 }));
    EXPECT_EQ(at(28, 8, 16), (Pixel { 255, 0, 0, 255 }));
    // A mask of another size is refused.
    std::vector<uint8_t> smallMask = encodePng(std::vector<uint32_t>(4, imageWord(0, 255, 0)), 2, 2);
    EXPECT_FALSE(picture.loadPictureWithMaskFromPtr("red.png", redPng.data(), int(redPng.size()), "small.png",
                                                    smallMask.data(), int(smallMask.size()), true, false,
                                                    KGraphic::kLoadAndUpload, nullptr));

    // DXT1 blocks cannot be drawn by this back end: refused, not read as pixels.
    std::vector<uint8_t> dds(128, 0);
    std::copy_n("DDS ", 4, dds.begin());
    dds[12] = 8;
    dds[16] = 8;
    dds[80] = 4;
    std::copy_n("DXT1", 4, dds.begin() + 84);
    dds.resize(128 + 4 * 8, 0xF8);
    KGraphicGL compressed;
    EXPECT_FALSE(compressed.loadPictureFromPtr("blocks.dds", dds.data(), int(dds.size()), true, true, false,
                                               KGraphic::kLoadAndUpload, nullptr));
    closeLogFile();
    EXPECT_NE(k3test::readTextFile(log).find(
                  "OpenGL: compressed pictures (DXT1) are not supported by this renderer, ERROR"),
              std::string::npos);
}

// A mostly transparent picture is drawn only where it has alpha; every pixel
// must come out as the whole quad's would, filtered, off the pixel grid and
// under a clip, and the clip must hold afterwards.
TEST_F(PictureGL, MostlyTransparentPictureDrawsAsTheWholeQuad)
{
    const int width = 200, height = 120;
    open(width, height);
    std::vector<uint32_t> backdrop = pattern(width, height);
    KGraphicGL under;
    ASSERT_TRUE(under.makePictureFromArray(backdrop.data(), width, height, true, false, false, nullptr));
    const int side = 128;
    std::vector<uint32_t> sparse(side * side, imageWord(255, 255, 255, 0));
    for (int y = 40; y < 50; y++)
        for (int x = 70; x < 100; x++)
            sparse[size_t(y) * side + size_t(x)] = imageWord((x * 9) & 0xFF, 200, (y * 5) & 0xFF, 150 + (x & 63));
    sparse[size_t(5) * side + 3] = imageWord(0, 0, 0, 255);
    KGraphicGL picture;
    ASSERT_TRUE(picture.makePictureFromArray(sparse.data(), side, side, true, true, false, nullptr));
    picture.setSmoothFiltering(true);
    under.copyRegion(0, 0, float(width), float(height), 0, 0, false, false);
    const std::vector<uint32_t> before = readRegion(0, 0, width, height, windowHeight);

    // Clipped first: the unclipped draw then finds an old clip's box.
    for (bool clipped : { true, false }) {
        SCOPED_TRACE(clipped ? "clipped" : "whole window");
        auto drawWith = [&](bool mapped) {
            under.copyRegion(0, 0, float(width), float(height), 0, 0, false, false);
            if (clipped)
                window.setClipRect(true, 60, 0, 120, 48);
            const float x = 10.5f, y = 7.25f, s = float(side);
            if (mapped)
                picture.blendMappedQuad(0, 0, s, 0, s, s, 0, s, x, y, x + s, y, x + s, y + s, x, y + s);
            else
                picture.blendRegionF(0, 0, s, s, x, y, false, false);
            if (clipped)
                window.setClipRect(false, 0, 0, 0, 0);
            return readRegion(0, 0, width, height, windowHeight);
        };
        const std::vector<uint32_t> whole = drawWith(false);
        const std::vector<uint32_t> covered = drawWith(true);
        EXPECT_NE(whole, before);
        EXPECT_EQ(covered, whole);
    }
    // The clip is gone after the draw: a fill reaches the whole window.
    picture.drawRect(0, 0, float(width), float(height), 0, 1, 0, 1);
    EXPECT_EQ(at(1, 1, windowHeight), (Pixel { 0, 255, 0, 255 }));
    EXPECT_EQ(at(width - 1, height - 1, windowHeight), (Pixel { 0, 255, 0, 255 }));
}

// A sky under two layers whose opaque blocks hide parts of it, as the main
// menu draws them: said ahead, the hidden parts are left out, and the frame
// is the same to the pixel.
TEST_F(PictureGL, CoveredPartsAreLeftOutAndTheFrameStaysTheSame)
{
    const int width = 256, height = 192;
    open(width, height);
    std::vector<uint32_t> skyPixels = pattern(width, height);
    // Opaque in a band of blocks, clear above it, a soft edge between.
    auto layer = [&](int opaqueFrom, int shade) {
        std::vector<uint32_t> pixels(size_t(width) * height);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const int alpha = y >= opaqueFrom ? 255 : y >= opaqueFrom - 20 ? (x * 5 + y) & 0xFF : 0;
                pixels[size_t(y) * width + size_t(x)] = imageWord((x * 3 + shade) & 0xFF, shade, (y * 7) & 0xFF, alpha);
            }
        return pixels;
    };
    std::vector<uint32_t> personsPixels = layer(64, 90), frontPixels = layer(128, 200);
    KGraphicGL sky, persons, front;
    ASSERT_TRUE(sky.makePictureFromArray(skyPixels.data(), width, height, true, true, false, nullptr));
    ASSERT_TRUE(persons.makePictureFromArray(personsPixels.data(), width, height, true, true, false, nullptr));
    ASSERT_TRUE(front.makePictureFromArray(frontPixels.data(), width, height, true, true, false, nullptr));
    const float w = float(width), h = float(height);
    auto whole = [&](KGraphicGL& picture) { picture.blendMappedQuad(0, 0, w, 0, w, h, 0, h, 0, 0, w, 0, w, h, 0, h); };
    auto frame = [&](bool covered, bool clipped) {
        window.setClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (clipped)
            window.setClipRect(true, 20, 30, 230, 180);
        if (covered) {
            EXPECT_TRUE(persons.coverAhead(0, 0));
            EXPECT_TRUE(front.coverAhead(0, 0));
        }
        // One doubled pass on the fixed pipeline; refused with the plain
        // programs, whose callers draw two.
        EXPECT_EQ(sky.setBrightness(1.5f), KGLDrawState::instance().plainProgram == 0);
        whole(sky);
        sky.setBrightness(1.0f);
        whole(persons);
        whole(front);
        if (clipped)
            window.setClipRect(false, 0, 0, 0, 0);
        return readRegion(0, 0, width, height, windowHeight);
    };
    for (bool fixedOnly : { false, true }) {
        std::optional<FixedPipelineOnly> fixed;
        if (fixedOnly)
            fixed.emplace();
        for (bool clipped : { false, true }) {
            SCOPED_TRACE(std::string(clipped ? "clipped" : "whole window") + (fixedOnly ? ", fixed pipeline" : ""));
            EXPECT_EQ(frame(true, clipped), frame(false, clipped));
        }
    }

    // A cover said and never drawn shows what was left out under it.
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(front.coverAhead(0, 0));
    whole(sky);
    EXPECT_EQ(at(100, 180, windowHeight), (Pixel { 0, 0, 0, 255 }));
    EXPECT_NE(at(100, 100, windowHeight), (Pixel { 0, 0, 0, 255 }));
    // Forgotten at the flip.
    window.flipBackBuffer(false);
    whole(sky);
    EXPECT_NE(at(100, 180, windowHeight), (Pixel { 0, 0, 0, 255 }));
    // Nothing is left out for a picture drawn turned or scaled.
    window.setViewTransform(0, 0, 0, 2.0f, false);
    EXPECT_FALSE(front.coverAhead(0, 0));
    window.setViewTransform(0, 0, 0, 1.0f, false);
}

// Blocks at full alpha are drawn without blending, at any unturned scale:
// the frame is the one the whole blended quad gives, also on a padded
// (mipmapped) texture whose border taps fall past the picture. To the pixel,
// but for one level where a processor-side driver's byte path steps texels
// from each rectangle's own corner.
TEST_F(PictureGL, OpaqueBlocksDrawUnblendedAtAnyScaleWithTheSamePixels)
{
    const int width = 256, height = 192;
    open(width, height);
    std::vector<uint32_t> backdrop = pattern(width, height);
    KGraphicGL under;
    ASSERT_TRUE(under.makePictureFromArray(backdrop.data(), width, height, true, false, false, nullptr));
    const int side = 96, tall = 80;
    std::vector<uint32_t> pixels(size_t(side) * tall);
    for (int y = 0; y < tall; y++)
        for (int x = 0; x < side; x++) {
            const int alpha = y >= 40 ? 255 : y >= 30 ? (x * 11 + y) & 0xFF : 0;
            pixels[size_t(y) * side + size_t(x)] = imageWord((x * 5) & 0xFF, (y * 3) & 0xFF, 120, alpha);
        }
    struct Case {
        const char* name;
        float zoom;
        bool mipmapped;
    };
    for (const Case& c : { Case { "one to one", 1.0f, false }, Case { "magnified", 1.40625f, false },
                           Case { "reduced", 0.75f, false }, Case { "padded, magnified", 1.40625f, true },
                           Case { "padded, reduced", 0.75f, true } }) {
        SCOPED_TRACE(c.name);
        KGraphicGL picture;
        picture.setMipmaps(c.mipmapped);
        ASSERT_TRUE(picture.makePictureFromArray(pixels.data(), side, tall, true, true, false, nullptr));
        picture.setSmoothFiltering(true);
        auto drawWith = [&](bool mapped) {
            window.setViewTransform(0, 0, 0, 1.0f, false);
            under.copyRegion(0, 0, float(width), float(height), 0, 0, false, false);
            window.setViewTransform(0, 0, 0, c.zoom, false);
            const float x = 70.0f, y = 50.0f, s = float(side), t = float(tall);
            if (mapped)
                picture.blendMappedQuad(0, 0, s, 0, s, t, 0, t, x, y, x + s, y, x + s, y + t, x, y + t);
            else
                picture.blendRegionF(0, 0, s, t, x, y, false, false);
            return readRegion(0, 0, width, height, windowHeight);
        };
        const std::vector<uint32_t> whole = drawWith(false);
        EXPECT_NE(whole, backdrop);
        const std::vector<uint32_t> inBlocks = drawWith(true);
        ASSERT_EQ(inBlocks.size(), whole.size());
        for (size_t i = 0; i < whole.size(); i++)
            ASSERT_TRUE(near(pixelOf(inBlocks[i]), pixelOf(whole[i]))) << "pixel " << i;
    }
    window.setViewTransform(0, 0, 0, 1.0f, false);
    // An opaque fill leaves blending on for what follows.
    fillWindowRect(0, 0, float(width), float(height), 1, 0, 0, 1);
    fillWindowRect(0, 0, float(width), float(height), 0, 0, 1, 0.5f);
    const Pixel mixed = at(5, 5, windowHeight);
    EXPECT_TRUE(near(mixed, Pixel { 127, 0, 128, 255 })) << mixed[0] << " " << mixed[2];
}

// A picture drawn as it is or tinted goes through a plain fragment program,
// whose pixels are the fixed pipeline's: the same at one to one (within two
// levels tinted), within four at the full-screen scale, on a picture whose
// every texel differs from its neighbours (a processor-side driver filters
// and multiplies it on bytes). A pixel shader the game applied still has the
// last word.
TEST_F(PictureGL, PlainDrawsKeepTheFixedPipelinesPixelsAndYieldToTheGamesShader)
{
    const int width = 256, height = 192;
    open(width, height);
    KGLDrawState& state = KGLDrawState::instance();
    ASSERT_NE(state.plainProgram, 0u);
    ASSERT_NE(state.tintedProgram, 0u);
    std::vector<uint32_t> pixels = pattern(150, 100);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (pixels[i] & 0xFFFFFFu) | uint32_t((i * 37) & 0xFF) << 24;
    KGraphicGL picture;
    ASSERT_TRUE(picture.makePictureFromArray(pixels.data(), 150, 100, true, true, false, nullptr));
    picture.setSmoothFiltering(true);
    auto drawWith = [&](bool programs, float zoom) {
        std::optional<FixedPipelineOnly> fixed;
        if (!programs)
            fixed.emplace();
        window.setViewTransform(0, 0, 0, 1.0f, true);
        window.setViewTransform(0, 0, 0, zoom, false);
        picture.blendRegionF(0, 0, 150, 100, 13, 7, false, false);
        return readRegion(0, 0, width, height, windowHeight);
    };
    struct Case {
        float zoom;
        bool tinted;
        int tolerance;
    };
    for (const Case& c : { Case { 1.0f, false, 0 }, Case { 1.40625f, false, 4 }, Case { 1.0f, true, 2 },
                           Case { 1.40625f, true, 4 } }) {
        SCOPED_TRACE(std::to_string(c.zoom) + (c.tinted ? ", tinted" : ""));
        if (c.tinted)
            picture.setTintColor(0.5f, 0.8f, 1.0f, 0.7f);
        const std::vector<uint32_t> fixed = drawWith(false, c.zoom);
        const std::vector<uint32_t> programmed = drawWith(true, c.zoom);
        picture.setTintColor(1, 1, 1, 1);
        ASSERT_EQ(programmed.size(), fixed.size());
        for (size_t i = 0; i < fixed.size(); i++)
            ASSERT_TRUE(near(pixelOf(programmed[i]), pixelOf(fixed[i]), c.tolerance)) << "pixel " << i;
    }
    window.setViewTransform(0, 0, 0, 1.0f, true);

    KPixelShaderGL white("!!ARBfp1.0\nMOV result.color, program.local[0];\nEND\n");
    ASSERT_TRUE(white.hasProgram());
    window.setPixelShader(&white);
    window.setPixelShaderConstant(0, 1);
    picture.copyRegion(0, 0, 150, 100, 0, 0, false, false);
    window.setPixelShader(nullptr);
    EXPECT_EQ(at(20, 20, windowHeight), (Pixel { 255, 255, 255, 255 }));
}

} // namespace
