/*
 * Draws pictures, shapes and batches on a test device and compares the screen, the device's call
 * counters and the log with what is expected. Screens are compared pixel by pixel, and cheaper
 * paths, such as lists of quads, are held to the pixels of the plain path while their draw calls
 * are counted. The remaining tests follow objects through changes of device state: a lost device,
 * nested or forgotten render targets, refreshed arrays and a full reset. In the reset the order
 * matters: release, reset, recreate, then bind the device again.
 */
#include "engine/graphics/KBatchD3D9.h"
#include "engine/graphics/KGraphicD3D9.h"
#include "engine/graphics/KPixelShaderD3D9.h"
#include "engine/graphics/KTexelFormat.h"

#include "tests/support/D3D9Rig.h"
#include "tests/support/PictureCases.h"
#include "tests/support/PictureRig.h"
#include "platform/d3d/D3DTesting.h"
#include "tests/support/WindowedPresent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace platform::d3d;
using k3test::logged;
using k3test::waitLine;
using k3test::kScreenH;
using k3test::kScreenW;
using PicturesD3D9 = k3test::D3D9Pictures;

constexpr uint32_t kBlack = 0xFF000000u;

void expectScreen(const std::vector<uint32_t>& screen, const std::vector<uint32_t>& picture, int pictureW,
                  const k3test::Expectation& expected)
{
    k3test::expectScreen(screen, kScreenW, kScreenH, picture, pictureW, expected);
}

// The pixels that differ from `background` when `got` is `expected`
// pixel for pixel; the first pixel that differs is reported.
size_t litWhereSame(const std::vector<uint32_t>& got, const std::vector<uint32_t>& expected, uint32_t background)
{
    // Both failure paths return 0, so a caller that demands a minimum count fails as well. The
    // count also guards against two screens that agree because nothing was drawn on either.
    if (got.size() != expected.size()) {
        ADD_FAILURE() << "screens of " << got.size() << " and " << expected.size() << " pixels";
        return 0;
    }
    size_t lit = 0;
    for (size_t i = 0; i < got.size(); i++) {
        if (got[i] != expected[i]) {
            ADD_FAILURE() << "pixel " << i % kScreenW << "," << i / kScreenW;
            return 0;
        }
        lit += got[i] != background;
    }
    return lit;
}

TEST_F(PicturesD3D9, BlitKindsReadBackAsSpecified)
{
    const std::vector<uint32_t> pixels = k3test::numberedPicture(64, 32);
    const std::vector<k3test::BlitCase> cases = k3test::blitCases();
    for (const k3test::BlitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new picture, so a tint or filter set by one case cannot carry over into
        // the next.
        auto p = picture(pixels, 64, 32);
        clearScreen(kBlack);
        c.draw(*p);
        expectScreen(screen(), pixels, 64, c.expected);
    }
}

TEST_F(PicturesD3D9, ShapesTintsFadesAndWrapsReadBack)
{
    k3test::expectShapesTintsFadesAndWraps(shared());
}

TEST_F(PicturesD3D9, EndingAnInnerTargetDrawsIntoTheOuterOneAgain)
{
    k3test::expectNestedTargets(shared());
}

TEST_F(PicturesD3D9, TiledPicturesDrawLikeUntiledOnes)
{
    const std::vector<uint32_t> pixels = k3test::numberedPicture(800, 600);
    auto tiled = picture(pixels, 800, 600, true);
    ASSERT_TRUE(tiled->hasSeveralTiles());
    for (const k3test::BlitCase& c : k3test::largePictureCases()) {
        SCOPED_TRACE(c.what);
        clearScreen(kBlack);
        c.draw(*tiled);
        expectScreen(screen(), pixels, 800, c.expected);
    }
}

