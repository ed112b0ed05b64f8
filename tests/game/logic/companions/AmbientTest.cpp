/*
 * Checks the BirdManager and FishManager that bring a level to life: which template an episode
 * picks, how birds fly and cast a shadow, and when fish jump or burst in fire. SetUp prepares the
 * templates, three fish and the makers of both managers. Start sets the episode and begins the
 * level, which makes the managers, so it has to come before any use of them. After that the tests
 * step a manager by hand, mostly 10 ms at a time, and read its clocks and positions.
 */
#include "game/items/Animation.h"
#include "tests/game/logic/companions/CompanionsRig.h"

#include <set>

namespace k3test {
namespace {

// Birds and fish from the level's templates: "bird" and "bird_first" with
// different pauses, "fishes1", and three fish on the board.
class AmbientTest : public CompanionsBoardTest {
protected:
    void SetUp() override
    {
        // The base goes first, because it prepares the level that the templates and fish below are
        // added to.
        CompanionsBoardTest::SetUp();
        ManagerMakerTable::Register(ManagerSlot::Bird, [this] {
            birds = new BirdManager();
            return counted::ptr<BaseManager>(birds);
        });
        ManagerMakerTable::Register(ManagerSlot::Fish, [this] {
            fishes = new FishManager();
            return counted::ptr<BaseManager>(fishes);
        });
        // The two bird templates differ in their latency, 3000 against 500 ms, and by that the
        // tests tell which one was chosen.
        Ambient("bird", "", {{"start_latency", "3000"}, {"no_anim_time_min", "4000"}, {"no_anim_time_max", "6000"}},
                {{"image", "IMG_BIRD"}, {"image_shadow", "IMG_BIRD_SHADOW"}});
        Ambient("bird_first", "", {{"start_latency", "500"}, {"no_anim_time_min", "700"}, {"no_anim_time_max", "900"}},
                {{"image", "IMG_BIRD"}, {"image_shadow", "IMG_BIRD_SHADOW"}});
        Ambient("fishes1", "", {{"no_anim_time_min", "1000"}, {"no_anim_time_max", "1400"}}, {});
        Ambient("fish", "fishes", {}, {}, "animation");
        // The fish stand at the cell centers x = 168, 488 and 808, all at y = 488, with cells of
        // 16 pixels.
        for (int column : {10, 30, 50})
            AddItem(*level, "fish", column, 30);
    }
    void Ambient(const std::string& name, const std::string& subtype, std::map<std::string, std::string> values,
                 std::map<std::string, std::string> attributes, const std::string& type = "decoration")
    {
        AddTemplate(*level, name, type, subtype, {{0, 0}}, std::move(values));
        // The template has to be in the map before its attributes can be set, hence after
        // AddTemplate.
        level->templates[name]->attributes = std::move(attributes);
    }
    void Start(const std::string& episode, int levelNumber = 3)
    {
        // Set before Begin, because the managers choose their templates by it as the level begins.
        level->episodeSection = episode;
        Begin(levelNumber);
    }
    // Bird steps of 10 ms until the flight starts; the ms waited.
    int WaitForFlight(int limit)
    {
        for (int ms = 0; ms <= limit; ms += 10) {
            // Checked before the step, so a bird already in flight gives 0 and the result counts
            // only steps really made; -1 means no flight within the limit.
            if (birds->IsFlying())
                return ms;
            birds->Update(10);
        }
        return -1;
    }
    // A wrong index or an item that is no Animation throws here, which fails the test instead of
    // reading a bad pointer.
    Animation& Fish(size_t index) { return dynamic_cast<Animation&>(*fishes->GetFish().at(index)); }
    std::vector<bool> Running()
    {
        std::vector<bool> running;
        for (size_t i = 0; i < fishes->GetFish().size(); i++)
            running.push_back(Fish(i).running);
        return running;
    }

