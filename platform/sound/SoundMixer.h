#pragma once

#include "platform/sound/DirectSoundTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

class IDirectSoundBuffer;

namespace testing {
void driveMixerManually(bool manual);
}

// The software mixer behind the sound device: every playing secondary buffer
// is resampled to 44100 Hz stereo 16-bit and summed into the output, reading
// buffer memory at mix time. Output goes to SDL's audio device; a machine
// without one mixes through SDL's dummy driver, which still consumes sound in
// real time, so cursors advance and one-shot buffers end as they would.
class SoundMixer {
public:
    static constexpr uint32_t kRate = 44100;
    static constexpr uint32_t kChannels = 2;
    static constexpr uint32_t kPeriodFrames = 512; // about 11.6 ms per mixing pass

    // Lives until the process ends: SDL's audio thread may mix during exit.
    static SoundMixer& instance();

    // Opens the output once; later calls report the first result.
    HRESULT openOutput();
    void startOutput();

    void attach(IDirectSoundBuffer* buffer);
    void detach(IDirectSoundBuffer* buffer);

    // Mixes the next frames of every playing buffer (interleaved stereo).
    void mix(int16_t* output, uint32_t frames);

    // Guards every buffer's state and its memory while mixing. Re-entrant so
    // that a buffer operation can call another one.
    std::recursive_mutex& stateLock() { return lock; }

    // True once for each Play that a test asked to report a lost buffer.
    bool takeLostPlay();

private:
    SoundMixer() = default;
    static void deviceCallback(void* mixer, uint8_t* stream, int length);

    std::recursive_mutex lock;
    std::vector<IDirectSoundBuffer*> voices;
    std::vector<float> accumulator;
    std::mutex outputLock; // opening and starting the output
    bool outputOpened = false;
    HRESULT openResult = DS_OK;
    uint32_t device = 0;
    std::atomic<bool> manual { false };

    friend void testing::driveMixerManually(bool manual);
};

namespace testing {
// While set, the audio device plays silence and leaves every cursor alone:
// only mixFrames advances the mix, so a test reads exactly what was mixed.
void driveMixerManually(bool manual);
// Mixes the next frames into output (interleaved stereo, 2 x frames values).
void mixFrames(int16_t* output, uint32_t frames);
// Makes the next DirectSoundCreate fail as on a machine with no sound at all.
void failNextDeviceCreation();
// Makes the next `count` Play calls on secondary buffers report a lost buffer.
void loseNextPlays(int count);
// Called on the unlocking thread after every Unlock of a secondary buffer,
// with no lock of the mixer held; an empty function removes it.
void onSecondaryUnlock(std::function<void()> hook);
} // namespace testing

// The hook of onSecondaryUnlock, for the buffers.
void runSecondaryUnlockHook();

} // namespace platform
