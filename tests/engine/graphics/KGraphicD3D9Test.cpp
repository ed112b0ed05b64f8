#include "engine/graphics/KBatchD3D9.h"
#include "engine/graphics/KGraphicD3D9.h"
#include "engine/graphics/KPixelShaderD3D9.h"
#include "engine/graphics/KTexelFormat.h"

#include "D3D9Fixture.h"
#include "PictureFixtures.h"
#include "platform/d3d/D3DTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace platform::d3d;
using k3test::kScreenH;
using k3test::kScreenW;
using PicturesD3D9 = k3test::D3D9Pictures;

constexpr uint32_t kBlack = 0xFF000000u;

// What a blit should leave at screen (x, y): a source pixel (x, y in the
// picture), or -1 for the untouched background.
using Expectation = std::function<std::pair<int, int>(int x, int y)>;

void expectScreen(const std::vector<uint32_t>& screen, const std::vector<uint32_t>& picture, int pictureW,
                  const Expectation& expected)
{
    int wrong = 0;
    for (int y = 0; y < kScreenH; y++)
        for (int x = 0; x < kScreenW; x++) {
            const auto [px, py] = expected(x, y);
            const uint32_t want = px < 0 ? kBlack : (picture[size_t(py) * pictureW + px] | 0xFF000000u);
            const uint32_t got = screen[size_t(y) * kScreenW + x];
            if (got != want && wrong++ < 4)
                ADD_FAILURE() << "at " << x << "," << y << std::hex << " got " << got << " want " << want;
        }
    EXPECT_EQ(wrong, 0);
}

std::pair<int, int> inRect(int x, int y, int x1, int y1, int x2, int y2, const std::function<std::pair<int, int>()>& f)
{
    if (x < x1 || y < y1 || x >= x2 || y >= y2)
        return { -1, -1 };
    return f();
}

