// Image draws through the drawing context, read back from the Direct3D 9
// software device and from OpenGL: placement, clipping, the draw modes,
// mirror and rotation, cels, 3x3 boxes, textured triangles and drawing into
// images.

#include "tests/support/DrawingRig.h"

#include <cmath>

namespace {

using k3test::Word;
using Vela::Color;
using Vela::Graphics;
using Vela::Rect;
using Vela::Transform;
using Vela::VelaImage;
using Vela::VelaTriVertex;

// Pictures of known colours are drawn onto a black frame, which is then read back and compared.
// Single pixels just inside and outside an edge settle place, colour and direction, while Lit
// counts the pixels drawn in a box and so shows any that spilled over or went missing. Tests that
// check hard edges between colours turn the linear filter off, since blending would shift them.
// Every test runs once per back end named at the end, so an expected value has to hold for both.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// Left half red, right half green.
std::vector<uint32_t> Halves(int width, int height)
{
    // One word per pixel, row after row, so pixel (x, y) is at y * width + x.
    std::vector<uint32_t> words(size_t(width) * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            words[size_t(y) * width + x] = Word(x < width / 2 ? kRed : kGreen);
    return words;
}

class Images : public k3test::DrawingRig {
protected:
    // Pixels of the frame inside the box that are not black.
    static int Lit(const std::vector<uint32_t>& frame, int x1, int y1, int x2, int y2)
    {
        // x2 and y2 are exclusive. A pixel drawn in pure black counts as not drawn, so pictures to
        // be counted need other colours.
        int lit = 0;
        for (int y = y1; y < y2; y++)
            for (int x = x1; x < x2; x++)
                lit += At(frame, x, y) != 0;
        return lit;
    }
};

TEST_P(Images, WholeImageCoversItsRectangleAfterTranslation)
{
    auto image = Flat(64, 32, kRed);
    Graphics g;
    // (5, 5) plus the draw position (5, 15) puts the corner at (10, 20). The last column is 10 +
    // 64 - 1 = 73 and the last row 20 + 32 - 1 = 51, which the pixel checks below straddle.
    g.Translate(5, 5);
    g.DrawImage(image.get(), 5, 15);
    const auto frame = Frame();
    EXPECT_EQ(Lit(frame, 0, 0, k3test::kScreenWidth, k3test::kScreenHeight), 64 * 32);
    EXPECT_EQ(At(frame, 10, 20), kRed);
    EXPECT_EQ(At(frame, 73, 51), kRed);
    EXPECT_EQ(At(frame, 74, 51), 0u);
    EXPECT_EQ(At(frame, 73, 52), 0u);
}

TEST_P(Images, DrawsStayInsideTheClipAfterTranslation)
{
    auto image = Flat(100, 100, kGreen);
    Graphics g;
    g.TranslateF(5.7f, -2.2f);
    g.SetClipRect(10, 10, 50, 50); // (15, 8)-(65, 58): the translation is truncated
    g.DrawImage(image.get(), 0, 0);
    const auto frame = Frame();
    // The image reaches well past the clip on every side, so exactly the clip's 50 x 50 pixels
    // must be lit.
    EXPECT_EQ(Lit(frame, 0, 0, k3test::kScreenWidth, k3test::kScreenHeight), 50 * 50);
    EXPECT_EQ(At(frame, 15, 8), kGreen);
    EXPECT_EQ(At(frame, 64, 57), kGreen);
}

TEST_P(Images, DrawModesBlendAsTheirFactorsSay)
{
    const double a = 128 / 255.0;
    struct Case {
        int mode;
        double (*blend)(double source, double destination, double alpha);
    };
    // Each entry works on one channel from 0 to 255 with alpha from 0 to 1. For red in mode 1, 200
    // * 0.502 + 100 * 0.498 gives 150; in mode 2 the source is not scaled, and 200 + 49.8 gives
    // 250.
    const Case cases[] = {
        { 0, [](double s, double d, double al) { return s * al + d; } },
        { 1, [](double s, double d, double al) { return s * al + d * (1 - al); } },
        { 2, [](double s, double d, double al) { return s + d * (1 - al); } },
        { 3, [](double, double d, double al) { return d * (1 - al); } },
        { 4, [](double s, double d, double al) { return s * al + d; } },
        { 5, [](double s, double d, double) { return d * s / 255; } },
    };
    const int source[3] = { 200, 100, 50 }, background[3] = { 100, 150, 200 };
    // 0xC86432 is the source array (200, 100, 50) written as one word; the two have to be changed
    // together.
    auto image = Flat(8, 8, 0xC86432, 128);
    for (const Case& c : cases) {
        Graphics g;
        g.SetColor(Color(background[0], background[1], background[2]));
        // The background is painted again for each mode, as the draw before has left its own blend
        // there. The new context fills in the normal mode.
        g.FillRect(0, 0, 20, 20);
        g.SetDrawMode(c.mode);
        g.DrawImage(image.get(), 4, 4);
        const uint32_t pixel = At(Frame(), 6, 6);
        uint32_t expected = 0;
        for (int i = 0; i < 3; i++) {
            const double value = std::clamp(c.blend(source[i], background[i], a), 0.0, 255.0);
            // Red goes in first and is shifted up twice, which gives the 0xRRGGBB order that At
            // returns.
            expected = expected << 8 | uint32_t(std::lround(value));
        }
        EXPECT_TRUE(k3test::Near(pixel, expected)) << "mode " << c.mode;
    }
}

TEST_P(Images, TintMultipliesImagesByTheColour)
{
    auto image = Flat(8, 8, 0xFFFFFF);
    Graphics g;
    g.SetTintImages(true);
    g.SetColor(Color(255, 128, 0));
    g.DrawImage(image.get(), 0, 0);
    EXPECT_TRUE(k3test::Near(At(Frame(), 3, 3), 0xFF8000));
}

// One pass where the back end has it, two where not: the same picture
// either way, and the next image is drawn as it is.
TEST_P(Images, BrightenedImageIsTheImageAddedOverItself)
{
    std::vector<uint32_t> words;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 64; x++)
            words.push_back(Word(uint32_t(x * 4) << 16 | uint32_t(y * 8) << 8 | uint32_t((x + y) * 3 & 0xFF)));
    auto image = Image(64, 32, words);
    auto plain = Flat(8, 8, 0x806040);
    for (int added : { 0, 60, 200 }) {
        Graphics g;
        g.DrawImage(image.get(), 10, 10);
        g.PushState();
        // The alpha is the share added in the second pass: with 60, a channel of 100 becomes 100 +
        // 100 * 60 / 255, about 124. Tinting has to be on for the alpha to reach the image.
        g.SetColor(Color { 255, 255, 255, added });
        g.SetTintImages(true);
        g.SetDrawMode(0);
        g.DrawImage(image.get(), 10, 10);
        // Puts the mode, tint and colour back, so that the brightened draw below does not start
        // from the second pass's settings.
        g.PopState();
        const auto twoPasses = Frame();
        g.DrawImageBrightened(image.get(), 10, 10, added);
        g.DrawImage(plain.get(), 100, 10);
        const auto brightened = Frame();
        int apart = 0;
        // The rows and columns of the 64 x 32 image at (10, 10). Each channel may differ by 1, as
        // one pass and two passes round at different points.
        for (int y = 10; y < 42; y++)
            for (int x = 10; x < 74; x++)
                apart += !k3test::Near(At(brightened, x, y), At(twoPasses, x, y), 1);
        EXPECT_EQ(apart, 0) << "added " << added;
        EXPECT_EQ(At(brightened, 103, 13), 0x806040u);
    }
}

TEST_P(Images, MirrorFlipsInsideTheDestination)
{
    auto image = Image(16, 8, Halves(16, 8));
    Graphics g;
    g.SetLinearFilter(false);
    // With false the picture keeps its direction, red on the left; true in the next line swaps the
    // halves without moving the rectangle.
    g.DrawImageMirror(image.get(), 100, 10, false);
    g.DrawImageMirror(image.get(), 100, 30, true);
    const auto frame = Frame();
    EXPECT_EQ(At(frame, 101, 12), kRed);
    EXPECT_EQ(At(frame, 114, 12), kGreen);
    EXPECT_EQ(At(frame, 101, 32), kGreen);
    EXPECT_EQ(At(frame, 114, 32), kRed);
    // The box starts at row 28, below the first picture, and so counts the mirrored one alone.
    EXPECT_EQ(Lit(frame, 90, 28, 130, 40), 16 * 8);
}

TEST_P(Images, RotationTurnsCounterClockwiseAboutItsPoint)
{
    auto image = Image(16, 8, Halves(16, 8));
    Graphics g;
    g.SetLinearFilter(false);
    // Through a transform: centred on (150, 100); +x turns to -y.
    Transform turn;
    // The 16 x 8 picture becomes 8 wide and 16 high, covering columns 146 to 153 and rows 92 to
    // 107. Its left, red half ends up at the bottom and its right, green half at the top.
    turn.RotateDeg(90);
    g.DrawImageTransform(image.get(), turn, 150, 100);
    // With the centre of the image as (cx, cy) the rule keeps the source's
    // top-left corner at (x, y).
    g.DrawImageRotated(image.get(), 50, 100, 90);
    const auto frame = Frame();
    EXPECT_EQ(At(frame, 150, 105), kRed);
    EXPECT_EQ(At(frame, 150, 94), kGreen);
    EXPECT_EQ(Lit(frame, 130, 80, 170, 120), 16 * 8);
    EXPECT_EQ(At(frame, 52, 98), kRed);
    EXPECT_EQ(At(frame, 52, 86), kGreen);
    EXPECT_EQ(Lit(frame, 40, 70, 80, 110), 16 * 8);
    // The same count as in the larger box above, so the picture lies entirely within columns 50 to
    // 57 and rows 84 to 99: it rises from its corner at (50, 100).
    EXPECT_EQ(Lit(frame, 50, 84, 58, 100), 16 * 8);
}

TEST_P(Images, SourceRectanglesPastAClampedPictureAreCut)
{
    // Square: OpenGL keeps other shapes in rectangle textures, which cannot
    // repeat.
    auto clamped = Image(16, 16, Halves(16, 16));
    auto repeated = Image(16, 16, Halves(16, 16));
    repeated->SetWrapMode(1);
    Graphics g;
    g.SetLinearFilter(false);
    // The source runs from column 8 to 24 in a picture 16 wide. Clamped, the 8 columns past the
    // edge are dropped and 10 to 17 are drawn; repeated, the draw goes on to 25 and starts over
    // with the red half at 18.
    g.DrawImage(clamped.get(), 10, 10, Rect(8, 0, 16, 8));
    g.DrawImage(repeated.get(), 10, 30, Rect(8, 0, 16, 8));
    const auto frame = Frame();
    // What is left keeps its place.
    EXPECT_EQ(At(frame, 10, 12), kGreen);
    EXPECT_EQ(At(frame, 17, 12), kGreen);
    EXPECT_EQ(At(frame, 18, 12), 0u);
    EXPECT_EQ(At(frame, 17, 32), kGreen);
    EXPECT_EQ(At(frame, 18, 32), kRed);
    EXPECT_EQ(At(frame, 25, 32), kRed);
}

TEST_P(Images, CelsAreCutFromTheSheet)
{
    // Four cels of 5 x 4 in a row: red, green, blue, white.
    const uint32_t colours[4] = { kRed, kGreen, kBlue, 0xFFFFFF };
    std::vector<uint32_t> words(20 * 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 20; x++)
            words[size_t(y) * 20 + x] = Word(colours[x / 5]);
    auto sheet = Image(20, 4, words);
    sheet->SetCols(4);
    sheet->SetRows(1);
    Graphics g;
    g.SetLinearFilter(false);
    g.DrawImageCell(sheet.get(), 10, 10, 2);
    // Column 5 of 4 wraps here, 5 - 4 = 1, while the overload with rectangles in the next line
    // draws nothing for column 4.
    g.DrawImageCell(sheet.get(), 30, 10, 5, 0); // wraps to column 1
    g.DrawImageCell(sheet.get(), Rect(50, 10, 10, 8), Rect(0, 0, 5, 4), 4, 0); // outside: nothing
    Transform none;
    // The order is row, then column, the reverse of DrawImageCell: 0, 3 is the white cel at the
    // end of the row, and 1, 0 below asks for a second row the sheet does not have.
    g.DrawImageTransformCell(sheet.get(), none, 0, 3, 100, 100);
    g.DrawImageTransformCell(sheet.get(), none, 1, 0, 120, 100); // outside: nothing
    const auto frame = Frame();
    EXPECT_EQ(At(frame, 12, 11), kBlue);
    EXPECT_EQ(Lit(frame, 0, 0, 29, 29), 5 * 4);
    EXPECT_EQ(At(frame, 32, 11), kGreen);
    EXPECT_EQ(Lit(frame, 45, 0, 80, 30), 0);
    // A 5-pixel cel centred on 100 is moved half a pixel: columns 98-102.
    EXPECT_EQ(At(frame, 98, 99), 0xFFFFFFu);
    EXPECT_EQ(At(frame, 102, 99), 0xFFFFFFu);
    EXPECT_EQ(Lit(frame, 90, 90, 110, 110), 5 * 4);
    EXPECT_EQ(Lit(frame, 110, 90, 140, 110), 0);
}

TEST_P(Images, BoxesKeepTheirCornersAndStretchEdgesAndCentre)
{
    // 12 x 12: 4 x 4 red corners, green edges, blue centre.
    std::vector<uint32_t> words(144);
    for (int y = 0; y < 12; y++) {
        for (int x = 0; x < 12; x++) {
            // Each comparison pair adds 1, so a corner gives 2, an edge 1 and the centre 0: (2, 6)
            // is outside the middle in x alone and becomes green.
            const int edges = (x < 4 || x >= 8) + (y < 4 || y >= 8);
            words[size_t(y) * 12 + x] = Word(edges == 2 ? kRed : edges == 1 ? kGreen : kBlue);
        }
    }
    auto box = Image(12, 12, words);
    Graphics g;
    g.SetLinearFilter(false);
    // The corners keep their 4 pixels, at columns 20 to 23 and 56 to 59. The 4 middle columns
    // stretch to 40 - 8 = 32 and the 4 middle rows to 30 - 8 = 22.
    g.DrawImageBox(Rect(20, 100, 40, 30), box.get());
    const auto frame = Frame();
    EXPECT_EQ(At(frame, 20, 100), kRed);
    EXPECT_EQ(At(frame, 23, 103), kRed);
    EXPECT_EQ(At(frame, 24, 101), kGreen);
    EXPECT_EQ(At(frame, 55, 101), kGreen);
    EXPECT_EQ(At(frame, 56, 101), kRed);
    EXPECT_EQ(At(frame, 59, 129), kRed);
    EXPECT_EQ(At(frame, 21, 115), kGreen);
    EXPECT_EQ(At(frame, 40, 115), kBlue);
    EXPECT_EQ(Lit(frame, 0, 90, 100, 140), 40 * 30);
}

TEST_P(Images, TexturedTrianglesTakeVertexColoursAndSkipInvisibleOnes)
{
    auto white = Flat(8, 8, 0xFFFFFF);
    const uint32_t green = 0xFF00FF00u, clear = 0x00FFFFFFu;
    // Three vertices make a triangle: two for the 40 x 40 green square, one with alpha 0, and one
    // red at alpha 0x80.
    const VelaTriVertex quad[12] = {
        { 0, 0, 0, 0, green }, { 40, 0, 1, 0, green }, { 40, 40, 1, 1, green },
        { 0, 0, 0, 0, green }, { 40, 40, 1, 1, green }, { 0, 40, 0, 1, green },
        { 100, 0, 0, 0, clear }, { 140, 0, 1, 0, clear }, { 140, 40, 1, 1, clear },
        { 0, 50, 0, 0, 0x80FF0000u }, { 40, 50, 1, 0, 0x80FF0000u }, { 0, 90, 0, 1, 0x80FF0000u },
    };
    Graphics g;
    g.Translate(10, 10);
    // The count is in triangles, not vertices: 4 * 3 = 12.
    g.DrawTexturedTriangles(white.get(), quad, 4);
    const auto frame = Frame();
    EXPECT_EQ(At(frame, 30, 30), kGreen);
    // This pixel lies in the square's lower left triangle and the next one in its upper right, so
    // losing either triangle fails a check.
    EXPECT_EQ(At(frame, 11, 48), kGreen);
    EXPECT_EQ(At(frame, 48, 11), kGreen);
    EXPECT_EQ(Lit(frame, 105, 5, 160, 60), 0);
    // Half-transparent red over black.
    EXPECT_TRUE(k3test::Near(At(frame, 15, 65), 0x800000));
}

TEST_P(Images, DrawingIntoAnImageThenDrawingTheImage)
{
    VelaImage target(false, true);
    ASSERT_TRUE(target.Create(32, 32));
    {
        Graphics into(&target, true, true);
        into.SetColor(Color(255, 0, 0));
        into.FillRect(0, 0, 16, 32);
        into.SetColor(Color(0, 255, 0));
        into.FillRect(16, 0, 16, 32);
        EXPECT_EQ(Graphics::GetCurrentRenderTarget(), &target);
    }
    // Drawing stays directed at the image after its context is gone; without this call the draws
    // meant for the screen would not be set up to go there.
    Graphics::EndRenderTarget();
    EXPECT_EQ(Graphics::GetCurrentRenderTarget(), nullptr);
    Graphics screen;
    screen.SetLinearFilter(false);
    screen.DrawImage(&target, 100, 100);
    const auto frame = Frame();
    EXPECT_EQ(At(frame, 101, 101), kRed);
    EXPECT_EQ(At(frame, 130, 130), kGreen);
    EXPECT_EQ(Lit(frame, 0, 0, 100, 100), 0) << "nothing reached the screen while drawing into the image";
}

TEST_P(Images, TwoContextsTakeTurnsOnTheirImages)
{
    VelaImage first(false, true), second(false, true);
    ASSERT_TRUE(first.Create(16, 16));
    ASSERT_TRUE(second.Create(16, 16));
    Graphics a(&first, true, true), b(&second, true, true);
    a.SetColor(Color(255, 0, 0));
    b.SetColor(Color(0, 0, 255));
    a.FillRect(0, 0, 8, 16);
    b.FillRect(0, 0, 8, 16);
    EXPECT_EQ(Graphics::GetCurrentRenderTarget(), &second);
    // The draw itself makes the context's image current again, after b had taken its place, and
    // must still use a's own red.
    a.FillRect(8, 0, 8, 16);
    EXPECT_EQ(Graphics::GetCurrentRenderTarget(), &first);
    b.SetColor(Color(0, 255, 0));
    b.FillRect(8, 0, 8, 16);
    Graphics screen;
    screen.DrawImage(&first, 10, 10);
    screen.DrawImage(&second, 40, 10);
    const auto frame = Frame();
    EXPECT_EQ(At(frame, 12, 12), kRed);
    EXPECT_EQ(At(frame, 22, 12), kRed);
    EXPECT_EQ(At(frame, 42, 12), kBlue);
    EXPECT_EQ(At(frame, 52, 12), kGreen);
}

TEST_P(Images, AnImageDestroyedWhileBoundLeavesTheScreenCurrent)
{
    auto target = std::make_unique<VelaImage>(false, true);
    ASSERT_TRUE(target->Create(16, 16));
    Graphics into(target.get(), true, true);
    into.SetColor(Color(255, 0, 0));
    // Drawing is what binds the image, so without this fill the test would not destroy a bound
    // target.
    into.FillRect(0, 0, 16, 16);
    ASSERT_EQ(Graphics::GetCurrentRenderTarget(), target.get());
    // The context into outlives its image from here on and is not drawn with again.
    target.reset();
    EXPECT_EQ(Graphics::GetCurrentRenderTarget(), nullptr);
    Graphics::EndRenderTarget(); // nothing left to end
    Graphics screen;
    screen.SetColor(Color(0, 0, 255));
    screen.FillRect(0, 0, 8, 8);
    EXPECT_EQ(At(Frame(), 4, 4), kBlue);
}

TEST_P(Images, TheWindowGetsTheClipAgainInANewFrame)
{
    // The window drops its clip when the frame is presented; a context
    // that only remembered having sent it would draw the next frame whole.
    auto image = Flat(100, 100, kGreen);
    Graphics g;
    // Set once, before the loop, so the second frame depends on the context sending the clip again
    // by itself.
    g.SetClipRect(0, 0, 20, 20);
    for (int frame = 0; frame < 2; frame++) {
        g.BeginFrame();
        g.DrawImage(image.get(), 0, 0);
        window->flipBackBuffer(false);
        // 400 pixels in both frames; the image without its clip would light 100 * 100 = 10000 in
        // this box.
        EXPECT_EQ(Lit(k3test::DrawingRig::Recolour(window.capture()), 0, 0, 120, 120), 20 * 20) << frame;
    }
}

TEST_P(Images, TheSecondTextureGivesTheAlpha)
{
    auto picture = Flat(16, 16, kRed);
    // White throughout, with alpha 0 in the left 8 columns and 255 in the right 8. The red must
    // come from the picture and the cut from the mask, which leaves columns 28 to 35.
    std::vector<uint32_t> mask(256);
    for (int i = 0; i < 256; i++)
        mask[size_t(i)] = Word(0xFFFFFF, i % 16 < 8 ? 0 : 255);
    auto alpha = Image(16, 16, mask);
    Graphics g;
    g.SetLinearFilter(false);
    g.DrawImageTwoTextures(picture.get(), alpha.get(), 20, 20);
    const auto frame = Frame();
    EXPECT_EQ(At(frame, 22, 25), 0u);
    EXPECT_EQ(At(frame, 33, 25), kRed);
    EXPECT_EQ(Lit(frame, 0, 0, 60, 60), 8 * 16);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, Images,
                         ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL), k3test::BackEndName);

} // namespace
