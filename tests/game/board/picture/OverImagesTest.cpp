/*
 * Checks the behaviour of over-images without drawing: which tag a point hits, what a fade or
 * blink by tag changes, which sounds it plays and when an image leaves the list. Time moves only
 * through Update, so the tests step it by hand and can predict alpha and blink counts exactly or
 * within a few steps.
 */
#include "framework/resources/ResourceManagerException.h"
#include "game/board/picture/OverImagesContainer.h"
#include "tests/game/board/picture/PictureRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using k3test::OverImageAt;
using k3test::PixelWord;

struct Centre {
    int32_t centerX;
    int32_t centerY;
};

// Over-images of a 32 x 32 picture whose right half is opaque and left half
// clear, so the mask, not the rectangle, decides what a point hits.
class OverImagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        content.Add("IMG_HALF", 32, 32, k3test::Paint(32, 32, [](int x, int) {
                        return x >= 16 ? PixelWord(0x806040) : PixelWord(0, 0);
                    }));
        ASSERT_TRUE(content.Load(host));
    }

    k3test::TestHost host;
    k3test::PictureContent content;
    k3test::RecordedSounds sounds;
    // Keep this after the recorder it is built from; as the last member it is also destroyed
    // first, before the sounds and the host.
    OverImagesContainer images { sounds };
};

TEST_F(OverImagesTest, PointsHitTheMaskOfSelectableImagesOnly)
{
    // The first image lies under the same point but is not selectable, so the search has to pass
    // over it. The third spans x 88..119 with its opaque half on x 104..119, so x 108 hits both
    // selectable images and x 116 only this one.
    images.SetImages({ OverImageAt("IMG_HALF", 100, 100, "plain", false, false),
                       OverImageAt("IMG_HALF", 100, 100, "altar", false, true),
                       OverImageAt("IMG_HALF", 104, 100, "second", true, true) });
    ASSERT_EQ(images.GetCount(), 3u);

    // The picture spans x 84..115: its opaque half is x 100..115.
    EXPECT_EQ(images.GetTagAt(108, 100), "altar") << "the first selectable image in list order";
    EXPECT_EQ(images.GetTagAt(90, 100), "") << "the clear half of the rectangle";
    EXPECT_EQ(images.GetTagAt(116, 100), "second") << "only the later image reaches this far right";
    EXPECT_EQ(images.GetTagAt(108, 130), "");

    const Centre covered { 108, 100 };
    const Centre open { 90, 100 };
    EXPECT_TRUE(images.IsItemCovered(&covered));
    EXPECT_FALSE(images.IsItemCovered(&open));
    EXPECT_FALSE(images.IsItemCovered(static_cast<const Centre*>(nullptr)));

    // A fading image takes no clicks and covers nothing.
    images.FadeOutByTag("altar");
    EXPECT_EQ(images.GetTagAt(108, 100), "second");
    // The plain image is still opaque at this point, so the result also shows that an image that
    // is not selectable covers nothing.
    images.FadeOutByTag("second");
    EXPECT_FALSE(images.IsItemCovered(&covered));
}

TEST_F(OverImagesTest, FadingByTagPlaysTheCaveAndAltarSounds)
{
    struct Case {
        std::string tag;
        bool selectable;
        std::vector<std::string> sounds;
    };
    // The tag is searched for the words, not compared whole: "big_cave_2" counts as a cave, and
    // "cave_altar" plays both sounds, the cave first. Case matters, so "Cave" is silent, yet it
    // still fades.
    const std::vector<Case> cases = {
        { "cave", false, { "SND_CAVE" } },
        { "big_cave_2", false, { "SND_CAVE" } },
        { "altar", true, { "SND_ALTAR" } },
        { "cave_altar", true, { "SND_CAVE", "SND_ALTAR" } },
        { "Cave", false, {} },
        { "rock", false, {} },
    };
    for (const Case& c : cases) {
        sounds.played.clear();
        images.SetImages({ OverImageAt("IMG_HALF", 50, 50, c.tag, false, c.selectable) });
        images.FadeOutByTag(c.tag);
        EXPECT_EQ(sounds.played, c.sounds) << c.tag;
        EXPECT_TRUE(images.GetImage(0)->IsFading()) << c.tag;
    }
    sounds.played.clear();
    images.FadeOutByTag("nothing");
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(OverImagesTest, OnlyTheFirstImageOfATagFadesAndIsThenRemoved)
{
    images.SetImages({ OverImageAt("IMG_HALF", 50, 50, "twin", false, true), OverImageAt("IMG_HALF", 90, 50, "twin", false, true) });
    images.FadeOutByTag("twin");
    // The first twin is already fading, and the blink must not pass on to the second because of
    // that.
    images.BlinkByTag("twin");
    EXPECT_TRUE(images.GetImage(0)->IsFading());
    EXPECT_FALSE(images.GetImage(1)->IsFading());
    EXPECT_FALSE(images.GetImage(1)->IsBlinking());

    // (dt x -255) / 1000 in whole numbers: 25 per 100 ms, gone after 11 steps.
    for (int step = 0; step < 10; step++)
        images.Update(100);
    ASSERT_EQ(images.GetCount(), 2u);
    // Ten steps take 250 from 255. The eleventh would go below zero, so the image is removed and
    // the second twin moves to index 0.
    EXPECT_EQ(images.GetImage(0)->GetAlpha(), 5);
    images.Update(100);
    ASSERT_EQ(images.GetCount(), 1u);
    EXPECT_EQ(images.GetImage(0)->GetTag(), "twin");
    EXPECT_FALSE(images.GetImage(0)->IsFading());

    // Ticks under 4 ms make no progress at all.
    images.FadeOutByTag("twin");
    // 3 x -255 is -765, which divided by 1000 truncates to 0; 4 ms would give -1.
    images.Update(3);
    EXPECT_EQ(images.GetImage(0)->GetAlpha(), 255);
}

TEST_F(OverImagesTest, ABlinkRestsTenSecondsBeforeEachPairOfPulses)
{
    images.SetImages({ OverImageAt("IMG_HALF", 50, 50, "altar", false, true) });
    images.BlinkByTag("altar");
    const OverImage& image = *images.GetImage(0);
    int elapsed = 0;
    while (elapsed < 9990) {
        images.Update(10);
        elapsed += 10;
        ASSERT_EQ(image.GetBlinkCount(), OverImage::kBlinkLimit) << "no pulse during the first rest, " << elapsed;
    }
    // The first step brings the rest to 10000 ms, the first multiple of 10 above 9999. A count at
    // the limit means resting, and it drops to 0 when pulses begin.
    images.Update(10);
    images.Update(10);
    EXPECT_EQ(image.GetBlinkCount(), 0) << "the pulses start once the rest exceeds 9999 ms";

    // Two pulses at three times the blink's pace (4/9 s each), then a rest.
    int pulsing = 0;
    // The 2000 ms cap ends the loop even if the count never reaches the limit; the check below
    // then fails instead of the test hanging.
    while (image.GetBlinkCount() < OverImage::kBlinkLimit && pulsing < 2000) {
        images.Update(10);
        pulsing += 10;
    }
    // Two pulses of 4/9 s make 889 ms, and the tolerance allows two steps of 10 ms either way.
    EXPECT_NEAR(pulsing, 889, 20);
}

TEST_F(OverImagesTest, AMissingPictureIsAResourceError)
{
    // The picture is looked up while the images are set, so an unknown id throws here and not at
    // the first draw.
    EXPECT_THROW(images.SetImages({ OverImageAt("IMG_NOT_THERE", 0, 0, "x", false, false) }), Vela::ResourceManagerException);
}

} // namespace
