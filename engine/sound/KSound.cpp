/*
 * Sets up the DirectSound system that all sounds share, and handles the volume, pausing and
 * release of each sound's buffers. The first sound builds the system and starts a thread that
 * services the streams about every 20 ms. Sounds are kept on one of two lists, which the global
 * volume and suspend calls walk under the system lock. That lock has to be re-entrant, since
 * methods holding it call others that take it again. While the suspension flag is up, pause does
 * nothing, so the flag is raised after the sounds are paused and lowered before they resume.
 */
#include "engine/sound/KSound.h"

#include "engine/sound/KSoundSystem.h"
#include "engine/system/KLog.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

using namespace platform;
using namespace ksound;

namespace {

constexpr uint32_t kServicePeriodMs = 20;

// Keeps two threads that create their first sounds at once from building two systems.
std::mutex gStartLock;

void serviceThread(void*, int32_t)
{
    while (!gSystem->stopService) {
        KSysThread::sleep(kServicePeriodMs);
        // Tested again after the sleep, so a stop requested meanwhile doesn't lead to one more
        // pass over the streams.
        if (gSystem->stopService)
            break;
        KSound::serviceStreams();
    }
}

void startServiceThread()
{
    // Cleared before the thread exists: after an earlier stop the flag is still set, and the new
    // thread would leave its loop at once.
    gSystem->stopService = false;
    gSystem->service = std::make_unique<KSysThread>(serviceThread, nullptr, 0);
    gSystem->service->setPriority(1);
}

// Stops the service thread before the statics it walks go away.
struct ServiceStopper {
    ~ServiceStopper() { stopSoundService(); }
};

// Fixes the mixer's output at 44.1 kHz, 16-bit stereo and keeps it running. Each failure is logged
// and ends the setup here, but startSoundSystem carries on and still marks the system as started.
void startPrimaryBuffer(SoundSystem& system)
{
    DSBUFFERDESC description;
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    HRESULT result = system.device->CreateSoundBuffer(&description, &system.primary, nullptr);
    if (FAILED(result)) {
        logMessage("Sound: CreateSoundBuffer (primary) returned 0x%X, ERROR", hex(result));
        return;
    }
    WAVEFORMATEX output;
    output.wFormatTag = WAVE_FORMAT_PCM;
    output.nChannels = 2;
    output.nSamplesPerSec = 44100;
    output.wBitsPerSample = 16;
    output.nBlockAlign = 4;
    // 44100 frames of 4 bytes each.
    output.nAvgBytesPerSec = 176400;
    result = system.primary->SetFormat(&output);
    if (FAILED(result)) {
        logMessage("Sound: SetFormat (primary) returned 0x%X, ERROR", hex(result));
        return;
    }
    result = system.primary->Play(0, 0, DSBPLAY_LOOPING);
    if (FAILED(result)) {
        logMessage("Sound: play (primary) returned 0x%X, ERROR", hex(result));
        return;
    }
    logMessage("Sound: primary buffer started");
}

} // namespace

