/*
 * Tests samples, the sounds loaded whole into memory, by mixing by hand: a test writes a small WAV
 * or Ogg file, loads it into a KSound, plays it and draws frames with pull. The result is
 * interleaved stereo, so frame n sits at indices 2n and 2n + 1, and it is compared with the source
 * values times the gain for the volume. Hooks in platform::testing make a buffer fill observable,
 * a play fail or the device creation fail. The final test runs in a process of its own, because it
 * needs a sound system that has not started yet.
 */
#include "engine/sound/KSound.h"
#include "engine/system/KLog.h"
#include "platform/sound/SoundMixer.h"
#include "tests/support/SoundRig.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using k3test::makeWav;

// Stereo frames: left = index + 1, right = -(index + 1).
std::vector<int16_t> ramp(int frames)
{
    // Each value gives away its own frame and channel, so a test can tell from one mixed number
    // where playback stands.
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; i++) {
        samples.push_back(static_cast<int16_t>(i + 1));
        samples.push_back(static_cast<int16_t>(-(i + 1)));
    }
    return samples;
}

class KSoundSampleTest : public k3test::ManualMixerTest {};

TEST_F(KSoundSampleTest, VolumesFollowTheTableAndFullVolumeIsMinusTwelveHundredths)
{
    KSound sound;
    // The level is constant over 1000 frames, so the frame that is looked at does not matter and
    // only the volume changes the result.
    ASSERT_TRUE(sound.loadSample(file("level.wav", makeWav(std::vector<int16_t>(2000, 10000), 2, 44100)).c_str(),
                                 100, false, 1));
    struct Case {
        int volume;
        // Meant for streams: with 0 here a sample still plays at -12.
        int streamGlobal;
        // Scales the sample's own volume before the table is consulted: 100 with a global 50 gives
        // -831, the same as 50 with a global 100.
        int sampleGlobal;
        int hundredths; // 1 means silence
    };
    // Volumes above 100 are clamped, so 250 sounds like 100. The real attenuations in the table
    // are all negative, which leaves 1 free as the mark for silence.
    const Case cases[] = {
        { 100, 100, 100, -12 }, { 99, 100, 100, -12 }, { 90, 100, 100, -126 }, { 75, 100, 100, -345 },
        { 50, 100, 100, -831 }, { 25, 100, 100, -1662 }, { 10, 100, 100, -2761 }, { 1, 100, 100, -5523 },
        { 0, 100, 100, 1 },     { 250, 100, 100, -12 },  { 100, 100, 50, -831 },  { 100, 0, 100, -12 },
    };
    for (const Case& c : cases) {
        setGlobalVolumes(c.streamGlobal, c.sampleGlobal);
        sound.setVolume(c.volume);
        sound.playSample();
        std::vector<int16_t> out = pull(4);
        double expected = c.hundredths == 1 ? 0.0 : 10000 * gain(c.hundredths);
        // Index 2 is the left channel of the second frame. The tolerance of 1 allows for rounding
        // to whole sample values.
        EXPECT_NEAR(out[2], expected, 1.0) << "volume " << c.volume << ", global " << c.sampleGlobal;
        EXPECT_EQ(out[2], out[3]) << "always centred";
        sound.stopSample();
    }
    // Global volumes outlive the sound, so they are put back for the tests that follow.
    setGlobalVolumes(100, 100);
}

// A long sample's buffers take long to fill: that happens before the sound
// lock is taken, so a service pass (which needs the lock) gets through while
// the sample's bytes are being written. Then the sample plays what it holds.
TEST_F(KSoundSampleTest, ASamplesBuffersAreFilledWithoutTheSoundLockAndPlayItsSound)
{
    const std::string path = file("ramp.wav", makeWav(ramp(3000), 2, 44100));
    const std::thread::id loader = std::this_thread::get_id();
    int fills = 0;
    int passesThrough = 0;
    std::vector<std::thread> passes;
    // The hook runs inside loadSample, at the moment the filled buffer is unlocked. Unlocks made
    // by other threads are ignored, as they say nothing about the load.
    platform::testing::onSecondaryUnlock([&] {
        if (std::this_thread::get_id() != loader)
            return;
        fills++;
        // Shared ownership matters here: if the wait below times out, this callback returns while
        // the pass is still blocked, and the thread later writes to the flag.
        auto done = std::make_shared<std::atomic<bool>>(false);
        passes.emplace_back([done] {
            KSound::serviceStreams();
            *done = true;
        });
        // If the loader held the sound lock, the pass could not finish until loadSample returned.
        // The wait would then time out and the pass go uncounted, but nothing would deadlock,
        // since the join comes after the load.
        if (k3test::waitFor([&] { return done->load(); }))
            passesThrough++;
    });
    KSound sound;
    const bool loaded = sound.loadSample(path.c_str(), 100, false, 2);
    // The hook refers to local variables, so it is removed before they go out of scope.
    platform::testing::onSecondaryUnlock({});
    // Joining comes before the first ASSERT, which returns from the test on failure; destroying a
    // thread that is still joinable would end the whole program.
    for (std::thread& pass : passes)
        pass.join();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(fills, 1) << "one buffer filled, its copy shares the bytes";
    EXPECT_EQ(passesThrough, fills) << "a service pass waited for the sound lock while the buffer was filled";

    // Two plays use the two buffers in turn, so the copy that shares the bytes is heard as well as
    // the one that was filled.
    for (int play = 0; play < 2; play++) {
        sound.playSample();
        const std::vector<int16_t> out = pull(3000);
        // The odd step makes the checked samples alternate between the left and right channel.
        for (size_t i = 0; i < out.size(); i += 997)
            ASSERT_NEAR(out[i], ramp(3000)[i] * gain(-12), 1.0) << "play " << play << " at " << i;
    }
}

