#include "framework/media/VelaImage.h"
#include "game/board/picture/WaterBG.h"
#include "tests/game/board/picture/PicturePixelTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using k3test::PixelWord;

std::unique_ptr<Vela::VelaImage> Picture(int width, int height, const std::function<uint32_t(int, int)>& paint)
{
    auto image = std::make_unique<Vela::VelaImage>(false, true);
    image->SetPurgeBits(false);
    image->SetBits(k3test::Paint(width, height, paint).data(), width, height);
    return image;
}

// The water layer's set-up and drift, without drawing.
class WaterBGTest : public ::testing::Test {
protected:
    void SetUp() override { content.AddShipped("res/animations/lava.xml"); }

    k3test::TestHost host;
    k3test::PictureContent content;
};

TEST_F(WaterBGTest, TheMeshCoversTheBackgroundFromOneTileLeftOfZero)
{
    WaterBG water(100);
    auto background = Picture(100, 50, [](int, int) { return PixelWord(0x208020); });
    auto tile = Picture(16, 8, [](int, int) { return PixelWord(0x0000FF); });
    water.Init(background.get(), tile.get(), nullptr, 0x20509A);
    EXPECT_EQ(water.GetTop(), 714 - 50) << "bottom-aligned on y 714";
    // Columns x = -16 ... 96, rows y = 0 ... 48: 8 x 7 tiles of six vertices.
    const std::vector<Vela::VelaTriVertex>& mesh = water.GetMesh();
    ASSERT_EQ(mesh.size(), 8u * 7u * 6u);
    EXPECT_EQ(mesh[0].x, -16.0f);
    EXPECT_EQ(mesh[0].y, 0.0f);
    EXPECT_EQ(mesh[2].x, 0.0f) << "bottom right of the first tile";
    EXPECT_EQ(mesh[2].y, 8.0f);
    EXPECT_EQ(mesh[2].u, 1.0f);
    EXPECT_EQ(mesh[2].v, 1.0f);
    EXPECT_EQ(mesh.back().x, 96.0f) << "bottom left of the last tile";
    EXPECT_EQ(mesh.back().y, 56.0f);
    EXPECT_EQ(mesh.back().color, 0xFFFFFFFFu);

    auto tall = Picture(20, 800, [](int, int) { return PixelWord(0x208020); });
    water.Init(tall.get(), tile.get(), nullptr, 0);
    EXPECT_EQ(water.GetTop(), -86) << "a tall background starts above the screen";
}

TEST_F(WaterBGTest, TheDriftWrapsOnlyOutsideZeroToTheTileWidth)
{
    auto background = Picture(32, 16, [](int, int) { return PixelWord(0x208020); });
    auto tile = Picture(16, 8, [](int, int) { return PixelWord(0x0000FF); });
    struct Case {
        float speed;
        std::vector<int> steps;
        float drift;
    };
    // Speed 30 drifts 15 pixels a second to the left.
    const std::vector<Case> cases = {
        { 30.0f, { 0 }, 0.0f },        { 30.0f, { 1000 }, 1.0f },  { 30.0f, { 3000 }, 3.0f },
        { 32.0f, { 1000 }, 0.0f },     { -32.0f, { 1000 }, 16.0f }, { -32.0f, { 1000, 1000 }, 16.0f },
        { -30.0f, { 1000, 1000 }, 14.0f },
    };
    for (const Case& c : cases) {
        WaterBG water(100);
        water.Init(background.get(), tile.get(), nullptr, 0);
        water.speed = c.speed;
        for (int dt : c.steps)
            water.Update(dt);
        EXPECT_FLOAT_EQ(water.GetDrift(), c.drift) << "speed " << c.speed << ", " << c.steps.size() << " steps";
    }
}

TEST_F(WaterBGTest, WithoutAWaterPictureNothingHangs)
{
    WaterBG water(100);
    water.Update(10) ; // before any Init
    auto background = Picture(32, 16, [](int, int) { return PixelWord(0x208020); });
    auto empty = std::make_unique<Vela::VelaImage>(false, true);
    for (Vela::VelaImage* tile : { static_cast<Vela::VelaImage*>(nullptr), empty.get() }) {
        water.Init(background.get(), tile, background.get(), 0);
        water.Update(100);
        water.Update(100);
        EXPECT_TRUE(water.GetMesh().empty());
        EXPECT_FLOAT_EQ(water.GetDrift(), -3.0f) << "unwrapped: there is no tile to wrap by";
    }
}

