/*
 * Checks the DirectSound interface and the mixer behind it by comparing exact output samples. The
 * fixture puts the mixer under manual control, so time passes only when a test pulls frames, and
 * each pull both returns the mixed stereo output and moves the cursors of the playing buffers.
 * Tests fill buffers with known samples through Lock and Unlock, play them, and work out from the
 * frame count what must be heard and where the cursor must stand. The last test stands outside the
 * fixture and opens a device in a process of its own.
 */
#include "platform/sound/IDirectSound.h"
#include "platform/sound/IDirectSoundBuffer.h"
#include "platform/sound/SoundMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <cstring>
#include <future>
#include <vector>

using namespace platform;

namespace {

// Builds a PCM format whose derived fields agree with each other. Stereo at 16 bits gives a block
// of 2 * 16 / 8 = 4 bytes, and at 44100 Hz 176400 bytes per second.
WAVEFORMATEX pcmFormat(WORD channels, DWORD rate, WORD bits)
{
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

// A device whose mixer only advances when the test pulls frames.
class SoundDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Manual mode is set before the device exists and lifted only after its release, so no
        // frame is mixed behind a test's back.
        platform::testing::driveMixerManually(true);
        ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    }
    void TearDown() override
    {
        // The list holds one reference per buffer, and they are given back before the device goes.
        // A test that releases a buffer itself must also take it off the list.
        for (IDirectSoundBuffer* buffer : buffers)
            buffer->Release();
        device->Release();
        platform::testing::driveMixerManually(false);
    }

    // A secondary buffer holding the given 16-bit samples.
    IDirectSoundBuffer* makeBuffer(const std::vector<int16_t>& samples, WORD channels = 2, DWORD rate = 44100)
    {
        WAVEFORMATEX format = pcmFormat(channels, rate, 16);
        DSBUFFERDESC description;
        description.dwFlags = 0x180C8;
        // Sizes are in bytes, two per sample: 64 samples make 128 bytes, or 32 stereo frames.
        description.dwBufferBytes = static_cast<DWORD>(samples.size() * 2);
        description.lpwfxFormat = &format;
        IDirectSoundBuffer* buffer = nullptr;
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value, which a
        // function that returns a pointer cannot do.
        EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
        write(buffer, 0, samples);
        buffers.push_back(buffer);
        return buffer;
    }

    // Copies samples in at a byte offset. A region that runs past the buffer's end comes back in
    // two parts, so the second copy goes on in the source where the first stopped, after bytes1
    // bytes. Unlock gets the same pointers and sizes that Lock gave.
    static void write(IDirectSoundBuffer* buffer, DWORD offset, const std::vector<int16_t>& samples)
    {
        void* part1 = nullptr;
        void* part2 = nullptr;
        DWORD bytes1 = 0;
        DWORD bytes2 = 0;
        DWORD bytes = static_cast<DWORD>(samples.size() * 2);
        ASSERT_EQ(buffer->Lock(offset, bytes, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
        std::memcpy(part1, samples.data(), bytes1);
        if (part2)
            std::memcpy(part2, reinterpret_cast<const uint8_t*>(samples.data()) + bytes1, bytes2);
        ASSERT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);
    }

    // Mixes the next frames and returns them interleaved: frame i has its left sample at 2 * i and
    // its right one at 2 * i + 1. Every call advances whatever is playing, so the order of pulls
    // matters.
    static std::vector<int16_t> pull(uint32_t frames)
    {
        std::vector<int16_t> output(frames * 2);
        platform::testing::mixFrames(output.data(), frames);
        return output;
    }

    // The play position in bytes, not frames; a 16-bit stereo frame takes 4, hence the factors of
    // 4 in the tests.
    static DWORD cursor(IDirectSoundBuffer* buffer)
    {
        DWORD play = 0;
        buffer->GetCurrentPosition(&play, nullptr);
        return play;
    }

    static DWORD status(IDirectSoundBuffer* buffer)
    {
        DWORD value = 0;
        buffer->GetStatus(&value);
        return value;
    }

    // Stereo frames whose left sample is 100 x (index + 1) and right the negative.
    static std::vector<int16_t> ramp(int frames)
    {
        // Each frame has its own value, so a sample tells which frame was played. Beyond 327
        // frames the values would no longer fit 16 bits.
        std::vector<int16_t> samples;
        for (int i = 0; i < frames; i++) {
            samples.push_back(static_cast<int16_t>(100 * (i + 1)));
            samples.push_back(static_cast<int16_t>(-100 * (i + 1)));
        }
        return samples;
    }

    IDirectSound* device = nullptr;
    std::vector<IDirectSoundBuffer*> buffers;
};

// The gain is 10 to the power of hundredths / 2000, so -600 gives 0.5012 and turns 10000 into
// 5012. Pan lowers only the channel it moves away from, and its loss comes on top of the volume's.
TEST_F(SoundDeviceTest, VolumeAndPanScaleEachChannelInHundredthsOfADecibel)
{
    IDirectSoundBuffer* buffer = makeBuffer(std::vector<int16_t>(64, 10000));
    struct Case {
        LONG volume;
        LONG pan;
        int left;
        int right;
    };
    const Case cases[] = {
        { 0, 0, 10000, 10000 },
        { -600, 0, 5012, 5012 },      // -6 dB
        { -2000, 0, 1000, 1000 },     // -20 dB
        { -10000, 0, 0, 0 },          // the floor is silence
        { 0, -600, 10000, 5012 },     // left pan lowers the right channel
        { 0, 2000, 1000, 10000 },
        { -600, 10000, 0, 5012 },     // fully right
        { -12, 0, 9862, 9862 },       // the engine's full volume
    };
    // The cases pull 64 frames in all from a buffer of 32, so it has to loop.
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    for (const Case& c : cases) {
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
        std::vector<int16_t> out = pull(8);
        // Samples 6 and 7 are the left and right of the fourth frame. The tolerance of 1 allows
        // for rounding: -12 gives about 9862.8.
        EXPECT_NEAR(out[6], c.left, 1) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[7], c.right, 1) << c.volume << " " << c.pan;
    }
    EXPECT_EQ(buffer->SetVolume(100), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetPan(10001), DSERR_INVALIDPARAM);
    // Starts at a value that differs from the expected one, so a GetVolume that wrote nothing
    // would be noticed. The -12 comes from the last case above.
    LONG volume = 1;
    buffer->GetVolume(&volume);
    EXPECT_EQ(volume, -12); // refused values change nothing
}

