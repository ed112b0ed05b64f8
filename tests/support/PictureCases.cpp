/*
 * Checks drawing by reading pixels back and comparing them with computed values. The case tables
 * pair a drawing call with a function that names, for a screen pixel, the picture pixel that must
 * show there; expectScreen walks the whole screen with such a function. The other checks draw
 * through the batch, pictures and callbacks they are given and probe chosen pixels, so nothing
 * here depends on how a screen is cleared or read. Pixels read back carry red in the low byte.
 */
#include "tests/support/PictureCases.h"

#include "tests/support/PictureRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace k3test {

// Compares every screen pixel, not just the drawn area, so a stray pixel outside the picture fails
// too. The picture must hold each non-negative position that `expected` returns, as the lookup has
// no bounds check.
void expectScreen(const std::vector<uint32_t>& screen, int screenWidth, int screenHeight,
                  const std::vector<uint32_t>& picture, int pictureW, const Expectation& expected)
{
    constexpr uint32_t kBlack = 0xFF000000u;
    int wrong = 0;
    for (int y = 0; y < screenHeight; y++)
        for (int x = 0; x < screenWidth; x++) {
            const auto [px, py] = expected(x, y);
            // A negative x stands for background. Alpha is forced to opaque because the picture's
            // own alpha is not what is compared here.
            const uint32_t want = px < 0 ? kBlack : (picture[size_t(py) * pictureW + px] | 0xFF000000u);
            const uint32_t got = screen[size_t(y) * screenWidth + x];
            // The count goes up on each mismatch but only the first four are printed, so a wholly
            // wrong screen does not flood the log; the check after the loops gives the total.
            if (got != want && wrong++ < 4)
                ADD_FAILURE() << "at " << x << "," << y << std::hex << " got " << got << " want " << want;
        }
    EXPECT_EQ(wrong, 0);
}

// Left and top edges belong to the rectangle, right and bottom do not. `f` runs only for pixels
// inside, so its arithmetic need not cope with positions off the source region.
std::pair<int, int> inRect(int x, int y, int x1, int y1, int x2, int y2, const std::function<std::pair<int, int>()>& f)
{
    if (x < x1 || y < y1 || x >= x2 || y >= y2)
        return { -1, -1 };
    return f();
}

// Most cases draw the source corners (8, 4) to (40, 20), which is 32 x 16 pixels, with the corner
// at (10, 12), so they fill [10, 42) x [12, 28). Screen pixel (10, 12) then shows source (8, 4)
// and (41, 27) shows (39, 19); a flip counts back from 39 or 19 instead.
std::vector<BlitCase> blitCases()
{
    return {
        { "copyRegion", [](KGraphic& p) { p.copyRegion(8, 4, 40, 20, 10, 12, false, false); },
          [](int x, int y) { return inRect(x, y, 10, 12, 42, 28, [&] { return std::pair { 8 + x - 10, 4 + y - 12 }; }); } },
        { "copyRegionF flipped left to right", [](KGraphic& p) { p.copyRegionF(8, 4, 40, 20, 10, 12, true, false); },
          [](int x, int y) { return inRect(x, y, 10, 12, 42, 28, [&] { return std::pair { 39 - (x - 10), 4 + y - 12 }; }); } },
        { "blendRegion flipped top to bottom", [](KGraphic& p) { p.blendRegion(8, 4, 40, 20, 10, 12, false, true); },
          [](int x, int y) { return inRect(x, y, 10, 12, 42, 28, [&] { return std::pair { 8 + x - 10, 19 - (y - 12) }; }); } },
        { "copyRegionTransformed zoom 2 about the centre",
          [](KGraphic& p) { p.copyRegionTransformed(8, 4, 40, 20, 50, 60, 0, 2, false, false, 0, 0); },
          [](int x, int y) {
              // Unscaled, the region at (50, 60) has its centre at (66, 68). Zoom 2 reaches 32 and
              // 16 pixels from there, which gives [34, 98) x [52, 84).
              return inRect(x, y, 34, 52, 98, 84, [&] { return std::pair { 8 + (x - 34) / 2, 4 + (y - 52) / 2 }; });
          } },
        { "copyRegionTransformed half a turn",
          [](KGraphic& p) { p.copyRegionTransformedF(8, 4, 40, 20, 10, 12, 180, 1, false, false, 0, 0); },
          [](int x, int y) { return inRect(x, y, 10, 12, 42, 28, [&] { return std::pair { 39 - (x - 10), 19 - (y - 12) }; }); } },
        { "copyRegionTransformed zoom 0 draws nothing",
          [](KGraphic& p) { p.copyRegionTransformed(8, 4, 40, 20, 10, 12, 0, 0, false, false, 0, 0); },
          [](int, int) { return std::pair { -1, -1 }; } },
        { "blendRegionTransformed alpha 0 draws nothing",
          [](KGraphic& p) { p.blendRegionTransformed(8, 4, 40, 20, 10, 12, 0, 1, 0, false, false, 0, 0); },
          [](int, int) { return std::pair { -1, -1 }; } },
        { "blendRegionStretched twice the size",
          [](KGraphic& p) { p.blendRegionStretched(8, 4, 40, 20, 10, 12, 74, 44, 1, 0, false, false, 0, 0); },
          [](int x, int y) {
              // The whole-number division gives each source pixel a 2 x 2 block: screen x 10 and
              // 11 both show source x 8, and x 73 shows 39.
              return inRect(x, y, 10, 12, 74, 44, [&] { return std::pair { 8 + (x - 10) / 2, 4 + (y - 12) / 2 }; });
          } },
        { "blendMappedQuad onto a rectangle twice the size",
          [](KGraphic& p) { p.blendMappedQuad(8, 4, 40, 4, 40, 20, 8, 20, 10, 12, 74, 12, 74, 44, 10, 44); },
          [](int x, int y) {
              // Both quads list their corners in the same turn from the top left, so the mapping
              // is a plain doubling without a flip.
              return inRect(x, y, 10, 12, 74, 44, [&] { return std::pair { 8 + (x - 10) / 2, 4 + (y - 12) / 2 }; });
          } },
    };
}

