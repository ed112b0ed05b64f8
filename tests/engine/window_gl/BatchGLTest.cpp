// OpenGL vertex batches drawn into a real context and read back: quads and
// triangles, the flush when full, turned and scaled sprites, textured
// triangles, static meshes, and pictures drawing right after a batch.

#include "engine/graphics/KBatchGL.h"
#include "engine/graphics/KGraphicGL.h"
#include "engine/text/KTextRendering.h"
#include "engine/window/KWindowGL.h"
#include "tests/support/ImageWord.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

using k3test::imageWord;

class BatchGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.openWindow(kSize, kSize, -1, true, "batches", 0));
        window.setClearColor(0, 0, 0, 1);
        window.setViewTransform(0, 0, 0, 1, true);
        // 16 x 16: white, with a red top-left quarter and a blue bottom-right one.
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                pixels.push_back(x < 8 && y < 8 ? imageWord(255, 0, 0) : x >= 8 && y >= 8 ? imageWord(0, 0, 255)
                                                                                     : imageWord(255, 255, 255));
        ASSERT_TRUE(picture.makePictureFromArray(pixels.data(), 16, 16, true, true, false, nullptr));
    }
    // Game coordinates, y down.
    Rgb at(int x, int y)
    {
        unsigned char rgba[4] = {};
        glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return { rgba[0], rgba[1], rgba[2] };
    }
    static constexpr int kSize = 96;
    KWindowGL window { false };
    std::vector<uint32_t> pixels;
    KGraphicGL picture;
};

constexpr Rgb kRed { 255, 0, 0 }, kBlue { 0, 0, 255 }, kWhite { 255, 255, 255 }, kBlack { 0, 0, 0 };

TEST_F(BatchGL, RegionsAndFlipsInOneFlush)
{
    KBatchGL batch;
    ASSERT_TRUE(batch.allocateVertexBuffer(500, KBatch::kScreenVertices));
    batch.beginBatch(&picture);
    batch.addRegion(0, 0, 16, 16, 10, 10, false, false);
    batch.addRegion(0, 0, 16, 16, 40, 10, true, false);
    batch.addRegion(0, 0, 16, 16, 10, 40, false, true);
    EXPECT_EQ(batch.pendingQuadVertices(), 12);
    batch.endBatch();
    EXPECT_FALSE(batch.isBegun());
    EXPECT_EQ(at(12, 12), kRed);
    EXPECT_EQ(at(24, 24), kBlue);
    EXPECT_EQ(at(24, 12), kWhite);
    EXPECT_EQ(at(54, 12), kRed);   // flipped across: red on the right
    EXPECT_EQ(at(42, 12), kWhite);
    EXPECT_EQ(at(12, 54), kRed);   // flipped upside down: red at the bottom
    EXPECT_EQ(at(12, 42), kWhite);

    // A picture drawn right after the flush uses its own arrays again.
    picture.copyRegion(0, 0, 16, 16, 70, 70, false, false);
    EXPECT_EQ(at(72, 72), kRed);
    EXPECT_EQ(at(84, 84), kBlue);

    // Also when the flush was the last drawing of a frame.
    batch.beginBatch(&picture);
    batch.addRegion(0, 0, 16, 16, 10, 10, false, false);
    batch.endBatch();
    window.flipBackBuffer(false);
    window.setViewTransform(0, 0, 0, 1, true);
    picture.copyRegion(0, 0, 16, 16, 70, 10, false, false);
    EXPECT_EQ(at(72, 12), kRed);
    EXPECT_EQ(at(84, 24), kBlue);
    EXPECT_EQ(at(84, 12), kWhite);
}

TEST_F(BatchGL, FullBufferFlushesAndPrimitiveKindsNeverShareAFlush)
{
    KBatchGL batch;
    ASSERT_TRUE(batch.allocateBuffer(200)); // 1200 vertices: 300 quads
    batch.beginBatch(&picture);
    for (int i = 0; i < 300; i++)
        batch.addRegion(0, 0, 8, 8, 0, 0, false, false);
    EXPECT_EQ(batch.pendingQuadVertices(), 1200);
    batch.addRegion(0, 0, 8, 8, 0, 0, false, false);
    EXPECT_EQ(batch.pendingQuadVertices(), 4);
    EXPECT_EQ(at(4, 4), kRed); // the first 300 were drawn
    batch.addTriangle(50, 50, 60, 50, 50, 60, 1, 1, 1, 1);
    EXPECT_EQ(batch.pendingQuadVertices(), 0);
    EXPECT_EQ(batch.pendingTriangleVertices(), 3);
    batch.endBatch();

    // Nothing pending: the batch stays open and takes more.
    batch.beginBatch(&picture);
    batch.endBatch();
    EXPECT_TRUE(batch.isBegun());

    // A primitive larger than the whole buffer is dropped, not written past it.
    KBatchGL tiny;
    ASSERT_TRUE(tiny.allocateVertexBuffer(3, KBatch::kScreenVertices));
    tiny.beginBatch(&picture);
    tiny.addRect(0, 0, 10, 10, 1, 1, 1, 1);
    EXPECT_EQ(tiny.pendingQuadVertices(), 0);
    EXPECT_FALSE(tiny.allocateVertexBuffer(10, 7));
    KBatchGL closed;
    ASSERT_TRUE(closed.allocateBuffer(4));
    closed.beginBatch(nullptr);
    closed.addRegion(0, 0, 8, 8, 0, 0, false, false);
    EXPECT_EQ(closed.pendingQuadVertices(), 0);
}