TEST_F(PicturesD3D9, BlitKindsReadBackAsSpecified)
{
    const std::vector<uint32_t> pixels = k3test::numberedPicture(64, 32);
    struct Case {
        const char* what;
        std::function<void(KGraphic&)> draw;
        Expectation expected;
    };
    const Case cases[] = {
        { "copyRegion", [](KGraphic& p) { p.copyRegion(8, 4, 40, 20, 10, 12, false, false); },
          [](int x, int y) { return inRect(x, y, 10, 12, 42, 28, [&] { return std::pair { 8 + x - 10, 4 + y - 12 }; }); } },
        { "copyRegionF flipped left to right", [](KGraphic& p) { p.copyRegionF(8, 4, 40, 20, 10, 12, true, false); },
          [](int x, int y) { return inRect(x, y, 10, 12, 42, 28, [&] { return std::pair { 39 - (x - 10), 4 + y - 12 }; }); } },
        { "blendRegion flipped top to bottom", [](KGraphic& p) { p.blendRegion(8, 4, 40, 20, 10, 12, false, true); },
          [](int x, int y) { return inRect(x, y, 10, 12, 42, 28, [&] { return std::pair { 8 + x - 10, 19 - (y - 12) }; }); } },
        { "copyRegionTransformed zoom 2 about the centre",
          [](KGraphic& p) { p.copyRegionTransformed(8, 4, 40, 20, 50, 60, 0, 2, false, false, 0, 0); },
          [](int x, int y) {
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
              return inRect(x, y, 10, 12, 74, 44, [&] { return std::pair { 8 + (x - 10) / 2, 4 + (y - 12) / 2 }; });
          } },
        { "blendMappedQuad onto a rectangle twice the size",
          [](KGraphic& p) { p.blendMappedQuad(8, 4, 40, 4, 40, 20, 8, 20, 10, 12, 74, 12, 74, 44, 10, 44); },
          [](int x, int y) {
              return inRect(x, y, 10, 12, 74, 44, [&] { return std::pair { 8 + (x - 10) / 2, 4 + (y - 12) / 2 }; });
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = picture(pixels, 64, 32);
        clearScreen(kBlack);
        c.draw(*p);
        expectScreen(screen(), pixels, 64, c.expected);
    }
}

TEST_F(PicturesD3D9, ShapesTintsFadesAndWrapsReadBack)
{
    KGraphicD3D9 pen;
    pen.drawPoint(5, 5, 1, 1, 1, 1);
    pen.drawLine(10, 20, 30, 20, 1, 1, 1, 1);
    // Corners round the edge of a shape narrowing to the bottom.
    pen.drawQuad(40, 40, 80, 40, 70, 60, 50, 60, 1, 1, 1, 1);
    const std::vector<uint32_t> white(32 * 32, 0xFFFFFFFFu);
    auto tinted = picture(white, 32, 32);
    tinted->setTintColor(1, 0.5f, 0, 1);
    tinted->copyRegion(0, 0, 8, 8, 100, 0, false, false);
    auto faded = picture(white, 32, 32);
    faded->blendRegionTransformed(0, 0, 8, 8, 120, 0, 0, 1, 0.5f, false, false, 0, 0);
    std::vector<uint32_t> s = screen();
    const uint32_t kWhite = 0xFFFFFFFFu;
    struct Probe {
        int x, y;
        uint32_t expected;
    } probes[] = {
        { 5, 5, kWhite }, { 6, 5, kBlack }, { 5, 6, kBlack },
        { 15, 20, kWhite }, { 29, 20, kWhite }, { 15, 21, kBlack }, { 31, 20, kBlack },
        { 60, 50, kWhite }, { 41, 41, kWhite }, { 42, 58, kBlack }, { 78, 58, kBlack }, { 60, 61, kBlack },
        { 104, 4, 0xFF007FFFu }, { 124, 4, 0xFF7F7F7Fu }, { 124, 9, kBlack },
    };
    for (const Probe& p : probes) {
        const uint32_t got = s[size_t(p.y) * kScreenW + p.x];
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(double(got >> shift & 0xFF), double(p.expected >> shift & 0xFF), 1.0)
                << "at " << p.x << "," << p.y << std::hex << " got " << got;
    }

    // A source wider than the picture, whose texture is exactly its size:
    // clamped, repeated or mirrored past the right edge.
    const std::vector<uint32_t> pixels = k3test::numberedPicture(32, 32);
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
        auto p = picture(pixels, 32, 32);
        p->setTextureWrapMode(w.mode);
        clearScreen(kBlack);
        p->blendRegionStretched(0, 0, 64, 32, 0, 0, 64, 32, 1, 0, false, false, 0, 0);
        expectScreen(screen(), pixels, 32, [&](int x, int y) {
            return inRect(x, y, 0, 0, 64, 32, [&] { return std::pair { w.sourceX(x), y }; });
        });
    }
}

TEST_F(PicturesD3D9, EndingAnInnerTargetDrawsIntoTheOuterOneAgain)
{
    KGraphicD3D9 outer, inner, pen;
    ASSERT_TRUE(outer.makeRenderTarget(64, 64, true, true, false));
    ASSERT_TRUE(inner.makeRenderTarget(64, 64, true, true, false));
    outer.beginRenderToTarget();
    pen.drawRect(0, 0, 4, 4, 1, 0, 0, 1);
    inner.beginRenderToTarget();
    pen.drawRect(8, 0, 12, 4, 0, 1, 0, 1);
    inner.endRenderToTarget();
    // Begun again without a clear: the red stays.
    pen.drawRect(16, 0, 20, 4, 0, 0, 1, 1);
    outer.endRenderToTarget();
    pen.drawRect(24, 0, 28, 4, 1, 1, 1, 1);

    std::vector<uint32_t> o, i;
    ASSERT_TRUE(outer.readPicture(o));
    ASSERT_TRUE(inner.readPicture(i));
    const std::vector<uint32_t> s = screen();
    const uint32_t red = 0xFF0000FFu, green = 0xFF00FF00u, blue = 0xFFFF0000u;
    EXPECT_EQ(o[1], red);
    EXPECT_EQ(o[9], 0u);
    EXPECT_EQ(o[17], blue);
    EXPECT_EQ(i[1], 0u);
    EXPECT_EQ(i[9], green);
    EXPECT_EQ(i[17], 0u);
    EXPECT_EQ(s[1], kBlack);
    EXPECT_EQ(s[17], kBlack);
    EXPECT_EQ(s[25], 0xFFFFFFFFu);
}

TEST_F(PicturesD3D9, TiledPicturesDrawLikeUntiledOnes)
{
    const std::vector<uint32_t> pixels = k3test::numberedPicture(800, 600);
    auto tiled = picture(pixels, 800, 600, true);
    ASSERT_TRUE(tiled->hasSeveralTiles());
    // Across the tile corner at (511, 421)..(512, 512).
    const auto across = [](int x, int y) { return std::pair { 400 + x, 380 + y }; };
    tiled->copyRegion(400, 380, 656, 572, 0, 0, false, false);
    expectScreen(screen(), pixels, 800, across);

    clearScreen(kBlack);
    tiled->blendRegionTransformedF(400, 380, 528, 476, 0, 0, 0, 2, 1, false, false, -64, -48);
    expectScreen(screen(), pixels, 800, [](int x, int y) { return std::pair { 400 + x / 2, 380 + y / 2 }; });

    clearScreen(kBlack);
    tiled->blendMappedQuad(400, 380, 528, 380, 528, 476, 400, 476, 0, 0, 256, 0, 256, 192, 0, 192);
    expectScreen(screen(), pixels, 800, [](int x, int y) { return std::pair { 400 + x / 2, 380 + y / 2 }; });
}

TEST_F(PicturesD3D9, AlphaModesBlendAsTheirFactorsSay)
{
    // Destination (0.2, 0.4, 0.6); source (1.0, 0.5, 0.25) at alpha 0.5.
    const float d[3] = { 0.2f, 0.4f, 0.6f };
    const float s[3] = { 1.0f, 0.5f, 0.25f };
    const float a = 0.5f;
    struct Case {
        int mode;
        std::function<float(float src, float dst)> result;
    };
    const Case cases[] = {
        { 0, [&](float sc, float dc) { return sc * a + dc; } },
        { 1, [&](float sc, float dc) { return sc * a + dc * (1 - a); } },
        { 2, [&](float sc, float dc) { return sc + dc * (1 - a); } },
        { 3, [&](float, float dc) { return dc * (1 - a); } },
        { 4, [&](float sc, float dc) { return sc * a + dc; } },
        { 5, [&](float sc, float dc) { return dc * sc; } },
    };
    KGraphicD3D9 pen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        clearScreen(D3DCOLOR_ARGB(255, uint32_t(d[0] * 255), uint32_t(d[1] * 255), uint32_t(d[2] * 255)));
        pen.setBlendMode(c.mode);
        pen.drawRect(0, 0, 16, 16, s[0], s[1], s[2], a);
        const uint32_t got = screen()[5 * kScreenW + 5];
        for (int ch = 0; ch < 3; ch++) {
            const float expected = std::min(1.0f, c.result(float(uint32_t(s[ch] * 255)) / 255, float(uint32_t(d[ch] * 255)) / 255));
            EXPECT_NEAR(float((got >> (8 * ch)) & 0xFF), expected * 255, 2.0) << "channel " << ch;
        }
    }
}