// The expected positions have no outside, so these cases suit a screen of at most 256 x 192, which
// each call covers completely. The picture must reach at least to (656, 572).
std::vector<BlitCase> largePictureCases()
{
    // A 128 x 96 region doubled fills 256 x 192: screen x 255 shows 400 + 127 = 527. The zoom case
    // gets there with the pivot (-64, -48), the region's top-left corner seen from its centre,
    // which stays at (0, 0).
    const auto halved = [](int x, int y) { return std::pair { 400 + x / 2, 380 + y / 2 }; };
    return {
        { "copyRegion", [](KGraphic& p) { p.copyRegion(400, 380, 656, 572, 0, 0, false, false); },
          [](int x, int y) { return std::pair { 400 + x, 380 + y }; } },
        { "blendRegionTransformedF zoom 2 about a pivot",
          [](KGraphic& p) { p.blendRegionTransformedF(400, 380, 528, 476, 0, 0, 0, 2, 1, false, false, -64, -48); },
          halved },
        { "blendMappedQuad twice the size",
          [](KGraphic& p) { p.blendMappedQuad(400, 380, 528, 380, 528, 476, 400, 476, 0, 0, 256, 0, 256, 192, 0, 192); },
          halved },
    };
}

// Draws one half-transparent rectangle over a known background in each blend mode and compares the
// result with the mode's formula. The probe has to read a pixel within the 16 x 16 rectangle.
void expectAlphaModes(KGraphic& pen, const std::function<void(uint32_t argb)>& clear,
                      const std::function<uint32_t()>& probe)
{
    // Destination (0.2, 0.4, 0.6); source (1.0, 0.5, 0.25) at alpha 0.5.
    const float d[3] = { 0.2f, 0.4f, 0.6f };
    const float s[3] = { 1.0f, 0.5f, 0.25f };
    const float a = 0.5f;
    struct Case {
        int mode;
        std::function<float(float src, float dst)> result;
    };
    // For red (source 1.0, destination 0.2) mode 0 gives 0.7, mode 1 gives 0.6, and mode 2 gives
    // 1.1, which is cut to 1. Modes 0 and 4 are expected to agree.
    const Case cases[] = {
        { 0, [&](float sc, float dc) { return sc * a + dc; } },
        { 1, [&](float sc, float dc) { return sc * a + dc * (1 - a); } },
        { 2, [&](float sc, float dc) { return sc + dc * (1 - a); } },
        { 3, [&](float, float dc) { return dc * (1 - a); } },
        { 4, [&](float sc, float dc) { return sc * a + dc; } },
        { 5, [&](float sc, float dc) { return dc * sc; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The clear colour has red in bits 16-23, while the probed word has it in bits 0-7; that
        // is why d[0] is shifted by 16 here but channel 0 is read without a shift.
        clear(0xFF000000u | uint32_t(d[0] * 255) << 16 | uint32_t(d[1] * 255) << 8 | uint32_t(d[2] * 255));
        pen.setBlendMode(c.mode);
        pen.drawRect(0, 0, 16, 16, s[0], s[1], s[2], a);
        const uint32_t got = probe();
        for (int ch = 0; ch < 3; ch++) {
            const float expected =
                std::min(1.0f, c.result(float(uint32_t(s[ch] * 255)) / 255, float(uint32_t(d[ch] * 255)) / 255));
            // Source and destination were first cut down to whole bytes, as 0.5 becomes 127; the
            // margin of 2 leaves room for rounding in the blend itself.
            EXPECT_NEAR(float((got >> (8 * ch)) & 0xFF), expected * 255, 2.0) << "channel " << ch;
        }
    }
    // Leaves the pen in mode 1, so the caller does not go on drawing with the last mode of the
    // table.
    pen.setBlendMode(1);
}

// The two halves differ in colour so that a left-right flip or a turn can be seen. Top and bottom
// are alike, so a vertical flip would not show.
std::vector<uint32_t> halvesSprite()
{
    std::vector<uint32_t> sprite(16 * 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
            sprite[size_t(y) * 16 + x] = x < 8 ? 0xFF0000FFu : 0xFF00FF00u;
    return sprite;
}

// The sprite has to be the 16 x 8 picture with a red left and a green right half. Probes sit just
// inside and just outside the expected edges, so a shift of a few pixels is caught.
void expectSpriteGeometry(KBatch& batch, KGraphic& sprite, const std::function<void()>& clear,
                          const std::function<std::vector<uint32_t>()>& screen, int screenWidth)
{
    constexpr uint32_t red = 0xFF0000FFu, green = 0xFF00FF00u, black = 0xFF000000u;
    struct Case {
        const char* what;
        float angle, scale, pivotX, pivotY;
        bool flipX;
        // (x, y, expected) probes.
        std::vector<std::tuple<int, int, uint32_t>> probes;
    };
    // Drawn at (100, 100); the unscaled sprite covers [100, 116) x [100, 108).
    const Case cases[] = {
        { "scale 2 about the centre", 0, 2, 0, 0, false,
          { { 93, 97, red }, { 91, 97, black }, { 122, 110, green }, { 124, 97, black }, { 100, 111, red } } },
        { "scale 2 keeping the top-left corner", 0, 2, -8, -4, false,
          { { 101, 101, red }, { 99, 101, black }, { 130, 114, green }, { 132, 114, black } } },
        { "flipped", 0, 1, 0, 0, true, { { 101, 101, green }, { 114, 106, red } } },
        // A quarter turn counter-clockwise about (108, 104): the left (red)
        // half comes to the bottom, the sprite spans [104, 112) x [96, 112).
        { "quarter turn", 90, 1, 0, 0, false,
          { { 108, 110, red }, { 108, 98, green }, { 102, 104, black }, { 105, 104, red } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a cleared screen, or the black probes could hit what the case
        // before left.
        clear();
        batch.beginBatch(&sprite);
        batch.addRegionTransformed(0, 0, 16, 8, 100, 100, c.angle, c.scale, 1, c.flipX, false, c.pivotX, c.pivotY);
        batch.endBatch();
        const std::vector<uint32_t> s = screen();
        for (auto [x, y, want] : c.probes)
            EXPECT_EQ(s[size_t(y) * screenWidth + x], want) << x << "," << y;
    }
}

// The shapes share one frame and lie apart from each other, so a single read serves all the
// probes; each wrap mode then gets a frame of its own. The screen must be wide enough for x 210.
void expectShapesTintsFadesAndWraps(const Screen& screen)
{
    constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
    screen.clear(kBlack);
    const std::unique_ptr<KGraphic> pen = screen.pen();
    pen->drawPoint(5, 5, 1, 1, 1, 1);
    pen->drawLine(10, 20, 30, 20, 1, 1, 1, 1);
    // Corners round the edge of a shape narrowing to the bottom.
    pen->drawQuad(40, 40, 80, 40, 70, 60, 50, 60, 1, 1, 1, 1);
    // Rectangles against the top edge and the bottom-left corner.
    const int bottom = screen.height;
    pen->drawRect(200, 0, 210, 10, 1, 1, 1, 1);
    pen->drawRect(0, float(bottom - 10), 8, float(bottom), 1, 1, 1, 1);
    const std::vector<uint32_t> white(32 * 32, kWhite);
    const std::unique_ptr<KGraphic> tinted = screen.picture(white, 32, 32);
    // The tint multiplies the white picture: 1, 0.5 and 0 give bytes FF, 7F and 00, which reads as
    // 0xFF007FFF with red lowest. The faded copy is half white over black, so 7F in each colour.
    tinted->setTintColor(1, 0.5f, 0, 1);
    tinted->copyRegion(0, 0, 8, 8, 100, 0, false, false);
    const std::unique_ptr<KGraphic> faded = screen.picture(white, 32, 32);
    faded->blendRegionTransformed(0, 0, 8, 8, 120, 0, 0, 1, 0.5f, false, false, 0, 0);
    const std::vector<uint32_t> s = screen.read();
    // For the quad, the sides at y 58 have closed in to about x 49 and 71, so 42 and 78 must be
    // black although they lie within its top edge. The line's probes leave its end pixel (30, 20)
    // open.
    struct Probe {
        int x, y;
        uint32_t expected;
    } probes[] = {
        { 5, 5, kWhite }, { 6, 5, kBlack }, { 5, 6, kBlack },
        { 15, 20, kWhite }, { 29, 20, kWhite }, { 15, 21, kBlack }, { 31, 20, kBlack },
        { 60, 50, kWhite }, { 41, 41, kWhite }, { 42, 58, kBlack }, { 78, 58, kBlack }, { 60, 61, kBlack },
        { 200, 0, kWhite }, { 209, 9, kWhite }, { 210, 0, kBlack }, { 200, 10, kBlack },
        { 0, bottom - 1, kWhite }, { 7, bottom - 10, kWhite }, { 8, bottom - 5, kBlack }, { 0, bottom - 11, kBlack },
        { 104, 4, 0xFF007FFFu }, { 124, 4, 0xFF7F7F7Fu }, { 124, 9, kBlack },
    };
    for (const Probe& p : probes) {
        const uint32_t got = s[size_t(p.y) * screen.width + p.x];
        // Compared byte by byte, since a difference of one in a high byte would be huge in the
        // whole word. The margin of 1 accepts a half as 127 or 128.
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(double(got >> shift & 0xFF), double(p.expected >> shift & 0xFF), 1.0)
                << "at " << p.x << "," << p.y << std::hex << " got " << got;
    }

    // A source wider than the picture, whose texture is exactly its size:
    // clamped, repeated or mirrored past the right edge.
    const std::vector<uint32_t> pixels = numberedPicture(32, 32);
    // At x 40, eight pixels past the edge, clamping shows column 31, repeating column 8 and
    // mirroring column 23.
    struct Wrap {
        int mode;
        std::function<int(int x)> sourceX;
    } wraps[] = {
        { KGraphic::kWrapClamp, [](int x) { return std::min(x, 31); } },
        { KGraphic::kWrapRepeat, [](int x) { return x % 32; } },
        { KGraphic::kWrapMirror, [](int x) { return x < 32 ? x : 63 - x; } },
    };
    for (const Wrap& w : wraps) {
        SCOPED_TRACE(w.mode);
        // A new picture for each mode keeps the wrap setting of one case out of the next.
        const std::unique_ptr<KGraphic> p = screen.picture(pixels, 32, 32);
        p->setTextureWrapMode(w.mode);
        screen.clear(kBlack);
        p->blendRegionStretched(0, 0, 64, 32, 0, 0, 64, 32, 1, 0, false, false, 0, 0);
        expectScreen(screen.read(), screen.width, screen.height, pixels, 32, [&](int x, int y) {
            return inRect(x, y, 0, 0, 64, 32, [&] { return std::pair { w.sourceX(x), y }; });
        });
    }
}

// Begins one render target inside another and checks that ending the inner one hands drawing back
// to the outer one. Each rectangle has its own columns and colour, so a misplaced one shows which
// switch went wrong.
void expectNestedTargets(const Screen& screen)
{
    constexpr uint32_t black = 0xFF000000u, red = 0xFF0000FFu, green = 0xFF00FF00u, blue = 0xFFFF0000u;
    screen.clear(black);
    const std::unique_ptr<KGraphic> outer = screen.pen(), inner = screen.pen(), pen = screen.pen();
    ASSERT_TRUE(outer->makeRenderTarget(64, 64, true, true, false));
    ASSERT_TRUE(inner->makeRenderTarget(64, 64, true, true, false));
    outer->beginRenderToTarget();
    pen->drawRect(0, 0, 4, 4, 1, 0, 0, 1);
    inner->beginRenderToTarget();
    pen->drawRect(8, 0, 12, 4, 0, 1, 0, 1);
    inner->endRenderToTarget();
    // Begun again without a clear: the red stays.
    pen->drawRect(16, 0, 20, 4, 0, 0, 1, 1);
    pen->drawPoint(40, 2, 1, 1, 1, 1);
    outer->endRenderToTarget();
    // With both targets ended, this one must land on the screen.
    pen->drawRect(24, 0, 28, 4, 1, 1, 1, 1);

    // Cleared to transparent black at their first begin.
    std::vector<uint32_t> o, i;
    ASSERT_TRUE(screen.readPicture(*outer, o));
    ASSERT_TRUE(screen.readPicture(*inner, i));
    // Indexes below 64 are pixels of the top row, so o[9] is (9, 0), where the green rectangle
    // would be had it gone to the outer target.
    EXPECT_EQ(o[1], red);
    EXPECT_EQ(o[9], 0u);
    EXPECT_EQ(o[17], blue);
    EXPECT_EQ(o[2 * 64 + 40], 0xFFFFFFFFu); // the point on the pixel it names
    EXPECT_EQ(o[1 * 64 + 40], 0u);
    EXPECT_EQ(o[2 * 64 + 41], 0u);
    EXPECT_EQ(i[1], 0u);
    EXPECT_EQ(i[9], green);
    EXPECT_EQ(i[17], 0u);

    // The targets are shown at (0, 100) and (100, 100), so their pixel (1, 1) is probed at (1,
    // 101) and (101, 101). Pixels left transparent must let the black screen through.
    outer->blendRegion(0, 0, 64, 64, 0, 100, false, false);
    inner->blendRegion(0, 0, 64, 64, 100, 100, false, false);
    const std::vector<uint32_t> s = screen.read();
    auto at = [&](int x, int y) { return s[size_t(y) * screen.width + x]; };
    EXPECT_EQ(at(1, 1), black); // the screen saw none of the targets' drawing
    EXPECT_EQ(at(17, 1), black);
    EXPECT_EQ(at(25, 1), 0xFFFFFFFFu);
    EXPECT_EQ(at(1, 101), red); // the outer target
    EXPECT_EQ(at(9, 101), black);
    EXPECT_EQ(at(17, 101), blue);
    EXPECT_EQ(at(101, 101), black); // the inner target
    EXPECT_EQ(at(109, 101), green);
    EXPECT_EQ(at(117, 101), black);
}

// Draws one triangle with a different colour at each corner while a clip cuts the screen off at x
// 100, to test both the blending between corners and the clip.
void expectShadedAndClippedBatch(KBatch& batch, const Screen& screen)
{
    // A white texture leaves the corner colours unchanged.
    const std::vector<uint32_t> white(4 * 4, 0xFFFFFFFFu);
    const std::unique_ptr<KGraphic> p = screen.picture(white, 4, 4);
    screen.clear(0xFF000000u);
    // The clip is set before the batch begins and lifted only after it ends, so it is in force
    // whenever the batch draws.
    screen.clip(true, 0, 0, 100, screen.height);
    batch.beginBatch(p.get());
    batch.addTexturedTriangleColored(0, 0, 4, 0, 0, 4,               //
                                     20, 20, 0, 1, 1, 0, 0,          // red corner
                                     180, 20, 0, 1, 0, 1, 0,         // green corner
                                     20, 180, 0, 1, 0, 0, 1);        // blue corner
    batch.endBatch();
    screen.clip(false, 0, 0, 0, 0);
    const std::vector<uint32_t> s = screen.read();
    auto channel = [&](int x, int y, int c) { return int((s[size_t(y) * screen.width + x] >> (8 * c)) & 0xFF); };
    EXPECT_GT(channel(21, 21, 0), 240);
    EXPECT_LT(channel(21, 21, 1), 15);
    EXPECT_GT(channel(21, 176, 2), 230);
    // Half-way down the left edge: half red, half blue.
    EXPECT_NEAR(channel(20, 100, 0), 128, 4);
    // Pixel (20, 100) lies 80 of the edge's 160 pixels down, hence about 128 of each colour.
    EXPECT_NEAR(channel(20, 100, 2), 128, 4);
    // Beyond the clip nothing was drawn, though the triangle reaches there.
    EXPECT_EQ(s[21 * size_t(screen.width) + 110], 0xFF000000u);
    // Row 21 of the triangle runs on to about x 179, so only the clip can keep x 110 black, while
    // 98 lies just inside it.
    EXPECT_NE(s[21 * size_t(screen.width) + 98], 0xFF000000u);
}

} // namespace k3test
