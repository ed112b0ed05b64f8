#include "engine/sound/KSound.h"

#include "engine/files/KResource.h"
#include "engine/system/KList.h"
#include "engine/system/KLog.h"
#include "engine/system/KSysLock.h"
#include "engine/system/KSysThread.h"
#include "platform/sound/IDirectSound.h"
#include "platform/sound/IDirectSoundBuffer.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <functional>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

using namespace platform;

namespace {

constexpr DWORD kSecondaryFlags = DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS |
                                  DSBCAPS_GETCURRENTPOSITION2; // 0x180C8
constexpr DWORD kSoundingStatus = 0x1D;
constexpr uint32_t kServicePeriodMs = 20;

unsigned hex(HRESULT result)
{
    return static_cast<unsigned>(result);
}

// The sound system, started by the first KSound. It is never destroyed: the
// audio output may still run while the process exits.
struct SoundSystem {
    IDirectSound* device = nullptr;
    IDirectSoundBuffer* primary = nullptr;
    KSysLock lock;
    std::unique_ptr<KSysThread> service;
    std::atomic<bool> stopService { false };
    KList<KSound> playing;
    KList<KSound> others;
    int32_t volumeTable[100] = {};
};

std::mutex gStartLock;
SoundSystem* gSystem = nullptr;
std::atomic<bool> gStarted { false };
std::atomic<bool> gSuspended { false };
std::atomic<int32_t> gStreamVolume { 100 };
std::atomic<int32_t> gSampleVolume { 100 };

using Guard = std::lock_guard<KSysLock>;

void serviceThread(void*, int32_t)
{
    while (!gSystem->stopService) {
        KSysThread::sleep(kServicePeriodMs);
        if (gSystem->stopService)
            break;
        KSound::serviceStreams();
    }
}

void startServiceThread()
{
    gSystem->stopService = false;
    gSystem->service = std::make_unique<KSysThread>(serviceThread, nullptr, 0);
    gSystem->service->setPriority(1);
}

// Stops the service thread before the statics it walks go away.
struct ServiceStopper {
    ~ServiceStopper() { stopSoundService(); }
};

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

void startSoundSystem()
{
    std::lock_guard<std::mutex> guard(gStartLock);
    if (gStarted) {
        if (!isSoundServiceRunning())
            startServiceThread();
        return;
    }
    auto* system = new SoundSystem();
    HRESULT result = DirectSoundCreate(nullptr, &system->device, nullptr);
    if (FAILED(result)) {
        logMessage("Sound: DirectSoundCreate returned 0x%X, ERROR", hex(result));
        system->device = nullptr;
    }
    system->volumeTable[0] = DSBVOLUME_MIN;
    for (int i = 1; i < 100; i++) {
        double level = std::trunc(-100.0 * std::log(i * 0.01) / std::log(0.92));
        system->volumeTable[i] = std::max(static_cast<int32_t>(level), DSBVOLUME_MIN);
    }
    logMessage("Sound: DirectSound initialized");
    if (system->device) {
        // The mixer keeps sounding without the focus: there is no window to bind.
        result = system->device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
        if (FAILED(result))
            logMessage("Sound: SetCooperativeLevel returned 0x%X, ERROR", hex(result));
        else
            startPrimaryBuffer(*system);
    }
    gSystem = system;
    startServiceThread();
    static ServiceStopper stopper;
    gStarted = true;
}

LONG tableVolume(int32_t level)
{
    return gSystem->volumeTable[std::clamp(level, 0, 99)];
}

bool hasExtension(const char* path, const char* extension)
{
    size_t length = std::strlen(path);
    size_t extensionLength = std::strlen(extension);
    if (length < extensionLength)
        return false;
    const char* end = path + length - extensionLength;
    for (size_t i = 0; i < extensionLength; i++)
        if (std::tolower(static_cast<unsigned char>(end[i])) != extension[i])
            return false;
    return true;
}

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

// A whole Ogg file in memory, read by vorbisfile while a sample decodes.
struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

size_t readMemory(void* destination, size_t size, size_t count, void* source)
{
    auto* reader = static_cast<MemoryReader*>(source);
    size_t bytes = std::min(size * count, reader->bytes->size() - reader->position);
    std::memcpy(destination, reader->bytes->data() + reader->position, bytes);
    reader->position += bytes;
    return bytes;
}

int seekMemory(void* source, int64_t offset, int whence)
{
    auto* reader = static_cast<MemoryReader*>(source);
    int64_t size = static_cast<int64_t>(reader->bytes->size());
    int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(reader->position) : whence == SEEK_END ? size : 0;
    reader->position = static_cast<size_t>(std::clamp<int64_t>(base + offset, 0, size));
    return 0;
}

long tellMemory(void* source)
{
    return static_cast<long>(static_cast<MemoryReader*>(source)->position);
}

const ov_callbacks kMemoryCallbacks = { readMemory, seekMemory, nullptr, tellMemory };

// The bytes after the format number of the KSDATAFORMAT_SUBTYPE GUIDs.
constexpr uint8_t kPcmGuidTail[14] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };

