/*
 * Tests the parts of KGraphic that need no graphics device: blend factors, recorded settings,
 * colour packing, texture sides and the walks that cut a drawing into tile pieces. StatePicture
 * supplies empty back-end methods so that the inherited state can be set and read. The walks are
 * static, so they take records straight from TiledCanvas, which lays a numbered picture out over
 * simulated textures. For plain drawings the canvas filled from the pieces must equal one filled
 * directly from the picture. For mapped quads the triangles' areas are summed, because each
 * triangle carries its own corners and no canvas is painted.
 */
#include "engine/graphics/KGraphic.h"
#include "engine/graphics/KTiler.h"

#include "tests/support/PictureRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

// A picture with no back end: only the shared state and setters are real.
class StatePicture : public KGraphic {
public:
    // The stubs report failure or do nothing, so whatever a test reads back from a StatePicture
    // comes from the base class.
    bool loadPicture(const char*, bool, bool, bool, int, const TileRecord*) override { return false; }
    bool loadPictureFromPtr(const char*, const unsigned char*, int, bool, bool, bool, int, const TileRecord*) override
    {
        return false;
    }
    bool loadPictureWithMask(const char*, const char*, bool, bool, int, const TileRecord*) override { return false; }
    bool loadPictureWithMaskFromPtr(const char*, const unsigned char*, int, const char*, const unsigned char*, int,
                                    bool, bool, int, const TileRecord*) override
    {
        return false;
    }
    bool makePictureFromArray(const uint32_t*, int, int, bool, bool, bool, const TileRecord*) override
    {
        return false;
    }
    void refreshPicture() override {}
    void freePicture() override {}
    bool makeRenderTarget(int, int, bool, bool, bool) override { return false; }
    void clearRenderTarget() override {}
    void beginRenderToTarget() override {}
    void endRenderToTarget() override {}
    bool isRenderTargetLost() override { return false; }
    bool copyFromBackBuffer(KPixelFilter, bool, const TileRecord*) override { return false; }
    void drawPoint(float, float, float, float, float, float) override {}
    void drawLine(float, float, float, float, float, float, float, float) override {}
    void drawRect(float, float, float, float, float, float, float, float) override {}
    void drawQuad(float, float, float, float, float, float, float, float, float, float, float, float) override {}
    void copyRegion(float, float, float, float, short, short, bool, bool) override {}
    void blendRegion(float, float, float, float, short, short, bool, bool) override {}
    void blendMappedQuad(float, float, float, float, float, float, float, float, float, float, float, float, float,
                         float, float, float) override
    {
    }
    void blendRegionStretched(float, float, float, float, float, float, float, float, float, float, bool, bool,
                              float, float) override
    {
    }
    void copyRegionF(float, float, float, float, float, float, bool, bool) override {}
    void blendRegionF(float, float, float, float, float, float, bool, bool) override {}
    void blendRegionStretchedMasked(float, float, float, float, KGraphic*, float, float, float, float, float, float,
                                    float, float, bool, bool) override
    {
    }
    bool savePicture(const char*, int) override { return false; }
    float getTextureScaleU() override { return 1; }
    float getTextureScaleV() override { return 1; }

    void transformedBlit(float, float, float, float, float, float, float, float, float, bool, bool, bool, float,
                         float) override
    {
    }
    void tiledBlit(float, float, float, float, float, float, float, float, float, bool, bool, bool, float,
                   float) override
    {
    }

    // Writes the inherited count directly, because the loaders above never produce tiles and
    // isTiled() and hasSeveralTiles() need a count to answer from.
    void setTiles(int count) { tileCount = count; }
};

