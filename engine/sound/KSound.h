#pragma once

#include "engine/sound/KSoundBase.h"
#include "engine/system/KObjectListable.h"
#include "platform/sound/DirectSoundTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct OggVorbis_File;

namespace platform {
class IDirectSoundBuffer;
}

// The engine's one sound class. A sample is decoded whole (WAV or Ogg Vorbis)
// into up to 16 buffers that play round robin; a stream is decoded one block
// at a time into a two-block looping buffer that the service thread refills
// every 20 ms. The first KSound starts the sound system. Every operation
// serialises on the process-wide sound lock (a sample's file is read and
// decoded outside it); callers holding a lock of their own take it before
// calling in.
class KSound : public KSoundBase, public KObjectListable {
public:
    // Rewinds a callback stream's source.
    using RewindCallback = void (*)(void* userData);
    // Writes up to `bytes` bytes of PCM to `destination`; returns the count
    // written, 0 at the end of the source, a negative value on an error.
    using FillCallback = int32_t (*)(void* userData, void* destination, int32_t bytes);

    static constexpr int32_t kMaxBuffers = 16;
    static constexpr int32_t kDefaultBlockSize = 32768;

    KSound();
    ~KSound() override;
    KSound(const KSound&) = delete;
    KSound& operator=(const KSound&) = delete;

    // Starts the stream from the beginning. A paused stream is not restarted
    // (resume it with pause(false)), except while sound is suspended; a stream
    // started while suspended begins playing when sound resumes.
    virtual void playStream(bool loop);
    virtual void stopStream();
    // Turns the sound into a stream fed by the caller; true when it is ready.
    virtual bool createCallbackStream(int32_t channels, int32_t bitsPerSample, int32_t sampleRate,
                                      RewindCallback rewindCallback, FillCallback fillCallback, void* userData,
                                      int32_t blockSize);
    virtual void pause(bool pausing);

    // Volume 0-100; the sound manager passes loop false.
    bool loadSample(const char* path, int32_t volume, bool loop, int32_t bufferCount);
    // The file is always taken as Ogg Vorbis.
    bool loadStream(const char* path);
    void playSample();
    void stopSample();
    bool isPlaying();
    void setVolume(int32_t volume);
    void freeSound();

    // A stream has started over at least once since it was played.
    bool hasStreamWrapped() const { return hasWrapped; }
    // Seconds of the stream decoded since it was played or last started over.
    double getStreamTime() const { return streamTime; }

    // One pass of the service thread over the playing streams: refills every
    // block the play cursor has left and stops streams that played out.
    static void serviceStreams();

private:
    enum class ListMembership { none, others, playing };

