/*
 * Draws quads, triangles and meshes through the Direct3D 9 batches and checks them by counters of
 * draws and buffer locks and by pixels read back from the screen. Calls between beginBatch and
 * endBatch gather vertices; a full buffer or endBatch flushes them as one draw. A flush at vertex
 * 0 locks with discard, a later one appends with no-overwrite, and rewindBatches sends the next
 * flush back to vertex 0.
 */
#include "engine/graphics/KBatchD3D9.h"

#include "tests/support/D3D9Rig.h"
#include "tests/support/PictureCases.h"
#include "tests/support/PictureRig.h"
#include "platform/d3d/D3DTesting.h"

#include <gtest/gtest.h>

#include <climits>

#include <cmath>

namespace {

using namespace platform::d3d;
using k3test::kScreenH;
using k3test::kScreenW;
using Batches = k3test::D3D9Pictures;

// Returns a reference to the running counts. The tests keep their starting point with "const
// auto", which copies; a reference there would move along with the counts.
const platform::testing::D3DCounters& counters()
{
    return platform::testing::d3dCounters();
}

TEST_F(Batches, TheTextBatchFlushesAtItsTwoHundredAndFirstQuad)
{
    const std::vector<uint32_t> white(16 * 16, 0xFFFFFFFFu);
    auto glyphs = picture(white, 16, 16);
    KBatchD3D9 batch;
    // The size is given in quads here, and a quad takes 6 vertices: 200 * 6 = 1200.
    ASSERT_TRUE(batch.allocateBuffer(200));
    EXPECT_EQ(batch.getCapacity(), 1200);
    EXPECT_EQ(batch.getKind(), KBatch::kWorldVertices);

    const auto before = counters();
    batch.beginBatch(glyphs.get());
    // Four rows of 50 quads, 4 pixels apart, ending at y 16. They fill the buffer to its last
    // vertex, which does not flush yet.
    for (int i = 0; i < 200; i++)
        batch.addRegionScaled(0, 0, 4, 4, float(i % 50) * 4, float(i / 50) * 4, 1, 1, 0, 0);
    EXPECT_EQ(counters().draws, before.draws);
    // There is no room for 6 more vertices, so the first 200 quads are drawn now and this one
    // waits for endBatch. It lies at y 100, away from the others, so its pixels can be checked
    // alone.
    batch.addRegionScaled(0, 0, 4, 4, 0, 100, 1, 1, 0, 0);
    EXPECT_EQ(counters().draws, before.draws + 1);
    EXPECT_EQ(counters().locksDiscard, before.locksDiscard + 1);
    // The buffer was exactly full: the 201st starts again at vertex 0, discarding.
    batch.endBatch();
    EXPECT_EQ(counters().draws, before.draws + 2);
    EXPECT_EQ(counters().locksDiscard, before.locksDiscard + 2);
    EXPECT_EQ(counters().locksNoOverwrite, before.locksNoOverwrite);
    const std::vector<uint32_t> s = screen();
    EXPECT_EQ(s[1 * kScreenW + 1], 0xFFFFFFFFu);
    EXPECT_EQ(s[101 * kScreenW + 1], 0xFFFFFFFFu);
    // Column 6 is right of the 4 pixel wide quad and must still be background.
    EXPECT_EQ(s[101 * kScreenW + 6], 0xFF000000u);
}

TEST_F(Batches, LaterFlushesOfAFrameAppendWithoutOverwriting)
{
    const std::vector<uint32_t> white(4 * 4, 0xFFFFFFFFu);
    auto p = picture(white, 4, 4);
    KBatchD3D9 batch;
    ASSERT_TRUE(batch.allocateVertexBuffer(500, KBatch::kScreenVertices));
    const auto before = counters();
    for (int run = 0; run < 2; run++) {
        batch.beginBatch(p.get());
        batch.addRect(float(10 * run), 0, float(10 * run + 8), 8, 1, 0, 0, 1);
        batch.endBatch();
    }
    // The first run starts at vertex 0 and discards. The second is placed behind it with
    // no-overwrite, which promises the driver that vertices the first draw may still use are not
    // touched.
    EXPECT_EQ(counters().locksDiscard, before.locksDiscard + 1);
    EXPECT_EQ(counters().locksNoOverwrite, before.locksNoOverwrite + 1);
    const std::vector<uint32_t> s = screen();
    // Pixels come back with red in the lowest byte: red is 0xFF0000FF, and the blue further down
    // is 0xFFFF0000.
    EXPECT_EQ(s[4 * kScreenW + 4], 0xFF0000FFu);
    EXPECT_EQ(s[4 * kScreenW + 14], 0xFF0000FFu);

    // The next frame starts at vertex 0 again.
    KBatchD3D9::rewindBatches();
    batch.beginBatch(p.get());
    batch.addRect(0, 20, 8, 28, 0, 1, 0, 1);
    batch.endBatch();
    EXPECT_EQ(counters().locksDiscard, before.locksDiscard + 2);

    // A flush with nothing pending leaves the batch open: later appends go
    // with the old picture into the next flush.
    batch.beginBatch(p.get());
    batch.endBatch();
    batch.addRect(0, 40, 8, 48, 0, 0, 1, 1);
    batch.endBatch();
    EXPECT_EQ(screen()[44 * kScreenW + 4], 0xFFFF0000u);
}

TEST_F(Batches, SpriteGeometry)
{
    const std::vector<uint32_t> sprite = k3test::halvesSprite();
    auto p = picture(sprite, 16, 8);
    KBatchD3D9 batch;
    ASSERT_TRUE(batch.allocateVertexBuffer(60, KBatch::kScreenVertices));
    constexpr uint32_t black = 0xFF000000u;
    k3test::expectSpriteGeometry(
        batch, *p, [&] { clearScreen(black); },
        [&] {
            // Each look at the screen ends a frame for the batches, so the next drawing starts at
            // vertex 0 of this small buffer.
            KBatchD3D9::rewindBatches();
            return screen();
        },
        kScreenW);

    // Nothing for alpha 0 or scale 0.
    clearScreen(black);
    const auto before = counters();
    batch.beginBatch(p.get());
    batch.addRegionTransformed(0, 0, 16, 8, 100, 100, 0, 1, 0, false, false, 0, 0);
    batch.addRegionScaled(0, 0, 16, 8, 100, 100, 0, 1, 0, 0);
    batch.endBatch();
    EXPECT_EQ(counters().draws, before.draws);
}

TEST_F(Batches, PerVertexColoursAreShadedAndClipped)
{
    KBatchD3D9 batch;
    ASSERT_TRUE(batch.allocateVertexBuffer(500, KBatch::kScreenVertices));
    k3test::expectShadedAndClippedBatch(batch, shared());
}

TEST_F(Batches, DeviceResetsLoseStaticContentOnce)
{
    KBatchD3D9 mesh;
    ASSERT_TRUE(mesh.allocateVertexBuffer(9, KBatch::kStaticMesh));
    mesh.beginVertexUpdate();
    for (int i = 0; i < 9; i++)
        mesh.setVertex(i, float(i), 0, 0, 0, 0, 1, 0, 0);
    mesh.endVertexUpdate();
    EXPECT_FALSE(mesh.isContentLost());
    // The two calls stand for a device reset and belong in this order. Static vertices are written
    // once, not each frame, so after the reset their owner has to fill them in again.
    KBatchD3D9::releaseBatchDeviceBuffers();
    KBatchD3D9::recreateBatchDeviceBuffers();
    // Asking also clears the mark: the first call reports the loss and the second no longer does.
    // A caller must act on the first answer.
    EXPECT_TRUE(mesh.isContentLost());
    EXPECT_FALSE(mesh.isContentLost());

    // A batch opened on no picture stays closed.
    KBatchD3D9 batch;
    ASSERT_TRUE(batch.allocateVertexBuffer(30, KBatch::kScreenVertices));
    const auto before = counters();
    batch.beginBatch(nullptr);
    batch.addRect(0, 0, 10, 10, 1, 1, 1, 1);
    batch.endBatch();
    EXPECT_EQ(counters().draws, before.draws);
    // A kind outside the known ones is refused.
    EXPECT_FALSE(batch.allocateVertexBuffer(30, 3));
}

TEST_F(Batches, WritesStayInsideSmallBuffers)
{
    const std::vector<uint32_t> white(4 * 4, 0xFFFFFFFFu);
    auto p = picture(white, 4, 4);
    // Room for one triangle but not for a quad: the quad is dropped.
    KBatchD3D9 small;
    // Four vertices hold a triangle (3) but not a quad (6).
    ASSERT_TRUE(small.allocateVertexBuffer(4, KBatch::kScreenVertices));
    const auto before = counters();
    small.beginBatch(p.get());
    small.addRect(0, 0, 8, 8, 1, 1, 1, 1);
    small.addTriangle(0, 0, 8, 0, 0, 8, 1, 1, 1, 1);
    small.endBatch();
    EXPECT_EQ(counters().draws, before.draws + 1);
    EXPECT_EQ(screen()[1 * kScreenW + 1], 0xFFFFFFFFu);
    // The triangle's long side runs from (8,0) to (0,8), so pixel (7,7) lies outside it. Only the
    // dropped quad would have coloured it.
    EXPECT_EQ(screen()[7 * kScreenW + 7], 0xFF000000u);

    // Ten mesh vertices: index 9 would be stored at slot 11, past the end.
    KBatchD3D9 mesh;
    ASSERT_TRUE(mesh.allocateVertexBuffer(10, KBatch::kStaticMesh));
    mesh.beginVertexUpdate();
    for (int i = 0; i < 10; i++)
        mesh.setVertex(i, 0, 0, 0, 0, 0, 1, 0, 0);
    mesh.endVertexUpdate();
    // The range starts before the buffer and ends behind it. It is cut to the vertices that exist
    // and still makes one draw.
    mesh.drawVertices(-5, 30, p.get());
    EXPECT_EQ(counters().draws, before.draws + 2);
    // A count too large to add to the first vertex still draws up to the end.
    mesh.drawVertices(3, INT_MAX, p.get());
    EXPECT_EQ(counters().draws, before.draws + 3);
}

} // namespace