TEST(KGraphic, BlendModesAndFactorCodes)
{
    using G = KGraphic;
    // One row gives a mode number and the factor pair that setBlendMode() must choose for it.
    // Modes 0 and 4 share a pair.
    struct Case {
        int mode, source, destination;
    };
    const Case modes[] = {
        { 0, G::kFactorSrcAlpha, G::kFactorOne }, { 1, G::kFactorSrcAlpha, G::kFactorInvSrcAlpha },
        { 2, G::kFactorOne, G::kFactorInvSrcAlpha }, { 3, G::kFactorZero, G::kFactorInvSrcAlpha },
        { 4, G::kFactorSrcAlpha, G::kFactorOne }, { 5, G::kFactorZero, G::kFactorSrcColor },
    };
    for (const Case& c : modes) {
        StatePicture picture;
        // Start from two factors that appear in no row of the table, so a mode that left either
        // factor untouched would be noticed.
        picture.setBlendingFactors(G::kFactorDestColor, G::kFactorDestAlpha);
        picture.setBlendMode(c.mode);
        EXPECT_EQ(picture.sourceFactor(), c.source) << c.mode;
        EXPECT_EQ(picture.destinationFactor(), c.destination) << c.mode;
    }

    StatePicture picture;
    EXPECT_EQ(picture.sourceFactor(), G::kFactorSrcAlpha); // mode 1 by default
    EXPECT_EQ(picture.destinationFactor(), G::kFactorInvSrcAlpha);
    picture.setBlendMode(5);
    // Modes run from 0 to 5. The two calls with 6 and -1 must be ignored, leaving the pair that
    // mode 5 has just set.
    picture.setBlendMode(6);
    picture.setBlendMode(-1);
    EXPECT_EQ(picture.sourceFactor(), G::kFactorZero);
    EXPECT_EQ(picture.destinationFactor(), G::kFactorSrcColor);

    // Factors may also be given as plain codes: 4 and 1 must read back as kFactorSrcAlpha and
    // kFactorOne, as checked at the end.
    picture.setBlendingFactors(4, 1);
    // Saved before the next call, since 11 and -3 are not accepted codes and must leave both
    // factors exactly as they were.
    const int explicitCodes[2] = { picture.sourceFactor(), picture.destinationFactor() };
    picture.setBlendingFactors(11, -3);
    EXPECT_EQ(picture.sourceFactor(), explicitCodes[0]);
    EXPECT_EQ(picture.destinationFactor(), explicitCodes[1]);
    EXPECT_EQ(explicitCodes[0], G::kFactorSrcAlpha);
    EXPECT_EQ(explicitCodes[1], G::kFactorOne);
}

TEST(KGraphic, SettersRecordWhatTheyAreGiven)
{
    StatePicture picture;
    // Tint channels are clamped to 0..1: red 2 becomes 1 and green -1 becomes 0, while 0.5 and 1
    // pass unchanged.
    picture.setTintColor(2, -1, 0.5f, 1);
    EXPECT_EQ(std::vector<float>(picture.tintColor(), picture.tintColor() + 4), (std::vector<float> { 1, 0, 0.5f, 1 }));

    picture.setTextureWrapMode(KGraphic::kWrapMirror);
    // 3 is not an accepted wrap mode, so the mirror mode set just before has to survive.
    picture.setTextureWrapMode(3);
    EXPECT_EQ(picture.wrapMode(), KGraphic::kWrapMirror);

    // Blue, green, red: red is the low byte of the key.
    picture.setColorKey(true, 0x11, 0x22, 0x33);
    EXPECT_TRUE(picture.colorKeyEnabled());
    EXPECT_EQ(picture.colorKey(), 0x112233u);
    // A black key has the value 0, which is also what a disabled key reads as. The enabled flag is
    // therefore the way to tell the two apart, and both are checked.
    picture.setColorKey(true, 0, 0, 0);
    EXPECT_TRUE(picture.colorKeyEnabled());
    EXPECT_EQ(picture.colorKey(), 0u);
    // Switching the key off ignores the colour passed along with it: the key reads 0, not
    // 0xFFFFFF.
    picture.setColorKey(false, 0xFF, 0xFF, 0xFF);
    EXPECT_EQ(picture.colorKey(), 0u);

    // A single tile already counts as tiled but not as several, so the counts 0, 1 and 2 cover
    // both limits.
    EXPECT_FALSE(picture.isTiled());
    EXPECT_FALSE(picture.hasSeveralTiles());
    picture.setTiles(1);
    EXPECT_TRUE(picture.isTiled());
    EXPECT_FALSE(picture.hasSeveralTiles());
    picture.setTiles(2);
    EXPECT_TRUE(picture.hasSeveralTiles());
}