uint32_t readLittle32(const uint8_t* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

uint16_t readLittle16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

// A secondary buffer of the given size and format; null, with the reason in
// the log, when the device refuses it.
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

// Locks the whole buffer and lets `write` fill its one or two parts (each
// with its offset in the whole); false, with the reason in the log, when
// the lock fails.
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

} // namespace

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
    Guard guard(gSystem->lock);
    // Freed first: stopping a playing stream still moves it between the lists.
    freeSound();
    moveToList(ListMembership::none);
    delete vorbisFile;
}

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

int32_t KSound::sampleVolume() const
{
    return volume * gSampleVolume / 100;
}

int32_t KSound::streamVolume() const
{
    return volume * gStreamVolume / 100;
}

// --- Files and decoding ------------------------------------------------------

bool KSound::readResource(const char* path, std::vector<uint8_t>& bytes)
{
    uint8_t* loaded = nullptr;
    uint32_t size = 0;
    if (!loadResourceFile(path, loaded, size))
        return false;
    bytes.assign(loaded, loaded + size);
    delete[] loaded;
    return true;
}

bool KSound::readFile(const char* path)
{
    if (!readResource(path, data))
        return false;
    dataPosition = 0;
    return true;
}

size_t KSound::readSource(void* destination, size_t size, size_t count, void* source)
{
    auto* self = static_cast<KSound*>(source);
    if (self->data.empty())
        return 0;
    size_t bytes = std::min(size * count, self->data.size() - self->dataPosition);
    std::memcpy(destination, self->data.data() + self->dataPosition, bytes);
    self->dataPosition += bytes;
    return bytes;
}

int KSound::seekSource(void* source, int64_t offset, int whence)
{
    auto* self = static_cast<KSound*>(source);
    if (self->data.empty())
        return 0;
    int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(self->dataPosition)
                   : whence == SEEK_END ? static_cast<int64_t>(self->data.size())
                                        : 0;
    self->dataPosition = static_cast<size_t>(std::clamp<int64_t>(base + offset, 0, self->data.size()));
    return 0;
}

int KSound::closeSource(void* source)
{
    static_cast<KSound*>(source)->dataPosition = 0;
    return 0;
}

long KSound::tellSource(void* source)
{
    return static_cast<long>(static_cast<KSound*>(source)->dataPosition);
}

bool KSound::openOgg()
{
    ov_callbacks callbacks;
    callbacks.read_func = &KSound::readSource;
    callbacks.seek_func = &KSound::seekSource;
    callbacks.close_func = &KSound::closeSource;
    callbacks.tell_func = &KSound::tellSource;
    dataPosition = 0;
    if (ov_open_callbacks(this, vorbisFile, nullptr, 0, callbacks) != 0)
        return false;
    vorbisOpen = true;
    vorbis_info* info = ov_info(vorbisFile, -1);
    format = pcmFormat(info->channels, static_cast<uint32_t>(info->rate), 16);
    return true;
}