TEST_F(PicturesD3D9, StatesAreSentOnlyWhenTheyChange)
{
    const std::vector<uint32_t> pixels(16 * 16, 0xFF808080u);
    auto p = picture(pixels, 16, 16);
    p->blendRegion(0, 0, 16, 16, 0, 0, false, false);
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
    EXPECT_EQ(platform::testing::d3dCounters().samplerStates, before.samplerStates + 3);
}

TEST_F(PicturesD3D9, NothingIsDrawnWhileTheDeviceIsLost)
{
    const std::vector<uint32_t> pixels(16 * 16, 0xFFFFFFFFu);
    auto p = picture(pixels, 16, 16);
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
    EXPECT_NE(log.text().find("D3D9: device lost, waiting for reset (makePictureFromArray)"), std::string::npos);
}

TEST_F(PicturesD3D9, RenderTargetsNestFourDeepAndReportLossOnce)
{
    std::vector<std::unique_ptr<KGraphicD3D9>> targets;
    for (int i = 0; i < 5; i++) {
        targets.push_back(std::make_unique<KGraphicD3D9>());
        ASSERT_TRUE(targets.back()->makeRenderTarget(300, 200, true, true, false));
    }
    EXPECT_EQ(targets[0]->getTextureWidth(), 512.0f);
    EXPECT_EQ(targets[0]->getTextureHeight(), 256.0f);

    KGraphicD3D9 pen;
    for (auto& t : targets)
        t->beginRenderToTarget();
    pen.drawRect(0, 0, 4, 4, 0, 1, 0, 1); // into the fifth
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
    EXPECT_EQ(fifth[10], 0u);

    KGraphicD3D9 plain;
    EXPECT_FALSE(plain.isRenderTargetLost());
    EXPECT_FALSE(targets[0]->isRenderTargetLost());
    KGraphicD3D9::releasePictureDeviceObjects(false);
    KGraphicD3D9::rebuildRenderTargets();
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
    KGraphicD3D9::closeOpenRenderTargets();
    EXPECT_NE(log.text().find("D3D9: missing endRenderToTarget"), std::string::npos);
    KGraphicD3D9 pen;
    pen.drawRect(0, 0, 4, 4, 0, 0, 1, 1);
    EXPECT_EQ(screen()[0], 0xFFFF0000u);
}