TEST(KGraphic, VertexColoursKeepTheLowByteOfTheTruncatedProduct)
{
    // The result holds alpha in the top byte, then red, green and blue. Green is 0.5 * 255 =
    // 127.5, cut to 127 = 0x7F; rounding would have given 0x80.
    EXPECT_EQ(KGraphic::packColor(1, 0.5f, 0, 1), 0xFFFF7F00u);
    EXPECT_EQ(KGraphic::colorByte(2.0f), 254u);            // 510 wraps
    // -127.5 is cut towards zero to -127, whose low byte is 256 - 127 = 129. Rounding down would
    // give 128, and clamping would give 0.
    EXPECT_EQ(KGraphic::colorByte(-0.5f), 129u);           // -127 wraps
    EXPECT_EQ(KGraphic::colorByte(std::nanf("")), 0u);     // no undefined conversion
}

TEST(KGraphic, TextureSidesArePowersOfTwo)
{
    struct Case {
        int w, h;
        bool nonSquare;
        int minimum, expectW, expectH;
    };
    // Each side grows to the next power of two, and one that already is a power of two stays, like
    // 1024 and 1. With nonSquare false both sides take the larger result, so 300 x 200 gives 512 x
    // 512 instead of 512 x 256. The minimum is a lower limit for both sides: 10 would reach 16,
    // but 64 is asked for.
    const Case cases[] = {
        { 300, 200, true, 64, 512, 256 }, { 300, 200, false, 64, 512, 512 }, { 10, 10, true, 64, 64, 64 },
        { 40, 40, true, 64, 64, 64 },     { 100, 30, true, 1, 128, 32 },     { 100, 30, false, 1, 128, 128 },
        { 1024, 1, true, 1, 1024, 1 },
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        KGraphic::textureSides(c.w, c.h, c.nonSquare, c.minimum, &w, &h);
        EXPECT_EQ(w, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.expectH) << c.w << "x" << c.h;
    }
}

// A tiled picture in simulated textures, drawn by the tile walk onto a
// canvas at zoom 1 and angle 0: every piece copies its texels to
// origin + local position.
struct TiledCanvas {
    int width, height;
    std::vector<uint32_t> picture;
    std::vector<TileRecord> records;
    // Keyed by the texture index in the records; several records may share one texture.
    std::map<int, std::vector<uint32_t>> textures;

    TiledCanvas(int w, int h) : width(w), height(h), picture(k3test::numberedPicture(w, h))
    {
        // A fixed buffer for the tiler to fill. The value it returns is the number of records
        // kept.
        TileRecord out[kMaxTileRecords + 1];
        records.assign(out, out + KTiler::layoutSurfaceTiles(w, h, out));
        for (const TileRecord& r : records) {
            // The first record that names a texture creates it, filled with 0. For later records
            // on the same texture the resize changes nothing, so texels already copied stay.
            auto& texels = textures[r.texture];
            texels.resize(size_t(KTiler::kTextureSide) * KTiler::kTextureSide, 0);
            // Copies the record's picture rectangle to its place in the texture. With left 100 and
            // textureX 10, picture column 103 goes to texture column 103 - 100 + 10 = 13.
            for (int y = int(r.top); y < int(r.bottom); y++)
                for (int x = int(r.left); x < int(r.right); x++)
                    texels[size_t(y - int(r.top) + int(r.textureY)) * KTiler::kTextureSide + x - int(r.left)
                           + int(r.textureX)] = picture[size_t(y) * w + x];
        }
    }

    // Paints the pieces of the tile walk onto an empty canvas. Pixels no piece reaches stay 0,
    // which is how gaps show up in the comparison with expected(). If pieces is given, it receives
    // the number of pieces drawn.
    std::vector<uint32_t> draw(float sx1, float sy1, float sx2, float sy2, float dx, float dy, bool flipX, bool flipY,
                               int canvasW, int canvasH, int* pieces = nullptr)
    {
        std::vector<uint32_t> canvas(size_t(canvasW) * canvasH, 0);
        int count = 0;
        // The walk reports positions relative to this frame's origin, so both calls must be given
        // the same rectangle, destination and trailing zeros.
        const KTiledFrame frame = KGraphic::tiledFrame(sx1, sy1, sx2, sy2, dx, dy, 0, 0);
        std::vector<KTiledPiece> drawn;
        KGraphic::walkTiledBlit(records.data(), int(records.size()), sx1, sy1, sx2, sy2, dx, dy, 1.0f, flipX,
                                        flipY, 0, 0, [&](const KTiledPiece& p) { drawn.push_back(p); });
        for (const KTiledPiece& p : drawn) {
            count++;
            const auto& texels = textures[p.texture];
            for (int y = 0; y < int(p.height); y++)
                for (int x = 0; x < int(p.width); x++) {
                    // A flip reverses the texels inside the piece, while its texture position
                    // still names the unflipped left edge: in a piece 10 wide, canvas column 0
                    // reads texel 9. Moving the piece itself to the mirrored place is left to the
                    // walk.
                    const int tx = int(p.textureX) + (flipX ? int(p.width) - 1 - x : x);
                    const int ty = int(p.textureY) + (flipY ? int(p.height) - 1 - y : y);
                    const int cx = int(frame.originX + p.localX) + x;
                    const int cy = int(frame.originY + p.localY) + y;
                    // expected() clips to the canvas in the same way, so pixels beyond it count
                    // for neither side.
                    if (cx >= 0 && cy >= 0 && cx < canvasW && cy < canvasH)
                        canvas[size_t(cy) * canvasW + cx] = texels[size_t(ty) * KTiler::kTextureSide + tx];
                }
        }
        if (pieces)
            *pieces = count;
        return canvas;
    }

