/*
 * Tests streams, which are decoded or filled block by block while they play. The mixer is driven
 * by hand: pull mixes frames and KSound::serviceStreams refills the blocks, and the two have to
 * alternate or the mixer runs into blocks that were not renewed. Output is compared sample by
 * sample with a separately decoded reference, so a gap, a repeated block or a wrong restart shows
 * at the exact position. Further tests cover pause and suspend, streams fed by callbacks, a sample
 * load on another thread and the life of the service thread.
 */
#include "engine/sound/KSound.h"
#include "tests/support/SoundRig.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

class KSoundStreamTest : public k3test::ManualMixerTest {
protected:
    // Mixes the given frames in pieces, running the service pass between
    // them as the service thread would.
    static std::vector<int16_t> playOut(uint32_t frames)
    {
        std::vector<int16_t> out;
        for (uint32_t done = 0; done < frames;) {
            // At most a quarter of an 8192-frame block, so several service passes fall within each
            // block.
            uint32_t piece = std::min<uint32_t>(2048, frames - done);
            std::vector<int16_t> mixed = pull(piece);
            out.insert(out.end(), mixed.begin(), mixed.end());
            // The pass also follows the last piece, so a stream that has just ended is stopped by
            // the time this returns.
            KSound::serviceStreams();
            done += piece;
        }
        return out;
    }

    // An Ogg Vorbis tone of the given frames (44100 Hz stereo) and what it decodes to.
    std::string tone(const std::string& name, int frames, std::vector<int16_t>& reference)
    {
        std::vector<uint8_t> ogg = k3test::encodeVorbis(k3test::makeTone(frames, 2, 44100, 330.0, 9000.0), 2, 44100);
        reference = k3test::decodeVorbis(ogg);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns nothing.
        EXPECT_EQ(reference.size(), static_cast<size_t>(frames) * 2);
        return file(name, ogg);
    }

    // Compares mixed output with the reference played at full volume.
    static void expectSound(const std::vector<int16_t>& out, size_t outStart, const std::vector<int16_t>& reference,
                            size_t referenceStart, size_t samples, const char* what)
    {
        for (size_t i = 0; i < samples; i++) {
            // The modulo starts the reference again at its end, so looped output can be checked in
            // one call.
            double expected = reference[(referenceStart + i) % reference.size()] * gain(-12);
            ASSERT_NEAR(out[outStart + i], expected, 1.0) << what << " at sample " << i;
        }
    }
};

TEST_F(KSoundStreamTest, LoopingStreamIsContinuousAcrossRefillsAndTheLoopPoint)
{
    std::vector<int16_t> reference;
    KSound music;
    ASSERT_TRUE(music.loadStream(tone("loop.ogg", 20000, reference).c_str()));
    music.playStream(true);
    EXPECT_TRUE(music.isPlaying());
    // Three full rounds and the start of a fourth. 20000 is not a multiple of the 8192-frame
    // block, so the loop point falls inside a block.
    std::vector<int16_t> out = playOut(3 * 20000 + 500);
    expectSound(out, 0, reference, 0, out.size(), "looping stream");
    EXPECT_TRUE(music.hasStreamWrapped());
    // The time starts anew with each round, so it stays under one length, about 0.45 seconds.
    // Counted from the first play it would be near 1.37.
    EXPECT_LT(music.getStreamTime(), 20000 / 44100.0 + 0.01);
    EXPECT_TRUE(music.isPlaying());
    music.stopStream();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(pull(1)[0], 0);
}