TEST_F(SoundDeviceTest, LoopingBufferWrapsAndOneShotBufferEndsByItself)
{
    IDirectSoundBuffer* looped = makeBuffer(ramp(10));
    IDirectSoundBuffer* once = makeBuffer(ramp(10));
    ASSERT_EQ(looped->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(status(looped), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    std::vector<int16_t> out = pull(25);
    for (int i = 0; i < 25; i++)
        EXPECT_EQ(out[i * 2], 100 * (i % 10 + 1)) << i;
    // 25 frames through a loop of 10 are two full rounds and 5 frames more.
    EXPECT_EQ(cursor(looped), 5u * 4);
    // The output is the sum of all playing buffers, so the loop must be silent before the one-shot
    // is measured.
    looped->Stop();

    ASSERT_EQ(once->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(status(once), DSBSTATUS_PLAYING);
    out = pull(15);
    // The right sample of the tenth and last frame; from the eleventh on there is silence.
    EXPECT_EQ(out[9 * 2 + 1], -1000);
    EXPECT_EQ(out[10 * 2], 0);
    EXPECT_EQ(out[14 * 2], 0);
    EXPECT_EQ(status(once), 0u);
    // A buffer that runs out goes back to its start, unlike one that is stopped.
    EXPECT_EQ(cursor(once), 0u);
}

TEST_F(SoundDeviceTest, StopKeepsThePositionAndPlayContinuesFromIt)
{
    IDirectSoundBuffer* buffer = makeBuffer(ramp(100));
    buffer->Play(0, 0, 0);
    pull(30);
    buffer->Stop();
    EXPECT_EQ(cursor(buffer), 30u * 4);
    // Pulling while stopped gives silence and must not move the cursor.
    EXPECT_EQ(pull(5)[0], 0);
    buffer->Play(0, 0, 0);
    // Frames 0 to 29 were heard before the stop, so the next is frame 30, whose left sample is 100
    // * 31.
    EXPECT_EQ(pull(1)[0], 3100);
    ASSERT_EQ(buffer->SetCurrentPosition(10 * 4), DS_OK);
    EXPECT_EQ(pull(1)[0], 1100);
    // Byte 400 is the buffer's size, one past the last valid position.
    EXPECT_EQ(buffer->SetCurrentPosition(100 * 4), DSERR_INVALIDPARAM);
}

TEST_F(SoundDeviceTest, DuplicatesShareMemoryButKeepTheirOwnCursorAndVolume)
{
    IDirectSoundBuffer* original = makeBuffer(ramp(20));
    original->SetVolume(-600);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(device->DuplicateSoundBuffer(original, &copy), DS_OK);
    buffers.push_back(copy);
    LONG volume = 0;
    copy->GetVolume(&volume);
    // The copy starts with the volume the original had when it was duplicated; from here on the
    // two are set separately.
    EXPECT_EQ(volume, -600);
    copy->SetVolume(0);

    // Written through the original after duplicating: the copy hears it.
    write(original, 0, { 7000, 7000 });
    copy->Play(0, 0, 0);
    std::vector<int16_t> out = pull(3);
    EXPECT_EQ(out[0], 7000);
    // Only the first frame was overwritten, so the second still has its ramp value.
    EXPECT_EQ(out[2], 200);
    EXPECT_EQ(cursor(original), 0u);

    original->Play(0, 0, 0);
    out = pull(1);
    // The copy is at its fourth frame, 400, and the original adds its first at -6 dB: 7000 *
    // 0.5012 rounds to 3508, in total 3908. This also shows that the copy's volume change left the
    // original's alone.
    EXPECT_EQ(out[0], 400 + std::lround(7000 * std::pow(10.0, -0.3)));
    EXPECT_EQ(cursor(copy), 4u * 4);
    EXPECT_EQ(cursor(original), 1u * 4);

    // Releasing the original leaves the copy playing from the shared memory.
    original->Release();
    // The original was the first buffer made, so it is first in the list; left there, TearDown
    // would release it a second time.
    buffers.erase(buffers.begin());
    // Only the copy's fifth frame is heard: the released original no longer adds its own second
    // frame.
    EXPECT_EQ(pull(1)[0], 500);
}

TEST_F(SoundDeviceTest, LockedMemoryIsLiveWhilePlayingAndWrapsIntoASecondPart)
{
    IDirectSoundBuffer* buffer = makeBuffer(std::vector<int16_t>(16, 0));
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    pull(2);
    write(buffer, 4 * 4, { 1234, -1234 });
    std::vector<int16_t> out = pull(3);
    // Two frames were already pulled, so these three are frames 2, 3 and 4, and the last is the
    // one just written at byte 16.
    EXPECT_EQ(out[4], 1234);
    EXPECT_EQ(out[5], -1234);

    // 12 bytes from the last frame wrap: 4 at the end, 8 at the start.
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    ASSERT_EQ(buffer->Lock(7 * 4, 12, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 4u);
    EXPECT_EQ(bytes2, 8u);
    ASSERT_EQ(buffer->Unlock(part1, bytes1, part2, bytes2), DS_OK);
    // The region would wrap, but there is nowhere to return the second part, so the Lock is
    // refused and the Unlock after it has nothing to release.
    EXPECT_EQ(buffer->Lock(7 * 4, 12, &part1, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DSERR_INVALIDPARAM);
}

// Between Lock and Unlock the mixer and other threads go on: the locked
// region is the caller's copy until Unlock publishes it.
TEST_F(SoundDeviceTest, ALockedBufferHoldsUpNoOtherThread)
{
    IDirectSoundBuffer* buffer = makeBuffer(std::vector<int16_t>(32, 300));
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    void* part1 = nullptr;
    DWORD bytes1 = 0;
    ASSERT_EQ(buffer->Lock(0, 64, &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
    ASSERT_EQ(bytes1, 64u);
    EXPECT_EQ(static_cast<int16_t*>(part1)[0], 300);
    std::vector<int16_t> loud(32, 7000);
    std::memcpy(part1, loud.data(), 64);

    auto other = std::async(std::launch::async, [&] {
        DWORD value = 0;
        buffer->GetStatus(&value);
        return pull(4);
    });
    // The time limit turns a mixer that waits for the Lock into a failed check instead of a test
    // that hangs.
    const bool ranDuringTheLock = other.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Calling get() on an unfinished result would wait for a thread that may itself be waiting for
    // the Unlock below.
    std::vector<int16_t> heard = ranDuringTheLock ? other.get() : std::vector<int16_t>();
    // Unlock comes before the check and the early return, since the future's destructor waits for
    // its thread and a blocked one must be able to finish.
    ASSERT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DS_OK);
    EXPECT_TRUE(ranDuringTheLock) << "blocked by the Lock";
    if (!ranDuringTheLock)
        return;
    EXPECT_EQ(heard[0], 300); // not yet published
    // The other thread took frames 0 to 3, so this is frame 4, which now has the published
    // samples.
    EXPECT_EQ(pull(1)[0], 7000);
    EXPECT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(SoundDeviceTest, OtherRatesAndMonoAreResampledToTheOutput)
{
    // Mono 22050 Hz: every source frame lasts two output frames, in both channels.
    IDirectSoundBuffer* buffer = makeBuffer({ 1000, 3000, 5000, 7000 }, 1, 22050);
    buffer->Play(0, 0, 0);
    std::vector<int16_t> out = pull(10);
    // Every second output frame lies halfway between two source frames, such as 2000 between 1000
    // and 3000. The last source frame has no successor and is held, then the buffer ends after 8
    // output frames.
    const int expected[] = { 1000, 2000, 3000, 4000, 5000, 6000, 7000, 7000, 0, 0 };
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(out[i * 2], expected[i]) << i;
        EXPECT_EQ(out[i * 2 + 1], expected[i]) << i;
    }

    WAVEFORMATEX unsigned8 = pcmFormat(1, 44100, 8);
    DSBUFFERDESC description;
    description.dwBufferBytes = 4;
    description.lpwfxFormat = &unsigned8;
    IDirectSoundBuffer* bytes = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&description, &bytes, nullptr), DS_OK);
    buffers.push_back(bytes);
    uint8_t* memory = nullptr;
    DWORD size = 0;
    bytes->Lock(0, 4, reinterpret_cast<void**>(&memory), &size, nullptr, nullptr, 0);
    const uint8_t levels[] = { 255, 0, 128, 128 };
    std::memcpy(memory, levels, 4);
    bytes->Unlock(memory, size, nullptr, 0);
    bytes->Play(0, 0, 0);
    out = pull(2);
    // 8-bit samples are unsigned with silence at 128: 255 becomes (255 - 128) * 256 = 32512 and 0
    // becomes -128 * 256 = -32768. Index 3 is the second frame's right channel, so the mono sample
    // reaches both sides.
    EXPECT_EQ(out[0], 127 * 256);
    EXPECT_EQ(out[3], -32768);
}

TEST_F(SoundDeviceTest, CreationChecksItsArguments)
{
    WAVEFORMATEX format = pcmFormat(2, 44100, 16);
    DSBUFFERDESC description;
    description.dwBufferBytes = 1024;
    description.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;

    WAVEFORMATEX wide = pcmFormat(2, 44100, 24);
    description.lpwfxFormat = &wide;
    EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_BADFORMAT);
    WAVEFORMATEX surround = pcmFormat(6, 44100, 16);
    description.lpwfxFormat = &surround;
    EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_BADFORMAT);
    description.lpwfxFormat = &format;
    description.dwBufferBytes = 0;
    EXPECT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_INVALIDPARAM);
    // None of the refused creations may have stored a buffer.
    EXPECT_EQ(buffer, nullptr);

    // The primary buffer takes only the output's own format and starts the output.
    DSBUFFERDESC primaryDescription;
    primaryDescription.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&primaryDescription, &primary, nullptr), DS_OK);
    buffers.push_back(primary);
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    EXPECT_EQ(primary->SetFormat(&surround), DSERR_BADFORMAT);
    EXPECT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(device->DuplicateSoundBuffer(primary, &buffer), DSERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
}

TEST_F(SoundDeviceTest, LostPlaysAndAMissingDeviceCanBeSimulated)
{
    IDirectSoundBuffer* buffer = makeBuffer(ramp(4));
    platform::testing::loseNextPlays(1);
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(status(buffer), 0u);
    // Only one lost play was asked for, so the same buffer plays at the next try.
    EXPECT_EQ(buffer->Play(0, 0, 0), DS_OK);

    platform::testing::failNextDeviceCreation();
    IDirectSound* none = nullptr;
    EXPECT_EQ(DirectSoundCreate(nullptr, &none, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(none, nullptr);
}

} // namespace

namespace {

// A machine without any sound output: the device still opens and mixes into
// nothing. Runs in a fresh process, where the output was never opened.
TEST(SoundDeviceWithoutOutput, OpensOnTheDummyOutput)
{
    // This style runs the test program anew for the child instead of going on from a fork, so no
    // output opened by an earlier test is carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The variable is set in the child alone. It exits with 0 only if creation succeeded and also
    // returned a device.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-output", 1);
            IDirectSound* device = nullptr;
            HRESULT result = DirectSoundCreate(nullptr, &device, nullptr);
            std::exit(result == DS_OK && device ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
