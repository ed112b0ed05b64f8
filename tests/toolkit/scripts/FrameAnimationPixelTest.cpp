#include "framework/media/VelaImage.h"
#include "tests/support/OffscreenPixelTest.h"
#include "toolkit/anim/AnimObject.h"
#include "toolkit/anim/AnimOnceToFadePart.h"
#include "toolkit/anim/MultiAnimObject.h"
#include "toolkit/scripts/XmlEffect.h"
#include "ui/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Vela::VelaImage;

// Drawn by the software device into an off-screen picture and read back.
class FrameAnimationPixelTest : public k3test::OffscreenPixelTest<64, 32> {
protected:
    // Cels of 8 x 6 side by side, one colour each, one 10 ms tick a frame.
    static std::unique_ptr<VelaImage> Strip(const std::vector<uint32_t>& colours)
    {
        const int count = static_cast<int>(colours.size());
        std::vector<uint32_t> words(static_cast<size_t>(8 * count * 6));
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 8 * count; x++)
                words[static_cast<size_t>(y * 8 * count + x)] = k3test::EngineWord(colours[static_cast<size_t>(x / 8)]);
        auto image = std::make_unique<VelaImage>(false, true);
        image->SetPurgeBits(false);
        image->SetBits(words.data(), 8 * count, 6);
        image->SetCols(count);
        Vela::AnimInfo info;
        info.animType = Vela::AnimInfo::kLoop;
        info.frameCount = count;
        info.totalAnimTime = count;
        image->SetAnimInfo(info);
        return image;
    }
};

TEST_F(FrameAnimationPixelTest, CelsAndScriptedEffectsAreDrawnWhereAndAsFadedAsTheySay)
{
    auto strip = Strip({ 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF });
    Vela::Graphics g(target.get(), false, true);

    AnimObject anim;
    anim.SetImage(strip.get());
    anim.playing = true;
    anim.x = 12;
    anim.y = 12;
    anim.Update(10); // frame 1: green
    anim.Draw(&g);

    MultiAnimObject multi;
    multi.AddPart(counted::ptr<AbstractAnimPart>(new AnimOnceToFadePart(strip.get(), 0)));
    multi.centred = false;
    multi.x = 30;
    multi.y = 4;
    multi.Draw(&g); // before Play: nothing
    multi.Play();
    multi.Update(20); // frame 2: blue at 255 - 2 x 255 / 4
    multi.Draw(&g);

    // A script moves and fades the red cel; the drawing follows at the next step.
    k3test::ContentFolder content;
    content.writeText("res/animations/shift.xml", R"(<animation><commands>
        <a id="place" type="set" params="x,alpha" to="20,128"/><a id="tick" type="wait" time="50"/>
        </commands><program><b id="start"><command action="place"/><command action="tick"/></b></program>
        </animation>)");
    XmlEffect effect;
    effect.Load("shift");
    effect.SetImage(strip.get());
    effect.Start();
    effect.Update(10);
    effect.Draw(&g, 12, 24);

    const std::vector<uint32_t> frame = ReadBack("cels.png");
    ASSERT_FALSE(frame.empty());
    // Green, 8 x 6 centred on (12, 12): x 8..15, y 9..14.
    EXPECT_EQ(At(frame, 8, 9), 0x00FF00u);
    EXPECT_EQ(At(frame, 15, 14), 0x00FF00u);
    EXPECT_EQ(At(frame, 7, 12), 0u);
    EXPECT_EQ(At(frame, 12, 15), 0u);
    // Blue at alpha 128 with its top-left corner at (30, 4): x 30..37, y 4..9.
    EXPECT_NEAR(Channel(At(frame, 30, 4), 0), 128, 3);
    EXPECT_NEAR(Channel(At(frame, 37, 9), 0), 128, 3);
    EXPECT_EQ(Channel(At(frame, 33, 6), 16), 0) << "the blue cel, not the red one";
    EXPECT_EQ(At(frame, 29, 6), 0u);
    EXPECT_EQ(At(frame, 33, 10), 0u);
    // Red at alpha 128 centred on (12 + 20, 24): x 28..35, y 21..26.
    EXPECT_NEAR(Channel(At(frame, 28, 21), 16), 128, 3);
    EXPECT_NEAR(Channel(At(frame, 35, 26), 16), 128, 3);
    EXPECT_EQ(At(frame, 27, 24), 0u);
    EXPECT_EQ(At(frame, 12, 24), 0u) << "not at the owner's point";
}

} // namespace
