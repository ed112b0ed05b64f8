/*
 * Plays small effect files through NSprayEffect and checks its life cycle: set, start, update,
 * render, stop, restart and shut-down. The fixture writes two effects, a burst that ends by itself
 * and a steady one that keeps emitting, and holds the application whose particle library plays
 * them. SetEffect just notes the file and position; Start reads the file, and Update must run
 * before particles show. What is drawn is caught by a recorder, so the tests judge particles by
 * the quads of a render. Two tests cover effects with no library, either from the beginning or
 * after it was released.
 */
#include "framework/app/CGraphics_Vela.h"
#include "tests/support/SprayRig.h"
#include "toolkit/particles/NSprayEffect.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using k3test::TriangleRecorder;

class SprayEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files.Effect("Burst", k3test::kBurstEffect);
        files.Effect("Steady", k3test::kSteadyEffect);
    }
    // Steps of 10 ms until the effect ends (at most limit steps); the steps taken.
    static int StepsUntilEnd(NSprayEffect& effect, int limit)
    {
        // A result equal to the limit means the effect was still alive when the count stopped.
        int steps = 0;
        while (effect.IsAlive() && steps < limit) {
            effect.Update(10);
            steps++;
        }
        return steps;
    }
    // The centres of the quads one render draws.
    std::vector<float> QuadCentresX(NSprayEffect& effect)
    {
        TriangleRecorder screen;
        effect.Render(&screen);
        std::vector<float> centres;
        // A quad is six vertices, two triangles, and vertices 0 and 2 lie on opposite sides, so
        // their mean x is the centre. The bound is written as a sum because size() - 6 would wrap
        // round for a call with fewer than six vertices.
        for (const TriangleRecorder::Call& call : screen.calls)
            for (size_t i = 0; i + 6 <= call.vertices.size(); i += 6)
                centres.push_back((call.vertices[i].x + call.vertices[i + 2].x) / 2);
        return centres;
    }

    k3test::TestHost media;
    k3test::ContentWithManifest files;
    k3test::SprayApp app;
};

TEST_F(SprayEffectTest, ABurstEndsByItselfOnceItsParticlesAreGoneAndCanBeStartedAgain)
{
    NSprayEffect effect;
    effect.SetEffect("Burst", 100, 50);
    EXPECT_EQ(effect.GetPath(), "res/fx/Burst.spray");
    EXPECT_FALSE(effect.IsLoaded()) << "nothing is read before the start";
    effect.Start();
    ASSERT_TRUE(effect.IsLoaded());
    EXPECT_TRUE(effect.IsEmitting());
    const int steps = StepsUntilEnd(effect, 1000);
    // 0.2 s is 20 steps, and about one more passes before the effect notices that it is empty.
    EXPECT_NEAR(steps, 21, 2) << "five particles of 0.2 s";
    EXPECT_FALSE(effect.IsEmitting());

    // The file is read once: gone from disk, a restart still plays (and the
    // clocks, last live time included, start again).
    std::filesystem::remove("res/fx/Burst.spray");
    effect.Start();
    EXPECT_TRUE(effect.IsAlive());
    effect.Update(10);
    EXPECT_TRUE(effect.IsAlive()) << "a restarted effect does not stop on its first update";
    // A burst comes out whole in the first update, so all five are there after 10 ms.
    EXPECT_EQ(QuadCentresX(effect).size(), 5u);
}

TEST_F(SprayEffectTest, SteadyEffectRunsUntilEmissionIsTurnedOffThenLivesOut)
{
    NSprayEffect effect;
    effect.SetEffect("Steady", 0, 0);
    effect.Start();
    // Reaching the limit of 300 steps, 3 s, means it never stopped, though a single particle lives
    // for 0.5 s.
    EXPECT_EQ(StepsUntilEnd(effect, 300), 300) << "a steady effect never runs dry while emitting";
    effect.SetEmitting(false);
    EXPECT_FALSE(effect.IsEmitting());
    EXPECT_TRUE(effect.IsAlive());
    // The youngest particle has at most 50 steps left when emission stops, and fewer if it was
    // made some steps earlier; hence the range from 40 to 52.
    const int steps = StepsUntilEnd(effect, 1000);
    EXPECT_GE(steps, 40) << "the last particles live their 0.5 s out";
    EXPECT_LE(steps, 52);
}

