/*
 * Turns a WAV or Ogg file into PCM, copies that into a set of DirectSound buffers and plays them
 * in rotation, so that repeated plays can overlap. loadSample reads, decodes and fills without the
 * sound lock, then publishSample swaps the result in under it. The undecoded file stays in data,
 * because playSample rebuilds the buffers from it through createSample when DirectSound reports
 * them lost. Until published, buffers belong to a SampleBuffers, whose destructor releases what a
 * failed step leaves behind.
 */
#include "engine/sound/KSound.h"

#include "engine/files/KResource.h"
#include "engine/sound/KSoundSystem.h"
#include "engine/system/KLog.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

using namespace platform;
using namespace ksound;

namespace {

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

// A whole Ogg file in memory, read by vorbisfile while a sample decodes.
struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    // Stays between 0 and the size of bytes; the subtraction in readMemory would wrap otherwise.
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

// The top byte is widened to unsigned first, since 0x80 shifted by 24 would not fit an int. Bytes
// 24 01 00 00 give 0x124, or 292.
uint32_t readLittle32(const uint8_t* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

uint16_t readLittle16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

} // namespace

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

// Walks the chunks from offset 12 until a format and a data chunk were both found, in either
// order. Chunks with other ids are skipped by their length.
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
            // readWavFormat reads 16 bytes without checking, so they must be covered by the
            // chunk's own length and also be present in the file.
            if (length < 16 || body + 16 > size || !readWavFormat(bytes + body, length, size - body, format))
                return false;
            formatSeen = true;
        } else if (std::memcmp(bytes + chunk, "data", 4) == 0) {
            // A data length running past the file is cut to what is there, so a truncated WAV
            // still loads: with body 44, length 1000 and a file of 544 bytes, 500 bytes are taken.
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
    // A chunk ending at 45 is followed by one at 46, unless bytes 46 to 49 are no id while 45 to
    // 48 are. If both or neither look like ids, the padded position wins.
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
    // An extensible format whose GUID is not the PCM one still has the tag 0xFFFE here and is
    // refused like other non-PCM tags.
    if (tag != kPcm) {
        logMessage("Sound: WAV format 0x%X is not PCM, ERROR", unsigned(readLittle16(chunk)));
        return false;
    }
    format = pcmFormat(readLittle16(chunk + 2), readLittle32(chunk + 4), readLittle16(chunk + 14));
    return true;
}

// Decodes until ov_read returns 0. A negative result, which vorbisfile also gives for a gap in the
// data, fails the whole sample.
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
        // Asks for little-endian, 2-byte, signed samples, matching the 16 bits in format. One call
        // often returns far less than the size asked for, hence the loop.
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

// The old sound is freed before anything is read, so a load that fails after that leaves this
// object without a sound.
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
    // Declared after made, so on return the lock is let go before made releases any buffers that
    // were not published.
    Guard guard(gSystem->lock);
    return publishSample(std::move(file), fileKind, decodedFormat, made, volumeArgument, loop, count);
}

// Rebuilds a sample for a caller that holds the sound lock. The file comes by value because
// publishSample frees the old sound before it stores the file in data again.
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
    // publishSample nulls the slots it takes over, so after a successful load there is nothing
    // left to release.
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
    // A count of 20 becomes 16 and a negative one 0. With 0 the load succeeds without buffers, and
    // playSample then returns early.
    made.count = std::clamp(requestedCount, 0, kMaxBuffers);
    for (int32_t i = 0; i < made.count; i++) {
        if (i > 0) {
            // Duplicates share the sample memory of buffer 0, which saves filling each one. Buffer
            // 0 exists by now, as the loop returns when it cannot be made. A slot that fails to
            // duplicate gets its own filled buffer below.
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
    // loadSample gave up the lock while decoding, so another call may have loaded something here
    // since. That is freed before its fields are overwritten.
    freeSound();
    data = std::move(file);
    dataPosition = 0;
    kind = fileKind;
    loopArgument = loop;
    // Kept as asked for, not clamped, because playSample passes it to createSample with the file,
    // kind and loop flag after a buffer loss.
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

// --- Samples --------------------------------------------------------------------

void KSound::playSample()
{
    if (gSuspended)
        return;
    Guard guard(gSystem->lock);
    if (!loaded || paused || bufferCount == 0)
        return;
    int32_t index = nextBuffer;
    // Looks up buffers[index] on each call, so the retry gets the rebuilt buffer. Rewinding cuts
    // off a slot still sounding: with 3 buffers, a fourth quick play takes over the first.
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
    // A failed rebuild has freed the sound, so the count is checked before the division. With 3
    // buffers, index 2 is followed by 0.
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
    // Cleared too, since playSample refuses to start a paused sample.
    paused = false;
}

