/*
 * Draws over-images with the software device and checks pixels read back from the frame. SetUp
 * registers two solid 8 x 8 pictures by id, and they must be loaded before SetImages asks for
 * them. Each test then sets its images, starts a fade or blink by tag, moves time on with Update
 * and draws a layer into the target.
 */
#include "game/board/picture/OverImagesContainer.h"
#include "tests/game/board/picture/PicturePixelTest.h"

#include <gtest/gtest.h>

namespace {

using k3test::OverImageAt;
using k3test::PixelWord;

class OverImagesPixelTest : public k3test::PicturePixelTest {
protected:
    void SetUp() override
    {
        PicturePixelTest::SetUp();
        content.Add("IMG_RED", 8, 8, std::vector<uint32_t>(64, PixelWord(0xC00000)));
        content.Add("IMG_GREEN", 8, 8, std::vector<uint32_t>(64, PixelWord(0x00C000)));
        ASSERT_TRUE(content.Load(media));
    }

    k3test::RecordedSounds sounds;
    OverImagesContainer images { sounds };
};

TEST_F(OverImagesPixelTest, LayersStandTwoPixelsUpAndLeftAndFadeOut)
{
    // The top-layer green covers x 38..45, y 14..21 and the faded one x 14..21, y 30..37, so the
    // three images do not overlap and a sample belongs to one of them at most.
    images.SetImages({ OverImageAt("IMG_RED", 20, 20, "road", true, false), OverImageAt("IMG_GREEN", 44, 20, "top", false, false),
                       OverImageAt("IMG_GREEN", 20, 36, "faded", true, false) });
    images.FadeOutByTag("faded");
    images.Update(500);
    Vela::Graphics g(target.get(), false, true);
    images.DrawRoadLayer(g);

    std::vector<uint32_t> frame = ReadBack("overimages_road.png");
    ASSERT_FALSE(frame.empty());
    // Centre (20, 20), 8 x 8: nominally x 16..23, drawn at x 14..21.
    EXPECT_EQ(At(frame, 14, 14), 0xC00000u);
    EXPECT_EQ(At(frame, 21, 21), 0xC00000u);
    EXPECT_EQ(At(frame, 22, 20), 0u);
    EXPECT_EQ(At(frame, 20, 13), 0u);
    EXPECT_EQ(At(frame, 42, 18), 0u) << "the top layer is not in the road pass";
    // Half a second of fading: alpha 255 - 127.
    EXPECT_NEAR(Green(At(frame, 18, 34)), 0xC0 * 128 / 255, 3);

    // The test does not clear the target between the passes, so this frame holds both layers.
    images.DrawTopLayer(g);
    frame = ReadBack("overimages_top.png");
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(At(frame, 38, 14), 0x00C000u);
    EXPECT_EQ(At(frame, 45, 21), 0x00C000u);
    EXPECT_EQ(At(frame, 46, 21), 0u);
    EXPECT_EQ(At(frame, 14, 14), 0xC00000u) << "the road layer stays";
}

TEST_F(OverImagesPixelTest, OnlyASelectableImageGlowsWhenItBlinks)
{
    images.SetImages({ OverImageAt("IMG_RED", 20, 24, "altar", false, true), OverImageAt("IMG_RED", 44, 24, "rock", false, false) });
    images.BlinkByTag("altar");
    images.BlinkByTag("rock");
    // The rest, then a quarter of a pulse at three times the blink's pace:
    // the glow near its top.
    for (int step = 0; step < 100; step++)
        images.Update(100);
    // The hundred steps before add up to 10000 ms, just past the 9999 ms rest, so these 220 ms
    // fall inside the first pulse of about 444 ms.
    for (int step = 0; step < 22; step++)
        images.Update(10);
    Vela::Graphics g(target.get(), false, true);
    images.DrawTopLayer(g);

    const std::vector<uint32_t> frame = ReadBack("overimages_blink.png");
    ASSERT_FALSE(frame.empty());
    // The picture added over itself eight times: its red saturates.
    EXPECT_EQ(At(frame, 18, 22), 0xFF0000u);
    EXPECT_EQ(At(frame, 42, 22), 0xC00000u) << "a plain image never shows the blink";
}

} // namespace