// The drawing context sends a particle's two halves as one mapped quad; a
// tiled picture draws the triangles of one tile in one draw, with the
// pixels its halves give sent one by one, scaled and at fractions of a
// pixel, filtered and blended.
TEST_F(PicturesD3D9, MappedQuadsDrawEachTileOnceWithThePixelsOfTheirHalves)
{
    const std::vector<uint32_t> pixels = k3test::numberedPicture(800, 600);
    auto tiled = picture(pixels, 800, 600, true);
    ASSERT_TRUE(tiled->hasSeveralTiles());
    tiled->setSmoothFiltering(true);
    tiled->setTintColor(1.0f, 0.8f, 0.6f, 0.7f);
    // Corners are stored as x, y pairs in order around the quad: four in the picture, then the
    // four they map to on the screen.
    const float s[8] = { 8, 4, 40, 4, 40, 20, 8, 20 };
    const float d[8] = { 10.5f, 12.25f, 81.75f, 12.25f, 81.75f, 47.5f, 10.5f, 47.5f };
    // Naming the last corner twice turns a quad into a triangle. The call with 1 and 2 draws
    // corners 0, 1, 2 and the call with 2 and 3 draws corners 0, 2, 3, so the two share the
    // diagonal from 0 to 2 and together cover the quad.
    auto half = [&](int b, int c) {
        tiled->blendMappedQuad(s[0], s[1], s[2 * b], s[2 * b + 1], s[2 * c], s[2 * c + 1], s[2 * c], s[2 * c + 1],
                               d[0], d[1], d[2 * b], d[2 * b + 1], d[2 * c], d[2 * c + 1], d[2 * c], d[2 * c + 1]);
    };
    clearScreen(0xFF203040u);
    half(1, 2);
    half(2, 3);
    const std::vector<uint32_t> halves = screen();
    clearScreen(0xFF203040u);
    const uint64_t draws = platform::testing::d3dCounters().draws;
    tiled->blendMappedQuad(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], d[0], d[1], d[2], d[3], d[4], d[5], d[6],
                           d[7]);
    EXPECT_EQ(platform::testing::d3dCounters().draws, draws + 1);
    // The quad measures 71.25 by 35.25 pixels, about 2500 in area, so more than 1800 changed
    // pixels shows that it was really drawn.
    EXPECT_GT(litWhereSame(screen(), halves, 0xFF203040u), size_t(60 * 30));
}