TEST_F(BatchGL, ScaledAndTurnedSprites)
{
    KBatchGL batch;
    ASSERT_TRUE(batch.allocateBuffer(10));
    // Scale 2 about the centre: (20, 20) to (36, 36) becomes (12, 12) to (44, 44).
    batch.beginBatch(&picture);
    batch.addRegionTransformed(0, 0, 16, 16, 20, 20, 0, 2, 1, false, false, 0, 0);
    batch.endBatch();
    EXPECT_EQ(at(13, 13), kRed);
    EXPECT_EQ(at(42, 42), kBlue);
    EXPECT_EQ(at(10, 10), kBlack);
    window.setViewTransform(0, 0, 0, 1, true);
    // The pivot at the top-left corner keeps that corner in place.
    batch.beginBatch(&picture);
    batch.addRegionTransformed(0, 0, 16, 16, 20, 20, 0, 2, 1, false, false, -8, -8);
    batch.endBatch();
    EXPECT_EQ(at(21, 21), kRed);
    EXPECT_EQ(at(50, 50), kBlue);
    EXPECT_EQ(at(18, 18), kBlack);
    window.setViewTransform(0, 0, 0, 1, true);
    // A quarter turn counter-clockwise: the red top-left goes to the bottom left.
    batch.beginBatch(&picture);
    batch.addRegionTransformed(0, 0, 16, 16, 40, 40, 90, 1, 1, false, false, 0, 0);
    batch.addRegionTransformed(0, 0, 16, 16, 70, 70, 0, 1, 0, false, false, 0, 0);   // alpha 0: nothing
    batch.addRegionScaled(0, 0, 16, 16, 70, 10, 0, 1, 0, 0);                          // scale 0: nothing
    EXPECT_EQ(batch.pendingQuadVertices(), 4);
    batch.endBatch();
    EXPECT_EQ(at(42, 53), kRed);
    EXPECT_EQ(at(53, 42), kBlue);
    EXPECT_EQ(at(42, 42), kWhite);
}

TEST_F(BatchGL, TexturedTrianglesAndArbitraryQuads)
{
    KBatchGL batch;
    ASSERT_TRUE(batch.allocateVertexBuffer(500, KBatch::kScreenVertices));
    batch.beginBatch(&picture);
    // The red quarter onto a triangle, with colours that keep red only.
    batch.addTexturedTriangleColored(0, 0, 8, 0, 0, 8, 10, 10, 0, 1, 1, 1, 1, 40, 10, 0, 1, 1, 1, 1, 10, 40, 0, 1, 1, 1,
                                     1);
    batch.addTexturedTriangleShaded(8, 8, 16, 8, 8, 16, 50, 50, 0.5f, 2, 0.5f, 90, 50, 0.5f, 2, 0.5f, 50, 90, 0.5f, 2,
                                    0.5f);
    batch.endBatch();
    EXPECT_EQ(at(14, 14), kRed);
    EXPECT_EQ(at(38, 38), kBlack);
    Rgb shaded = at(55, 55);
    EXPECT_NEAR(shaded[2], 128, 1); // blue at half intensity
    EXPECT_EQ(shaded[0], 0);

    window.setViewTransform(0, 0, 0, 1, true);
    batch.beginBatch(&picture);
    batch.addArbitraryQuad(0, 0, 16, 0, 16, 16, 0, 16, 20, 20, 52, 20, 52, 52, 20, 52);
    batch.endBatch();
    EXPECT_EQ(at(22, 22), kRed);
    EXPECT_EQ(at(50, 50), kBlue);
}

TEST_F(BatchGL, StaticMeshDrawsFromItsBufferAndLeavesThePicturesArraysIntact)
{
    ASSERT_TRUE(window.extensions().vertexBufferObjects);
    KBatchGL mesh;
    ASSERT_TRUE(mesh.allocateVertexBuffer(6, KBatch::kStaticMesh));
    mesh.setVertex(0, 0, 0, 0, 0, 0, 1, 0, 0); // outside an update: ignored
    mesh.beginVertexUpdate();
    // One triangle over the window's lower-left half, in window pixels
    // (the window's projection has y up).
    mesh.setVertex(0, 0, 0, 0, 0, 0, 1, 0.25f, 0.25f);
    mesh.setVertex(1, 60, 0, 0, 0, 0, 1, 0.25f, 0.25f);
    mesh.setVertex(2, 0, 60, 0, 0, 0, 1, 0.25f, 0.25f);
    mesh.setVertex(6, 0, 0, 0, 0, 0, 1, 0, 0); // past the end: ignored
    mesh.endVertexUpdate();
    mesh.drawVertices(-5, 10, &picture);       // clamped to the six vertices
    EXPECT_EQ(at(5, 90), kRed);
    EXPECT_EQ(at(90, 5), kBlack);
    EXPECT_FALSE(mesh.isContentLost());

    picture.copyRegion(0, 0, 16, 16, 70, 10, false, false);
    EXPECT_EQ(at(72, 12), kRed);
    EXPECT_EQ(at(84, 24), kBlue);
}

} // namespace

namespace {

TEST(BatchGLWindow, ClosingTheWindowFreesEveryBatchAndTheSharedTextBatch)
{
    setTextRenderMakers([]() -> KBatch* { return new KBatchGL; }, nullptr);
    KBatchGL own;
    {
        KWindowGL window(false);
        ASSERT_TRUE(window.openWindow(32, 32, -1, true, "close", 0));
        ASSERT_NE(getSharedTextBatch(), nullptr);
        ASSERT_TRUE(own.allocateBuffer(10));
        EXPECT_EQ(KBatchGL::batches().count(), 2);
    }
    // The text batch is gone; a batch of the caller stays, without buffers.
    EXPECT_EQ(KBatchGL::batches().count(), 1);
    KGraphicGL picture;
    own.beginBatch(&picture);
    EXPECT_FALSE(own.isBegun());
    setTextRenderMakers(nullptr, nullptr);
}

} // namespace