// An opaque background and a mask of its size make the cover: the
// background's colours, opaque where the mask is closed. Otherwise the
// inverted mask is made for the two-texture blend: black, opaque where the
// mask is closed.
TEST_F(WaterBGTest, TheMaskMakesACoverOrAnInvertedMask)
{
    auto mask = Picture(3, 1, [](int x, int) { return x == 0 ? PixelWord(0xFFFFFF) : x == 1 ? PixelWord(0) : PixelWord(0x646464); });
    auto opaque = Picture(3, 1, [](int, int) { return PixelWord(0x208020); });
    auto translucent = Picture(3, 1, [](int x, int) { return PixelWord(0x208020, x == 2 ? 128 : 255); });
    auto wider = Picture(4, 1, [](int, int) { return PixelWord(0x208020); });
    const uint32_t green = PixelWord(0x208020, 0);
    struct Case {
        Vela::VelaImage* background;
        bool cover;
        std::vector<uint32_t> words;
    };
    const Case cases[] = {
        { opaque.get(), true, { green, green | 0xFF000000u, green | 0x9B000000u } },
        { translucent.get(), false, { 0x00000000u, 0xFF000000u, 0x9B000000u } },
        { wider.get(), false, { 0x00000000u, 0xFF000000u, 0x9B000000u } },
    };
    for (const Case& c : cases) {
        WaterBG water(100);
        water.Init(c.background, nullptr, mask.get(), 0);
        Vela::VelaImage* made = c.cover ? water.GetCover() : water.GetInvertedMask();
        ASSERT_NE(made, nullptr) << "background " << c.background->GetWidth() << " wide";
        EXPECT_EQ(c.cover ? water.GetInvertedMask() : water.GetCover(), nullptr) << "one or the other";
        ASSERT_NE(made->GetBits(), nullptr);
        EXPECT_EQ(std::vector<uint32_t>(made->GetBits(), made->GetBits() + 3), c.words);
    }

    WaterBG water(100);
    water.Init(opaque.get(), nullptr, nullptr, 0);
    EXPECT_EQ(water.GetInvertedMask(), nullptr) << "a level without a mask has neither";
    EXPECT_EQ(water.GetCover(), nullptr);
}

// Against a model of what a tile touches at any drift (every pixel its
// rectangle overlaps, moved left by 0 to one tile width): a tile that can
// touch an open pixel is kept, and each pixel a kept tile can touch on the
// background lies in exactly one cover rectangle, none off it.
TEST_F(WaterBGTest, TheKeptTilesAndCoverRectanglesHoldEveryPixelTheWaterReaches)
{
    // The ground starts on y 6, the layer on y 0.
    constexpr int kGroundWidth = 48, kGroundHeight = 708, kTile = 8;
    auto tile = Picture(kTile, kTile, [](int, int) { return PixelWord(0x0000FF); });
    auto ground = Picture(kGroundWidth, kGroundHeight, [](int, int) { return PixelWord(0x208020); });
    struct Case {
        const char* what;
        std::function<uint32_t(int, int)> mask;
    };
    const Case cases[] = {
        { "one pixel", [](int x, int y) { return PixelWord(x == 20 && y == 17 ? 0xFFFFFF : 0); } },
        { "the top left corner", [](int x, int y) { return PixelWord(x == 0 && y == 0 ? 0xFFFFFF : 0); } },
        { "the bottom right corner",
          [](int x, int y) { return PixelWord(x == kGroundWidth - 1 && y == kGroundHeight - 1 ? 0xFFFFFF : 0); } },
        { "a faint column", [](int x, int) { return PixelWord(x == 31 ? 0x010101 : 0); } },
        { "nothing", [](int, int) { return PixelWord(0); } },
    };
    for (const Case& c : cases) {
        auto mask = Picture(kGroundWidth, kGroundHeight, c.mask);
        WaterBG water(100);
        water.Init(ground.get(), tile.get(), mask.get(), 0);
        const int top = water.GetTop();
        const uint32_t* maskBits = mask->GetBits();
        const auto& mesh = water.GetMesh();
        const auto& shown = water.GetReach().GetShownMesh();
        const auto& rects = water.GetReach().GetCoverRects();
        auto kept = [&](const Vela::VelaTriVertex& corner) {
            for (size_t i = 0; i < shown.size(); i += 6)
                if (shown[i].x == corner.x && shown[i].y == corner.y)
                    return true;
            return false;
        };
        auto coverCount = [&](int x, int y) {
            int count = 0;
            for (const Vela::Rect& r : rects)
                count += x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height ? 1 : 0;
            return count;
        };
        for (size_t t = 0; t < mesh.size(); t += 6) {
            const int left = int(mesh[t].x) - kTile, right = int(mesh[t].x) + kTile;
            const int y0 = int(mesh[t].y);
            for (int y = y0; y < y0 + kTile; y++)
                for (int x = left; x < right; x++) {
                    const bool onGround = x >= 0 && x < kGroundWidth && y >= top && y < top + kGroundHeight;
                    const bool open = onGround && (maskBits[(y - top) * kGroundWidth + x] & 0xFF) != 0;
                    ASSERT_TRUE(!open || kept(mesh[t])) << c.what << ": tile at " << mesh[t].x << "," << y0;
                    if (kept(mesh[t])) {
                        ASSERT_EQ(coverCount(x, y), onGround ? 1 : 0) << c.what << ": pixel " << x << "," << y;
                    }
                }
        }
        EXPECT_LT(shown.size(), mesh.size() / 2) << c.what << ": most tiles stay under the cover";
        EXPECT_EQ(shown.empty(), std::string(c.what) == "nothing") << c.what;
    }
}