// A list of mapped quads (the board's fog, a particle effect) goes to the
// device in one draw per run of one tile's triangles, with the pixels the
// quads give one by one: overlaps in their order, tints per quad, pieces on
// both sides of tile seams, a lone triangle, and the last quad's tint left
// for the next draw.
TEST_F(PicturesD3D9, MappedQuadListsDrawByTileRunsWithThePixelsOfOneByOne)
{
    const std::vector<uint32_t> pixels = k3test::numberedPicture(800, 600);
    auto tiled = picture(pixels, 800, 600, true);
    ASSERT_TRUE(tiled->hasSeveralTiles());
    tiled->setSmoothFiltering(true);
    // Each entry holds the picture corners, the screen corners and a tint. The fourth repeats its
    // last corner and so is a lone triangle. The third and sixth have picture corners around 500,
    // where the tiles meet, and the screen areas overlap so that a changed order would show.
    const std::vector<KMappedQuad> quads = {
        { { 8, 4, 40, 4, 40, 20, 8, 20 },
          { 10.5f, 12.25f, 81.75f, 12.25f, 81.75f, 47.5f, 10.5f, 47.5f },
          { 1, 0.8f, 0.6f, 0.7f } },
        { { 20, 10, 52, 10, 52, 42, 20, 42 }, { 40, 20, 70.5f, 30, 60.25f, 60.5f, 30, 50 }, { 0.5f, 1, 1, 0.5f } },
        { { 496, 500, 530, 500, 530, 530, 496, 530 }, { 100, 90, 180, 100.5f, 170, 170, 95, 160 }, { 1, 1, 1, 0.9f } },
        { { 4, 4, 60, 4, 60, 60, 60, 60 }, { 150, 20, 240, 30, 200, 110, 200, 110 }, { 0.3f, 0.9f, 0.4f, 0.8f } },
        { { 30, 30, 62, 30, 62, 62, 30, 62 }, { 60, 40, 124, 40, 124, 104, 60, 104 }, { 1, 1, 1, 0.4f } },
        { { 500, 490, 540, 490, 540, 520, 500, 520 }, { 20, 120, 100, 110, 110, 185, 15, 180 }, { 0.9f, 0.7f, 1, 1 } },
    };
    // Eight picture coordinates followed by eight screen coordinates. No tint is set before this
    // quad is drawn, so its colour reveals which tint the list left behind.
    const float next[16] = { 100, 100, 140, 100, 140, 140, 100, 140, 200, 140, 250, 140, 250, 190, 200, 190 };
    auto drawList = [&](bool oneByOne) {
        clearScreen(0xFF203040u);
        const uint64_t before = platform::testing::d3dCounters().draws;
        // The qualified name skips the override and runs the base class version, which is the
        // one-by-one reference.
        if (oneByOne)
            tiled->KGraphic::blendMappedQuads(quads.data(), int(quads.size()));
        else
            tiled->blendMappedQuads(quads.data(), int(quads.size()));
        // The count is taken before the extra quad, so that quad does not add to it.
        const uint64_t draws = platform::testing::d3dCounters().draws - before;
        tiled->blendMappedQuad(next[0], next[1], next[2], next[3], next[4], next[5], next[6], next[7], next[8],
                               next[9], next[10], next[11], next[12], next[13], next[14], next[15]);
        return std::pair { screen(), draws };
    };
    const auto [oneByOne, quadDraws] = drawList(true);
    const auto [listed, listDraws] = drawList(false);
    EXPECT_GT(litWhereSame(listed, oneByOne, 0xFF203040u), size_t(200 * 100));
    // On this picture's tiles the quads take 8 draws one by one; as a list
    // the pieces that follow one another on one tile share a draw.
    EXPECT_EQ(quadDraws, 8u);
    EXPECT_EQ(listDraws, 4u);
}

TEST_F(PicturesD3D9, AlphaModesBlendAsTheirFactorsSay)
{
    KGraphicD3D9 pen;
    k3test::expectAlphaModes(
        pen, [&](uint32_t argb) { clearScreen(argb); }, [&] { return screen()[5 * kScreenW + 5]; });
}

TEST_F(PicturesD3D9, StatesAreSentOnlyWhenTheyChange)
{
    const std::vector<uint32_t> pixels(16 * 16, 0xFF808080u);
    auto p = picture(pixels, 16, 16);
    p->blendRegion(0, 0, 16, 16, 0, 0, false, false);
    // The counters are copied after the first blend, which has already sent the texture and
    // states. The second blend differs in position alone, so it may add a draw and nothing else.
    const platform::testing::D3DCounters before = platform::testing::d3dCounters();
    p->blendRegion(0, 0, 16, 16, 20, 0, false, false);
    const platform::testing::D3DCounters& after = platform::testing::d3dCounters();
    EXPECT_EQ(after.setTextures, before.setTextures);
    EXPECT_EQ(after.samplerStates, before.samplerStates);
    EXPECT_EQ(after.renderStates, before.renderStates);
    EXPECT_EQ(after.draws, before.draws + 1);

    // A changed filter is sent once.
    p->setSmoothFiltering(true);
    p->blendRegion(0, 0, 16, 16, 40, 0, false, false);
    // The second blend sent no sampler states, so all three counted since the copy belong to the
    // changed filter.
    EXPECT_EQ(platform::testing::d3dCounters().samplerStates, before.samplerStates + 3);
}

