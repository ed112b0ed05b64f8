/*
 * Exercises stream loading, fading and stopping through MusicManager and reads the results back
 * both as reported volumes and as mixed output. Two clocks run independently: Update() moves fades
 * on by one step, while pulling frames moves the playback position. A test therefore loads a
 * generated tone, starts it, steps the fades with updates() and measures what is heard with
 * level(). Mixing up the two clocks gives wrong expectations, since no number of updates plays a
 * stream to its end.
 */
#include "engine/sound/KSound.h"
#include "framework/media/MusicManager.h"
#include "tests/support/MixerHostTest.h"
#include "tests/support/FrameworkRig.h"
#include "tests/support/MediaRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Vela::MusicManager;

class MusicManagerTest : public k3test::MixerHostTest {
protected:
    MusicManager& music() { return *host->music; }

    // A 44100 Hz stereo Ogg Vorbis tone.
    std::wstring tone(const std::string& name, int frames = 44100)
    {
        // Both channels and the 44100 Hz rate are given to the tone and to the encoder alike; the
        // two calls have to agree or the pitch and length change.
        file(name, k3test::encodeVorbis(k3test::makeTone(frames, 2, 44100, 440.0, 9000.0), 2, 44100));
        return Vela::ConvertToWString(name);
    }
    // Root mean square of the next frames (refilling the stream between pieces).
    static double level(uint32_t frames = 2048)
    {
        // Pulling consumes the stream, so two calls measure successive pieces of the tone. The
        // refill afterwards keeps the next call from running out of decoded data.
        std::vector<int16_t> out = pull(frames);
        KSound::serviceStreams();
        double sum = 0;
        for (int16_t value : out)
            sum += static_cast<double>(value) * value;
        return std::sqrt(sum / static_cast<double>(out.size()));
    }
    void updates(int count)
    {
        for (int i = 0; i < count; i++)
            music().Update();
    }

};

// Speed 0.6 is the volume change per update on a scale of 0 to 100, so a whole fade takes 100 /
// 0.6 = 166.7, that is 167 updates.
TEST_F(MusicManagerTest, AFadeInRisesToTheVolumeAndAFadeOutStopsTheStream)
{
    const int id = music().AutoLoadStream(tone("theme.ogg"), false);
    // Automatic ids are handed out from the top, so the first load in an empty manager gets 255.
    ASSERT_EQ(id, 255);
    music().PlayStream(id, true, 0.6f);
    EXPECT_EQ(music().GetCurrentStreamVolume(id), 0);
    EXPECT_LT(level(), 1.0) << "starts silent";
    updates(50);
    // 50 updates at 0.6 make 30.
    EXPECT_EQ(music().GetCurrentStreamVolume(id), 30);
    const double quiet = level();
    // Brings the total to 150 updates and the volume to about 90, three times the value at the
    // quiet measurement.
    updates(100);
    EXPECT_GT(level(), quiet * 2) << "audibly louder";
    int ended = 150;
    // The count goes on from the 150 updates already made. The limit of 200 turns a fade that
    // never ends into a failed expectation instead of a hang.
    while (music().IsFading(id) && ended < 200) {
        music().Update();
        ended++;
    }
    EXPECT_GE(ended, 167);
    EXPECT_LE(ended, 170);
    EXPECT_EQ(music().GetCurrentStreamVolume(id), 100);

    music().FadeOutStream(id, 0.6f);
    music().Update();
    // 100 - 0.6 = 99.4, which is reported as the whole number 99.
    EXPECT_EQ(music().GetCurrentStreamVolume(id), 99) << "a fade-out starts from the volume";
    updates(200);
    EXPECT_FALSE(music().IsFading(id));
    EXPECT_FALSE(music().IsStreamPlaying(id)) << "a fade-out ends in a stop";
    EXPECT_EQ(level(), 0.0);

    music().PlayStream(id, true, 0.0f);
    EXPECT_EQ(level(), 0.0) << "speed 0 plays at the volume its engine sound has: 0 after the fade-out";
    music().SetStreamVolume(id, 100);
    EXPECT_GT(level(), 1000.0);
}

