/*
 * Implements playback state and memory access for one buffer, shared between the caller's threads
 * and the mixer. Calls from above change cursor, flags and gains under the mixer's state lock, and
 * the mixer holds that lock while mixInto reads them and moves the cursor. Sample data arrives
 * through Lock and Unlock, which must be paired by the pointer Lock returned. A primary buffer has
 * no memory or frames, so the methods that need them branch on it first.
 */
#include "platform/sound/IDirectSoundBuffer.h"

#include "platform/sound/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Hundredths of a decibel to a linear factor; the floor is true silence.
float attenuation(LONG hundredthsOfDecibel)
{
    if (hundredthsOfDecibel <= DSBVOLUME_MIN)
        return 0.0f;
    // Every 2000 units are a factor of ten in amplitude: 0 gives 1, -600 about 0.5 and -2000 gives
    // 0.1.
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

} // namespace

// A trailing partial frame is left out of frameCount and so is never played. The step is the rate
// ratio in fixed point: a 22050 Hz source on the 44100 Hz output advances half a frame each time,
// 0x80000000. The memory parameter has been moved from by the time frameCount is set, hence
// this->memory.
IDirectSoundBuffer::IDirectSoundBuffer(bool primary, const WAVEFORMATEX& format,
                                       std::shared_ptr<std::vector<uint8_t>> memory)
    : mixer(SoundMixer::instance())
    , primary(primary)
    , format(format)
    , memory(std::move(memory))
    , frameCount(this->memory ? static_cast<uint32_t>(this->memory->size() / format.nBlockAlign) : 0)
    , step((static_cast<uint64_t>(format.nSamplesPerSec) << 32) / SoundMixer::kRate)
{
    if (!primary)
        mixer.attach(this);
}

IDirectSoundBuffer::~IDirectSoundBuffer()
{
    // Detaching waits for a mix in progress, so the mixer cannot be left reading a buffer that is
    // being destroyed.
    if (!primary)
        mixer.detach(this);
}

DWORD IDirectSoundBuffer::AddRef()
{
    Guard guard(mixer.stateLock());
    return ++references;
}

DWORD IDirectSoundBuffer::Release()
{
    DWORD left;
    {
        Guard guard(mixer.stateLock());
        left = --references;
    }
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor)
{
    Guard guard(mixer.stateLock());
    DWORD play = 0;
    DWORD write = 0;
    if (!primary) {
        // The upper 32 bits hold the whole frame and the lower 32 the fraction, so both cursors
        // are reported on frame boundaries. The write cursor wraps: with 1000 frames, frame 900
        // and 300 ahead, it lands on frame 200.
        uint32_t frame = static_cast<uint32_t>(position >> 32);
        // Sound up to one mixing period ahead may already be mixed.
        uint64_t ahead = (step * SoundMixer::kPeriodFrames) >> 32;
        play = frame * format.nBlockAlign;
        write = static_cast<DWORD>((frame + ahead) % frameCount) * format.nBlockAlign;
    }
    if (playCursor)
        *playCursor = play;
    if (writeCursor)
        *writeCursor = write;
    return DS_OK;
}

