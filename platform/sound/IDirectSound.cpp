/*
 * Opens the shared sound output and makes the buffers that play on it. Arguments are checked first
 * and the caller's pointer is then cleared, so a failure after that point leaves null there. A new
 * device or buffer starts with one reference, which belongs to the caller. The device keeps no
 * list of its buffers: a secondary buffer registers itself with the mixer and can outlive the
 * device.
 */
#include "platform/sound/IDirectSound.h"

#include "platform/sound/IDirectSoundBuffer.h"
#include "platform/sound/SoundMixer.h"

#include <new>

namespace platform {

namespace {

// The block size must agree with the other fields because buffers find their samples with it:
// 16-bit stereo needs 2 * 16 / 8 = 4. nAvgBytesPerSec is not checked.
bool isPlayableFormat(const WAVEFORMATEX& format)
{
    return format.wFormatTag == WAVE_FORMAT_PCM && (format.nChannels == 1 || format.nChannels == 2) &&
           (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) && format.nSamplesPerSec >= 100 &&
           format.nSamplesPerSec <= 200000 && format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8;
}

} // namespace

HRESULT DirectSoundCreate(const void* device, IDirectSound** sound, void* outer)
{
    if (!sound || device || outer)
        return DSERR_INVALIDPARAM;
    *sound = nullptr;
    HRESULT result = SoundMixer::instance().openOutput();
    if (FAILED(result))
        return result;
    *sound = new IDirectSound();
    return DS_OK;
}

DWORD IDirectSound::AddRef()
{
    return ++references;
}

DWORD IDirectSound::Release()
{
    // The result is kept in a local because the count is gone once the object deletes itself.
    DWORD left = --references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirectSound::SetCooperativeLevel(void* window, DWORD level)
{
    (void)window;
    (void)level;
    return DS_OK;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer)
{
    if (!description || !buffer || outer || description->dwSize != sizeof(DSBUFFERDESC))
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    // A primary buffer may bring neither size nor format: it reports the output's own format and
    // has no memory.
    if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        if (description->dwBufferBytes != 0 || description->lpwfxFormat)
            return DSERR_INVALIDPARAM;
        WAVEFORMATEX output;
        output.wFormatTag = WAVE_FORMAT_PCM;
        output.nChannels = SoundMixer::kChannels;
        output.nSamplesPerSec = SoundMixer::kRate;
        output.wBitsPerSample = 16;
        output.nBlockAlign = 4;
        output.nAvgBytesPerSec = SoundMixer::kRate * 4;
        *buffer = new IDirectSoundBuffer(true, output, nullptr);
        return DS_OK;
    }
    if (!description->lpwfxFormat || description->dwBufferBytes < DSBSIZE_MIN ||
        description->dwBufferBytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;
    if (!isPlayableFormat(*description->lpwfxFormat))
        return DSERR_BADFORMAT;
    if (description->dwBufferBytes < description->lpwfxFormat->nBlockAlign)
        return DSERR_INVALIDPARAM;
    std::shared_ptr<std::vector<uint8_t>> memory;
    try {
        memory = std::make_shared<std::vector<uint8_t>>(description->dwBufferBytes, uint8_t(0));
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    *buffer = new IDirectSoundBuffer(false, *description->lpwfxFormat, std::move(memory));
    return DS_OK;
}

HRESULT IDirectSound::DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate)
{
    if (!original || !duplicate)
        return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    if (original->primary)
        return DSERR_INVALIDPARAM;
    // Held so that volume and pan are copied as one consistent pair. The new buffer's constructor
    // attaches it to the mixer under this same lock, which works because the lock is recursive.
    std::lock_guard<std::recursive_mutex> guard(original->mixer.stateLock());
    auto* copy = new IDirectSoundBuffer(false, original->format, original->memory);
    copy->volume = original->volume;
    copy->pan = original->pan;
    // The gains are derived values; without this the copy would play at full gain on both sides.
    copy->updateGains();
    *duplicate = copy;
    return DS_OK;
}

} // namespace platform