TEST_F(PicturesD3D9, NothingIsDrawnWhileTheDeviceIsLost)
{
    const std::vector<uint32_t> pixels(16 * 16, 0xFFFFFFFFu);
    auto p = picture(pixels, 16, 16);
    // The picture is made before the loss, so the single wait expected further down belongs to the
    // second picture: the two drawing calls return without waiting.
    host.lost = true;
    const platform::testing::D3DCounters before = platform::testing::d3dCounters();
    p->copyRegion(0, 0, 16, 16, 0, 0, false, false);
    p->drawRect(0, 0, 10, 10, 1, 1, 1, 1);
    const platform::testing::D3DCounters& after = platform::testing::d3dCounters();
    EXPECT_EQ(after.draws, before.draws);
    EXPECT_EQ(after.setTextures, before.setTextures);
    EXPECT_EQ(after.renderStates, before.renderStates);
    EXPECT_EQ(screen()[0], kBlack);

    // Making a picture waits for the device first.
    k3test::LogCapture log;
    auto q = picture(pixels, 16, 16);
    EXPECT_EQ(host.waits, 1);
    EXPECT_NE(log.text().find(waitLine("makePictureFromArray")), std::string::npos);
}

TEST_F(PicturesD3D9, RenderTargetsNestFourDeepAndReportLossOnce)
{
    std::vector<std::unique_ptr<KGraphicD3D9>> targets;
    for (int i = 0; i < 5; i++) {
        targets.push_back(std::make_unique<KGraphicD3D9>());
        ASSERT_TRUE(targets.back()->makeRenderTarget(300, 200, true, true, false));
    }
    // Both sides are rounded up to powers of two: 300 becomes 512 and 200 becomes 256. The
    // picture's own width stays 300, as the last check shows.
    EXPECT_EQ(targets[0]->getTextureWidth(), 512.0f);
    EXPECT_EQ(targets[0]->getTextureHeight(), 256.0f);

    KGraphicD3D9 pen;
    for (auto& t : targets)
        t->beginRenderToTarget();
    pen.drawRect(0, 0, 4, 4, 0, 1, 0, 1); // into the fifth
    // Four ends close targets 4 down to 1. Had all five levels been remembered, drawing would now
    // go to target 0; the fifth begin pushed that one out, so the last end leads to the back
    // buffer, and target 0 keeps its cleared pixels.
    for (int i = 4; i >= 1; i--)
        targets[i]->endRenderToTarget();
    // The first was forgotten: drawing now reaches the back buffer.
    pen.drawRect(0, 0, 4, 4, 1, 0, 0, 1);
    EXPECT_EQ(screen()[0], 0xFF0000FFu);
    std::vector<uint32_t> first, fifth;
    targets[0]->readPicture(first);
    targets[4]->readPicture(fifth);
    EXPECT_EQ(first[0], 0u) << "cleared to transparent black at its first begin, never drawn";
    EXPECT_EQ(fifth[0], 0xFF00FF00u);
    // The rectangle is 4 pixels wide, so pixel 10 of the first row still has the cleared value.
    EXPECT_EQ(fifth[10], 0u);

    KGraphicD3D9 plain;
    EXPECT_FALSE(plain.isRenderTargetLost());
    EXPECT_FALSE(targets[0]->isRenderTargetLost());
    KGraphicD3D9::releasePictureDeviceObjects(false);
    KGraphicD3D9::rebuildRenderTargets();
    // The rebuilt target has lost its contents. The first query says so and clears the flag, so a
    // caller has to redraw when it gets true and cannot ask again.
    EXPECT_TRUE(targets[0]->isRenderTargetLost());
    EXPECT_FALSE(targets[0]->isRenderTargetLost());
    EXPECT_EQ(targets[0]->getWidth(), 300.0f);
}

TEST_F(PicturesD3D9, OpenTargetsAreClosedAtTheFlip)
{
    KGraphicD3D9 target;
    ASSERT_TRUE(target.makeRenderTarget(64, 64, true, true, false));
    target.beginRenderToTarget();
    k3test::LogCapture log;
    // The begin above has no matching end. Closing logs that and sends later drawing to the back
    // buffer, where the blue rectangle is then found (blue sits in bits 16..23 of a screen word).
    KGraphicD3D9::closeOpenRenderTargets();
    EXPECT_NE(log.text().find(logged("missing endRenderToTarget")), std::string::npos);
    KGraphicD3D9 pen;
    pen.drawRect(0, 0, 4, 4, 0, 0, 1, 1);
    EXPECT_EQ(screen()[0], 0xFFFF0000u);
}