TEST_F(PicturesD3D9, MaskAlphaScalesThePicture)
{
    const std::vector<uint32_t> white(32 * 32, 0xFFFFFFFFu);
    std::vector<uint32_t> maskPixels(32 * 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            maskPixels[size_t(y) * 32 + x] = uint32_t(x < 16 ? 0x40 : 0xFF) << 24 | 0xFFFFFF;
    auto p = picture(white, 32, 32);
    auto mask = picture(maskPixels, 32, 32);
    p->blendRegionStretchedMasked(0, 0, 32, 32, mask.get(), 0, 0, 32, 32, 0, 0, 32, 32, false, false);
    p->blendRegionStretchedMasked(0, 0, 32, 32, nullptr, 0, 0, 32, 32, 40, 0, 72, 32, false, false);
    const std::vector<uint32_t> s = screen();
    EXPECT_NEAR(double(s[5 * kScreenW + 5] & 0xFF), 64.0, 2.0);
    EXPECT_EQ(s[5 * kScreenW + 20], 0xFFFFFFFFu);
    EXPECT_EQ(s[5 * kScreenW + 50], kBlack);
}

TEST_F(PicturesD3D9, BarsAndGrabs)
{
    KGraphicD3D9::fillDeviceRect(0, 0, 10, 10, 1, 1, 1, 0);
    KGraphicD3D9::fillDeviceRect(10, 0, 20, 10, 1, 1, 1, 1);
    const std::vector<uint32_t> s = screen();
    EXPECT_EQ(s[5 * kScreenW + 5], kBlack);
    EXPECT_EQ(s[5 * kScreenW + 15], 0xFFFFFFFFu);

    KGraphicD3D9 grab;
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
    KGraphicD3D9 p;
    ASSERT_TRUE(p.makePictureFromArray(pixels.data(), 16, 16, true, true, false, nullptr));
    pixels = k3test::numberedPicture(100, 60);
    ASSERT_TRUE(p.makePictureFromArray(pixels.data(), 100, 60, true, true, false, nullptr));
    std::vector<uint32_t> read;
    EXPECT_TRUE(p.readPicture(read));
    EXPECT_EQ(read, pixels);

    // The caller changes its array; a refresh uploads it again.
    pixels[0] = 0xFF123456u;
    p.refreshPicture();
    EXPECT_TRUE(p.readPicture(read));
    EXPECT_EQ(read[0], 0xFF123456u);

    // After a release the picture is rebuilt from its copy.
    KGraphicD3D9::releasePictureDeviceObjects(true);
    EXPECT_EQ(p.getTextureWidth(), 128.0f);
    ASSERT_TRUE(p.reloadPicture());
    EXPECT_TRUE(p.readPicture(read));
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
    KGraphicD3D9::releasePictureDeviceObjects(false);
    KBatchD3D9::releaseBatchDeviceBuffers();
    KPixelShaderD3D9::releasePixelShaders();
    D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferWidth = kScreenW;
    pp.BackBufferHeight = kScreenH;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = 1;
    ASSERT_EQ(device->Reset(&pp), D3D_OK) << "a default-pool object was left alive";
    KGraphicD3D9::rebuildRenderTargets();
    KBatchD3D9::recreateBatchDeviceBuffers();
    KPixelShaderD3D9::recreatePixelShaders();
    KDeviceD3D9 context;
    context.device = device;
    context.textureFormats = ~0u;
    context.renderTargetFormats = KTexelFormat::bit(KTexelFormat::kA8R8G8B8);
    context.nonSquareTextures = true;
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
    KPixelShaderD3D9::bindPixelShaderDevice(nullptr);
}

} // namespace
