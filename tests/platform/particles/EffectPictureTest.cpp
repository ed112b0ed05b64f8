/*
 * Plays effects into in-memory pictures and judges the pixels by colour and place. A test puts a
 * device on the library, loads effects through EffectDriver, steps them in short frames and
 * renders, usually once at the end. Rows count downwards, so a smaller y is higher up. Most checks
 * use loose thresholds on brightness, colour balance or pixel counts, while the shared-parse test
 * demands identical pictures. Several tests also write a PNG for looking at.
 */
#include "platform/particles/ISprayParticleLibrary.h"
#include "tests/platform/particles/EffectDriver.h"
#include "tests/platform/particles/ParticleTestDevices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace particles_test;

namespace {

constexpr uint32_t kNight = 0x101828;

// Pixels are read as 0xRRGGBB; the mask drops whatever lies above the red byte.
int Red(uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int Green(uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

class EffectPicture : public ::testing::Test {
protected:
    // The library is made before a test's own devices and drivers and destroyed after them, so
    // drivers can still release their files and instances.
    EffectPicture() : library(SprayParticles::CreateParticleLibrary(65802)) {}
    ~EffectPicture() override { SprayParticles::DestroyParticleLibrary(library); }

    std::string Effect(const char* name) { return ReadSourceFile(std::string(K3_FX_DIR) + "/" + name + ".spray"); }

    // Brightest pixel of a box, by its red + green + blue.
    uint32_t Brightest(const PictureDevice& picture, int x0, int y0, int x1, int y1)
    {
        // Both corners belong to the box. The search starts from black and needs a strictly
        // greater sum, so the first of equally bright pixels wins. A result equal to the
        // background therefore means that nothing in the box is brighter than it.
        uint32_t best = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                if (Red(picture.Pixel(x, y)) + Green(picture.Pixel(x, y)) + Blue(picture.Pixel(x, y)) > Red(best) + Green(best) + Blue(best))
                    best = picture.Pixel(x, y);
        return best;
    }

    SprayParticles::ISprayParticleLibrary* library;
};

// The burning fortress: one big fire over its spot.
TEST_F(EffectPicture, FireBurnsUpwardsInWarmColoursFromItsSpot)
{
    PictureDevice picture(200, 200, kNight);
    library->SetDevice(&picture);
    EffectDriver fire(library, Effect("FireZoneBig"));
    // Ninety frames make one and a half seconds, with the fire held at (100, 150).
    for (int frame = 0; frame < 90; frame++)
        fire.Update(1.0f / 60.0f, 100, 150, true);
    fire.Render();
    ASSERT_TRUE(picture.WritePng("particles_fire.png"));

    EXPECT_GT(Red(Brightest(picture, 85, 115, 115, 150)), 200);
    // Sums what the fire adds to the background, as the night colour itself has more blue (40)
    // than red (16) and would hide the warmth. Darkened pixels count as negative gains.
    int redGain = 0, blueGain = 0;
    for (int y = 80; y <= 155; y++) {
        for (int x = 70; x <= 130; x++) {
            redGain += Red(picture.Pixel(x, y)) - Red(kNight);
            blueGain += Blue(picture.Pixel(x, y)) - Blue(kNight);
        }
    }
    EXPECT_GT(redGain, 3 * blueGain) << "warm, not white or blue";
    // This box lies 60 to 90 pixels above the spot, and red must exceed 16 + 40 = 56 there.
    EXPECT_GT(Red(Brightest(picture, 90, 60, 110, 90)), Red(kNight) + 40) << "flames rise high above the spot";
    EXPECT_EQ(Brightest(picture, 60, 186, 140, 199), kNight) << "nothing falls below it";
    EXPECT_EQ(Brightest(picture, 0, 0, 30, 30), kNight);
    EXPECT_EQ(Brightest(picture, 170, 0, 199, 199), kNight);
}

// Fire zones burn one effect per 16-pixel cell, hundreds side by side: the
// field must stay a fire over the ground it burns on (warm, uneven, the
// ground darkened under it), not glows summed into a flat pale block.
TEST_F(EffectPicture, FireZonesTiledCellByCellReadAsAFieldOfFire)
{
    constexpr uint32_t kScree = 0x6a5e54;
    constexpr int kColumns = 18, kRows = 12, kCell = 16, kMargin = 48;
    PictureDevice picture(kColumns * kCell + 2 * kMargin, kRows * kCell + 2 * kMargin, kScree);
    library->SetDevice(&picture);
    // Each cell loads the file for itself, as the game's fire zones do.
    std::vector<std::unique_ptr<EffectDriver>> cells;
    for (int i = 0; i < kColumns * kRows; i++)
        cells.push_back(std::make_unique<EffectDriver>(library, Effect("FireZone")));
    // Hands each cell its driver and the centre of its square. Cell 19 is column 1, row 1, so its
    // centre is 48 + 16 + 8 = 72 both ways.
    auto each = [&](auto&& step) {
        for (int i = 0; i < kColumns * kRows; i++)
            step(*cells[size_t(i)], float(kMargin + (i % kColumns) * kCell + 8),
                 float(kMargin + (i / kColumns) * kCell + 8));
    };
    // All cells take a frame before any takes the next, for two seconds in total; they are drawn
    // only afterwards, in cell order.
    for (int frame = 0; frame < 120; frame++)
        each([](EffectDriver& cell, float x, float y) { cell.Update(1.0f / 60.0f, x, y, true); });
    each([](EffectDriver& cell, float, float) { cell.Render(); });
    ASSERT_TRUE(picture.WritePng("particles_fire_zones.png"));

    // The zone's inside, two cells in from its edges.
    int pixels = 0, nearWhite = 0, fiery = 0, darkened = 0;
    // Doubles, because squared light reaches 765 x 765 per pixel and the 224 x 128 pixels summed
    // here could overflow a 32-bit integer.
    double sum = 0, sumOfSquares = 0, red = 0, green = 0, blue = 0;
    for (int y = kMargin + 2 * kCell; y < kMargin + (kRows - 2) * kCell; y++)
        for (int x = kMargin + 2 * kCell; x < kMargin + (kColumns - 2) * kCell; x++) {
            const uint32_t p = picture.Pixel(x, y);
            const int light = Red(p) + Green(p) + Blue(p);
            pixels++;
            sum += light;
            sumOfSquares += double(light) * light;
            red += Red(p), green += Green(p), blue += Blue(p);
            nearWhite += Blue(p) > 170 && Green(p) > 200 ? 1 : 0;
            fiery += Red(p) > 150 && Red(p) > Green(p) + 50 && Green(p) > Blue(p) ? 1 : 0;
            // The bare ground sums to 106 + 94 + 84 = 284, so a pixel counts as darkened below
            // 224.
            darkened += light < Red(kScree) + Green(kScree) + Blue(kScree) - 60 ? 1 : 0;
        }
    // The spread is the standard deviation of the light: the root of the mean square less the
    // squared mean. A flat field would give about 0.
    const double mean = sum / pixels, spread = std::sqrt(sumOfSquares / pixels - mean * mean);
    std::printf("fire zones: mean light %.0f, spread %.1f, near-white %d, fiery %d, darkened %d of %d\n", mean,
                spread, nearWhite, fiery, darkened, pixels);
    // The counts are multiplied rather than divided, which avoids rounding: of 28672 pixels fewer
    // than 2% may be near white, while over an eighth must be fiery and over a fifth darkened.
    EXPECT_LT(nearWhite * 50, pixels) << "hardly any of it burns out to white or pale yellow";
    EXPECT_GT(red / pixels, green / pixels + 30) << "red over green";
    EXPECT_GT(green / pixels, blue / pixels) << "green over blue: warm";
    EXPECT_GT(spread, 40.0) << "flames and embers over a darker bed, not one flat glow";
    EXPECT_GT(fiery * 8, pixels) << "flames show orange-red here and there";
    EXPECT_GT(darkened * 5, pixels) << "the ground under the flames is charred";
}

TEST_F(EffectPicture, CometLeavesAFadingTrailWhereItFlew)
{
    PictureDevice picture(260, 100, kNight);
    library->SetDevice(&picture);
    EffectDriver comet(library, Effect("CometTask"));
    // Frame 0 is at x = 20 and frame 30 at x = 200, the centre of the head box below.
    for (int frame = 0; frame <= 30; frame++)
        comet.Update(1.0f / 60.0f, 20.0f + 6.0f * static_cast<float>(frame), 50, true);
    comet.Render();
    ASSERT_TRUE(picture.WritePng("particles_comet.png"));

    const int head = Red(Brightest(picture, 195, 45, 205, 55)) + Green(Brightest(picture, 195, 45, 205, 55));
    // The comet passed x = 120 about 13 frames before the picture, so light here was left behind
    // by it.
    const int middle = Red(Brightest(picture, 115, 40, 125, 60)) + Green(Brightest(picture, 115, 40, 125, 60));
    EXPECT_GT(head, 400) << "the head glows";
    EXPECT_GT(middle, Red(kNight) + Green(kNight) + 60) << "sparks stay behind on the way";
    EXPECT_LT(middle, head);
    EXPECT_EQ(Brightest(picture, 235, 0, 259, 99), kNight) << "nothing ahead of the head";
}

// Two copies of one effect, each from its own load of the file, started
// together at one spot: they burn differently, not in step.
TEST_F(EffectPicture, CopiesOfAnEffectLoadedApartDoNotBurnInStep)
{
    PictureDevice first(80, 80, kNight), second(80, 80, kNight);
    RecordingDevice counter;
    library->SetDevice(&counter);
    EffectDriver one(library, Effect("FireZone")), other(library, Effect("FireZone"));
    // The particles each emitter draws, frame by frame.
    auto drawn = [&counter](EffectDriver& effect) {
        // Clearing first leaves only this render's calls in the record. The result has one entry
        // per "quads" call, so two copies also differ when they make a different number of calls.
        counter.calls.clear();
        effect.Render();
        std::vector<uint32_t> counts;
        for (const DeviceCall& call : counter.Calls("quads"))
            counts.push_back(call.count);
        return counts;
    };
    int framesOutOfStep = 0;
    for (int frame = 0; frame < 60; frame++) {
        one.Update(1.0f / 60.0f, 40, 50, true);
        other.Update(1.0f / 60.0f, 40, 50, true);
        framesOutOfStep += drawn(one) != drawn(other) ? 1 : 0;
    }
    // No update runs between these two renders, so both pictures show the same moment, each copy
    // on its own device.
    library->SetDevice(&first);
    one.Render();
    library->SetDevice(&second);
    other.Render();
    int differing = 0;
    for (int y = 0; y < 80; y++)
        for (int x = 0; x < 80; x++)
            differing += first.Pixel(x, y) != second.Pixel(x, y) ? 1 : 0;
    EXPECT_GT(differing, 200) << "each copy has its own flames";
    EXPECT_GT(framesOutOfStep, 20) << "their flames are born and die at their own moments";
}

// A row of fire-zone cells whose copies share one parse draws exactly what
// the same row draws when every copy's file differs (by a comment), so is
// parsed on its own.
TEST_F(EffectPicture, CopiesSharingOneParseDrawWhatCopiesParsedApartDraw)
{
    constexpr int kCells = 6;
    // Each row on a library of its own: the seeds count the files loaded.
    auto row = [this](bool apart) {
        // The fixture's library is left out of it: with a new one per row, both rows start from
        // the same count of loaded files.
        PictureDevice picture(kCells * 16 + 64, 80, kNight);
        auto* own = SprayParticles::CreateParticleLibrary(65802);
        own->SetDevice(&picture);
        std::vector<std::unique_ptr<EffectDriver>> cells;
        for (int i = 0; i < kCells; i++)
            cells.push_back(std::make_unique<EffectDriver>(
                own, Effect("FireZone") + (apart ? "# copy " + std::to_string(i) + "\n" : "")));
        for (int frame = 0; frame < 60; frame++)
            for (int i = 0; i < kCells; i++)
                cells[size_t(i)]->Update(1.0f / 60.0f, float(40 + 16 * i), 50, true);
        for (auto& cell : cells)
            cell->Render();
        // The drivers must go before their library, since their destructors release instances and
        // files made by it. Left to the end of the scope, they would outlive it.
        cells.clear();
        SprayParticles::DestroyParticleLibrary(own);
        return picture.pixels;
    };
    const std::vector<uint32_t> shared = row(false), apart = row(true);
    EXPECT_TRUE(shared == apart);
    // Two blank or two flooded pictures would also be equal, so some background must remain, but
    // on fewer than 11520 of the 12800 pixels.
    EXPECT_GT(std::count(shared.begin(), shared.end(), kNight), 0);
    EXPECT_LT(std::count(shared.begin(), shared.end(), kNight), std::ssize(shared) * 9 / 10) << "the row burns";
}

// A flame sprite that is not turned stands with its point up: most of it
// low down, the top narrow.
TEST_F(EffectPicture, UnturnedFlamesStandWithTheirPointUp)
{
    PictureDevice picture(100, 100, 0x000000);
    library->SetDevice(&picture);
    // One white particle of constant size 64, centred on (50, 50), covers 18 to 82 both ways. Its
    // life of 5 seconds easily outlasts the single step of 0.01, and being white it can be
    // measured by red alone.
    EffectDriver flame(library, "spray 1\ntexture f 32 flame\nemitter e\n  texture f\n  burst 1\n  max 1\n"
                                "  life 5 5\n  size 64 64\n  turn 0 0\n  colour ffffffff ffffffff\nend\n");
    flame.Update(0.01f, 50, 50, true);
    flame.Render();
    auto litIn = [&](int y0, int y1) {
        int lit = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = 18; x <= 82; x++)
                lit += Red(picture.Pixel(x, y)) > 60 ? 1 : 0;
        return lit;
    };
    EXPECT_GT(litIn(50, 82), 2 * litIn(18, 49)) << "its body is low";
    // Needed beside the next check, which an empty top would pass as well.
    EXPECT_GT(litIn(24, 33), 0) << "its tip reaches up";
    // Both bands are ten rows high and lie mirrored about the middle, so their counts compare
    // width directly.
    EXPECT_LT(litIn(24, 33), litIn(66, 75) / 3) << "narrow at the top, wide at the bottom";
}

} // namespace
