#include "platform/particles/ISprayParticleLibrary.h"
#include "tests/platform/particles/EffectDriver.h"
#include "tests/platform/particles/ParticleTestDevices.h"

#include <gtest/gtest.h>

#include <string>

using namespace particles_test;

namespace {

constexpr uint32_t kNight = 0x101828;

int Red(uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int Green(uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

class EffectPicture : public ::testing::Test {
protected:
    EffectPicture() : library(SprayParticles::CreateParticleLibrary(65802)) {}
    ~EffectPicture() override { SprayParticles::DestroyParticleLibrary(library); }

    std::string Effect(const char* name) { return ReadSourceFile(std::string(K3_FX_DIR) + "/" + name + ".spray"); }

    // Brightest pixel of a box, by its red + green + blue.
    uint32_t Brightest(const PictureDevice& picture, int x0, int y0, int x1, int y1)
    {
        uint32_t best = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                if (Red(picture.Pixel(x, y)) + Green(picture.Pixel(x, y)) + Blue(picture.Pixel(x, y)) > Red(best) + Green(best) + Blue(best))
                    best = picture.Pixel(x, y);
        return best;
    }

    SprayParticles::ISprayParticleLibrary* library;
};

TEST_F(EffectPicture, FireBurnsUpwardsInWarmColoursFromItsSpot)
{
    PictureDevice picture(160, 140, kNight);
    library->SetDevice(&picture);
    EffectDriver fire(library, Effect("FireZone"));
    for (int frame = 0; frame < 90; frame++)
        fire.Update(1.0f / 60.0f, 80, 110, true);
    fire.Render();
    ASSERT_TRUE(picture.WritePng("particles_fire.png"));

    EXPECT_GT(Red(Brightest(picture, 70, 80, 90, 110)), 200);
    int redGain = 0, blueGain = 0;
    for (int y = 60; y <= 115; y++) {
        for (int x = 60; x <= 100; x++) {
            redGain += Red(picture.Pixel(x, y)) - Red(kNight);
            blueGain += Blue(picture.Pixel(x, y)) - Blue(kNight);
        }
    }
    EXPECT_GT(redGain, 3 * blueGain) << "warm, not white or blue";
    EXPECT_GT(Red(Brightest(picture, 70, 60, 90, 79)), Red(kNight) + 40) << "flames rise above the spot";
    EXPECT_EQ(Brightest(picture, 60, 126, 100, 139), kNight) << "nothing falls below it";
    EXPECT_EQ(Brightest(picture, 0, 0, 30, 30), kNight);
    EXPECT_EQ(Brightest(picture, 130, 0, 159, 139), kNight);
}

TEST_F(EffectPicture, CometLeavesAFadingTrailWhereItFlew)
{
    PictureDevice picture(260, 100, kNight);
    library->SetDevice(&picture);
    EffectDriver comet(library, Effect("CometTask"));
    for (int frame = 0; frame <= 30; frame++)
        comet.Update(1.0f / 60.0f, 20.0f + 6.0f * static_cast<float>(frame), 50, true);
    comet.Render();
    ASSERT_TRUE(picture.WritePng("particles_comet.png"));

    const int head = Red(Brightest(picture, 195, 45, 205, 55)) + Green(Brightest(picture, 195, 45, 205, 55));
    const int middle = Red(Brightest(picture, 115, 40, 125, 60)) + Green(Brightest(picture, 115, 40, 125, 60));
    EXPECT_GT(head, 400) << "the head glows";
    EXPECT_GT(middle, Red(kNight) + Green(kNight) + 60) << "sparks stay behind on the way";
    EXPECT_LT(middle, head);
    EXPECT_EQ(Brightest(picture, 235, 0, 259, 99), kNight) << "nothing ahead of the head";
}

} // namespace