TEST_F(KSoundSampleTest, BuffersAreUsedRoundRobinAndTheirCountIsClampedToSixteen)
{
    const std::string path = file("ramp.wav", makeWav(ramp(1000), 2, 44100));
    for (int requested : { 0, 3, 20 }) {
        KSound sound;
        ASSERT_TRUE(sound.loadSample(path.c_str(), 100, false, requested));
        const int count = std::min(requested, 16);
        // One play more than there are buffers, so the last one takes the first buffer again and
        // restarts it.
        const int plays = count + 1;
        // A model of the frame each buffer has reached; -1 marks one that has not been started.
        std::vector<int> position(static_cast<size_t>(count), -1);
        for (int play = 0; play < plays; play++) {
            sound.playSample();
            if (count > 0)
                position[static_cast<size_t>(play % count)] = 0;
            // After the last play nothing is drawn, so the frame read below is the first one that
            // play contributes.
            if (play + 1 < plays) {
                pull(10);
                for (int& p : position)
                    if (p >= 0)
                        p += 10;
            }
        }
        // The buffers sound together, so their values add up. With three buffers the fourth play
        // leaves them at frames 0, 20 and 10, which gives 1 + 21 + 11 = 33 times the gain. With
        // none, silence is expected.
        double expected = 0;
        for (int p : position)
            if (p >= 0)
                expected += (p + 1) * gain(-12);
        EXPECT_NEAR(pull(1)[0], expected, 1.0) << requested << " buffers requested";
        EXPECT_EQ(sound.isPlaying(), count > 0);
        sound.stopSample();
        EXPECT_FALSE(sound.isPlaying());
    }
}

TEST_F(KSoundSampleTest, OneShotSampleEndsAndLoopingSampleWraps)
{
    const std::string path = file("ramp.wav", makeWav(ramp(50), 2, 44100));
    KSound once;
    KSound looped;
    ASSERT_TRUE(once.loadSample(path.c_str(), 100, false, 1));
    ASSERT_TRUE(looped.loadSample(path.c_str(), 100, true, 1));

    once.playSample();
    std::vector<int16_t> out = pull(60);
    // Frame 49 is the last one and holds 50; the frame after it must already be silent.
    EXPECT_NEAR(out[49 * 2], 50 * gain(-12), 1.0);
    EXPECT_EQ(out[50 * 2], 0);
    EXPECT_FALSE(once.isPlaying());

    looped.playSample();
    out = pull(60);
    // Frame 55 is frame 5 of the second round, whose value is 6.
    EXPECT_NEAR(out[55 * 2], 6 * gain(-12), 1.0);
    EXPECT_TRUE(looped.isPlaying());
    // Freed while still playing: the sound has to leave the mix too, not just report that it
    // stopped.
    looped.freeSound();
    EXPECT_FALSE(looped.isPlaying());
    EXPECT_EQ(pull(1)[0], 0);
}