// Drawn: the water shows only through the mask's open rectangle.
class WaterBGPixelTest : public k3test::PicturePixelTest {
protected:
    void SetUp() override
    {
        PicturePixelTest::SetUp();
        content.AddShipped("res/animations/lava.xml");
        water = std::make_unique<WaterBG>(100);
        // Made once the device's pictures are installed. The ground is
        // 704 pixels high, so it starts on y 10; the mask is open where the
        // ground shows on x 16..47, y 16..31.
        ground = Picture(64, 704, [](int, int) { return PixelWord(0x208020); });
        mask = Picture(64, 704, [](int x, int y) {
            return x >= 16 && x < 48 && y >= 6 && y < 22 ? PixelWord(0xFFFFFF) : PixelWord(0);
        });
        tile = Picture(16, 16, [](int x, int) { return x < 8 ? PixelWord(0x0000FF) : PixelWord(0xFF0000); });
    }
    std::vector<uint32_t> DrawFrame(const std::string& name)
    {
        Vela::Graphics g(target.get(), false, true);
        water->Draw(g);
        return ReadBack(name);
    }

    // A 16-pixel water tile: blue on the left, red on the right.
    std::unique_ptr<Vela::VelaImage> ground;
    std::unique_ptr<Vela::VelaImage> mask;
    std::unique_ptr<Vela::VelaImage> tile;
    std::unique_ptr<WaterBG> water;
};

TEST_F(WaterBGPixelTest, WaterDriftsThroughTheMaskAndLavaIsAdded)
{
    water->Init(ground.get(), tile.get(), mask.get(), 0x20509A);
    water->waterAlpha = 255;
    std::vector<uint32_t> frame = DrawFrame("water_opaque.png");
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(At(frame, 20, 20), 0x0000FFu) << "blue half of a tile through the opening";
    EXPECT_EQ(At(frame, 28, 20), 0xFF0000u);
    EXPECT_EQ(At(frame, 10, 20), 0x208020u) << "closed mask: the ground";
    EXPECT_EQ(At(frame, 20, 40), 0x208020u);
    // The ground ends on y 714, so it starts on y 10; the water layer
    // starts on y 0 and is uncovered above it.
    EXPECT_EQ(At(frame, 20, 9), 0x0000FFu);
    EXPECT_EQ(At(frame, 20, 10), 0x208020u);

    // Half a tile of drift to the left: the halves change places.
    water->Update(533);
    frame = DrawFrame("water_drift.png");
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(At(frame, 20, 20), 0xFF0000u);
    EXPECT_EQ(At(frame, 28, 20), 0x0000FFu);
    EXPECT_EQ(At(frame, 10, 20), 0x208020u);

    // At the default strength the water only tints the ground.
    water->Init(ground.get(), tile.get(), mask.get(), 0x20509A);
    frame = DrawFrame("water_default.png");
    ASSERT_FALSE(frame.empty());
    EXPECT_NEAR(Blue(At(frame, 20, 20)), 0x20 * 230 / 255 + 25, 3);
    EXPECT_NEAR(Green(At(frame, 20, 20)), 0x80 * 230 / 255, 3);

    // Lava: added at the lava alpha.
    water->SetLava(true);
    frame = DrawFrame("lava.png");
    ASSERT_FALSE(frame.empty());
    EXPECT_NEAR(Red(At(frame, 28, 20)), 0x20 + 100, 3);
    EXPECT_NEAR(Green(At(frame, 28, 20)), 0x80, 3);
    EXPECT_EQ(At(frame, 10, 20), 0x208020u);
}

TEST_F(WaterBGPixelTest, WithoutAMaskOrAWaterPictureOnlyTheGroundIsDrawn)
{
    for (Vela::VelaImage* waterTile : { tile.get(), static_cast<Vela::VelaImage*>(nullptr) }) {
        water->Init(ground.get(), waterTile, waterTile ? nullptr : mask.get(), 0);
        water->waterAlpha = 255;
        water->Update(100);
        const std::vector<uint32_t> frame = DrawFrame("water_ground_only.png");
        ASSERT_FALSE(frame.empty());
        for (int y = 10; y < kHeight; y += 5)
            for (int x = 0; x < kWidth; x += 5)
                ASSERT_EQ(At(frame, x, y), 0x208020u) << x << "," << y;
    }
}

} // namespace
