#pragma once

#include "platform/sound/DirectSoundTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class SoundMixer;

// One sound buffer of the device. The primary buffer stands for the output
// itself; a secondary buffer is a ring of PCM bytes (1 or 2 channels, 8-bit
// unsigned or 16-bit signed, any rate) that the mixer plays from its cursor.
// Lock hands out a copy of the region, holding no lock; Unlock publishes the
// bytes written, which are heard when the cursor reaches them.
class IDirectSoundBuffer {
public:
    DWORD AddRef();
    DWORD Release();

    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor);
    // Only DSBSTATUS_PLAYING and DSBSTATUS_LOOPING are ever reported.
    HRESULT GetStatus(DWORD* status);
    HRESULT GetVolume(LONG* volume);
    HRESULT SetVolume(LONG volume);       // hundredths of a decibel, -10000..0
    HRESULT GetPan(LONG* pan);
    HRESULT SetPan(LONG pan);             // -10000 (left only) .. 10000 (right only)
    HRESULT SetCurrentPosition(DWORD position);
    HRESULT SetFormat(const WAVEFORMATEX* format); // primary buffer only
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
    HRESULT Stop();                       // keeps the position
    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                 DWORD flags);
    HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2);

private:
    friend class IDirectSound;
    friend class SoundMixer;

    IDirectSoundBuffer(bool primary, const WAVEFORMATEX& format, std::shared_ptr<std::vector<uint8_t>> memory);
    ~IDirectSoundBuffer();

    // Unlock's work, under the mixer's state lock.
    HRESULT publishLocked(void* part1, DWORD bytes1, void* part2, DWORD bytes2);

    // Mixer side, called with the mixer's state lock held.
    void mixInto(float* accumulator, uint32_t frames);
    float sampleAt(uint32_t frame, uint32_t channel) const;
    void updateGains();

    SoundMixer& mixer;
    const bool primary;
    const WAVEFORMATEX format;
    const std::shared_ptr<std::vector<uint8_t>> memory; // shared with duplicates
    const uint32_t frameCount;
    const uint64_t step; // source frames per output frame, 32.32 fixed point

    uint32_t references = 1;
    uint64_t position = 0; // source frames, 32.32 fixed point
    bool playing = false;
    bool looping = false;
    LONG volume = 0;
    LONG pan = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    // The regions handed out by Lock and not yet unlocked.
    struct PendingLock {
        std::unique_ptr<uint8_t[]> copy;
        DWORD offset = 0;
        DWORD bytes1 = 0; // from offset
        DWORD bytes2 = 0; // from the start of the buffer
    };
    std::vector<PendingLock> pendingLocks;
};

} // namespace platform