// A sample loads without the sound lock: the service passes go on meanwhile
// and the music stays what it should be. The load is held where its buffer is
// filled, its last step before it takes the lock, until the passes are made.
TEST_F(KSoundStreamTest, StreamKeepsItsRefillsWhileALongSampleLoadsOnAnotherThread)
{
    std::vector<int16_t> reference;
    KSound music;
    ASSERT_TRUE(music.loadStream(tone("music.ogg", 20000, reference).c_str()));
    std::string longSample =
        file("long.ogg", k3test::encodeVorbis(k3test::makeTone(44100 * 8, 2, 44100, 500.0, 5000.0), 2, 44100));
    music.playStream(true);

    // Guards loaderId, held and released, which the loading thread and this one both use.
    std::mutex state;
    std::condition_variable changed;
    std::thread::id loaderId;
    bool held = false, released = false, gaveUp = false;
    // Refills made by the service passes on this thread reach the hook too and are let through.
    // Only the loader's first unlock is held.
    platform::testing::onSecondaryUnlock([&] {
        std::unique_lock<std::mutex> lock(state);
        if (std::this_thread::get_id() != loaderId || held)
            return;
        held = true;
        changed.notify_all();
        // Waiting gives up the mutex, so this thread can set released. The time limit keeps the
        // test from hanging if the passes are blocked by the load, and gaveUp records that.
        gaveUp = !changed.wait_for(lock, std::chrono::seconds(k3test::kPatienceSeconds), [&] { return released; });
    });
    KSound sample;
    bool loaded = false;
    std::thread loader([&] {
        {
            std::lock_guard<std::mutex> lock(state);
            // The thread stores its own id before it starts to load, since the hook compares
            // against it.
            loaderId = std::this_thread::get_id();
        }
        loaded = sample.loadSample(longSample.c_str(), 100, false, 1);
    });
    bool reached = false;
    {
        // Without this wait the passes could all be over before the load reached its buffer, and
        // the test would prove nothing. A timeout is only noted here, so that the loader is still
        // released and joined.
        std::unique_lock<std::mutex> lock(state);
        reached = changed.wait_for(lock, std::chrono::seconds(k3test::kPatienceSeconds), [&] { return held; });
    }
    std::vector<int16_t> out;
    // Five pieces are 10240 frames, more than one block of 8192, so the music needs a refill while
    // the load is held.
    for (int pass = 0; pass < 5; pass++) {
        std::vector<int16_t> mixed = pull(2048);
        out.insert(out.end(), mixed.begin(), mixed.end());
        KSound::serviceStreams();
    }
    {
        std::lock_guard<std::mutex> lock(state);
        released = true;
    }
    changed.notify_all();
    loader.join();
    // Removed after the join, because until then the loader may still be inside the hook.
    platform::testing::onSecondaryUnlock({});
    EXPECT_TRUE(reached) << "the load never filled its buffer";
    EXPECT_FALSE(gaveUp) << "the service passes waited for the load";
    EXPECT_TRUE(loaded);
    std::vector<int16_t> rest = playOut(20000);
    out.insert(out.end(), rest.begin(), rest.end());
    expectSound(out, 0, reference, 0, out.size(), "music while a sample loads");
}

TEST_F(KSoundStreamTest, StreamThatDoesNotLoopPlaysToItsLastSampleAndStops)
{
    // Shorter than one block, ending inside the second block, exactly two blocks.
    for (int frames : { 5000, 10650, 16384 }) {
        std::vector<int16_t> reference;
        KSound music;
        ASSERT_TRUE(music.loadStream(tone("once.ogg", frames, reference).c_str()));
        music.playStream(false);
        // The extra 8192 frames leave room for a wrongly repeated block to be heard and for a
        // service pass to stop the stream.
        std::vector<int16_t> out = playOut(static_cast<uint32_t>(frames) + 8192);
        expectSound(out, 0, reference, 0, reference.size(), "stream end");
        // Silence has to be exact from the first sample after the end, also where the sound stops
        // inside a block, as with 10650 = 8192 + 2458.
        for (size_t i = reference.size(); i < out.size(); i++)
            ASSERT_EQ(out[i], 0) << frames << " frames, sample " << i;
        EXPECT_FALSE(music.isPlaying()) << frames;
        EXPECT_FALSE(music.hasStreamWrapped());
    }
}

TEST_F(KSoundStreamTest, PausedStreamResumesWhereItWasAndIsNotRestartedByPlay)
{
    std::vector<int16_t> reference;
    KSound music;
    ASSERT_TRUE(music.loadStream(tone("music.ogg", 30000, reference).c_str()));
    music.playStream(true);
    playOut(3000);
    music.pause(true);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(playOut(500), std::vector<int16_t>(1000, 0));
    // Play on a paused stream neither lifts the pause nor rewinds: the next frame is silent, and
    // after the resume the sound goes on at frame 3000.
    music.playStream(true);
    EXPECT_EQ(pull(1)[0], 0);
    music.pause(false);
    std::vector<int16_t> out = playOut(4000);
    expectSound(out, 0, reference, 3000 * 2, out.size(), "resumed stream");
}