TEST_F(KSoundSampleTest, WavFilesAreWalkedWithinTheirBounds)
{
    // The file is a 44-byte header followed by four mono samples. The length of the whole sits at
    // offset 4 and that of the data chunk at offset 40, both little-endian.
    std::vector<uint8_t> good = makeWav({ 1000, 2000, 3000, 4000 }, 1, 44100);
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; i++)
            bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    std::vector<uint8_t> shortFormat = good;
    shortFormat[16] = 8; // a "fmt " chunk too small for its fields
    std::vector<uint8_t> wrapping = good;
    // The length 0xFFFFFFF8 plus the 8 bytes of chunk header is exactly 2 to the power of 32. A
    // walk with 32-bit offsets would arrive at this same chunk again and never end.
    const uint8_t junk[] = { 'j', 'u', 'n', 'k', 0xF8, 0xFF, 0xFF, 0xFF };
    wrapping.insert(wrapping.begin() + 12, std::begin(junk), std::end(junk));
    std::vector<uint8_t> notWave = good;
    notWave[8] = 'X';
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
    };
    // The extension picks the decoder, in either case: the same bytes load as GOOD.WAV and are
    // refused as good.mp3.
    const Case cases[] = {
        { "good.wav", good, true },
        { "GOOD.WAV", good, true },
        { "good.mp3", good, false },
        { "short-format.wav", shortFormat, false },
        // A chunk length that would wrap a 32-bit offset back before the chunk.
        { "wrapping.wav", wrapping, false },
        // A data chunk longer than the file plays what is there.
        { "long-data.wav", patched(40, 0xFFFFFFF0u), true },
        { "riff-size-huge.wav", patched(4, 0xFFFFFFFFu), true },
        { "not-wave.wav", notWave, false },
        { "tiny.wav", { 'R', 'I', 'F', 'F' }, false },
    };
    for (const Case& c : cases) {
        KSound sound;
        EXPECT_EQ(sound.loadSample(file(c.name, c.bytes).c_str(), 100, false, 1), c.loads) << c.name;
        if (c.loads) {
            sound.playSample();
            // Index 6 is the fourth frame, the last sample in the file, so this also shows that
            // the data was not cut short.
            EXPECT_NEAR(pull(4)[6], 4000 * gain(-12), 1.0) << c.name;
        }
    }
    KSound missing;
    EXPECT_FALSE(missing.loadSample("none.wav", 100, false, 1));
}

// Chunks as common writers lay them out, and formats that are not PCM.
TEST_F(KSoundSampleTest, WavChunkPaddingAndFormatTags)
{
    const std::vector<uint8_t> good = makeWav({ 1000, 2000, 3000, 4000 }, 1, 44100);
    // good with its "fmt " chunk (bytes 12-35) replaced and extra chunks put before "data".
    auto build = [&](std::vector<uint8_t> format, std::vector<uint8_t> before) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + 12);
        bytes.insert(bytes.end(), format.begin(), format.end());
        bytes.insert(bytes.end(), before.begin(), before.end());
        bytes.insert(bytes.end(), good.begin() + 36, good.end());
        // The outer length counts everything after its own field, so it is renewed to take in the
        // inserted chunks.
        uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
        std::memcpy(bytes.data() + 4, &riff, 4);
        return bytes;
    };
    const std::vector<uint8_t> pcm(good.begin() + 12, good.begin() + 36);
    auto tagged = [&](uint16_t tag) {
        std::vector<uint8_t> format = pcm;
        // The format tag comes first after the 8-byte chunk header, low byte first.
        format[8] = static_cast<uint8_t>(tag);
        format[9] = static_cast<uint8_t>(tag >> 8);
        return format;
    };
    auto extensible = [&](uint8_t subFormat) {
        std::vector<uint8_t> format = tagged(0xFFFE);
        // The chunk grows from 16 bytes of fields to 40 with the 24 added below; its length has to
        // say so, or the walk would take the extension for the next chunk.
        format[4] = 40;
        const uint8_t extension[] = { 22, 0, 16, 0, 4, 0, 0, 0, subFormat, 0, 0, 0, 0, 0, 0x10, 0,
                                      0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71 };
        format.insert(format.end(), std::begin(extension), std::end(extension));
        return format;
    };
    // The chunk holds five bytes, an odd number, after which RIFF calls for a padding byte. One
    // case has that byte and the other leaves it out, and the data chunk must be found in both.
    const std::vector<uint8_t> oddList = { 'L', 'I', 'S', 'T', 5, 0, 0, 0, 'I', 'N', 'F', 'O', 'x' };
    std::vector<uint8_t> padded = oddList;
    padded.push_back(0);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
        // Text the log must contain, or null if the log is not checked. The float variant is
        // reported by its outer tag 0xFFFE and not by its sub-format 3.
        const char* logged;
    };
    const Case cases[] = {
        { "padded-list.wav", build(pcm, padded), true, nullptr },
        { "unpadded-list.wav", build(pcm, oddList), true, nullptr },
        { "extensible-pcm.wav", build(extensible(1), {}), true, nullptr },
        { "extensible-float.wav", build(extensible(3), {}), false, "Sound: WAV format 0xFFFE is not PCM, ERROR" },
        { "mu-law.wav", build(tagged(7), {}), false, "Sound: WAV format 0x7 is not PCM, ERROR" },
        { "no-data.wav", std::vector<uint8_t>(good.begin(), good.begin() + 36), false,
          "Sound: WAV file without a data chunk, ERROR" },
    };
    const std::string logPath = folder.file("wav.log");
    for (const Case& c : cases) {
        openLogFile(logPath.c_str(), "Test", "1", false);
        KSound sound;
        EXPECT_EQ(sound.loadSample(file(c.name, c.bytes).c_str(), 100, false, 1), c.loads) << c.name;
        if (c.loads) {
            sound.playSample();
            EXPECT_NEAR(pull(4)[6], 4000 * gain(-12), 1.0) << c.name;
        }
        // The log is closed before it is read, so that its text has reached the file.
        closeLogFile();
        if (c.logged) {
            EXPECT_NE(k3test::readTextFile(logPath).find(c.logged), std::string::npos) << c.name;
        }
    }
}

