/*
 * Drives NPlayer on top of the host's real music and sound managers: the playlist, the menu music,
 * the single loop sound and the sounds played by name. SetUp loads eight streams and two named
 * sounds before the player is given its track layout. Each update() then steps the managers and
 * the player together, while playOut() moves the mixer past the end of a track. The player's
 * decisions are read from its own state, from the managers' fades and loops, and from the mixed
 * output.
 */
#include "engine/sound/KSound.h"
#include "framework/media/NPlayer.h"
#include "tests/support/MixerHostTest.h"
#include "tests/support/FrameworkRig.h"
#include "tests/support/MediaRig.h"

#include <gtest/gtest.h>

namespace {

using Vela::NPlayer;

// The game's layout: stream 0 the menu music, 1 to 7 the playlist.
class NPlayerTest : public k3test::MixerHostTest {
protected:
    void SetUp() override
    {
        MixerHostTest::SetUp();
        // 4410 frames are a tenth of a second, short enough for playOut() to pass the end.
        file("track.ogg", k3test::encodeVorbis(k3test::makeTone(4410, 2, 44100, 440.0, 9000.0), 2, 44100));
        for (int id = 0; id < 8; id++)
            ASSERT_TRUE(host->music->LoadStream(id, L"track.ogg"));
        // 400000 values in two channels are 200000 frames, far more than these tests pull, so
        // neither sound ends by itself. The different constant levels, 5000 and 7000, tell from a
        // single frame which of them is heard.
        file("wind.wav", k3test::makeWav(std::vector<int16_t>(400000, 5000), 2, 44100));
        file("rain.wav", k3test::makeWav(std::vector<int16_t>(400000, 7000), 2, 44100));
        file("resources.xml", std::vector<uint8_t>(manifest.begin(), manifest.end()));
        ASSERT_TRUE(host->resources->ParseResourcesFile(L"resources.xml"));
        ASSERT_TRUE(host->resources->LoadResources(L"SOUNDS"));
        player = NPlayer::Instance();
        // The layout has to match the streams loaded above: playlist 1 to 7 and menu music 0.
        player->SetupTracks(8, 1, 7, 0);
    }
    void TearDown() override
    {
        // Instance() is shared by the whole process, so the player is released after each test;
        // otherwise the next test would start with this one's track and modes. It goes before the
        // base class tears down what it works with.
        NPlayer::ReleaseInstance();
        MixerHostTest::TearDown();
    }
    // The managers are stepped before the player, so the player sees the fades and endings of the
    // same update.
    void update(int count = 1)
    {
        for (int i = 0; i < count; i++) {
            host->music->Update();
            host->sounds->Update();
            player->Update();
        }
    }
    // Plays the current track to its end (and past it).
    static void playOut()
    {
        // 4 x 2048 = 8192 frames, well past the 4410 of a track, with a refill after each piece.
        for (int i = 0; i < 4; i++) {
            pull(2048);
            KSound::serviceStreams();
        }
    }
    int sample(const std::wstring& id) { return host->resources->GetSoundThrow(id); }

    const std::string manifest = k3test::resourceManifest("SOUNDS", {
        {"Sound", "SND_wind", "wind.wav"},
        {"Sound", "SND_rain", "rain.wav"},
    });
    NPlayer* player = nullptr;
};

// Eight calls over seven tracks show the wrap from 7 back to 1. There is no current stream before
// the first call, so that round has nothing to fade out.
TEST_F(NPlayerTest, ThePlaylistCyclesThroughItsTracksWithCrossFades)
{
    std::vector<int> played;
    for (int i = 0; i < 8; i++) {
        const int previous = player->GetCurrentStream();
        player->PlayNextTrack();
        played.push_back(player->GetCurrentStream());
        EXPECT_EQ(host->music->GetCurrentStreamVolume(player->GetCurrentStream()), 0) << "fades in from silence";
        if (previous >= 0) {
            // Track 1 has had no update when track 2 replaces it, yet it too reads 99: a fade-out
            // starts from the stream's volume of 100, not from the level the fade-in has reached.
            update();
            EXPECT_EQ(host->music->GetCurrentStreamVolume(previous), 99) << "the previous track fades out";
            // Together with the update above this makes 181, more than the 167 that a fade at 0.6
            // needs, so both fades are over before the next change.
            update(180);
        }
    }
    EXPECT_EQ(played, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 1 }));
    EXPECT_EQ(NPlayer::Instance(), player) << "one player per process";
}

TEST_F(NPlayerTest, MenuMusicStartsOnceAndRestartsOnRequest)
{
    player->PlayMenuMusic();
    // 20 updates at 0.6 give 12. A second start would put the volume back to 0.
    update(20);
    player->PlayMenuMusic();
    EXPECT_EQ(host->music->GetCurrentStreamVolume(0), 12) << "not started again";
    player->RestartMenuMusic();
    EXPECT_EQ(host->music->GetCurrentStreamVolume(0), 0) << "restarted from silence";
    EXPECT_TRUE(player->IsMenuMode());
}