namespace ksound {

// Null until startSoundSystem runs. Stopping the service leaves the system in place, so its lock
// and lists stay usable afterwards.
SoundSystem* gSystem = nullptr;
std::atomic<bool> gStarted { false };
std::atomic<bool> gSuspended { false };
std::atomic<int32_t> gStreamVolume { 100 };
std::atomic<int32_t> gSampleVolume { 100 };

void startSoundSystem()
{
    std::lock_guard<std::mutex> guard(gStartLock);
    if (gStarted) {
        // The system is built once, but its thread may have been stopped since; a later sound
        // brings it back.
        if (!isSoundServiceRunning())
            startServiceThread();
        return;
    }
    auto* system = new SoundSystem();
    HRESULT result = DirectSoundCreate(nullptr, &system->device, nullptr);
    if (FAILED(result)) {
        logMessage("Sound: DirectSoundCreate returned 0x%X, ERROR", hex(result));
        // The system is kept even without a device, so the lock, lists and volume table work all
        // the same.
        system->device = nullptr;
    }
    system->volumeTable[0] = DSBVOLUME_MIN;
    for (int i = 1; i < 100; i++) {
        // Entries are in hundredths of a decibel, and each step of 1 dB scales the level by 0.92.
        // Level 50 gives ln 0.5 / ln 0.92 = 8.313, stored as -831; level 1 gives -5523. Level 0
        // has no logarithm and is set to silence above.
        double level = std::trunc(-100.0 * std::log(i * 0.01) / std::log(0.92));
        system->volumeTable[i] = std::max(static_cast<int32_t>(level), DSBVOLUME_MIN);
    }
    logMessage("Sound: DirectSound initialized");
    if (system->device) {
        // The mixer keeps sounding without the focus: there is no window to bind.
        result = system->device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
        // Setting the primary buffer's format requires the priority level, so the buffer is
        // started only once that is granted.
        if (FAILED(result))
            logMessage("Sound: SetCooperativeLevel returned 0x%X, ERROR", hex(result));
        else
            startPrimaryBuffer(*system);
    }
    gSystem = system;
    startServiceThread();
    static ServiceStopper stopper;
    // Set last: code that tests this flag without the start lock may then use gSystem at once.
    gStarted = true;
}

// Takes a level from 0 to 100. The table ends at 99, so 100 shares that entry, -12, or 0.12 dB
// below full volume. Levels outside the range are clamped.
LONG tableVolume(int32_t level)
{
    return gSystem->volumeTable[std::clamp(level, 0, 99)];
}

// Derives the block and byte rates from the other fields: 2 channels of 16 bits at 22050 Hz give 4
// bytes a frame and 88200 bytes a second.
WAVEFORMATEX pcmFormat(int32_t channels, uint32_t rate, int32_t bits)
{
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = static_cast<WORD>(bits);
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

// Needs a device, which is null when DirectSoundCreate failed. The caller gets a reference to
// release, or null if the buffer can't be created.
IDirectSoundBuffer* makeSecondary(const WAVEFORMATEX& format, DWORD bytes)
{
    DSBUFFERDESC description;
    description.dwFlags = kSecondaryFlags;
    description.dwBufferBytes = bytes;
    description.lpwfxFormat = const_cast<WAVEFORMATEX*>(&format);
    IDirectSoundBuffer* buffer = nullptr;
    HRESULT result = gSystem->device->CreateSoundBuffer(&description, &buffer, nullptr);
    if (FAILED(result)) {
        logMessage("Sound: CreateSoundBuffer (secondary) returned 0x%X, ERROR", hex(result));
        return nullptr;
    }
    return buffer;
}

// Locks the buffer from its start and lets the callback fill it. DirectSound may return the range
// in two parts, so the callback's last argument is the offset into the source: 1000 bytes split
// 600 and 400 lead to calls with offsets 0 and 600. If the lock fails, the callback isn't run.
bool writeLocked(IDirectSoundBuffer* buffer, DWORD bytes, const char* what,
                 const std::function<void(uint8_t*, DWORD, DWORD)>& write)
{
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    HRESULT result = buffer->Lock(0, bytes, &part1, &bytes1, &part2, &bytes2, 0);
    if (FAILED(result)) {
        logMessage("Sound: Lock (%s) returned 0x%X, ERROR", what, hex(result));
        return false;
    }
    write(static_cast<uint8_t*>(part1), bytes1, 0);
    if (part2)
        write(static_cast<uint8_t*>(part2), bytes2, bytes1);
    buffer->Unlock(part1, bytes1, part2, bytes2);
    return true;
}

} // namespace ksound

// The system must be started first, because the guard below locks a mutex inside it. A resume
// position of -1 means that the buffer has nothing to resume.
KSound::KSound()
{
    startSoundSystem();
    std::fill(std::begin(resumePositions), std::end(resumePositions), -1);
    vorbisFile = new OggVorbis_File();
    Guard guard(gSystem->lock);
    moveToList(ListMembership::others);
}

KSound::~KSound()
{
    // Held until the sound is off its list, so no list walk under this lock can meet a
    // half-destroyed sound.
    Guard guard(gSystem->lock);
    // Freed first: stopping a playing stream still moves it between the lists.
    freeSound();
    moveToList(ListMembership::none);
    delete vorbisFile;
}

// Call with the system lock held. The sound leaves its old list before it joins the new one, so it
// is never on both; asking for the current list changes nothing, and none only removes it.
void KSound::moveToList(ListMembership list)
{
    if (membership == list)
        return;
    if (membership == ListMembership::playing)
        gSystem->playing.remove(this);
    else if (membership == ListMembership::others)
        gSystem->others.remove(this);
    if (list == ListMembership::playing)
        gSystem->playing.append(this);
    else if (list == ListMembership::others)
        gSystem->others.append(this);
    membership = list;
}

// Scales the sound's own volume by the global one in whole numbers: 50 at a global 75 gives 37.
int32_t KSound::sampleVolume() const
{
    return volume * gSampleVolume / 100;
}

int32_t KSound::streamVolume() const
{
    return volume * gStreamVolume / 100;
}

// Returns the sound to its unloaded state; it may be called on one that holds nothing. The stream
// is halted while its buffers still exist, and the callbacks are cleared only after the stream
// branch has looked at them. The volume is left alone, so it carries over to the next load.
void KSound::freeSound()
{
    Guard guard(gSystem->lock);
    if (isStream) {
        haltStream();
        if (!fillCallback)
            closeOgg();
        isStream = false;
    }
    for (int32_t i = 0; i < kMaxBuffers; i++) {
        if (buffers[i]) {
            buffers[i]->Stop();
            buffers[i]->Release();
            buffers[i] = nullptr;
        }
        duplicated[i] = false;
        resumePositions[i] = -1;
    }
    closeOgg();
    bufferCount = 0;
    nextBuffer = 0;
    loaded = false;
    paused = false;
    // Clearing keeps the capacity; shrinking asks for the memory itself to be given back.
    decodeBuffer.clear();
    decodeBuffer.shrink_to_fit();
    data.clear();
    data.shrink_to_fit();
    dataPosition = 0;
    rewindCallback = nullptr;
    fillCallback = nullptr;
    userData = nullptr;
}

bool KSound::isPlaying()
{
    if (gSuspended)
        return false;
    Guard guard(gSystem->lock);
    if (!loaded || paused)
        return false;
    // A stream counts as playing by its own flag, whatever its buffer reports. The paused test has
    // to come first, because pausing a stream leaves this flag set.
    if (isStream && streamPlaying)
        return true;
    for (IDirectSoundBuffer* buffer : buffers) {
        DWORD status = 0;
        if (buffer && SUCCEEDED(buffer->GetStatus(&status)) && (status & kSoundingStatus))
            return true;
    }
    return false;
}

void KSound::setVolume(int32_t value)
{
    Guard guard(gSystem->lock);
    // Stored even when nothing is loaded or all is suspended. Otherwise it takes effect at once:
    // volume 80 at a global 50 gives level 40, or -1098 in the table.
    volume = value;
    if (!loaded || gSuspended)
        return;
    LONG level = tableVolume(isStream ? streamVolume() : sampleVolume());
    for (IDirectSoundBuffer* buffer : buffers)
        if (buffer)
            buffer->SetVolume(level);
}

// --- Pause and suspension ------------------------------------------------------------

bool KSound::resumeLoopingSample(bool& lost)
{
    // Restarts the buffers that have a saved position and returns true if none of them failed. A
    // lost buffer is reported through the flag instead of the log, so that pause can reload the
    // sample; the flag is only ever raised here, so callers clear it first.
    HRESULT failure = DS_OK;
    for (int32_t i = 0; i < bufferCount; i++) {
        if (!buffers[i] || resumePositions[i] < 0)
            continue;
        buffers[i]->SetVolume(tableVolume(sampleVolume()));
        buffers[i]->SetPan(DSBPAN_CENTER);
        buffers[i]->SetCurrentPosition(static_cast<DWORD>(resumePositions[i]));
        HRESULT result = buffers[i]->Play(0, 0, DSBPLAY_LOOPING);
        if (result == DSERR_BUFFERLOST)
            lost = true;
        if (FAILED(result))
            failure = result;
    }
    if (FAILED(failure) && !lost)
        logMessage("Sound: Play returned 0x%X for sample when resuming, WARNING", hex(failure));
    return SUCCEEDED(failure);
}

// Repeated calls in the same direction do nothing. A stream or looping sample keeps its position
// for later, but a one-shot sample is simply stopped and not marked paused, so there is nothing to
// resume.
void KSound::pause(bool pausing)
{
    if (gSuspended)
        return;
    Guard guard(gSystem->lock);
    if (!loaded)
        return;
    if (pausing && !paused) {
        if (isStream) {
            if (streamPlaying) {
                DWORD cursor = 0;
                buffers[0]->GetCurrentPosition(&cursor, nullptr);
                resumePositions[0] = static_cast<int32_t>(cursor);
                buffers[0]->Stop();
                paused = true;
            }
        } else if (looping) {
            paused = true;
            for (int32_t i = 0; i < bufferCount; i++) {
                DWORD status = 0;
                // Buffers that aren't sounding stay at -1, which makes the resume skip them.
                resumePositions[i] = -1;
                if (buffers[i] && SUCCEEDED(buffers[i]->GetStatus(&status)) && (status & kSoundingStatus)) {
                    DWORD cursor = 0;
                    buffers[i]->GetCurrentPosition(&cursor, nullptr);
                    resumePositions[i] = static_cast<int32_t>(cursor);
                    buffers[i]->Stop();
                }
            }
        } else {
            stopSample();
        }
    } else if (!pausing && paused) {
        if (isStream) {
            // The paused state is cleared only if the buffer starts, so a failed resume can be
            // tried again. A missing position counts as the start of the buffer.
            if (streamPlaying && startStreamBuffer(static_cast<DWORD>(std::max(resumePositions[0], 0)))) {
                paused = false;
                resumePositions[0] = -1;
            }
        } else {
            bool lost = false;
            bool resumed = resumeLoopingSample(lost);
            if (lost) {
                logMessage("Sound: buffer lost, reloading sample before resuming");
                // The positions are copied aside and put back after the reload, which may reset
                // them as freeSound does. The file bytes are moved out of the member so that
                // createSample can take them over.
                int32_t kept[kMaxBuffers];
                std::copy(std::begin(resumePositions), std::end(resumePositions), kept);
                std::vector<uint8_t> file = std::move(data);
                resumed = createSample(std::move(file), kind, volume, loopArgument, requestedBufferCount);
                if (resumed) {
                    std::copy(std::begin(kept), std::end(kept), resumePositions);
                    lost = false;
                    resumed = resumeLoopingSample(lost);
                    if (lost)
                        logMessage("Sound: Play returned 0x%X for sample when resuming, WARNING",
                                   hex(DSERR_BUFFERLOST));
                }
            }
            if (resumed) {
                paused = false;
                std::fill(std::begin(resumePositions), std::end(resumePositions), -1);
            }
        }
    }
}

// Ignored during suspension; the values aren't kept for later.
void setGlobalVolumes(int32_t streamVolume, int32_t sampleVolume)
{
    if (gSuspended)
        return;
    if (!gStarted) {
        // No sound exists yet: the volumes wait for the first one.
        gStreamVolume = streamVolume;
        gSampleVolume = sampleVolume;
        return;
    }
    Guard guard(gSystem->lock);
    gStreamVolume = streamVolume;
    gSampleVolume = sampleVolume;
    for (KList<KSound>* list : { &gSystem->playing, &gSystem->others })
        for (KSound* sound = list->head; sound; sound = KList<KSound>::nextOf(sound))
            sound->setVolume(sound->volume);
}

void suspendAllSounds()
{
    if (!gStarted || gSuspended)
        return;
    Guard guard(gSystem->lock);
    for (KSound* sound = gSystem->playing.head; sound;) {
        // Read before pausing, since stopping a sound can move it to the other list and change
        // what follows it.
        KSound* following = KList<KSound>::nextOf(sound);
        if (!sound->paused) {
            sound->pause(true);
            // Marks only sounds paused by this call. One that was already paused isn't marked and
            // so stays paused after resumeAllSounds; a stopped one-shot sample isn't either.
            sound->suspendedWhilePlaying = sound->paused;
        }
        sound = following;
    }
    for (KSound* sound = gSystem->others.head; sound; sound = KList<KSound>::nextOf(sound)) {
        if (!sound->paused && sound->isPlaying()) {
            sound->pause(true);
            sound->suspendedWhilePlaying = sound->paused;
        }
    }
    // Raised last, because pause and isPlaying, used above, return early once it is set.
    gSuspended = true;
}

void resumeAllSounds()
{
    if (!gStarted || !gSuspended)
        return;
    Guard guard(gSystem->lock);
    // Lowered first, or each pause(false) below would return without doing anything.
    gSuspended = false;
    for (KList<KSound>* list : { &gSystem->playing, &gSystem->others }) {
        for (KSound* sound = list->head; sound;) {
            KSound* following = KList<KSound>::nextOf(sound);
            if (sound->suspendedWhilePlaying) {
                sound->suspendedWhilePlaying = false;
                sound->pause(false);
            }
            sound = following;
        }
    }
}

void stopSoundService()
{
    if (!gSystem || !gSystem->service)
        return;
    // The flag goes up before the thread object is destroyed, so the loop can end at its next
    // test. Calling this without a running service does nothing.
    gSystem->stopService = true;
    gSystem->service.reset();
}

// Also false for a thread that has ended by itself, which lets startSoundSystem replace it.
bool isSoundServiceRunning()
{
    return gSystem && gSystem->service && gSystem->service->isRunning() && !gSystem->service->hasEnded();
}
