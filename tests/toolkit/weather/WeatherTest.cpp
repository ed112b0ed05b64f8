#include "framework/resources/ResourceAccess.h"
#include "framework/util/MersenneTwister.h"
#include "tests/support/SprayRig.h"
#include "toolkit/particles/Particle.h"
#include "toolkit/weather/Weather.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using k3test::TriangleRecorder;
using Vela::AvArray;

class WeatherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Particle and pause values are random, so a fixed seed keeps the counts below repeatable.
        Vela::GetRandomGenerator().Seed(20261214);
        for (const char* id : { "IMG_SH_RAINDROP", "IMG_SH_SNOWFLAKE", "IMG_SH_SAND", "IMG_SH_CLOUD", "IMG_SH_VOLCANO" })
            files.Image(id, 4, 8);
        files.Load(media);
    }
    // The generator is shared by the whole process; reseeding keeps this test's sequence from
    // running on into later ones.
    void TearDown() override { Vela::GetRandomGenerator().Seed(0); }

    static AvArray<enWeather> Kinds(std::initializer_list<enWeather> kinds) { return AvArray<enWeather>(kinds); }
    // Particles made by one update: slots dead before and alive after (a
    // particle that dies in an update is not made again in the same one).
    int SpawnsIn(int dt)
    {
        // The pool has to be noted before the update, since afterwards a new particle looks the
        // same as one that was already alive.
        std::vector<bool> alive;
        for (int i = 0; i < Weather::kPoolSize; i++)
            alive.push_back(weather.GetParticle(i).IsAlive());
        weather.Update(dt);
        int made = 0;
        for (int i = 0; i < Weather::kPoolSize; i++)
            made += !alive[size_t(i)] && weather.GetParticle(i).IsAlive() ? 1 : 0;
        return made;
    }
    void Run(int updates, int dt = 10)
    {
        for (int i = 0; i < updates; i++)
            weather.Update(dt);
    }

    k3test::TestHost media;
    k3test::ContentWithManifest files;
    k3test::SoundLog sounds;
    Weather weather;
};

TEST_F(WeatherTest, WithoutAPauseMaximumNoSpellEverStarts)
{
    weather.Init(Kinds({ kWeatherRain, kWeatherSnow }), 5000, 0, 0, 100);
    // 2000 updates of 10 ms are 20 seconds, far beyond the 100 ms latency and the 5000 ms spell.
    Run(2000);
    EXPECT_FALSE(weather.IsActive());
    EXPECT_EQ(weather.GetLiveCount(), 0);
    EXPECT_TRUE(sounds.calls.empty());
}

TEST_F(WeatherTest, ARainSpellRisesToOneParticlePerMillisecondAndEndsAfterItsLastParticle)
{
    weather.Init(Kinds({}), 3000, 4000, 6000, 100);
    // Nine updates make 90 ms, just short of the latency of 100 ms given to Init; the tenth
    // reaches it.
    Run(9);
    EXPECT_FALSE(weather.IsActive()) << "the latency is not over yet";
    Run(1);
    ASSERT_TRUE(weather.IsActive()) << "an empty list of kinds gives rain";
    EXPECT_EQ(weather.GetKind(), kWeatherRain);
    EXPECT_EQ(sounds.calls, std::vector<std::string> { "cycle SND_RAIN" });
    EXPECT_EQ(weather.GetInterval(), 30);

    // Each particle shortens the interval by 1 ms down to rain's 1 ms: 29
    // particles, owed from 40 ms on, take it there 470 ms into the spell.
    int updates = 0;
    int spawned = 0;
    // The intervals from 30 down to 2 add up to 464 ms, which the 47th update of 10 ms is the
    // first to pass. The limit of 100 only keeps a failure from looping forever.
    while (weather.GetInterval() > 1 && updates < 100) {
        spawned += SpawnsIn(10);
        updates++;
    }
    EXPECT_EQ(updates, 47);
    EXPECT_EQ(spawned, 34) << "29 bring the interval to 1; the last update already spawns 5 more";
    EXPECT_EQ(SpawnsIn(10), 10) << "ten per 10 ms update from then on";
    // With the 47 updates of the loop and the one after it, these two make 50, or 500 ms of the
    // spell.
    Run(2);
    EXPECT_NEAR(weather.GetDarkness(), 1.0f, 0.05f) << "darkest half a second in";

    // The spell's time runs out while drops still fall: it goes on until the last one died.
    Run(300 - 50);
    EXPECT_TRUE(weather.IsActive());
    EXPECT_GT(weather.GetLiveCount(), 0);
    int steps = 0;
    while (weather.IsActive() && steps < 1000) {
        weather.Update(10);
        steps++;
    }
    // The last drops outlive the spell's time by more than 100 ms.
    EXPECT_GT(steps, 10);
    EXPECT_FALSE(weather.IsActive());
    EXPECT_EQ(sounds.calls, (std::vector<std::string> { "cycle SND_RAIN", "stop SND_RAIN" }));
    // The pause before the next spell is drawn between the two limits given to Init.
    EXPECT_GE(weather.GetWait(), 4000);
    EXPECT_LE(weather.GetWait(), 6000);
}