void KSound::closeOgg()
{
    if (vorbisOpen)
        ov_clear(vorbisFile);
    vorbisOpen = false;
    dataPosition = 0;
}

bool KSound::decodeWav(const std::vector<uint8_t>& file, WAVEFORMATEX& format, std::vector<uint8_t>& pcm)
{
    const uint8_t* bytes = file.data();
    uint64_t size = file.size();
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    // Sizes are taken in 64 bits so that no chunk length can wrap the walk.
    uint64_t end = std::min<uint64_t>(size, static_cast<uint64_t>(readLittle32(bytes + 4)) + 8);
    bool formatSeen = false;
    bool dataSeen = false;
    for (uint64_t chunk = 12; chunk + 8 <= end && !(formatSeen && dataSeen);) {
        uint64_t length = readLittle32(bytes + chunk + 4);
        uint64_t body = chunk + 8;
        if (std::memcmp(bytes + chunk, "fmt ", 4) == 0) {
            if (length < 16 || body + 16 > size || !readWavFormat(bytes + body, length, size - body, format))
                return false;
            formatSeen = true;
        } else if (std::memcmp(bytes + chunk, "data", 4) == 0) {
            uint64_t stop = std::min(body + length, size);
            pcm.insert(pcm.end(), bytes + body, bytes + stop);
            dataSeen = true;
        }
        chunk = nextChunk(bytes, end, body + length);
    }
    if (formatSeen && !dataSeen)
        logMessage("Sound: WAV file without a data chunk, ERROR");
    return formatSeen && dataSeen;
}

uint64_t KSound::nextChunk(const uint8_t* bytes, uint64_t end, uint64_t unpadded)
{
    // RIFF pads an odd chunk to an even length. Some writers leave the pad
    // byte out: the unpadded position is taken when only it holds a chunk id.
    if (unpadded % 2 == 0 || unpadded + 9 > end)
        return unpadded + unpadded % 2;
    auto isId = [&](uint64_t at) {
        for (int i = 0; i < 4; i++)
            if (bytes[at + i] < 0x20 || bytes[at + i] > 0x7E)
                return false;
        return true;
    };
    return !isId(unpadded + 1) && isId(unpadded) ? unpadded : unpadded + 1;
}

bool KSound::readWavFormat(const uint8_t* chunk, uint64_t length, uint64_t available, WAVEFORMATEX& format)
{
    constexpr uint16_t kPcm = 1, kExtensible = 0xFFFE;
    uint16_t tag = readLittle16(chunk);
    // An extensible format names its real one in the first two bytes of its
    // sub-format GUID (at 24, after the 2-byte extension size and 6 bytes).
    if (tag == kExtensible && length >= 40 && available >= 40)
        tag = readLittle16(chunk + 24) == kPcm && std::memcmp(chunk + 26, kPcmGuidTail, 14) == 0 ? kPcm : tag;
    if (tag != kPcm) {
        logMessage("Sound: WAV format 0x%X is not PCM, ERROR", unsigned(readLittle16(chunk)));
        return false;
    }
    format = pcmFormat(readLittle16(chunk + 2), readLittle32(chunk + 4), readLittle16(chunk + 14));
    return true;
}

bool KSound::decodeOgg(const std::vector<uint8_t>& file, WAVEFORMATEX& format, std::vector<uint8_t>& pcm)
{
    MemoryReader reader { &file, 0 };
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&reader, &vorbis, nullptr, 0, kMemoryCallbacks) != 0)
        return false;
    vorbis_info* info = ov_info(&vorbis, -1);
    format = pcmFormat(info->channels, static_cast<uint32_t>(info->rate), 16);
    std::vector<char> piece(static_cast<size_t>(kDefaultBlockSize));
    bool ok = true;
    for (;;) {
        int section = 0;
        long result = ov_read(&vorbis, piece.data(), kDefaultBlockSize, 0, 2, 1, &section);
        if (result == 0)
            break;
        if (result < 0) {
            ok = false;
            break;
        }
        pcm.insert(pcm.end(), piece.data(), piece.data() + result);
    }
    ov_clear(&vorbis);
    return ok;
}