TEST_F(SprayEffectTest, SetPositionMovesWhereNewParticlesAppearFromTheNextUpdate)
{
    NSprayEffect effect;
    effect.SetEffect("Steady", 100, 40);
    effect.Start();
    for (int i = 0; i < 20; i++)
        effect.Update(10);
    const size_t before = QuadCentresX(effect).size();
    ASSERT_GT(before, 0u);
    effect.SetPosition(300, 40);
    EXPECT_EQ(QuadCentresX(effect).size(), before) << "nothing moves before the next update";
    // 20 more steps make the oldest particle 0.4 s old, still within its life of 0.5 s, so old and
    // new ones are on screen together.
    for (int i = 0; i < 20; i++)
        effect.Update(10);
    int atOld = 0;
    int atNew = 0;
    for (float x : QuadCentresX(effect)) {
        // Within 1 px is close enough because these particles do not drift sideways from their
        // emitter.
        atOld += std::abs(x - 100) < 1 ? 1 : 0;
        atNew += std::abs(x - 300) < 1 ? 1 : 0;
    }
    EXPECT_GT(atOld, 0) << "particles already made stay where they were";
    EXPECT_GT(atNew, 0);
}

TEST_F(SprayEffectTest, StopRewindsAndPointingAtAnotherFileGivesTheOldOneUp)
{
    NSprayEffect effect;
    effect.SetEffect("Steady", 10, 10);
    effect.Start();
    effect.Update(100);
    effect.Stop();
    EXPECT_FALSE(effect.IsAlive());
    EXPECT_TRUE(QuadCentresX(effect).empty()) << "a stopped effect draws nothing";
    effect.SetEffect("Burst", 10, 10);
    EXPECT_FALSE(effect.IsLoaded());
    // The five quads checked below are the burst's, which proves that the new file is played and
    // nothing of the steady effect is left.
    effect.Start();
    effect.Update(10);
    EXPECT_EQ(QuadCentresX(effect).size(), 5u);
}

using SprayEffectDeathTest = SprayEffectTest;

// EXPECT_EXIT runs Start in a child process, so the exit with code 1 ends the child and the loop
// goes on to the next case. The suite name ends in DeathTest because GoogleTest runs such suites
// before the others.
TEST_F(SprayEffectDeathTest, ABrokenMissingOrBadlyNamedFileEndsTheGameWithTheLibrarysWords)
{
    files.Effect("Broken", "spray 1\nemitter main\n  life 1 1\nend\n");
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        { "Broken", "Spray Exception: res/fx/Broken.spray: line 4: emitter \"main\" has no \"texture\"" },
        { "Missing", "Spray Exception: res/fx/Missing.spray: the file cannot be read" },
        { "../Steady", "Spray Exception: '../Steady' is not an effect name" },
    };
    for (const Case& c : cases) {
        NSprayEffect effect;
        effect.SetEffect(c.name, 0, 0);
        EXPECT_EXIT(effect.Start(), ::testing::ExitedWithCode(1), ::testing::HasSubstr(c.message)) << c.name;
    }
}

// Uses no fixture, so there is no application and no library. Start must then return quietly
// instead of ending the game as it does for a bad file.
TEST(SprayEffectWithoutLibrary, StaysUnloadedAndShowsNothing)
{
    NSprayEffect effect;
    effect.SetEffect("Steady", 0, 0);
    effect.Start();
    EXPECT_FALSE(effect.IsLoaded());
    EXPECT_TRUE(effect.IsAlive()) << "it stays active, as an effect without particles does";
    effect.Update(10);
    TriangleRecorder screen;
    effect.Render(&screen);
    EXPECT_TRUE(screen.calls.empty());
}

// Shut-down releases the library and the device while effects still exist
// (the game's screens go later); those effects must not reach either again.
TEST_F(SprayEffectTest, EffectsOutlivingShutDownNeitherDrawNorTouchTheLibrary)
{
    // Held by pointer so that the test can choose the moment of destruction, which has to come
    // after the release of the library.
    auto effect = std::make_unique<NSprayEffect>();
    effect->SetEffect("Steady", 10, 10);
    effect->Start();
    effect->Update(100);
    // Shows that there was something to draw, without which the empty picture after the release
    // would prove nothing.
    ASSERT_FALSE(QuadCentresX(*effect).empty());
    app->ReleaseParticleLibrary();
    EXPECT_EQ(app->particleLibrary, nullptr);
    EXPECT_EQ(app->particleDevice, nullptr);
    effect->Update(10);
    EXPECT_TRUE(QuadCentresX(*effect).empty());
    effect->Stop();
    effect.reset(); // releases its emitters and file after the library (checked by the sanitizer build)
    NSprayEffect late;
    late.SetEffect("Steady", 0, 0);
    late.Start();
    EXPECT_FALSE(late.IsLoaded()) << "no library any more";
}

} // namespace