    // The same rectangle drawn from the untiled picture.
    std::vector<uint32_t> expected(int sx1, int sy1, int sx2, int sy2, int dx, int dy, bool flipX, bool flipY,
                                   int canvasW, int canvasH) const
    {
        std::vector<uint32_t> canvas(size_t(canvasW) * canvasH, 0);
        for (int y = sy1; y < sy2; y++)
            for (int x = sx1; x < sx2; x++) {
                // The source rectangle may reach outside the picture. Those pixels are skipped and
                // their places on the canvas stay 0.
                if (x < 0 || y < 0 || x >= width || y >= height)
                    continue;
                // The flip mirrors across the whole source rectangle, margins included. For
                // columns 1000 to 1100 drawn at 3, column 1000 lands on 3 + 99 = 102.
                const int cx = dx + (flipX ? (sx2 - 1 - x) : (x - sx1));
                const int cy = dy + (flipY ? (sy2 - 1 - y) : (y - sy1));
                if (cx >= 0 && cy >= 0 && cx < canvasW && cy < canvasH)
                    canvas[size_t(cy) * canvasW + cx] = picture[size_t(y) * width + x];
            }
        return canvas;
    }
};

TEST(KGraphic, TiledWalkDrawsThePictureAsIfUntiled)
{
    struct Case {
        int w, h;
        int sx1, sy1, sx2, sy2, dx, dy;
        bool flipX, flipY;
    };
    // The rows cover a whole picture, a part with an offset, flips on both axes or one, and
    // margins. In the last row the flips move the margin to the right and bottom: picture column
    // 799 lands on 0 and column 0 on 799.
    const Case cases[] = {
        { 800, 600, 0, 0, 800, 600, 0, 0, false, false },
        { 800, 600, 100, 400, 700, 560, 5, 7, false, false },
        { 800, 600, 0, 0, 800, 600, 0, 0, true, true },
        { 2000, 500, 1000, 0, 1100, 500, 3, 0, true, false },
        // Starting left of and above the picture: the picture lands 10 further in.
        { 800, 600, -10, -10, 800, 600, 0, 0, false, false },
        { 800, 600, -10, -10, 800, 600, 0, 0, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " from " << c.sx1 << "," << c.sy1 << " flips "
                                        << c.flipX << c.flipY);
        TiledCanvas tiled(c.w, c.h);
        // The canvas is 20 larger each way than the rectangle. The offsets reach at most 7, so
        // there is room left in which pixels drawn too far right or down are seen.
        const int cw = c.sx2 - c.sx1 + 20, ch = c.sy2 - c.sy1 + 20;
        const auto drawn = tiled.draw(float(c.sx1), float(c.sy1), float(c.sx2), float(c.sy2), float(c.dx), float(c.dy),
                                      c.flipX, c.flipY, cw, ch);
        // The whole canvases are compared, so one missing, misplaced or extra pixel is enough to
        // fail.
        EXPECT_TRUE(drawn == tiled.expected(c.sx1, c.sy1, c.sx2, c.sy2, c.dx, c.dy, c.flipX, c.flipY, cw, ch));
    }
}

