/*
 * Plays long sounds through one looping DirectSound buffer of two blocks, fed from an Ogg file
 * held in memory or from the caller's fill function. loadStream or createCallbackStream sets up
 * the source and the buffer, playStream fills both blocks and starts it, and serviceStreams then
 * refills whichever block the play cursor has left. For a stream, nextBuffer is the block to
 * refill next. When a stream that does not loop runs dry, endBlock and endOffset tell
 * serviceStream where to stop.
 */
#include "engine/sound/KSound.h"

#include "engine/sound/KSoundSystem.h"
#include "engine/system/KLog.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

using namespace platform;
using namespace ksound;

// --- The Ogg source --------------------------------------------------------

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

// Returning 0 tells vorbisfile that the source can seek, which the ov_pcm_seek rewinds depend on.
// Targets outside the file are clamped to it.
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

// ov_clear calls this. The bytes stay in data, which the KSound owns; only the read position goes
// back.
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
    // Sized only when empty, so a change of blockSize needs this buffer cleared beforehand.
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
    // fill is required, while rewind may be null. A call refused here has already freed the
    // previous sound.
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

// Collects a whole block in decodeBuffer before locking, as one read may return only a small
// piece. Returns the bytes of sound in the block, or -1 on an error, in which case the sound
// buffer is not touched.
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
            // One retry after the rewind. If the source still gives 0, the loop ends below instead
            // of spinning on an empty source.
            result = readStream(decodeBuffer.data() + filled, blockSize - filled);
            hasWrapped = true;
            streamTime = 0.0;
        }
        if (result < 0)
            return -1;
        if (result == 0) {
            // The data ends inside this block: the stream plays up to here.
            if (!streamLooping && endBlock < 0) {
                // With blocks of 32768 bytes and 10000 left for block 1, endBlock is 1 and
                // endOffset 10000. Data ending exactly on a block boundary gives offset 0 in the
                // next block.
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
    // The range is one block inside the two-block buffer and never wraps, so part1 covers all of
    // it.
    HRESULT locked = buffers[0]->Lock(static_cast<DWORD>(block * blockSize), static_cast<DWORD>(blockSize), &part1,
                                      &bytes1, &part2, &bytes2, 0);
    if (FAILED(locked)) {
        logMessage("Sound: Lock (stream) returned 0x%X, FAILED", hex(locked));
    } else {
        auto* target = static_cast<uint8_t*>(part1);
        std::memcpy(target, decodeBuffer.data(), static_cast<size_t>(filled));
        // Overwrites the older sound after the data, which would otherwise be heard until the
        // service thread stops the stream.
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
        // Looping here means cycling through the two blocks, so it is set for streams that play
        // once too; serviceStream stops those.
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
    // Called directly because stopStream does nothing while suspended. It also clears
    // streamLooping, so the new value has to be set after it.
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
    // A second block of 0 bytes is normal when the sound ended in the first, as endBlock is then
    // set. Without endBlock, a looping source gave nothing even after its rewind.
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
    // playStream and serviceStreams already hold this lock when they get here, so it has to be
    // re-entrant.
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
        // Fetched first, because serviceStream may halt the sound and move it to another list.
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
        // With endBlock 1, endOffset 10000 and half 32768, a cursor at 43000 is 10232 bytes into
        // the block, so the stream halts.
        if (inEndBlock && cursor - static_cast<DWORD>(endBlock) * half >= endOffset)
            haltStream();
        else if (inEndBlock)
            endBlockEntered = true;
        else if (endBlockEntered)
            haltStream();
        return;
    }
    int32_t result = 1;
    // With half 32768 and the cursor at 40000, block 0 is free and gets refilled; block 1 has its
    // turn once the cursor wraps below 32768. One cursor reading satisfies only one of the two
    // tests, so a pass fills at most one block.
    if (nextBuffer == 0 && cursor >= half) {
        result = fillBlock(0);
        nextBuffer = 1;
    }
    if (result >= 0 && nextBuffer == 1 && cursor < half) {
        result = fillBlock(1);
        nextBuffer = 0;
    }
    // After an error a looping stream keeps running and tries again with the other block. A result
    // of 0 does not halt here, as the end position handles it.
    if (result < 0 && !streamLooping)
        haltStream();
}