bool KSound::decodeSample(const std::vector<uint8_t>& file, int32_t fileKind, WAVEFORMATEX& format,
                          std::vector<uint8_t>& pcm)
{
    return fileKind == 0 ? decodeWav(file, format, pcm) : fileKind == 1 ? decodeOgg(file, format, pcm) : false;
}

// --- Buffers ------------------------------------------------------------------

IDirectSoundBuffer* KSound::createSecondaryBuffer(uint32_t bytes)
{
    if (!gSystem->device)
        return nullptr;
    IDirectSoundBuffer* buffer = makeSecondary(format, bytes);
    // A buffer that cannot be locked is kept unwritten: the stream still plays.
    if (buffer)
        writeLocked(buffer, bytes, "create secondary",
                    [](uint8_t* part, DWORD partBytes, DWORD) { std::memset(part, 0, partBytes); });
    return buffer;
}

bool KSound::loadSample(const char* path, int32_t volumeArgument, bool loop, int32_t count)
{
    if (gSuspended)
        return false;
    {
        Guard guard(gSystem->lock);
        freeSound();
        if (!gSystem->device)
            return false;
    }
    // Reading and decoding take the longest (half a second for a long Ogg)
    // and run without the sound lock, so the service thread keeps refilling
    // the streams that play meanwhile; the lock is taken to publish.
    std::vector<uint8_t> file;
    if (!readResource(path, file))
        return false;
    int32_t fileKind = hasExtension(path, ".wav") ? 0 : hasExtension(path, ".ogg") ? 1 : -1;
    WAVEFORMATEX decodedFormat {};
    std::vector<uint8_t> pcm;
    if (!decodeSample(file, fileKind, decodedFormat, pcm))
        return false;
    // The buffers are made and filled before the lock too: for a long
    // sample that is most of a second of copying.
    SampleBuffers made;
    if (!makeSampleBuffers(decodedFormat, pcm, count, made))
        return false;
    pcm = std::vector<uint8_t>();
    Guard guard(gSystem->lock);
    return publishSample(std::move(file), fileKind, decodedFormat, made, volumeArgument, loop, count);
}

bool KSound::createSample(std::vector<uint8_t> file, int32_t fileKind, int32_t volumeArgument, bool loop,
                          int32_t requestedCount)
{
    WAVEFORMATEX decodedFormat {};
    std::vector<uint8_t> pcm;
    SampleBuffers made;
    if (!gSystem->device || !decodeSample(file, fileKind, decodedFormat, pcm)
        || !makeSampleBuffers(decodedFormat, pcm, requestedCount, made)) {
        freeSound();
        return false;
    }
    return publishSample(std::move(file), fileKind, decodedFormat, made, volumeArgument, loop, requestedCount);
}

KSound::SampleBuffers::~SampleBuffers()
{
    for (IDirectSoundBuffer*& buffer : buffers)
        if (buffer) {
            buffer->Release();
            buffer = nullptr;
        }
}