TEST(KGraphic, TiledWalkSkipsEmptyCalls)
{
    TiledCanvas tiled(800, 600);
    int calls = 0;
    // Zoom 0 leaves nothing to draw, even though the records and the rectangle are valid. The
    // second call has a normal zoom but a record count of 0.
    KGraphic::walkTiledBlit(tiled.records.data(), int(tiled.records.size()), 0, 0, 800, 600, 0, 0, 0.0f, false,
                            false, 0, 0, [&](const KTiledPiece&) { calls++; });
    KGraphic::walkTiledBlit(tiled.records.data(), 0, 0, 0, 800, 600, 0, 0, 1.0f, false, false, 0, 0,
                            [&](const KTiledPiece&) { calls++; });
    EXPECT_EQ(calls, 0);
    int pieces = 0;
    // The counterpart to the empty calls: the same records at zoom 1 do give pieces, so the zero
    // above is not due to a bad layout.
    tiled.draw(0, 0, 800, 600, 0, 0, false, false, 800, 600, &pieces);
    EXPECT_EQ(pieces, 5); // each record at most once, margin rows never
}

// Half the cross product of two edges. The absolute value makes the order of the corners
// irrelevant, and a triangle with a repeated corner gives 0.
double area(const KMappedTriangle& t)
{
    return std::fabs((t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.x[2] - t.x[0]) * (t.y[1] - t.y[0])) / 2.0;
}

TEST(KGraphic, MappedQuadOnTilesCoversTheDestination)
{
    TiledCanvas tiled(800, 600);
    // The whole picture onto a rectangle twice its size.
    const float source[8] = { 0, 0, 800, 0, 800, 600, 0, 600 };
    const float destination[8] = { 0, 0, 1600, 0, 1600, 1200, 0, 1200 };
    double total = 0;
    KGraphic::walkMappedQuad(tiled.records.data(), int(tiled.records.size()), 800, 600, source, destination,
                             [&](const KMappedTriangle& t) {
                                 // Summing the areas reveals gaps and overlaps, which the texel
                                 // check below would miss because it looks at one point per
                                 // triangle.
                                 total += area(t);
                                 // The texel under the triangle's centre is the picture pixel
                                 // under the matching source point (destination / 2).
                                 const float u = (t.u[0] + t.u[1] + t.u[2]) / 3, v = (t.v[0] + t.v[1] + t.v[2]) / 3;
                                 // Dividing by 6 does two things at once: by 3 for the average of
                                 // the corners, and by 2 to go from the doubled destination back
                                 // to the source.
                                 const float x = (t.x[0] + t.x[1] + t.x[2]) / 6, y = (t.y[0] + t.y[1] + t.y[2]) / 6;
                                 EXPECT_EQ(tiled.textures[t.texture][size_t(v) * KTiler::kTextureSide + size_t(u)],
                                           tiled.picture[size_t(y) * 800 + size_t(x)]);
                             });
    // The tolerance of 1 in 1,920,000 only leaves room for rounding in the float corners.
    EXPECT_NEAR(total, 1600.0 * 1200.0, 1.0);
}

TEST(KGraphic, FlatSourceTrianglesNeverReachTheDevice)
{
    TiledCanvas tiled(800, 600);
    // A textured triangle sent as a quad whose fourth corner repeats the
    // third: the source triangle (1, 3, 4) has no area.
    const float source[8] = { 10, 10, 700, 20, 400, 590, 400, 590 };
    // Corners 3 and 4 coincide here too, so the drawn shape is one triangle with base 300 and
    // height 200.
    const float destination[8] = { 0, 0, 300, 0, 150, 200, 150, 200 };
    double total = 0;
    int triangles = 0;
    KGraphic::walkMappedQuad(tiled.records.data(), int(tiled.records.size()), 800, 600, source, destination,
                             [&](const KMappedTriangle& t) {
                                 triangles++;
                                 for (int k = 0; k < 3; k++) {
                                     // Mapping through a source triangle without area means
                                     // dividing by zero, which would show up as infinite or NaN
                                     // corners. ASSERT_TRUE leaves only the lambda, so the walk
                                     // itself goes on.
                                     ASSERT_TRUE(std::isfinite(t.x[k]) && std::isfinite(t.y[k]));
                                 }
                                 total += area(t);
                             });
    // The source triangle spans several tiles, so it must arrive in more than one part.
    EXPECT_GT(triangles, 1);
    // The parts together must still fill the full 30,000 of the one real triangle, with nothing
    // added by the flat one.
    EXPECT_NEAR(total, 300.0 * 200.0 / 2.0, 0.5);
}

} // namespace
