/*
 * Builds small one-emitter effects from text, steps them with chosen times and positions, and
 * measures the quads they draw on a recording device. The fixture holds the device and the library
 * for one test, and each test makes its own effect on top of them. The device's log grows with
 * every draw, so a test that renders more than once clears the log before the render it measures.
 */
#include "platform/particles/ISprayParticleLibrary.h"
#include "tests/platform/particles/EffectDriver.h"
#include "tests/platform/particles/ParticleTestDevices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace particles_test;

namespace {

std::string OneEmitter(const std::string& keys)
{
    // The keys land directly before "end", so the last one must finish with a newline.
    return "spray 1\ntexture t 4 glow\nemitter e\n  texture t\n" + keys + "end\n";
}

class EmitterBehaviour : public ::testing::Test {
protected:
    // The library is destroyed in the destructor's body, before the members go, so the device is
    // still alive at that point.
    EmitterBehaviour() : library(SprayParticles::CreateParticleLibrary(65802)) { library->SetDevice(&device); }
    ~EmitterBehaviour() override { SprayParticles::DestroyParticleLibrary(library); }

    size_t DrawnQuads()
    {
        device.calls.clear();
        return device.AllCorners().size() / 4;
    }

    RecordingDevice device;
    SprayParticles::ISprayParticleLibrary* library;
};

TEST_F(EmitterBehaviour, BurstComesOnceAndDrainsToNothingWhileStillAskedToEmit)
{
    EffectDriver effect(library, OneEmitter("  burst 20\n  duration 0.05\n  max 50\n  life 0.3 0.5\n"));
    EXPECT_TRUE(effect.Update(0.016f, 0, 0, true));
    effect.Render();
    // 20 particles with 4 corners each.
    EXPECT_EQ(device.AllCorners().size(), 80u);
    float elapsed = 0.016f;
    while (effect.Update(0.016f, 0, 0, true))
        elapsed += 0.016f;
    // Lives run from 0.3 to 0.5 s; the bounds leave a little more than one 0.016 s step on either
    // side.
    EXPECT_GE(elapsed, 0.28f);
    EXPECT_LE(elapsed, 0.52f);
    for (int i = 0; i < 100; i++)
        EXPECT_FALSE(effect.Update(0.016f, 0, 0, true)) << "no second burst without a reset";

    effect.Reset();
    EXPECT_TRUE(effect.Update(0.016f, 0, 0, true)) << "a reset rewinds the emission";
}

TEST_F(EmitterBehaviour, SteadyEmitterNeverRunsDryWhileEmittingWhateverTheSteps)
{
    // rate x shortest life exactly 1: the tightest file the loader accepts.
    EffectDriver effect(library, OneEmitter("  rate 4\n  max 100\n  life 0.25 0.25\n"));
    // 0.249 and 0.251 straddle the 0.25 s life; the rest cover zero, negative, huge, infinite and
    // NaN steps.
    const float steps[] = { 0.016f, 0.0f, 0.001f, 0.249f, 0.7f, 0.016f, 3.0f, 0.1f, 0.251f, -0.5f, 0.033f,
                            1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };
    for (int round = 0; round < 40; round++)
        for (float step : steps)
            ASSERT_TRUE(effect.Update(step, 10, 10, true)) << "round " << round << " step " << step;
}

TEST_F(EmitterBehaviour, EmitOffLetsParticlesLiveOutThenNothingIsLeft)
{
    EffectDriver effect(library, OneEmitter("  rate 50\n  max 200\n  life 0.5 1.0\n"));
    // 60 steps of 0.016 s are 0.96 s. Nothing dies before 0.5 s, so the last half second alone
    // leaves about 25 alive at 50 a second.
    for (int i = 0; i < 60; i++)
        effect.Update(0.016f, 0, 0, true);
    device.calls.clear();
    effect.Render();
    const size_t whileEmitting = device.AllCorners().size() / 4;
    EXPECT_GT(whileEmitting, 20u);

    effect.Update(0.2f, 0, 0, false);
    device.calls.clear();
    effect.Render();
    const size_t afterStop = device.AllCorners().size() / 4;
    EXPECT_GT(afterStop, 0u) << "stopping the emission does not kill";
    EXPECT_LT(afterStop, whileEmitting) << "and makes no new ones";
    int updates = 0;
    while (effect.Update(0.016f, 0, 0, false))
        updates++;
    // The longest life is 1.0 s and the step above used 0.2 s of it, which leaves 0.8 s. The
    // update that returns false is not counted.
    EXPECT_LE(updates * 0.016f, 0.81f);
}

TEST_F(EmitterBehaviour, ParticlesStayInTheWorldWhenTheEmitterMoves)
{
    EffectDriver effect(library, OneEmitter("  rate 100\n  max 500\n  life 2 2\n  size 4 4\n"));
    effect.Update(0.016f, 0, 20, true);
    for (int i = 1; i <= 60; i++)
        effect.Update(0.016f, 5.0f * static_cast<float>(i), 20, true);
    device.calls.clear();
    effect.Render();
    const auto corners = device.AllCorners();
    float lowest = 1e9f, highest = -1e9f;
    for (size_t q = 0; q < corners.size(); q += 4) {
        // The midpoint of two opposite corners is the quad's centre however the quad is turned.
        const float cx = (corners[q].x + corners[q + 2].x) / 2;
        lowest = std::min(lowest, cx);
        highest = std::max(highest, cx);
    }
    EXPECT_NEAR(lowest, 0.0f, 0.5f) << "the first particles are where they were made";
    EXPECT_NEAR(highest, 300.0f, 0.5f);
    // Particles made during one long step spread along the way travelled.
    EXPECT_GT(corners.size() / 4, 90u);
    size_t nearTheMiddle = 0;
    // Each true comparison adds 1. The 40 px window takes 8 steps of 5 px, and 1.6 particles a
    // step gives about 13.
    for (size_t q = 0; q < corners.size(); q += 4)
        nearTheMiddle += std::abs((corners[q].x + corners[q + 2].x) / 2 - 150.0f) < 20.0f;
    EXPECT_GT(nearTheMiddle, 5u);
}

TEST_F(EmitterBehaviour, MotionFollowsSpeedGravityAndGrowth)
{
    EffectDriver effect(library, OneEmitter("  burst 1\n  max 1\n  life 2 2\n  speed 100 100\n  angle 0 0\n"
                                            "  gravity 0 50\n  size 10 30\n"));
    // A step of zero makes the particle at the origin with no age, so the 100 steps of 0.01 s add
    // up to exactly one second of motion.
    effect.Update(0.0f, 0, 0, true);
    for (int i = 0; i < 100; i++)
        effect.Update(0.01f, 500, 500, true); // moving the emitter moves nothing already made
    effect.Render();
    const auto c = device.AllCorners();
    ASSERT_EQ(c.size(), 4u);
    const float cx = (c[0].x + c[2].x) / 2, cy = (c[0].y + c[2].y) / 2;
    EXPECT_NEAR(cx, 100.0f, 0.5f);
    EXPECT_NEAR(cy, 25.0f, 1.0f); // one second of 50 px/s² from rest, stepped
    EXPECT_NEAR(std::hypot(c[1].x - c[0].x, c[1].y - c[0].y), 20.0f, 0.1f) << "half way from 10 to 30";
}

} // namespace