IDirectSoundBuffer* KSound::createFilledBuffer(const WAVEFORMATEX& sampleFormat, const std::vector<uint8_t>& pcm)
{
    const DWORD bytes = static_cast<DWORD>(pcm.size());
    IDirectSoundBuffer* buffer = makeSecondary(sampleFormat, bytes);
    if (buffer && !writeLocked(buffer, bytes, "sample", [&pcm](uint8_t* part, DWORD partBytes, DWORD offset) {
            std::memcpy(part, pcm.data() + offset, partBytes);
        })) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

bool KSound::makeSampleBuffers(const WAVEFORMATEX& sampleFormat, const std::vector<uint8_t>& pcm,
                               int32_t requestedCount, SampleBuffers& made)
{
    if (!gSystem->device)
        return false;
    made.count = std::clamp(requestedCount, 0, kMaxBuffers);
    for (int32_t i = 0; i < made.count; i++) {
        if (i > 0) {
            HRESULT result = gSystem->device->DuplicateSoundBuffer(made.buffers[0], &made.buffers[i]);
            if (SUCCEEDED(result)) {
                // Nudge the copy's volume once, as the original device needed.
                LONG level = 0;
                made.buffers[i]->GetVolume(&level);
                made.buffers[i]->SetVolume(level == 0 ? 100 : 0);
                made.buffers[i]->SetVolume(level);
                made.duplicated[i] = true;
            }
        }
        if (!made.buffers[i])
            made.buffers[i] = createFilledBuffer(sampleFormat, pcm);
        if (!made.buffers[i])
            return false;
    }
    return true;
}

bool KSound::publishSample(std::vector<uint8_t> file, int32_t fileKind, const WAVEFORMATEX& decodedFormat,
                           SampleBuffers& made, int32_t volumeArgument, bool loop, int32_t requestedCount)
{
    if (!gSystem->device)
        return false;
    freeSound();
    data = std::move(file);
    dataPosition = 0;
    kind = fileKind;
    loopArgument = loop;
    requestedBufferCount = requestedCount;
    format = decodedFormat;
    bufferCount = made.count;
    for (int32_t i = 0; i < bufferCount; i++) {
        buffers[i] = std::exchange(made.buffers[i], nullptr);
        duplicated[i] = made.duplicated[i];
        buffers[i]->SetVolume(tableVolume(volumeArgument));
        buffers[i]->SetPan(DSBPAN_CENTER);
    }
    loaded = true;
    volume = volumeArgument;
    looping = loop;
    return true;
}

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
    decodeBuffer.clear();
    decodeBuffer.shrink_to_fit();
    data.clear();
    data.shrink_to_fit();
    dataPosition = 0;
    rewindCallback = nullptr;
    fillCallback = nullptr;
    userData = nullptr;
}

// --- Samples --------------------------------------------------------------------

void KSound::playSample()
{
    if (gSuspended)
        return;
    Guard guard(gSystem->lock);
    if (!loaded || paused || bufferCount == 0)
        return;
    int32_t index = nextBuffer;
    auto start = [&]() {
        IDirectSoundBuffer* buffer = buffers[index];
        if (!buffer)
            return DS_OK;
        buffer->SetVolume(tableVolume(sampleVolume()));
        buffer->SetPan(DSBPAN_CENTER);
        buffer->SetCurrentPosition(0);
        return buffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0);
    };
    HRESULT result = start();
    if (result == DSERR_BUFFERLOST) {
        logMessage("Sound: buffer lost, reloading sample before playing");
        std::vector<uint8_t> file = std::move(data);
        int32_t keptVolume = volume;
        if (createSample(std::move(file), kind, keptVolume, loopArgument, requestedBufferCount))
            result = start();
    }
    if (FAILED(result))
        logMessage("Sound: Play returned 0x%X for sample when playing, WARNING", hex(result));
    if (bufferCount > 0)
        nextBuffer = (index + 1) % bufferCount;
}

void KSound::stopSample()
{
    if (gSuspended)
        return;
    Guard guard(gSystem->lock);
    if (!loaded)
        return;
    for (IDirectSoundBuffer* buffer : buffers)
        if (buffer)
            buffer->Stop();
    paused = false;
}

bool KSound::isPlaying()
{
    if (gSuspended)
        return false;
    Guard guard(gSystem->lock);
    if (!loaded || paused)
        return false;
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
    volume = value;
    if (!loaded || gSuspended)
        return;
    LONG level = tableVolume(isStream ? streamVolume() : sampleVolume());
    for (IDirectSoundBuffer* buffer : buffers)
        if (buffer)
            buffer->SetVolume(level);
}

// --- Streams --------------------------------------------------------------------

bool KSound::loadStream(const char* path)
{
    if (gSuspended)
        return false;
    Guard guard(gSystem->lock);
    freeSound();
    if (!readFile(path))
        return false;
    blockSize = kDefaultBlockSize;
    kind = 1;
    if (!openOgg() || !createStreamBuffer()) {
        closeOgg();
        data.clear();
        return false;
    }
    return true;
}