TEST_F(KSoundStreamTest, SuspendSilencesEverythingAndResumeRestartsOnlyWhatLoops)
{
    std::vector<int16_t> ramp;
    for (int i = 0; i < 1000; i++)
        ramp.insert(ramp.end(), { static_cast<int16_t>(i + 1), static_cast<int16_t>(i + 1) });
    KSound loopingSample;
    KSound oneShot;
    KSound music;
    std::vector<int16_t> reference;
    ASSERT_TRUE(loopingSample.loadSample(file("ramp.wav", k3test::makeWav(ramp, 2, 44100)).c_str(), 100, true, 1));
    // 10000 frames, of which 100 are played before the suspend, so the sample is later silent
    // because of the suspend and not because it ran out.
    ASSERT_TRUE(oneShot.loadSample(file("flat.wav", k3test::makeWav(std::vector<int16_t>(20000, 3000), 2, 44100)).c_str(),
                                   100, false, 1));
    ASSERT_TRUE(music.loadStream(tone("music.ogg", 30000, reference).c_str()));
    loopingSample.playSample();
    oneShot.playSample();
    music.playStream(true);
    playOut(100);

    suspendAllSounds();
    for (KSound* sound : { &loopingSample, &oneShot, &music })
        EXPECT_FALSE(sound->isPlaying());
    // A one-shot sample started while suspended is dropped, not kept for later.
    oneShot.playSample();
    setGlobalVolumes(0, 0); // lost while suspended
    EXPECT_EQ(playOut(300), std::vector<int16_t>(600, 0));

    resumeAllSounds();
    EXPECT_TRUE(loopingSample.isPlaying());
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(oneShot.isPlaying());
    std::vector<int16_t> out = pull(10);
    for (int i = 0; i < 10; i++) {
        // Both looping sounds go on at frame 100, where the ramp holds 101, and their values add
        // up. The full gain shows that the volumes set during the suspend had no effect.
        double expected = (101 + i) * gain(-12) + reference[static_cast<size_t>(100 + i) * 2] * gain(-12);
        EXPECT_NEAR(out[static_cast<size_t>(i) * 2], expected, 1.0) << i;
    }
}

TEST_F(KSoundStreamTest, PlayingAPausedStreamWhileSuspendedStartsItFromTheBeginningOnResume)
{
    std::vector<int16_t> reference;
    KSound music;
    ASSERT_TRUE(music.loadStream(tone("short.ogg", 12000, reference).c_str()));
    music.playStream(false);
    playOut(5000);
    suspendAllSounds();
    // This play replaces the position the suspend had kept: a mere resume would go on at frame
    // 5000, while the check below starts at sample 0.
    music.playStream(false);
    EXPECT_EQ(playOut(1000), std::vector<int16_t>(2000, 0)) << "silent while suspended";
    resumeAllSounds();
    // From the first sample to the last, then stopped by the service pass:
    // the stream sits in the playing list exactly once.
    std::vector<int16_t> out = playOut(12000 + 4096);
    expectSound(out, 0, reference, 0, reference.size(), "restarted stream");
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(out.back(), 0);
}

TEST_F(KSoundStreamTest, CallbackStreamIsFedBlockAfterBlockWithoutGaps)
{
    struct Feed {
        // The last value written. It carries over from one fill to the next, so a skipped or
        // repeated block breaks the count.
        int16_t next = 0;
        int rewinds = 0;
    } feed;
    KSound sound;
    auto rewind = [](void* user) {
        auto* f = static_cast<Feed*>(user);
        f->next = 0;
        f->rewinds++;
    };
    auto fill = [](void* user, void* destination, int32_t bytes) -> int32_t {
        auto* f = static_cast<Feed*>(user);
        auto* samples = static_cast<int16_t*>(destination);
        // The stream is mono with 16 bits, so two bytes make one sample. The first value is 1, and
        // the modulo keeps the count below 20000.
        for (int32_t i = 0; i < bytes / 2; i++)
            samples[i] = f->next = static_cast<int16_t>((f->next + 1) % 20000);
        return bytes;
    };
    // A missing fill function and a block size of 0 are both refused, and the same object can
    // still be set up properly afterwards.
    EXPECT_FALSE(sound.createCallbackStream(1, 16, 44100, rewind, nullptr, &feed, 4096));
    EXPECT_FALSE(sound.createCallbackStream(1, 16, 44100, rewind, fill, &feed, 0));
    ASSERT_TRUE(sound.createCallbackStream(1, 16, 44100, rewind, fill, &feed, 4096));
    sound.playStream(true);
    // One rewind in total: the refused attempts made none, and creation and play together make
    // one.
    EXPECT_EQ(feed.rewinds, 1);
    std::vector<int16_t> out;
    // 40 * 512 = 20480 frames, ten blocks of 2048, which takes the count past its wrap to 0 at
    // frame 19999.
    for (int piece = 0; piece < 40; piece++) {
        std::vector<int16_t> mixed = pull(512); // a quarter of a block of mono frames
        out.insert(out.end(), mixed.begin(), mixed.end());
        KSound::serviceStreams();
    }
    for (size_t frame = 0; frame < out.size() / 2; frame++)
        ASSERT_NEAR(out[frame * 2], ((frame + 1) % 20000) * gain(-12), 1.0) << frame;
}

TEST_F(KSoundStreamTest, ServiceThreadIsStoppedAndJoinedAtCleanUp)
{
    KSound first;
    EXPECT_TRUE(isSoundServiceRunning());
    stopSoundService();
    EXPECT_FALSE(isSoundServiceRunning());
    // Another KSound starts the service again after it was stopped, even though the first one
    // still exists.
    KSound second;
    EXPECT_TRUE(isSoundServiceRunning());
}

} // namespace