TEST_F(PicturesD3D9, MaskAlphaScalesThePicture)
{
    const std::vector<uint32_t> white(32 * 32, 0xFFFFFFFFu);
    std::vector<uint32_t> maskPixels(32 * 32);
    // The left 16 columns get alpha 0x40 and the right 16 get 0xFF. The colour is white
    // throughout, so a difference on the screen comes from alpha.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            maskPixels[size_t(y) * 32 + x] = uint32_t(x < 16 ? 0x40 : 0xFF) << 24 | 0xFFFFFF;
    auto p = picture(white, 32, 32);
    auto mask = picture(maskPixels, 32, 32);
    p->blendRegionStretchedMasked(0, 0, 32, 32, mask.get(), 0, 0, 32, 32, 0, 0, 32, 32, false, false);
    // Without a mask nothing is drawn: the screen stays black at column 50, inside the 40..71 this
    // call names.
    p->blendRegionStretchedMasked(0, 0, 32, 32, nullptr, 0, 0, 32, 32, 40, 0, 72, 32, false, false);
    const std::vector<uint32_t> s = screen();
    // White at alpha 0x40 over black gives about 64. The tolerance of 2 leaves room for rounding
    // in the blend.
    EXPECT_NEAR(double(s[5 * kScreenW + 5] & 0xFF), 64.0, 2.0);
    EXPECT_EQ(s[5 * kScreenW + 20], 0xFFFFFFFFu);
    EXPECT_EQ(s[5 * kScreenW + 50], kBlack);
}

TEST_F(PicturesD3D9, BarsAndGrabs)
{
    // The first bar has alpha 0 and must leave the screen as it is; the second starts at its right
    // edge and is opaque. They are checked at columns 5 and 15.
    KGraphicD3D9::fillDeviceRect(0, 0, 10, 10, 1, 1, 1, 0);
    KGraphicD3D9::fillDeviceRect(10, 0, 20, 10, 1, 1, 1, 1);
    const std::vector<uint32_t> s = screen();
    EXPECT_EQ(s[5 * kScreenW + 5], kBlack);
    EXPECT_EQ(s[5 * kScreenW + 15], 0xFFFFFFFFu);

    KGraphicD3D9 grab;
    // With no rectangle given, the grab takes the whole back buffer, so it has to equal the screen
    // read just before.
    ASSERT_TRUE(grab.copyFromBackBuffer(nullptr, false, nullptr));
    EXPECT_EQ(grab.getWidth(), float(kScreenW));
    std::vector<uint32_t> grabbed;
    EXPECT_TRUE(grab.readPicture(grabbed));
    EXPECT_EQ(grabbed, s);
}

TEST_F(PicturesD3D9, ArraysAreCopiedAndRefreshed)
{
    // A larger array into a picture made small first: the private copy
    // follows the new size.
    std::vector<uint32_t> pixels = k3test::numberedPicture(16, 16);
    // The first array has 256 pixels and the second 6000, so a copy left at the first size would
    // be overrun.
    KGraphicD3D9 p;
    ASSERT_TRUE(p.makePictureFromArray(pixels.data(), 16, 16, true, true, false, nullptr));
    pixels = k3test::numberedPicture(100, 60);
    ASSERT_TRUE(p.makePictureFromArray(pixels.data(), 100, 60, true, true, false, nullptr));
    std::vector<uint32_t> read;
    EXPECT_TRUE(p.readPicture(read));
    EXPECT_EQ(read, pixels);

    // The caller changes its array; a refresh uploads it again.
    pixels[0] = 0xFF123456u;
    // The refresh reads the caller's array again, so that vector must still exist and must not
    // have moved its data since the picture was made.
    p.refreshPicture();
    EXPECT_TRUE(p.readPicture(read));
    EXPECT_EQ(read[0], 0xFF123456u);

    // After a release the picture is rebuilt from its copy.
    KGraphicD3D9::releasePictureDeviceObjects(true);
    // The width of 100 was rounded up to 128, and this size is still reported while the texture is
    // gone.
    EXPECT_EQ(p.getTextureWidth(), 128.0f);
    ASSERT_TRUE(p.reloadPicture());
    EXPECT_TRUE(p.readPicture(read));
    // The array includes the pixel changed before the refresh, so the refresh must have updated
    // the private copy as well as the texture.
    EXPECT_EQ(read, pixels);
}

