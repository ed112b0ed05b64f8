/*
 * Owns the audio output and sums the playing buffers into it. SDL calls deviceCallback, which
 * mixes the attached voices under the state lock; tests can take over that role and pull frames
 * themselves. Opening and starting the output use a separate lock. The test switches are
 * process-wide globals, read by device creation, Play and Unlock.
 */
#include "platform/sound/SoundMixer.h"

#include "platform/sound/IDirectSoundBuffer.h"
#include "platform/system/SdlHints.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constinit std::atomic<bool> gFailNextCreation { false };
constinit std::atomic<int> gLostPlays { 0 };
std::mutex gUnlockHookLock;
std::function<void()> gUnlockHook;

SDL_AudioDeviceID openDevice(void* mixer, void (*callback)(void*, Uint8*, int))
{
    SDL_AudioSpec wanted {};
    wanted.freq = SoundMixer::kRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = SoundMixer::kChannels;
    // The period set here is also how far GetCurrentPosition places the write cursor ahead of the
    // play cursor.
    wanted.samples = SoundMixer::kPeriodFrames;
    wanted.callback = callback;
    wanted.userdata = mixer;
    SDL_AudioSpec obtained {};
    // No changes allowed: SDL converts to whatever the hardware wants.
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
}

} // namespace

SoundMixer& SoundMixer::instance()
{
    // Deliberately never destroyed, so buffers released during program exit can still detach.
    static SoundMixer* mixer = new SoundMixer();
    return *mixer;
}

HRESULT SoundMixer::openOutput()
{
    // Not the state lock: SDL holds its device lock while it calls the mixer.
    std::lock_guard<std::mutex> guard(outputLock);
    // Tested before anything is recorded, so a forced failure is used up by one call and the next
    // can still open the output.
    if (gFailNextCreation.exchange(false))
        return DSERR_NODRIVER;
    if (outputOpened)
        return openResult;
    // The output is tried once per process; later calls get the same result, even a failure.
    outputOpened = true;
    SdlHints::applyOnce(std::string());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        device = openDevice(this, &SoundMixer::deviceCallback);
        if (device == 0)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (device == 0) {
        // No usable sound output: mix into nothing at the real pace so that
        // everything above behaves as on a machine with a sound card.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
            device = openDevice(this, &SoundMixer::deviceCallback);
    }
    openResult = device != 0 ? DS_OK : DSERR_NODRIVER;
    return openResult;
}

void SoundMixer::startOutput()
{
    std::lock_guard<std::mutex> guard(outputLock);
    // SDL opens devices paused, so no callback comes until this call. Repeating it does no harm.
    if (device != 0)
        SDL_PauseAudioDevice(device, 0);
}

void SoundMixer::attach(IDirectSoundBuffer* buffer)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    voices.push_back(buffer);
}

void SoundMixer::detach(IDirectSoundBuffer* buffer)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    voices.erase(std::remove(voices.begin(), voices.end(), buffer), voices.end());
}

bool SoundMixer::takeLostPlay()
{
    int left = gLostPlays.load();
    // A failed exchange reloads left, so threads racing here each claim a different loss and the
    // count never drops below zero.
    while (left > 0)
        if (gLostPlays.compare_exchange_weak(left, left - 1))
            return true;
    return false;
}

void SoundMixer::mix(int16_t* output, uint32_t frames)
{
    // Held for the whole mix, so no voice can be detached or changed halfway through.
    std::lock_guard<std::recursive_mutex> guard(lock);
    accumulator.assign(static_cast<size_t>(frames) * kChannels, 0.0f);
    for (IDirectSoundBuffer* voice : voices)
        if (voice->playing)
            voice->mixInto(accumulator.data(), frames);
    // Clipping happens only after all voices are summed in float: 30000 + 10000 becomes 32767
    // instead of wrapping to a negative sample.
    for (size_t i = 0; i < accumulator.size(); i++)
        output[i] = static_cast<int16_t>(std::clamp(std::lround(accumulator[i]), -32768L, 32767L));
}

void SoundMixer::deviceCallback(void* mixer, uint8_t* stream, int length)
{
    auto* self = static_cast<SoundMixer*>(mixer);
    // The device gets silence in manual mode, so only mixFrames moves the play cursors.
    if (self->manual.load()) {
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    // The device asks for whole frames of our own format.
    self->mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length) / (kChannels * 2));
}

namespace testing {

void driveMixerManually(bool manual)
{
    SoundMixer::instance().manual = manual;
}

void mixFrames(int16_t* output, uint32_t frames)
{
    SoundMixer::instance().mix(output, frames);
}

void failNextDeviceCreation()
{
    gFailNextCreation = true;
}

void loseNextPlays(int count)
{
    gLostPlays = count;
}

void onSecondaryUnlock(std::function<void()> hook)
{
    std::lock_guard<std::mutex> guard(gUnlockHookLock);
    gUnlockHook = std::move(hook);
}

} // namespace testing

void runSecondaryUnlockHook()
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> guard(gUnlockHookLock);
        // Copied so that it is called outside the lock; a hook may then replace itself without
        // deadlock.
        hook = gUnlockHook;
    }
    if (hook)
        hook();
}

} // namespace platform