    // Both pointers are null until Start, and each further Start replaces them.
    BirdManager* birds = nullptr;
    FishManager* fishes = nullptr;
};

TEST_F(AmbientTest, TheEpisodeChoosesTheBirdTemplate)
{
    struct Case {
        std::string episode;
        int levelNumber;
        int latency; // -1: no birds at all
    };
    // The level number matters too: EP01 has birds on level 3 but none on level 6. A latency of
    // 500 stands for "bird_first", 3000 for "bird".
    const Case cases[] = {{"EP01", 3, 500}, {"EP01", 6, -1}, {"EP02", 3, -1}, {"EP03", 3, 3000}, {"EP04", 6, 3000}};
    for (const Case& c : cases) {
        Start(c.episode, c.levelNumber);
        if (c.latency < 0) {
            EXPECT_EQ(birds->GetImage(), nullptr) << c.episode << " " << c.levelNumber;
            // Far longer than any latency or pause in the templates, so a bird would have set off
            // by now.
            birds->Update(100000);
            EXPECT_FALSE(birds->IsFlying());
        } else {
            EXPECT_EQ(birds->GetStartLatency(), c.latency) << c.episode;
            EXPECT_EQ(birds->GetPause(), c.latency) << "the first flight waits for the latency";
            EXPECT_EQ(WaitForFlight(10000), c.latency + 10) << c.episode << ": the step after the latency";
        }
    }
}

TEST_F(AmbientTest, FlightsCrossFromTheirEdgeAtFixedSpeedAndEndPastTheScreen)
{
    Start("EP03");
    struct Case {
        int direction;
        float startX;
        int lowY, highY;
        float dx, dy; // per second
        int row;
    };
    // The width of one cel, 160 / 4: flights start one cel outside the screen, at -40 or 1064.
    const float w = 40;
    const Case cases[] = {{0, -w, 0, 359, 48, 32, 1},
                          {1, 1024 + w, 0, 359, -48, 32, 0},
                          {2, -w, 359, 718, 48, -32, 2},
                          {3, 1024 + w, 359, 718, -48, -32, 3}};
    for (const Case& c : cases) {
        // Starts the flight at once in a given direction, without waiting for a pause to end.
        birds->StartFlight(c.direction);
        const MultiAnimObject& bird = birds->GetAnimation();
        EXPECT_FLOAT_EQ(bird.x, c.startX) << c.direction;
        EXPECT_GE(bird.y, c.lowY);
        EXPECT_LE(bird.y, c.highY);
        EXPECT_EQ(bird.GetCurrentPart()->row, c.row) << c.direction;
        EXPECT_EQ(bird.GetCurrentPart()->GetFrame(), 2) << "it glides on its third frame first";
        const float y0 = bird.y;
        // A hundred steps of 10 ms make one second, so the distances compare directly with the
        // speeds in the table.
        for (int i = 0; i < 100; i++)
            birds->Update(10);
        EXPECT_NEAR(bird.x - c.startX, c.dx, 0.01f) << c.direction;
        EXPECT_NEAR(bird.y - y0, c.dy, 0.01f) << c.direction;
    }

    // Down: done once below 718 and a cel; the next pause is drawn.
    birds->StartFlight(0);
    int flown = 0;
    // The limit of 60000 ms keeps a flight that never ends from hanging the test.
    while (birds->IsFlying() && flown < 60000) {
        birds->Update(10);
        flown += 10;
    }
    EXPECT_FALSE(birds->IsFlying());
    EXPECT_GT(birds->GetAnimation().y, BirdManager::kLowEdge + 30);
    // A step of 10 ms moves the bird down by 32 * 0.01 = 0.32, so it can overshoot the end line by
    // one step at most; the 0.01 is for rounding.
    EXPECT_LE(birds->GetAnimation().y, BirdManager::kLowEdge + 30 + 0.32f + 0.01f);
    EXPECT_GE(birds->GetPause(), 4000);
    EXPECT_LE(birds->GetPause(), 6000);
    EXPECT_EQ(birds->GetWaited(), 0);
}

TEST_F(AmbientTest, UnevenStepsAreSmoothedOverTheLastOnes)
{
    Start("EP03");
    birds->StartFlight(0);
    const float x0 = birds->GetAnimation().x;
    for (int i = 0; i < 50; i++)
        birds->Update(10);
    // Fifty steps were made, but the history keeps only the last 41.
    EXPECT_EQ(birds->GetHistorySize(), 41u);
    birds->Update(100); // one slow frame moves by the mean of the last 41
    const float x1 = birds->GetAnimation().x;
    // The first 50 steps give 24 pixels. The slow one pushes out an old entry, which leaves 40 of
    // 10 ms and one of 100 ms: 48 * 0.5 / 41 is about 0.59 pixels, where the unsmoothed step would
    // be 4.8.
    EXPECT_NEAR(x1 - x0, 50 * 0.48f + 48 * (40 * 0.01f + 0.1f) / 41, 0.01f);
    EXPECT_EQ(birds->GetHistorySize(), 41u);
}

TEST_F(AmbientTest, TheShadowFollowsTheBirdsCelFarBelowIt)
{
    Start("EP03");
    birds->StartFlight(2);
    // Four seconds take the bird from -40 to -40 + 4 * 48 = 152, well inside the screen.
    for (int i = 0; i < 400; i++)
        birds->Update(10);
    DrawRecorder graphics;
    birds->Draw(&graphics);
    Vela::VelaImage* shadow = Vela::GetImageById("IMG_BIRD_SHADOW", true);
    const MultiAnimObject& bird = birds->GetAnimation();
    std::vector<DrawRecorder::Cel> shadows;
    // The bird may be drawn through the same call, so the shadow is picked out by its image.
    for (const auto& cel : graphics.cels)
        if (cel.image == shadow)
            shadows.push_back(cel);
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_EQ(shadows[0].row, 2);
    EXPECT_EQ(shadows[0].column, bird.GetCurrentPart()->GetFrame());
    EXPECT_FLOAT_EQ(shadows[0].x, bird.x - 53);
    EXPECT_FLOAT_EQ(shadows[0].y, bird.y + 153);
}

TEST_F(AmbientTest, AVisibleFishJumpsAfterEachPause)
{
    // The covered area ends at x = 640: the fish at 168 and 488 are hidden, and only the third, at
    // 808, may jump.
    companionsScene.covered = [](int x, int) { return x < 40 * 16; }; // the first two under an over-image
    Start("EP01");
    ASSERT_EQ(fishes->GetFish().size(), 3u);
    EXPECT_FALSE(fishes->IsFireMode());
    EXPECT_EQ(Running(), (std::vector<bool>{false, false, false})) << "halted until their turn";
    for (int turn = 0; turn < 3; turn++) {
        EXPECT_GE(fishes->GetPause(), 1000);
        EXPECT_LE(fishes->GetPause(), 1400);
        // Ends on the step that completes the pause; the jump comes with the next update.
        while (fishes->GetWaited() < fishes->GetPause())
            fishes->Update(10);
        EXPECT_EQ(Running(), (std::vector<bool>{false, false, false})) << "not before the pause is over";
        fishes->Update(10);
        EXPECT_EQ(Running(), (std::vector<bool>{false, false, true}));
        // Stopped by hand, so that the next turn again begins with all fish still and a new jump
        // can be seen.
        Fish(2).Halt();
    }
}

TEST_F(AmbientTest, OnLavaFishBurstInFireTwiceAsOften)
{
    Start("EP04");
    EXPECT_TRUE(fishes->IsFireMode());
    std::set<std::pair<float, float>> places;
    for (int burst = 1; burst <= 8; burst++) {
        // Half of the template's 1000 to 1400 ms.
        EXPECT_GE(fishes->GetPause(), 500);
        EXPECT_LE(fishes->GetPause(), 700);
        while (fishes->GetBurstCount() < burst)
            fishes->Update(10);
        // The set keeps each place once, so its size tells how many different fish have burst.
        places.insert({fishes->GetLastBurstX(), fishes->GetLastBurstY()});
    }
    for (const auto& [x, y] : places) {
        // Bursts sit at the center of a fish's cell: y = 30 * 16 + 8 = 488, and x = 168, 488 or
        // 808.
        EXPECT_EQ(y, 30 * 16 + 8);
        EXPECT_TRUE(x == 10 * 16 + 8 || x == 30 * 16 + 8 || x == 50 * 16 + 8) << x;
    }
    EXPECT_GT(places.size(), 1u) << "a fish at random";
    EXPECT_EQ(Running(), (std::vector<bool>{false, false, false})) << "the fish themselves stay still";
}

using AmbientDeathTest = AmbientTest;

TEST_F(AmbientDeathTest, AMissingTemplateIsBrokenContent)
{
    // In this style the child process runs the test binary anew up to the death statement, instead
    // of going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Erased before Start, since the template is looked up as the level begins. The child must
    // exit with code 1 and name the template in its error output.
    level->templates.erase("fishes1");
    EXPECT_EXIT(Start("EP01"), ::testing::ExitedWithCode(1), "fishes1");
}

} // namespace
} // namespace k3test