// Stop leaves the looping flag set, so looping is reported only together with playing.
HRESULT IDirectSoundBuffer::GetStatus(DWORD* status)
{
    if (!status)
        return DSERR_INVALIDPARAM;
    Guard guard(mixer.stateLock());
    *status = (playing ? DSBSTATUS_PLAYING : 0) | (playing && looping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* value)
{
    if (!value)
        return DSERR_INVALIDPARAM;
    Guard guard(mixer.stateLock());
    *value = volume;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG value)
{
    if (value < DSBVOLUME_MIN || value > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    Guard guard(mixer.stateLock());
    volume = value;
    updateGains();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(LONG* value)
{
    if (!value)
        return DSERR_INVALIDPARAM;
    Guard guard(mixer.stateLock());
    *value = pan;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetPan(LONG value)
{
    if (value < DSBPAN_LEFT || value > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    Guard guard(mixer.stateLock());
    pan = value;
    updateGains();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD value)
{
    if (primary)
        return DSERR_INVALIDPARAM;
    // Rounds down to a whole frame: byte 7 with 4-byte frames is frame 1. Positions past the last
    // frame are refused because mixInto reads at the cursor without checking it.
    uint32_t frame = value / format.nBlockAlign;
    if (frame >= frameCount)
        return DSERR_INVALIDPARAM;
    Guard guard(mixer.stateLock());
    position = static_cast<uint64_t>(frame) << 32;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFormat(const WAVEFORMATEX* value)
{
    if (!primary || !value)
        return DSERR_INVALIDPARAM;
    // The output is fixed at 44100 Hz stereo 16-bit.
    if (value->wFormatTag != WAVE_FORMAT_PCM || value->nChannels != format.nChannels ||
        value->nSamplesPerSec != format.nSamplesPerSec || value->wBitsPerSample != format.wBitsPerSample ||
        value->nBlockAlign != format.nBlockAlign)
        return DSERR_BADFORMAT;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags)
{
    if (reserved != 0 || priority != 0)
        return DSERR_INVALIDPARAM;
    if (primary) {
        mixer.startOutput();
        return DS_OK;
    }
    // Only secondary buffers use up a simulated loss, and a lost Play leaves the playing state as
    // it was.
    if (mixer.takeLostPlay())
        return DSERR_BUFFERLOST;
    Guard guard(mixer.stateLock());
    // The position is not touched: Play resumes after Stop, and on a playing buffer it only
    // updates the looping flag.
    playing = true;
    looping = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop()
{
    Guard guard(mixer.stateLock());
    playing = false;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2,
                                 DWORD* bytes2, DWORD flags)
{
    if (primary || !part1 || !bytes1)
        return DSERR_INVALIDPARAM;
    Guard guard(mixer.stateLock());
    DWORD size = static_cast<DWORD>(memory->size());
    if (flags & DSBLOCK_ENTIREBUFFER)
        bytes = size;
    // Replaces the caller's offset. The call takes the state lock again, which the recursive mutex
    // allows.
    if (flags & DSBLOCK_FROMWRITECURSOR)
        GetCurrentPosition(nullptr, &offset);
    // The part up to the end of the ring; the rest wraps to its start. With size 100, offset 80
    // and 50 bytes, first is 20 and the other 30 begin at 0. The inner min keeps the subtraction
    // from going below zero for an offset past the end.
    DWORD first = std::min(bytes, size - std::min(offset, size));
    if (offset >= size || bytes == 0 || bytes > size || (first < bytes && !part2))
        return DSERR_INVALIDPARAM;
    // The caller writes into a copy of the region, published at Unlock: the
    // mixer never reads bytes while they are written, and no lock is held
    // between the two calls.
    PendingLock pending;
    pending.offset = offset;
    pending.bytes1 = first;
    pending.bytes2 = bytes - first;
    pending.copy = std::make_unique<uint8_t[]>(bytes);
    // The copy starts with the current contents, so bytes the caller leaves alone are published
    // unchanged from what they were at Lock.
    std::memcpy(pending.copy.get(), memory->data() + offset, first);
    std::memcpy(pending.copy.get() + first, memory->data(), pending.bytes2);
    *part1 = pending.copy.get();
    *bytes1 = first;
    if (part2) {
        *part2 = pending.bytes2 ? pending.copy.get() + first : nullptr;
        if (bytes2)
            *bytes2 = pending.bytes2;
    }
    // Moving the entry moves only the pointer to the copy, so the addresses given to the caller
    // stay valid when the vector grows.
    pendingLocks.push_back(std::move(pending));
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2)
{
    // The state lock is released again when this returns, so the hook runs without it.
    HRESULT result = publishLocked(part1, bytes1, part2, bytes2);
    if (SUCCEEDED(result))
        runSecondaryUnlockHook();
    return result;
}

HRESULT IDirectSoundBuffer::publishLocked(void* part1, DWORD bytes1, void* part2, DWORD bytes2)
{
    Guard guard(mixer.stateLock());
    // The first pointer identifies the region, so several locks may be open and be unlocked in any
    // order. A second Unlock of the same region finds nothing and is refused.
    auto pending = std::find_if(pendingLocks.begin(), pendingLocks.end(),
                                [&](const PendingLock& lock) { return lock.copy.get() == part1; });
    if (!part1 || pending == pendingLocks.end())
        return DSERR_INVALIDPARAM;
    // Only the bytes the caller says it wrote are published, within the region.
    std::memcpy(memory->data() + pending->offset, pending->copy.get(), std::min(bytes1, pending->bytes1));
    if (part2 == pending->copy.get() + pending->bytes1)
        std::memcpy(memory->data(), pending->copy.get() + pending->bytes1, std::min(bytes2, pending->bytes2));
    // Frees the copy; both pointers from Lock are invalid from here on.
    pendingLocks.erase(pending);
    return DS_OK;
}

void IDirectSoundBuffer::updateGains()
{
    // Panning only quiets the opposite side: pan 2000 leaves the right at full gain and multiplies
    // the left by 0.1. Must run after each change of volume or pan.
    float gain = attenuation(volume);
    gainLeft = gain * (pan > 0 ? attenuation(-pan) : 1.0f);
    gainRight = gain * (pan < 0 ? attenuation(pan) : 1.0f);
}

float IDirectSoundBuffer::sampleAt(uint32_t frame, uint32_t channel) const
{
    const uint8_t* bytes = memory->data() + static_cast<size_t>(frame) * format.nBlockAlign;
    if (format.nChannels == 1)
        channel = 0;
    // Unsigned 8-bit samples are centred on 128 and scaled to the 16-bit range: 0 becomes -32768
    // and 255 becomes 32512.
    if (format.wBitsPerSample == 8)
        return (static_cast<int>(bytes[channel]) - 128) * 256.0f;
    const uint8_t* sample = bytes + channel * 2;
    // Bytes are stored low first; the cast restores the sign, so FF FF becomes -1.
    return static_cast<float>(static_cast<int16_t>(sample[0] | (sample[1] << 8)));
}

// Adds to the accumulator rather than overwriting it, so voices sum. Rates are matched by linear
// interpolation: halfway between samples 100 and 200 the value is 150.
void IDirectSoundBuffer::mixInto(float* accumulator, uint32_t frames)
{
    const uint64_t end = static_cast<uint64_t>(frameCount) << 32;
    for (uint32_t i = 0; i < frames && playing; i++) {
        uint32_t frame = static_cast<uint32_t>(position >> 32);
        // A loop blends its last frame into its first, while a one-shot holds its last frame
        // instead of reading past the end.
        uint32_t following = frame + 1 < frameCount ? frame + 1 : (looping ? 0 : frame);
        float fraction = static_cast<float>(position & 0xFFFFFFFFu) / 4294967296.0f;
        for (uint32_t channel = 0; channel < 2; channel++) {
            float first = sampleAt(frame, channel);
            float value = fraction == 0.0f ? first : first + (sampleAt(following, channel) - first) * fraction;
            accumulator[i * 2 + channel] += value * (channel == 0 ? gainLeft : gainRight);
        }
        position += step;
        if (position >= end) {
            if (looping) {
                // The remainder keeps the overshoot, so looping does not drift, and it also covers
                // a step longer than the whole buffer.
                position %= end;
            } else {
                // A one-shot buffer ends by itself and rewinds.
                playing = false;
                position = 0;
            }
        }
    }
}

} // namespace platform