// The first 29 particles use up 464 ms of the 2600, and the other 2136 ms bring one each, which
// gives the 2165 named below.
TEST_F(WeatherTest, AnExhaustedPoolSpawnsNothingButStillUsesUpTheEmissionTime)
{
    weather.Init(Kinds({ kWeatherRain }), 10000, 100, 100, 0);
    weather.Update(10);
    ASSERT_TRUE(weather.IsActive());
    // 2600 ms owed at once: about 2165 particles, more than the pool holds.
    // The rest is dropped, not owed: the next update makes only its own ten.
    weather.Update(2600);
    EXPECT_TRUE(weather.IsActive());
    EXPECT_EQ(SpawnsIn(10), 10);
}

TEST_F(WeatherTest, KindsKeepTheirMotionSoundAndBand)
{
    struct Case {
        enWeather kind;
        const char* sound;
    };
    for (const Case& c : { Case { kWeatherSnow, "" }, Case { kWeatherSand, "cycle SND_SANDSTORM" },
                           Case { kWeatherAsh, "" }, Case { kWeatherCloudsLow, "" } }) {
        // The log is shared by all kinds, so the sounds of the previous one must go first.
        sounds.calls.clear();
        Weather spell;
        spell.Init(Kinds({ c.kind }), 1000, 100, 100, 0);
        spell.Update(10);
        ASSERT_TRUE(spell.IsActive());
        EXPECT_EQ(spell.GetKind(), c.kind);
        // An empty sound in the table means that the kind must start without playing anything.
        EXPECT_EQ(sounds.calls, c.sound[0] ? std::vector<std::string> { c.sound } : std::vector<std::string> {});
        spell.Update(200);
        ASSERT_GT(spell.GetLiveCount(), 0);
        for (int i = 0; i < Weather::kPoolSize; i++) {
            const Particle& p = spell.GetParticle(i);
            if (!p.IsAlive())
                continue;
            EXPECT_EQ(p.ax, 0.0f) << "only rain accelerates";
            EXPECT_LT(p.scaleSpeed, 0.0f) << "all kinds shrink";
            EXPECT_TRUE(p.dieAtZeroScale);
            if (c.kind == kWeatherCloudsLow) {
                // The cloud band runs from 537 - 12.5 = 524.5 to 537 + 167 = 704.
                EXPECT_GE(p.startY, 537 + -50 * 0.25f);
                EXPECT_LE(p.startY, 537 + 668 * 0.25f);
                EXPECT_EQ(p.startVy, 0.0f) << "clouds drift to the right";
            }
            if (c.kind == kWeatherSand) {
                EXPECT_LE(p.startX, 914.0f) << "sand starts 100 px further left";
            }
        }
    }
}

TEST_F(WeatherTest, OneTriangleCallDrawsEveryParticleOverTheDarkenedBoard)
{
    weather.Init(Kinds({ kWeatherRain }), 5000, 100, 100, 0);
    Run(60);
    TriangleRecorder screen;
    // An unusual colour, so that the check at the end can tell a restored colour from a default
    // one.
    screen.SetColor(Vela::Color(1, 2, 3, 4));
    weather.Draw(&screen);
    ASSERT_EQ(screen.fills.size(), 1u);
    EXPECT_EQ(screen.fills[0].width, 1024);
    EXPECT_EQ(screen.fills[0].height, 718);
    // After 600 ms the veil is at or near its full alpha of about 40.
    EXPECT_GT(screen.fills[0].alpha, 30);
    EXPECT_LE(screen.fills[0].alpha, 41);
    ASSERT_EQ(screen.calls.size(), 1u);
    int visible = 0;
    for (int i = 0; i < Weather::kPoolSize; i++) {
        Vela::VelaTriVertex quad[6];
        visible += weather.GetParticle(i).ComputeQuad(quad) ? 1 : 0;
    }
    // Each visible particle is a quad of two triangles, hence six vertices; those for which
    // ComputeQuad returns false add none.
    EXPECT_EQ(screen.calls[0].vertices.size(), size_t(visible) * 6);
    EXPECT_EQ(screen.calls[0].image, Vela::GetImageById("IMG_SH_RAINDROP", true));
    EXPECT_EQ(screen.GetColor(), Vela::Color(1, 2, 3, 4)) << "the context's colour is given back";
    EXPECT_EQ(screen.GetDrawMode(), Vela::kDrawModeNormal);
}

} // namespace
