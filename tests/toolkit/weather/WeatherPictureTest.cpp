/*
 * Lets a rain spell run for 800 ms, draws it over a plain blue board with the software device and
 * counts pixels in the picture read back. Pure blue of reduced strength stands for the darkened
 * board, and red stands for drops.
 */
#include "framework/util/MersenneTwister.h"
#include "tests/support/SprayRig.h"
#include "tests/support/OffscreenPixelTest.h"
#include "toolkit/weather/Weather.h"

#include <gtest/gtest.h>

namespace {

// The shipped weather pictures drawn by the software device over a blue
// board and read back.
class WeatherPictureTest : public k3test::OffscreenPixelTest<320, 240> {};

TEST_F(WeatherPictureTest, RainDarkensTheBoardAndDrawsItsDrops)
{
    // A fixed seed makes the drops fall in the same places on each run.
    Vela::GetRandomGenerator().Seed(99);
    k3test::ContentFolder content;
    const std::string shipped = std::string(K3_SOURCE_DIR) + "/res/images/";
    std::vector<k3test::ManifestEntry> entries;
    for (const char* name : { "sh_raindrop", "sh_snowflake", "sh_sand", "sh_cloud", "sh_volcano" }) {
        std::filesystem::create_directories("img");
        std::filesystem::copy_file(shipped + name + ".png", std::string("img/") + name + ".png");
        std::string id = name;
        // Turns "sh_raindrop" into the id IMG_SH_RAINDROP. The cast is needed because toupper is
        // undefined for negative char values.
        for (char& c : id)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        entries.push_back({"Image", "IMG_" + id, std::string("img/") + name + ".png"});
    }
    content.writeManifest("res.xml", "G", entries);
    ASSERT_TRUE(media.resources->ParseResourcesFile(L"res.xml"));
    ASSERT_TRUE(media.resources->LoadResources(L"G"));
    k3test::SoundLog sounds;

    Weather weather;
    weather.Init(Vela::AvArray<enWeather>({ kWeatherRain }), 5000, 100, 100, 0);
    for (int i = 0; i < 80; i++)
        weather.Update(10);
    ASSERT_TRUE(weather.IsActive());
    Vela::Graphics g(target.get(), false, true);
    g.SetColor(Vela::Color(0, 0, 255, 255));
    g.FillRect(0, 0, kWidth, kHeight);
    weather.Draw(&g);

    const std::vector<uint32_t> frame = ReadBack("rain.png");
    ASSERT_FALSE(frame.empty());
    int darkened = 0;
    int drops = 0;
    // The shift leaves only what lies above the blue byte, so a pixel with any red or green is not
    // counted as darkened board.
    for (uint32_t pixel : frame) {
        // 255 under black at alpha 40: about 215.
        darkened += (pixel >> 8) == 0 && Channel(pixel, 0) >= 210 && Channel(pixel, 0) <= 220 ? 1 : 0;
        // The board has no red of its own, so red above 40 must come from a drop.
        drops += Channel(pixel, 16) > 40 ? 1 : 0;
    }
    EXPECT_GT(darkened, kWidth * kHeight / 2) << "the board under a black veil of alpha 40";
    EXPECT_GT(drops, 20) << "light drops over it";
}

} // namespace