bool KSound::createStreamBuffer()
{
    if (decodeBuffer.empty())
        decodeBuffer.resize(static_cast<size_t>(blockSize));
    buffers[0] = createSecondaryBuffer(static_cast<uint32_t>(blockSize) * 2);
    if (!buffers[0]) {
        decodeBuffer.clear();
        loaded = false;
        return false;
    }
    loaded = true;
    isStream = true;
    bufferCount = 1;
    return true;
}

bool KSound::createCallbackStream(int32_t channels, int32_t bitsPerSample, int32_t sampleRate,
                                  RewindCallback rewind, FillCallback fill, void* user, int32_t size)
{
    Guard guard(gSystem->lock);
    freeSound();
    if (!fill || size <= 0)
        return false;
    rewindCallback = rewind;
    fillCallback = fill;
    userData = user;
    blockSize = size;
    kind = 1;
    format = pcmFormat(channels, static_cast<uint32_t>(sampleRate), bitsPerSample);
    if (createStreamBuffer())
        return true;
    rewindCallback = nullptr;
    fillCallback = nullptr;
    userData = nullptr;
    return false;
}

int32_t KSound::readStream(uint8_t* destination, int32_t bytes)
{
    if (fillCallback)
        return fillCallback(userData, destination, bytes);
    if (!vorbisOpen)
        return -1;
    int section = 0;
    return static_cast<int32_t>(ov_read(vorbisFile, reinterpret_cast<char*>(destination), bytes, 0, 2, 1, &section));
}

int32_t KSound::fillBlock(int32_t block)
{
    if (decodeBuffer.empty())
        return -1;
    int32_t filled = 0;
    while (filled < blockSize) {
        int32_t result = readStream(decodeBuffer.data() + filled, blockSize - filled);
        if (result <= 0 && streamLooping) {
            if (rewindCallback)
                rewindCallback(userData);
            else if (!fillCallback && vorbisOpen)
                ov_pcm_seek(vorbisFile, 0);
            result = readStream(decodeBuffer.data() + filled, blockSize - filled);
            hasWrapped = true;
            streamTime = 0.0;
        }
        if (result < 0)
            return -1;
        if (result == 0) {
            // The data ends inside this block: the stream plays up to here.
            if (!streamLooping && endBlock < 0) {
                endBlock = block;
                endOffset = static_cast<uint32_t>(filled);
                endBlockEntered = false;
            }
            break;
        }
        filled += result;
        if (format.nAvgBytesPerSec)
            streamTime += static_cast<double>(result) / format.nAvgBytesPerSec;
    }
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    HRESULT locked = buffers[0]->Lock(static_cast<DWORD>(block * blockSize), static_cast<DWORD>(blockSize), &part1,
                                      &bytes1, &part2, &bytes2, 0);
    if (FAILED(locked)) {
        logMessage("Sound: Lock (stream) returned 0x%X, FAILED", hex(locked));
    } else {
        auto* target = static_cast<uint8_t*>(part1);
        std::memcpy(target, decodeBuffer.data(), static_cast<size_t>(filled));
        std::memset(target + filled, 0, bytes1 - static_cast<DWORD>(filled));
        buffers[0]->Unlock(part1, bytes1, part2, bytes2);
    }
    return filled;
}

bool KSound::startStreamBuffer(DWORD position)
{
    auto start = [&]() {
        buffers[0]->SetVolume(tableVolume(streamVolume()));
        buffers[0]->SetPan(DSBPAN_CENTER);
        buffers[0]->SetCurrentPosition(position);
        return buffers[0]->Play(0, 0, DSBPLAY_LOOPING);
    };
    HRESULT result = start();
    if (result == DSERR_BUFFERLOST) {
        logMessage("Sound: buffer lost, re-creating for stream");
        buffers[0]->Release();
        buffers[0] = createSecondaryBuffer(static_cast<uint32_t>(blockSize) * 2);
        position = 0;
        result = buffers[0] ? start() : DSERR_BUFFERLOST;
    }
    if (FAILED(result)) {
        logMessage("Sound: Play returned 0x%X for stream, WARNING", hex(result));
        return false;
    }
    return true;
}