TEST_F(MusicManagerTest, AFadeInTurnsIntoAFadeOutFromTheVolume)
{
    // The volume of 80 is set before the fade-in starts. Ten updates bring the fade-in to only
    // about 6, yet the fade-out begins at 80: its first step gives 79.4, reported as 79.
    const int id = music().AutoLoadStream(tone("theme.ogg"), false);
    music().SetStreamVolume(id, 80);
    music().PlayStream(id, true, 0.6f);
    updates(10);
    music().FadeOutStream(id, 0.6f);
    music().Update();
    EXPECT_EQ(music().GetCurrentStreamVolume(id), 79);
    updates(200);
    EXPECT_FALSE(music().IsStreamPlaying(id));
}

TEST_F(MusicManagerTest, AFadingStreamCountsAsPlayingExceptStreamZero)
{
    const std::wstring path = tone("theme.ogg");
    // The same path goes under two chosen ids, which LoadStream accepts; the reuse of a loaded
    // path belongs to AutoLoadStream.
    ASSERT_TRUE(music().LoadStream(3, path));
    ASSERT_TRUE(music().LoadStream(0, path));
    // Stopping does not cancel the fade. With no update in between, stream 3 still counts as
    // playing because of its fade, while stream 0 is answered by the engine's state alone.
    for (int id : { 3, 0 }) {
        music().PlayStream(id, true, 0.6f);
        music().StopStream(id); // the engine now reports it silent
    }
    EXPECT_TRUE(music().IsStreamPlaying(3));
    EXPECT_FALSE(music().IsStreamPlaying(0));
}

TEST_F(MusicManagerTest, LoadsReuseAPathSkipReservedIdsAndFailQuietly)
{
    const std::wstring path = tone("theme.ogg", 4410);
    // A reserved id is passed over although nothing is loaded in it, so the search starts at 254.
    // The forced load then gets 253, because 254 is taken.
    music().ReserveStreamId(255);
    EXPECT_EQ(music().AutoLoadStream(path, false), 254);
    EXPECT_EQ(music().AutoLoadStream(path, false), 254) << "an already loaded path";
    EXPECT_EQ(music().AutoLoadStream(path, true), 253) << "forced";
    music().UnreserveStreamId(255);
    EXPECT_EQ(music().GetFreeStreamId(), 255);
    EXPECT_EQ(music().AutoLoadStream(L"", false), -1) << "an empty path matches no free id";

    // The failed load leaves slot 7 empty, which the cases below need for their "No sound
    // instance" warnings.
    EXPECT_FALSE(music().LoadStream(7, L"missing.ogg"));
    EXPECT_EQ(music().GetSoundInstance(7), nullptr);
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    // Ids run from 0 to 255, so 256 is the first one past the end. The negative speeds use the
    // loaded stream 254, so that the speed is the only thing wrong with the call.
    const Case cases[] = {
        { [this] { music().PlayStream(7, true, 0.6f); }, "PlayStream: WARNING : No sound instance for specified stream ID." },
        { [this] { music().PlayStream(256, true, 0.6f); }, "PlayStream: WARNING : Invalid stream ID." },
        { [this] { music().PlayStream(254, true, -1.0f); }, "PlayStream: WARNING : Invalid fade speed (must be > 0)." },
        { [this] { music().FadeOutStream(254, -1.0f); }, "FadeOutStream: WARNING : Fade out speed is < 0." },
        { [this] { music().SetStreamVolume(-1, 5); }, "SetStreamVolume: WARNING : Invalid stream ID." },
        { [this] { EXPECT_FALSE(music().IsStreamPlaying(7)); }, "IsStreamPlaying: WARNING : No sound instance for specified stream ID." },
        { [this] { music().GetSoundInstance(300); }, "GetSoundInstance: WARNING : Invalid stream ID." },
        { [this] { music().LoadStream(300, L"x"); }, "LoadStream: WARNING : Invalid stream ID." },
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a warning from an earlier call from satisfying a later
        // one.
        k3test::LogCapture log;
        c.call();
        EXPECT_NE(log.text().find("Vela::MusicManager::" + c.message), std::string::npos) << c.message;
    }
}

TEST_F(MusicManagerTest, FadeOutAllStreamsFadesOnlyWhatSounds)
{
    const int playing = music().AutoLoadStream(tone("a.ogg"), false);
    const int idle = music().AutoLoadStream(tone("b.ogg"), false);
    // Speed 0 starts the stream without a fade, so IsFading can turn true only through the call
    // that follows. No update is needed, as the fade is marked at once.
    music().PlayStream(playing, true, 0.0f);
    music().FadeOutAllStreams(0.6);
    EXPECT_TRUE(music().IsFading(playing));
    EXPECT_FALSE(music().IsFading(idle));
}

} // namespace