TEST_F(PicturesD3D9, TheResetSequenceLeavesNothingInTheDefaultPool)
{
    const std::vector<uint32_t> pixels(32 * 32, 0xFF00FF00u);
    auto plain = picture(pixels, 32, 32);
    KGraphicD3D9 target;
    ASSERT_TRUE(target.makeRenderTarget(64, 64, true, true, false));
    KBatchD3D9 batch;
    ASSERT_TRUE(batch.allocateVertexBuffer(60, KBatch::kScreenVertices));
    KPixelShaderD3D9::bindPixelShaderDevice(device);
    KPixelShaderD3D9 shader({ 0xFFFF0200u, 0x0000FFFFu });

    // What the window does around a reset.
    device->EndScene();
    // Direct3D 9 refuses a reset while any default-pool resource is alive, so pictures, batches
    // and shaders all let go first. Passing false keeps the managed textures, which survive a
    // reset by themselves.
    KGraphicD3D9::releasePictureDeviceObjects(false);
    KBatchD3D9::releaseBatchDeviceBuffers();
    KPixelShaderD3D9::releasePixelShaders();
    D3DPRESENT_PARAMETERS pp = k3test::WindowedPresent(kScreenW, kScreenH);
    ASSERT_EQ(device->Reset(&pp), D3D_OK) << "a default-pool object was left alive";
    // Default-pool objects can be created again only after the reset has succeeded. The targets
    // come back without their old contents, which the lost flag reports below.
    KGraphicD3D9::rebuildRenderTargets();
    KBatchD3D9::recreateBatchDeviceBuffers();
    KPixelShaderD3D9::recreatePixelShaders();
    KDeviceD3D9 context;
    context.device = device;
    context.textureFormats = ~0u;
    context.renderTargetFormats = KTexelFormat::bit(KTexelFormat::kA8R8G8B8);
    context.nonSquareTextures = true;
    // A reset returns render states to their defaults, so culling, lighting and the projection are
    // set up again before anything is drawn.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    host.project(kScreenW, kScreenH);
    KGraphicD3D9::bindPictureDevice(&host, context);
    device->BeginScene();

    EXPECT_TRUE(target.isRenderTargetLost());
    EXPECT_FALSE(target.isRenderTargetLost());
    EXPECT_TRUE(shader.hasDeviceObject());
    // The managed picture survived; the batch draws again.
    clearScreen(kBlack);
    plain->copyRegion(0, 0, 32, 32, 0, 0, false, false);
    batch.beginBatch(plain.get());
    // The batch's rectangles take the picture's texel (0, 0) times their colour.
    batch.addRect(40, 0, 48, 8, 1, 1, 1, 1);
    batch.endBatch();
    const std::vector<uint32_t> s = screen();
    EXPECT_EQ(s[5 * kScreenW + 5], 0xFF00FF00u);
    EXPECT_EQ(s[4 * kScreenW + 44], 0xFF00FF00u);
    EXPECT_EQ(s[4 * kScreenW + 50], kBlack);
    // The shader class was given the device for this test, and the pointer is taken back so that
    // it does not outlast the fixture's device.
    KPixelShaderD3D9::bindPixelShaderDevice(nullptr);
}

} // namespace