void KSound::playStream(bool loop)
{
    Guard guard(gSystem->lock);
    if (paused && !gSuspended)
        return;
    haltStream();
    if (!loaded || !buffers[0])
        return;
    streamPlaying = false;
    streamTime = 0.0;
    nextBuffer = 0;
    hasWrapped = false;
    endBlock = -1;
    endBlockEntered = false;
    // Known before the first fills, so that a short looping stream wraps in them.
    streamLooping = loop;
    if (rewindCallback)
        rewindCallback(userData);
    int32_t first = fillBlock(0);
    if (first <= 0)
        return;
    int32_t second = fillBlock(1);
    if (second < 0 || (second == 0 && endBlock < 0))
        return;
    if (gSuspended) {
        // Sound is off: the stream starts from here when it comes back.
        paused = true;
        suspendedWhilePlaying = true;
        resumePositions[0] = 0;
    } else if (!startStreamBuffer(0)) {
        return;
    }
    moveToList(ListMembership::playing);
    streamPlaying = true;
    streamLooping = loop;
}

void KSound::stopStream()
{
    if (gSuspended)
        return;
    haltStream();
}

void KSound::haltStream()
{
    Guard guard(gSystem->lock);
    if (membership == ListMembership::playing)
        moveToList(ListMembership::others);
    if (loaded && isStream && buffers[0]) {
        buffers[0]->Stop();
        if (!fillCallback && vorbisOpen)
            ov_pcm_seek(vorbisFile, 0);
    }
    paused = false;
    streamPlaying = false;
    streamLooping = false;
    resumePositions[0] = -1;
}

void KSound::serviceStreams()
{
    if (!gSystem)
        return;
    Guard guard(gSystem->lock);
    for (KSound* sound = gSystem->playing.head; sound;) {
        KSound* following = KList<KSound>::nextOf(sound);
        sound->serviceStream();
        sound = following;
    }
}

void KSound::serviceStream()
{
    if (!buffers[0] || paused)
        return;
    DWORD cursor = 0;
    buffers[0]->GetCurrentPosition(&cursor, nullptr);
    const DWORD half = static_cast<DWORD>(blockSize);
    if (endBlock >= 0) {
        // Nothing is left to decode: stop once the cursor reaches the end of
        // the data, or has left the block holding it.
        bool inEndBlock = (cursor >= half) == (endBlock == 1);
        if (inEndBlock && cursor - static_cast<DWORD>(endBlock) * half >= endOffset)
            haltStream();
        else if (inEndBlock)
            endBlockEntered = true;
        else if (endBlockEntered)
            haltStream();
        return;
    }
    int32_t result = 1;
    if (nextBuffer == 0 && cursor >= half) {
        result = fillBlock(0);
        nextBuffer = 1;
    }
    if (result >= 0 && nextBuffer == 1 && cursor < half) {
        result = fillBlock(1);
        nextBuffer = 0;
    }
    if (result < 0 && !streamLooping)
        haltStream();
}

// --- Pause and suspension ------------------------------------------------------------

bool KSound::resumeLoopingSample(bool& lost)
{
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
            if (streamPlaying && startStreamBuffer(static_cast<DWORD>(std::max(resumePositions[0], 0)))) {
                paused = false;
                resumePositions[0] = -1;
            }
        } else {
            bool lost = false;
            bool resumed = resumeLoopingSample(lost);
            if (lost) {
                logMessage("Sound: buffer lost, reloading sample before resuming");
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
        KSound* following = KList<KSound>::nextOf(sound);
        if (!sound->paused) {
            sound->pause(true);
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
    gSuspended = true;
}

void resumeAllSounds()
{
    if (!gStarted || !gSuspended)
        return;
    Guard guard(gSystem->lock);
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
    gSystem->stopService = true;
    gSystem->service.reset();
}

bool isSoundServiceRunning()
{
    return gSystem && gSystem->service && gSystem->service->isRunning() && !gSystem->service->hasEnded();
}
