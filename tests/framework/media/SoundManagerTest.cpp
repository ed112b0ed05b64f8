/*
 * Checks SoundManager's sample ids, loading, delayed and throttled plays, loops, fades and muting
 * by listening to the mixed output. Samples have a constant level, so one frame tells how loud
 * they are and a sum of levels tells how many sound. Update() carries out what was scheduled, such
 * as delays, chains, loop restarts and fade steps; pulling frames is what makes a sample end. The
 * order of updates and pulls in a test is therefore part of what it checks.
 */
#include "engine/sound/KSound.h"
#include "framework/media/SoundManager.h"
#include "tests/support/MixerHostTest.h"
#include "tests/support/FrameworkRig.h"
#include "tests/support/MediaRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

namespace {

using Vela::SoundManager;

// The mixer moves only when the test pulls frames, so every play and every
// volume change is read back from the output.
class SoundManagerTest : public k3test::MixerHostTest {
protected:
    SoundManager& sounds() { return *host->sounds; }

    // A stereo 44100 Hz WAV of `frames` frames at a constant level.
    std::wstring level(const std::string& name, int frames)
    {
        // Two values per frame, one for each channel.
        file(name, k3test::makeWav(std::vector<int16_t>(static_cast<size_t>(frames) * 2, 10000), 2, 44100));
        return Vela::ConvertToWString(name);
    }
    // Loads a 4-frame click: it ends within any pull of 8 frames.
    int click(int volume = 100)
    {
        return sounds().AutoLoadSample(level("click.wav", 4), volume, 2);
    }
    // Whether anything sounded in the next 8 frames.
    static bool sounded()
    {
        for (int16_t value : pull(8))
            if (value != 0)
                return true;
        return false;
    }
    // The level of the next frame, as a fraction of the level at full volume.
    static double loudness() { return pull(1)[0] / (10000.0 * gain(-12)); }

};

// Ids outside 0 to 255 and ids with nothing loaded have separate warnings, each naming the
// operation. A delayed play of an empty id is accepted first and warns under "Update", when it
// falls due. A fade-out checks for a loop before it looks for a sound, so the empty id 5 gets the
// "not looping" warning.
TEST_F(SoundManagerTest, BadAndEmptyIdsOnlyLogTheirOperationsWarning)
{
    const std::string invalid = ": WARNING : Invalid sample ID.";
    const std::string empty = ": WARNING : No sound instance for specified sample ID.";
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    const Case cases[] = {
        { [this] { sounds().PlaySample(300); }, "PlaySample" + invalid },
        { [this] { sounds().PlaySample(-1); }, "PlaySample" + invalid },
        { [this] { sounds().PlaySample(5); }, "PlaySample" + empty },
        { [this] { sounds().PlaySample(5, 3); }, "PlaySample" + empty },
        { [this] { sounds().SetSampleVolume(256, 1); }, "SetSampleVolume" + invalid },
        { [this] { sounds().IncSampleVolume(5, 1); }, "IncSampleVolume" + empty },
        { [this] { EXPECT_EQ(sounds().GetInitialSampleVolume(5), 0); }, "GetInitialSampleVolume" + empty },
        { [this] { EXPECT_EQ(sounds().GetCurrentSampleVolume(-7), 0); }, "GetCurrentSampleVolume" + invalid },
        { [this] { sounds().PlaySamplesChained(5, 6, 1); }, "PlaySamplesChained" + empty },
        { [this] { sounds().StopSample(5); }, "StopSample" + empty },
        { [this] { sounds().PauseSample(999, true); }, "PauseSample" + invalid },
        { [this] { EXPECT_FALSE(sounds().IsSamplePlaying(5)); }, "IsSamplePlaying" + empty },
        { [this] { sounds().LoopSample(5, 0); }, "LoopSample" + empty },
        { [this] { EXPECT_FALSE(sounds().LoadSample(256, L"x", 1, 1)); }, "LoadSample" + invalid },
        { [this] { sounds().PlaySampleDelayed(7, 0); sounds().Update(); }, "Update" + empty },
        { [this] { sounds().FadeOutLoopingSample(5, 1); }, "FadeOutLoopingSample: WARNING : Trying to fade out a not looping sample." },
    };
    for (const Case& c : cases) {
        k3test::LogCapture log;
        c.call();
        EXPECT_NE(log.text().find("Vela::SoundManager::" + c.message), std::string::npos) << c.message;
    }
    // One check after all cases is enough, as no frames have been pulled before it.
    EXPECT_FALSE(sounded());
}

TEST_F(SoundManagerTest, LoadsTryTheEndingsAndShareIdsByPathAndVolume)
{
    level("a.ogg.wav", 4); // never tried: ".wav" is added to the bare path only
    // 8 values in two channels are 4 frames.
    file("b.wav", k3test::makeWav(std::vector<int16_t>(8, 10000), 2, 44100));
    file("c.ogg", k3test::encodeVorbis(k3test::makeTone(441, 2, 44100, 440, 8000), 2, 44100));

    EXPECT_EQ(sounds().AutoLoadSample(L"b", 80, 2), 255) << "ids are used from 255 down";
    EXPECT_EQ(sounds().GetPath(255), L"b") << "the path as given";
    EXPECT_EQ(sounds().GetInitialSampleVolume(255), 80);
    EXPECT_EQ(sounds().AutoLoadSample(L"b", 80, 2), 255) << "the same path and volume reuse the id";
    EXPECT_EQ(sounds().AutoLoadSample(L"b", 50, 2), 254) << "another volume loads a copy";
    EXPECT_EQ(sounds().AutoLoadSample(L"c", 100, 1), 253) << "\".ogg\" is tried before \".wav\"";
    // The file "a.ogg.wav" exists, but the endings are not combined, so the bare name "a" finds
    // nothing.
    EXPECT_EQ(sounds().AutoLoadSample(L"a", 100, 1), -1);
    // 255, 254 and 253 are taken by the loads above, which makes 252 the next one.
    EXPECT_EQ(sounds().GetFreeSampleId(), 252) << "a failed load leaves the id free";

    // The engine refuses loads while its output is suspended: the load
    // resumes it and suspends it again while the game has no focus.
    host->focus = false;
    host->AudioSuspended() = true;
    EXPECT_TRUE(sounds().LoadSample(10, L"b.wav", 150, 1));
    EXPECT_EQ(sounds().GetInitialSampleVolume(10), 100) << "clamped";
    EXPECT_TRUE(host->AudioSuspended().load());
    host->focus = true;
    EXPECT_TRUE(sounds().LoadSample(10, L"b.wav", 100, 1));
    EXPECT_FALSE(host->AudioSuspended().load());
    resumeAllSounds();

    // Releasing clears the path and frees the id. The search begins at the top again, so 255 comes
    // before the unused 252.
    sounds().ReleaseSample(255);
    EXPECT_EQ(sounds().GetPath(255), L"");
    EXPECT_EQ(sounds().GetFreeSampleId(), 255);
}

TEST_F(SoundManagerTest, ThrottledDelayedAndChainedPlaysSoundOnTheirUpdates)
{
    const int id = click();
    std::vector<int> throttled;
    // The interval of 10 means that more than 10 updates must have passed since the last play:
    // after update 1 the next one heard is at 12, then at 23. Refused plays do not restart the
    // count.
    for (int update = 1; update <= 25; update++) {
        sounds().Update();
        sounds().PlaySample(id, 10);
        if (sounded())
            throttled.push_back(update);
    }
    EXPECT_EQ(throttled, (std::vector<int> { 1, 12, 23 }));

    sounds().PlaySample(id, -1);
    EXPECT_FALSE(sounded()) << "a negative interval never lets a second play through";

    // The delay counts updates that pass before the play: 0 is heard at the first update and 2 at
    // the third.
    for (int delay : { 0, 2 }) {
        sounds().PlaySampleDelayed(id, delay);
        std::vector<int> heard;
        for (int update = 1; update <= 5; update++) {
            sounds().Update();
            if (sounded())
                heard.push_back(update);
        }
        EXPECT_EQ(heard, std::vector<int> { delay + 1 }) << "delay " << delay;
    }

    // The lengths are matched to the pulls below: the first sample's 20 frames are used up by 12
    // and then 8, so the update between them still finds it sounding.
    const int second = sounds().AutoLoadSample(level("long.wav", 40), 100, 1);
    const int first = sounds().AutoLoadSample(level("first.wav", 20), 100, 1);
    sounds().PlaySamplesChained(first, second, 1);
    // Output holds two values per frame, so index 22 is the left channel of the twelfth and last
    // frame pulled.
    EXPECT_NE(pull(12)[22], 0) << "the first sample plays at once";
    sounds().Update(); // the first still sounds
    pull(8);           // its last frames
    EXPECT_EQ(pull(8)[0], 0) << "the second waits for an update that finds the first silent";
    sounds().Update();
    EXPECT_NE(pull(1)[0], 0);
}

TEST_F(SoundManagerTest, LoopingSamplesRestartFadeAndCountTheirMutes)
{
    const int tick = click();
    // Speed 0 starts the loop at full volume without a fade.
    sounds().LoopSample(tick, 0);
    EXPECT_TRUE(sounded());
    // A loop is a new play made by Update() once the sample is silent, so without an update the
    // click would not come back.
    sounds().Update();
    EXPECT_TRUE(sounded()) << "restarted after it ended";
    sounds().StopSample(tick);
    sounds().Update();
    EXPECT_TRUE(sounded()) << "a stop leaves the loop on";
    // Unlike StopSample, this ends the loop itself, so the next update has nothing to restart.
    sounds().StopLoopingSample(tick);
    sounds().Update();
    EXPECT_FALSE(sounded());

    // 200000 frames outlast all the pulls of this test, so no restart disturbs the measured
    // levels.
    const int hum = sounds().AutoLoadSample(level("hum.wav", 200000), 100, 1);
    sounds().LoopSample(hum, 0.5f);
    EXPECT_EQ(loudness(), 0.0) << "a fade-in starts silent";
    struct Step {
        int updates;
        // The argument for gain() at the volume that has been reached.
        int hundredths;
    };
    // At 0.5 per update the steps add up: 50 updates give volume 25, 100 give 50 and 200 give 100.
    // The result is divided by gain(-12), the level at full volume, because loudness() is a
    // fraction of it.
    for (const Step& step : { Step { 50, -1662 }, Step { 50, -831 }, Step { 100, -12 } }) {
        for (int i = 0; i < step.updates; i++)
            sounds().Update();
        EXPECT_NEAR(loudness(), gain(step.hundredths) / gain(-12), 0.001);
    }
    sounds().LoopSample(hum, 3.0f);
    EXPECT_NEAR(loudness(), 1.0, 0.001) << "a second LoopSample changes nothing";

    // Mutes are counted, so two of them need two releases before the loop is heard again.
    sounds().MuteLoopingSamples(true);
    sounds().MuteLoopingSamples(true);
    sounds().MuteLoopingSamples(false);
    EXPECT_EQ(loudness(), 0.0);
    sounds().MuteLoopingSamples(false);
    EXPECT_NEAR(loudness(), 1.0, 0.001);
    // One release too many at 0. If the count fell to -1, the following mute would only bring it
    // back to 0 and the loop would be heard.
    sounds().MuteLoopingSamples(false);
    sounds().MuteLoopingSamples(true);
    EXPECT_EQ(loudness(), 0.0) << "the count never goes below 0";
    sounds().MuteLoopingSamples(false);

    sounds().FadeOutLoopingSample(hum, 0.0f);
    sounds().Update();
    EXPECT_TRUE(sounds().IsLooping(hum)) << "speed 0 keeps looping";
    // 2 per update takes the volume from 100 to 50 in 25 updates and to 0 in 50. Reaching 0 does
    // not yet end the loop; the update after that does.
    sounds().FadeOutLoopingSample(hum, 2.0f);
    for (int i = 0; i < 25; i++)
        sounds().Update();
    EXPECT_NEAR(loudness(), gain(-831) / gain(-12), 0.001);
    for (int i = 0; i < 25; i++)
        sounds().Update();
    EXPECT_TRUE(sounds().IsLooping(hum));
    EXPECT_EQ(loudness(), 0.0);
    sounds().Update();
    EXPECT_FALSE(sounds().IsLooping(hum)) << "the loop ends at the 51st update";
}

// Update() goes through the loops by rising id, and a fade that reaches its end closes the pass.
// The loops behind it miss one step, which the next update makes.
TEST_F(SoundManagerTest, AFadeThatEndsLeavesTheLaterLoopsForTheNextUpdate)
{
    const int a = sounds().AutoLoadSample(level("a.wav", 200000), 100, 1);
    const int b = sounds().AutoLoadSample(level("b.wav", 200000), 100, 1);
    // Automatic ids go downwards, so the sample loaded second has the lower id and is handled
    // first.
    ASSERT_LT(b, a);
    sounds().LoopSample(b, 60.0f); // lower id: handled first
    sounds().LoopSample(a, 60.0f);
    sounds().Update(); // both at 60
    sounds().Update(); // b ends its fade at 100 and closes the pass: a stays at 60
    const double afterSecond = loudness();
    // Now a goes from 60 to 100 as well, and the two constant levels add up to 2.0.
    sounds().Update();
    const double afterThird = loudness();
    EXPECT_GT(afterThird, afterSecond);
    EXPECT_NEAR(afterThird, 2.0, 0.002) << "both at full volume";
}

// Searching for a free id and taking it must be one step across threads; otherwise two loads could
// pick the same id and one would replace the other's sound.
TEST_F(SoundManagerTest, ConcurrentAutoLoadsNeverShareAnId)
{
    std::vector<std::wstring> paths;
    // All files are written before the threads start. The paths have to differ, since the same
    // path and volume would rightly share an id.
    for (int i = 0; i < 60; i++)
        paths.push_back(level("s" + std::to_string(i) + ".wav", 4));
    std::vector<int> ids(paths.size(), -1);
    // One thread takes the odd entries and the other the even ones. The vector already has its
    // full size and no element is written by both, so the test needs no lock of its own.
    auto work = [&](size_t start) {
        for (size_t i = start; i < paths.size(); i += 2)
            ids[i] = sounds().AutoLoadSample(paths[i], 100, 1);
    };
    std::thread other(work, 1);
    work(0);
    // Nothing is read from ids until the other thread has finished.
    other.join();
    std::set<int> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), paths.size());
    for (size_t i = 0; i < paths.size(); i++)
        EXPECT_EQ(sounds().GetPath(ids[i]), paths[i]) << "every record's id names its own sound";
}

} // namespace