// The ending has to be seen with the fade-in over, because a fading stream other than 0 counts as
// playing even when the engine is silent.
TEST_F(NPlayerTest, AnEndedTrackFollowsTheModesButNotWhileAudioIsSuspended)
{
    player->PlayTrackLooped(3);
    update(200); // the fade-in ends
    playOut();
    ASSERT_FALSE(host->music->IsStreamPlaying(3));
    // Sets the flag alone; the track has already run out, so the flag is the one thing that keeps
    // the player from restarting it.
    host->AudioSuspended() = true;
    update();
    EXPECT_FALSE(host->music->IsFading(3)) << "a track cut off by losing the foreground has not ended";
    host->AudioSuspended() = false;
    update();
    EXPECT_TRUE(host->music->IsFading(3)) << "started again";
    EXPECT_TRUE(player->IsMusicPlaying());

    player->FadeOutMusic();
    // The player forgets the track and the repeat mode at once, while the stream itself goes on
    // fading in the music manager. Without that, the end of the fade would look like an ended
    // track to be repeated.
    EXPECT_EQ(player->GetCurrentStream(), -1);
    EXPECT_FALSE(player->IsRepeatMode());
    update(200);
    EXPECT_FALSE(host->music->IsStreamPlaying(3));
    EXPECT_FALSE(player->IsMusicPlaying());
}

TEST_F(NPlayerTest, OneLoopSoundAtATime)
{
    const int wind = sample(L"SND_wind");
    const int rain = sample(L"SND_rain");
    player->PlayLoopSound("SND_wind");
    EXPECT_EQ(player->GetLoopSoundId(), wind);
    // Leaves the fade-in under way when the same name is asked for again.
    update(10);
    player->PlayLoopSound("SND_wind");
    EXPECT_TRUE(host->sounds->IsLooping(wind)) << "the same sound goes on undisturbed";
    player->PlayLoopSound("SND_rain");
    EXPECT_EQ(player->GetLoopSoundName(), "SND_rain");
    // Long enough for the old sound to fade out and the new one to fade in. The level below is
    // that of rain alone; wind would add its 5000.
    update(600);
    EXPECT_FALSE(host->sounds->IsLooping(wind)) << "the old sound faded out";
    EXPECT_TRUE(host->sounds->IsLooping(rain));
    EXPECT_NEAR(pull(1)[0], 7000 * gain(-12), 1.0) << "the new one faded in";

    // StopSample silences the sound but leaves its loop on, to be restarted by the next sound
    // update. StopLoopSound finds it silent and drops the id without ending the loop.
    host->sounds->StopSample(rain); // between two restarts
    player->StopLoopSound();
    EXPECT_EQ(player->GetLoopSoundId(), -1);
    EXPECT_TRUE(host->sounds->IsLooping(rain)) << "forgotten without a fade-out";

    player->PlayLoopSound("SND_none");
    EXPECT_EQ(player->GetLoopSoundId(), -1);
}

// Comets land and start one after the other: the rocket loop asked for again
// while its stop still fades it out plays on, and its next stop finds it
// looping.
TEST_F(NPlayerTest, ACycledSoundAskedForAgainWhileItFadesOutPlaysOn)
{
    const int wind = sample(L"SND_wind");
    // Captures the whole test, so the last check covers both stops: fading out a sample that does
    // not loop would log a warning.
    k3test::LogCapture log;
    player->PlaySoundCycled("SND_wind");
    update(200);
    player->StopSoundCycled("SND_wind");
    update(10);
    ASSERT_TRUE(host->sounds->IsLooping(wind)) << "still fading out";
    player->PlaySoundCycled("SND_wind");
    // Far more updates than the first fade-out had left, so a fade still running under the new
    // loop would have ended it by now.
    update(300);
    EXPECT_TRUE(host->sounds->IsLooping(wind)) << "the fade-out ended the new loop";
    player->StopSoundCycled("SND_wind");
    update(300);
    EXPECT_FALSE(host->sounds->IsLooping(wind));
    EXPECT_EQ(log.text().find("not looping"), std::string::npos);
}

TEST_F(NPlayerTest, NamedSoundsAndVolumes)
{
    {
        // The capture covers just these calls. An unknown name is silent on play but logged on
        // stop with the id -1, while a successful play logs the name and its id.
        k3test::LogCapture log;
        player->PlaySoundCycled("SND_none");
        player->StopSoundCycled("SND_none");
        player->PlaySoundCycled("SND_wind");
        const std::string text = log.text();
        EXPECT_EQ(text.find("PlaySoundCycled: SND_none"), std::string::npos);
        EXPECT_NE(text.find("StopSoundCycled FAILED: SND_none, -1"), std::string::npos);
        EXPECT_NE(text.find("PlaySoundCycled: SND_wind, " + std::to_string(sample(L"SND_wind"))), std::string::npos);
    }
    EXPECT_TRUE(host->sounds->IsLooping(sample(L"SND_wind")));
    player->PlaySound("SND_rain", false, 0);
    EXPECT_TRUE(host->sounds->IsSamplePlaying(sample(L"SND_rain")));
    player->StopSound("SND_rain");
    EXPECT_FALSE(host->sounds->IsSamplePlaying(sample(L"SND_rain")));
    player->StopAllSounds();
    // A loop that was still on would be restarted by this update and be heard in the next frame.
    update();
    EXPECT_EQ(pull(1)[0], 0) << "nothing sounds or restarts";

    // The host holds whole percents, so 0.475 is kept as 47 and comes back as 0.47.
    player->SetMusicVolume(0.475f);
    EXPECT_EQ(host->GetMusicVolume(), 47);
    EXPECT_FLOAT_EQ(player->GetMusicVolume(), 0.47f);
    player->SetSoundVolume(1.0f);
    EXPECT_EQ(host->GetSfxVolume(), 100);
    player->SetMuted(true);
    EXPECT_TRUE(player->IsMuted());
    player->SetMuted(false);
    EXPECT_FALSE(player->IsMuted());
}

} // namespace
