#pragma once

#include "engine/system/KList.h"
#include "engine/system/KObjectListable.h"
#include "engine/system/KSysLock.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class KGraphic;
class KResource;
class KSound;
class KSysThread;

// Plays an Ogg file holding a Theora video stream and optionally a Vorbis
// audio stream. A decoder thread fills a ring of eight frames (and eight
// audio buffers); the main thread calls readFrame once per frame and the
// frame that is due becomes the video's picture. The clock is the system
// clock (getMilliseconds), or the sound's position when the audio plays
// through a KSound callback stream. Another KVideo can supply the alpha.
class KVideo : public KObjectListable {
public:
    static constexpr int kFrameSlots = 8;
    static constexpr int kAudioBuffers = 8;

    KVideo();
    ~KVideo() override;
    KVideo(const KVideo&) = delete;
    KVideo& operator=(const KVideo&) = delete;

    // The path must end in ".ogv" or ".ogg". With preload the whole file is
    // read into memory first. The sound, when given, plays the Vorbis stream.
    bool openVideo(const char* path, bool preload, KVideo* alphaVideo, KSound* sound, bool loop, bool buildIndex);
    void readFrame();
    void rewind();
    void closeVideo();
    bool isAtEnd() const { return endReached.load(); }
    bool hasFrame() const { return frameShown.load(); }

    // The last frame shown, width x height 32-bit pixels with red in the
    // low byte and alpha in the high byte, as a picture of the current
    // renderer (made by the first readFrame that shows a frame; null before,
    // or while no renderer can make pictures) and as the pixels themselves.
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    KGraphic* getPicture() const { return graphic.get(); }
    const std::vector<uint32_t>& getPicturePixels() const { return picture; }

    int64_t getFrameNumber() const { return currentFrame.load(); }
    int64_t getFrameCount() const { return frameCount; }
    double getDuration() const { return duration.load(); }
    int32_t getDecodedFrames() const { return decodedFrames.load(); }
    int32_t getDroppedFrames() const { return droppedFrames.load(); }
    int32_t getPostProcessingLevel() const { return postProcessingLevel.load(); }
    // How far the decoder is ahead of the sound: audio buffers decoded and
    // not yet handed to the sound, and whether the file is decoded to its end.
    int32_t getQueuedAudioBuffers();
    bool isDecodingDone() const { return decodingDone.load(); }

    static KList<KVideo>& list();

private:
    struct Codec;
    struct FrameSlot {
        std::vector<uint32_t> pixels;
        double showTime = 0.0;
        int32_t loopCount = 0;
        int64_t frameNumber = 0;
    };
    struct AudioBuffer {
        std::vector<int16_t> pcm;
        int32_t bytesLeft = 0;
        int32_t bytesWritten = 0;
        int64_t samplePosition = 0;
        int32_t loopCount = 0;
    };

    // The steps of openVideo, in order. openSource reads the whole file
    // when preloading; false when it cannot be opened or read.
    void takeAlphaVideo(KVideo* alpha, bool loopVideo);
    bool openSource(bool preload);
    void startCodecs();
    void allocateBuffers();
    void startDecoder(KSound* videoSound);
    bool readHeaders(bool withAudio);
    int32_t readChunk();
    void rewindSource();
    void restartDecoding();
    void buildFrameIndex();
    void resetClock();
    double elapsedSeconds();
    void updateCurrentTime();
    void resetQueues();
    void decoderLoop();
    void decodingStep(int frameSlot, int audioSlot);
    bool packetsLeft();
    bool decodeAudio(AudioBuffer& buffer, int32_t& written);
    bool decodeVideo(int frameSlot);
    void convertFrame(FrameSlot& slot);
    bool takeAlphaFrame(std::vector<uint32_t>& pixels, double time);
    // Hands a finished frame to the picture.
    void uploadFrame(const std::vector<uint32_t>& pixels);
    void clearCodec();
    static int32_t fillAudio(void* video, void* destination, int32_t bytes);
    static void decoderThread(void* video, int32_t argument);

    // The file, or its preloaded bytes.
    std::unique_ptr<KResource> file;
    std::vector<uint8_t> preloaded;
    int32_t fileSize = 0;
    int32_t filePosition = 0;
    char path[260] = {};
    bool opened = false;

    std::unique_ptr<Codec> codec;
    int hasVideo = 0;
    int hasAudio = 0;
    bool videoNeedsData = false;
    bool audioNeedsData = false;
    std::atomic<bool> decodingDone { false };
    std::atomic<bool> endReached { false };
    std::atomic<bool> frameShown { false };
    bool loop = false;
    bool isAlphaSource = false;
    uint32_t alphaTable[256] = {};
    KVideo* alphaVideo = nullptr;
    KSound* sound = nullptr;
    bool soundStarted = false;

    int32_t width = 0;
    int32_t height = 0;
    double framesPerSecond = 0.0;
    std::vector<uint32_t> picture;
    std::unique_ptr<KGraphic> graphic;
    FrameSlot frames[kFrameSlots];
    std::deque<int> freeFrames;
    std::deque<int> readyFrames;
    AudioBuffer audio[kAudioBuffers];
    std::deque<int> freeAudio;
    std::deque<int> filledAudio;
    int32_t audioBufferSamples = 0;
    int64_t audioSamplePosition = 0; // frames of audio decoded in the current loop
    int32_t audioChannels = 0;
    int32_t audioRate = 0;

    // Clock, guarded by the lock.
    int64_t clockStart = -1;
    int64_t lastReading = -1;
    bool useSystemClock = true;
    double audioOffset = 0.0;
    double currentTime = 0.0;
    int32_t shownLoop = 0;
    std::atomic<int64_t> currentFrame { -1 };

    std::atomic<double> duration { 0.0 };
    int64_t frameCount = 0;
    std::atomic<int32_t> decodedFrames { 0 };
    std::atomic<int32_t> droppedFrames { 0 };
    std::atomic<int32_t> postProcessingLevel { 0 };
    int32_t postProcessingMax = 0;
    bool postProcessingChanged = false;
    std::atomic<int32_t> loopCount { 0 };

    std::unique_ptr<KSysThread> thread;
    std::atomic<bool> stopDecoder { false };
    // Guards the queues, the audio buffers' counters and the clock. Taken
    // after codecLock, never before it; the sound lock comes before both.
    KSysLock lock;
    // Held by the decoder thread for a whole decoding step and by rewind:
    // the codec state is only touched under it.
    KSysLock codecLock;
};