TEST_F(KSoundSampleTest, EightBitAndOggSamplesDecodeToTheirPcm)
{
    KSound bytes;
    // Samples of 8 bits are unsigned around 0x80: 0xC0 is 64 above the middle and becomes 64 * 256
    // = 16384, and 0x40 becomes -16384.
    ASSERT_TRUE(bytes.loadSample(file("bytes.wav", makeWav({ 0xC0, 0x40, 0x80, 0x80 }, 1, 44100, 8)).c_str(), 100, false, 1));
    bytes.playSample();
    std::vector<int16_t> out = pull(2);
    EXPECT_NEAR(out[0], 64 * 256 * gain(-12), 1.0);
    EXPECT_NEAR(out[3], -64 * 256 * gain(-12), 1.0);

    std::vector<uint8_t> ogg = k3test::encodeVorbis(k3test::makeTone(4000, 2, 44100, 440.0, 12000.0), 2, 44100);
    // Vorbis is lossy, so the samples are compared with what the file decodes to and not with the
    // tone that went in.
    std::vector<int16_t> reference = k3test::decodeVorbis(ogg);
    ASSERT_EQ(reference.size(), 8000u);
    KSound tone;
    ASSERT_TRUE(tone.loadSample(file("tone.ogg", ogg).c_str(), 100, false, 2));
    tone.playSample();
    out = pull(4100);
    for (size_t i = 0; i < reference.size(); i += 97)
        ASSERT_NEAR(out[i], reference[i] * gain(-12), 1.0) << i;
    // Index 8100 is frame 4050, past the 4000 frames of the tone.
    EXPECT_EQ(out[8100], 0);

    KSound broken;
    // Forty bytes end before the Vorbis headers are complete.
    std::vector<uint8_t> damaged(ogg.begin(), ogg.begin() + 40);
    EXPECT_FALSE(broken.loadSample(file("broken.ogg", damaged).c_str(), 100, false, 1));
}

TEST_F(KSoundSampleTest, ALostBufferIsReloadedBeforePlaying)
{
    KSound sound;
    ASSERT_TRUE(sound.loadSample(file("level.wav", makeWav(std::vector<int16_t>(200, 5000), 2, 44100)).c_str(), 100,
                                 false, 2));
    // The next play finds its buffer lost. The same playSample call has to bring the bytes back
    // and start again, since the level is expected at once.
    platform::testing::loseNextPlays(1);
    sound.playSample();
    EXPECT_NEAR(pull(2)[2], 5000 * gain(-12), 1.0);
    EXPECT_TRUE(sound.isPlaying());
}

} // namespace

namespace {

// When even the device cannot be made, the engine goes on without sound:
// loads fail and every other call does nothing. A fresh process, where the
// sound system starts without a device.
TEST(KSoundWithoutDevice, LoadsFailAndEverythingElseDoesNothing)
{
    // In this style the test program is started again for the child, which therefore does not
    // inherit a sound system made by earlier tests. The lines before EXPECT_EXIT run in both
    // processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    k3test::TempDir folder;
    const std::string wav = folder.file("beep.wav");
    const std::string ogg = folder.file("music.ogg");
    // Both files are valid, so a failed load can only come from the absent device.
    k3test::writeBinaryFile(wav, makeWav(std::vector<int16_t>(64, 1000), 2, 44100));
    k3test::writeBinaryFile(ogg, k3test::encodeVorbis(k3test::makeTone(4000, 2, 44100, 440, 8000), 2, 44100));
    // The child enters the folder because the loads use bare names, and it arms the device failure
    // before the first KSound exists. Each || goes on to the next load only after the previous one
    // failed, so all three are tried. Exit code 0 needs every load refused and nothing playing; a
    // crash on the way fails the test too.
    EXPECT_EXIT(
        {
            std::filesystem::current_path(folder.path());
            platform::testing::failNextDeviceCreation();
            KSound sound;
            bool loaded = sound.loadSample("beep.wav", 100, false, 2) || sound.loadStream("music.ogg") ||
                          sound.createCallbackStream(2, 16, 44100, nullptr,
                                                     [](void*, void*, int32_t bytes) { return bytes; }, nullptr, 4096);
            sound.playSample();
            sound.playStream(true);
            sound.pause(true);
            setGlobalVolumes(50, 50);
            suspendAllSounds();
            resumeAllSounds();
            std::exit(!loaded && !sound.isPlaying() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
