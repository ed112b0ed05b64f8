// The threaded frame queue keeps the room its recent frames needed, so that
// a steady game allocates nothing per frame, and gives back what one rare
// large frame took once the frames after it have long needed less.

#include "platform/d3d/SoftFrameQueue.h"

#include <gtest/gtest.h>

#include <memory>

namespace k3test {
namespace {

using platform::d3d::D3DFMT_X8R8G8B8;
using platform::d3d::SoftFrameQueue;
using platform::d3d::SoftPipeline;
using platform::d3d::SoftSurface;
using platform::d3d::SoftVertex;

class FrameQueueRoom : public ::testing::Test {
protected:
    static constexpr uint32_t kSide = 64;
    static constexpr uint32_t kLaunchVertices = 1u << 12;

    std::shared_ptr<SoftSurface> target = std::make_shared<SoftSurface>(kSide, kSide, D3DFMT_X8R8G8B8);
    SoftFrameQueue queue {2, kLaunchVertices};

    // One draw of `triangles` triangles, flushed as a present flushes:
    // each covers the target's top-left half in `red` (0..255) when
    // `side` is the target's, a pixel or so for the volume of work alone.
    void frame(uint32_t triangles, float side = 1, float red = 255)
    {
        SoftPipeline pipeline;
        pipeline.target = target.get();
        pipeline.clipX1 = pipeline.clipY1 = int32_t(kSide);
        ASSERT_TRUE(queue.beginDraw(pipeline, {target, nullptr, {}}));
        const SoftVertex a {0, 0, 0, 1, 0, 0, red, 255, {}, {}};
        const SoftVertex b {side, 0, 0, 1, 0, 0, red, 255, {}, {}};
        const SoftVertex c {0, side, 0, 1, 0, 0, red, 255, {}, {}};
        for (uint32_t i = 0; i < triangles; ++i)
            queue.triangle(a, b, c);
        queue.endDraw();
        queue.flush();
    }

    void frames(uint32_t count, uint32_t triangles)
    {
        for (uint32_t i = 0; i < count; ++i)
            frame(triangles);
    }

    uint32_t pixel(uint32_t x, uint32_t y) { return target->row32(y)[x] & 0xFFFFFF; }
};

// Enough frames for every batch the queue cycles through to have been used
// a whole trimming period.
constexpr uint32_t kSettle = (SoftFrameQueue::kAhead + 1) * SoftFrameQueue::kTrimUses * 2;

TEST_F(FrameQueueRoom, ALargeFrameIsGivenBackAfterSmallOnesAndSteadyFramesKeepTheirRoom)
{
    frames(kSettle, 100);
    const size_t small = queue.roomBytes();
    ASSERT_GT(small, 0u);

    // Close to the largest batch the queue records before flushing.
    constexpr uint32_t kLarge = 80000;
    frame(kLarge);
    EXPECT_GE(queue.roomBytes(), kLarge * 3 * sizeof(SoftVertex));

    frames(kSettle, 100);
    const size_t trimmed = queue.roomBytes();
    EXPECT_LE(trimmed, small) << "the large frame's room is given back";

    // A steady game neither gives back nor takes more: the same room after
    // as many frames again.
    frames(kSettle, 100);
    EXPECT_EQ(queue.roomBytes(), trimmed);

    // The room stays usable: a frame after the trimming draws.
    frame(1, float(kSide), 40);
    EXPECT_EQ(pixel(1, 1), 0x280000u);
    EXPECT_EQ(pixel(kSide - 2, kSide - 2), 0u) << "below the diagonal nothing was drawn";
}

TEST_F(FrameQueueRoom, LargeFramesThatRecurWithinAPeriodKeepTheirRoom)
{
    // One large frame in every few: the room they need is not given back
    // between them, or each would allocate again.
    constexpr uint32_t kLarge = 3000;
    for (uint32_t i = 0; i < kSettle; ++i)
        frame(i % 8 == 0 ? kLarge : 100);
    const size_t kept = queue.roomBytes();
    EXPECT_GE(kept, kLarge * 3 * sizeof(SoftVertex));
    for (uint32_t i = 0; i < kSettle; ++i)
        frame(i % 8 == 0 ? kLarge : 100);
    EXPECT_EQ(queue.roomBytes(), kept);
}

} // namespace
} // namespace k3test