    bool readFile(const char* path);
    static bool readResource(const char* path, std::vector<uint8_t>& bytes);
    // Decodes and publishes under the sound lock (the resume paths).
    bool createSample(std::vector<uint8_t> file, int32_t fileKind, int32_t volumeArgument, bool loop,
                      int32_t requestedCount);
    // A decoded sample's buffers, made and filled; released unless published.
    struct SampleBuffers {
        SampleBuffers() = default;
        SampleBuffers(const SampleBuffers&) = delete;
        SampleBuffers& operator=(const SampleBuffers&) = delete;
        ~SampleBuffers();
        platform::IDirectSoundBuffer* buffers[kMaxBuffers] = {};
        bool duplicated[kMaxBuffers] = {};
        int32_t count = 0;
    };
    // Touch no state of a KSound, so they run without the sound lock.
    static platform::IDirectSoundBuffer* createFilledBuffer(const platform::WAVEFORMATEX& sampleFormat,
                                                            const std::vector<uint8_t>& pcm);
    static bool makeSampleBuffers(const platform::WAVEFORMATEX& sampleFormat, const std::vector<uint8_t>& pcm,
                                  int32_t requestedCount, SampleBuffers& made);
    // Swaps the made buffers in; the caller holds the sound lock.
    bool publishSample(std::vector<uint8_t> file, int32_t fileKind, const platform::WAVEFORMATEX& decodedFormat,
                       SampleBuffers& made, int32_t volumeArgument, bool loop, int32_t requestedCount);
    // The whole PCM of a WAV (kind 0) or Ogg Vorbis (kind 1) file; touches no
    // state, so it runs without the sound lock.
    static bool decodeSample(const std::vector<uint8_t>& file, int32_t fileKind, platform::WAVEFORMATEX& format,
                             std::vector<uint8_t>& pcm);
    static bool decodeWav(const std::vector<uint8_t>& file, platform::WAVEFORMATEX& format, std::vector<uint8_t>& pcm);
    static bool decodeOgg(const std::vector<uint8_t>& file, platform::WAVEFORMATEX& format, std::vector<uint8_t>& pcm);
    // Takes the "fmt " chunk's format; false (logged) for anything but PCM.
    static bool readWavFormat(const uint8_t* chunk, uint64_t length, uint64_t available,
                              platform::WAVEFORMATEX& format);
    // Where the chunk after one ending at `unpadded` starts.
    static uint64_t nextChunk(const uint8_t* bytes, uint64_t end, uint64_t unpadded);
    bool openOgg();
    void closeOgg();
    bool createStreamBuffer();
    platform::IDirectSoundBuffer* createSecondaryBuffer(uint32_t bytes);
    int32_t readStream(uint8_t* destination, int32_t bytes);
    int32_t fillBlock(int32_t block);
    bool startStreamBuffer(platform::DWORD position);
    void serviceStream();
    void haltStream();
    void moveToList(ListMembership list);
    int32_t sampleVolume() const;
    int32_t streamVolume() const;
    bool resumeLoopingSample(bool& lost);

    static size_t readSource(void* destination, size_t size, size_t count, void* sound);
    static int seekSource(void* sound, int64_t offset, int whence);
    static int closeSource(void* sound);
    static long tellSource(void* sound);

    int32_t blockSize = kDefaultBlockSize;
    OggVorbis_File* vorbisFile = nullptr;
    bool vorbisOpen = false;
    platform::WAVEFORMATEX format;
    platform::IDirectSoundBuffer* buffers[kMaxBuffers] = {};
    bool duplicated[kMaxBuffers] = {};
    int32_t resumePositions[kMaxBuffers];
    bool loaded = false;
    bool paused = false;
    bool suspendedWhilePlaying = false;
    bool looping = false;
    int32_t volume = 100;
    int32_t pan = 0;
    int32_t bufferCount = 0;
    int32_t nextBuffer = 0;
    bool isStream = false;
    bool streamPlaying = false;
    bool streamLooping = false;
    bool loopArgument = false;
    int32_t requestedBufferCount = 0;
    int32_t kind = -1;
    std::vector<uint8_t> data;
    size_t dataPosition = 0;
    std::vector<uint8_t> decodeBuffer;
    bool hasWrapped = false;
    double streamTime = 0.0;
    RewindCallback rewindCallback = nullptr;
    FillCallback fillCallback = nullptr;
    void* userData = nullptr;

    // Where a stream that does not loop ran out of data: the block and the
    // bytes of it that hold sound. The stream stops when the cursor gets there.
    int32_t endBlock = -1;
    uint32_t endOffset = 0;
    bool endBlockEntered = false;
    ListMembership membership = ListMembership::none;

    friend void setGlobalVolumes(int32_t streamVolume, int32_t sampleVolume);
    friend void suspendAllSounds();
    friend void resumeAllSounds();
};

// Process-wide volumes 0-100 of streams and samples; lost while suspended.
void setGlobalVolumes(int32_t streamVolume, int32_t sampleVolume);
// Pauses everything that plays (the application lost the focus); while
// suspended almost every KSound operation does nothing.
void suspendAllSounds();
// Restarts what suspendAllSounds paused, where it was.
void resumeAllSounds();
// Stops and joins the service thread. The engine's last clean-up calls it;
// a later KSound starts the thread again.
void stopSoundService();
bool isSoundServiceRunning();
