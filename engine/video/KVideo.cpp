#include "engine/video/KVideo.h"

#include "engine/files/KResource.h"
#include "engine/graphics/KGraphic.h"
#include "engine/image/KImageHandler.h"
#include "engine/sound/KSound.h"
#include "engine/system/KLog.h"
#include "engine/system/KMiscTools.h"
#include "engine/system/KSysThread.h"
#include "engine/window/KRenderFactory.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr int32_t kChunkBytes = 4096;

using Guard = std::lock_guard<KSysLock>;

std::mutex gListLock;

bool hasVideoExtension(const char* path)
{
    size_t length = std::strlen(path);
    if (length < 4)
        return false;
    char extension[5] = {};
    for (int i = 0; i < 4; i++)
        extension[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(path[length - 4 + i])));
    return std::strcmp(extension, ".ogv") == 0 || std::strcmp(extension, ".ogg") == 0;
}

uint8_t toByte(double value)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

} // namespace

// The Ogg and codec states of one video.
struct KVideo::Codec {
    ogg_sync_state sync {};
    ogg_page page {};
    ogg_packet packet {};
    ogg_stream_state theoraStream {};
    th_info theoraInfo {};
    th_comment theoraComment {};
    th_setup_info* theoraSetup = nullptr;
    th_dec_ctx* theoraDecoder = nullptr;
    ogg_stream_state vorbisStream {};
    vorbis_info vorbisInfo {};
    vorbis_comment vorbisComment {};
    vorbis_dsp_state vorbisState {};
    vorbis_block vorbisBlock {};
    bool vorbisStarted = false;

    Codec()
    {
        ogg_sync_init(&sync);
        th_info_init(&theoraInfo);
        th_comment_init(&theoraComment);
        vorbis_info_init(&vorbisInfo);
        vorbis_comment_init(&vorbisComment);
    }

    // Hands a page to whichever stream it belongs to.
    void feedPage(int hasVideo, int hasAudio)
    {
        if (hasVideo)
            ogg_stream_pagein(&theoraStream, &page);
        if (hasAudio)
            ogg_stream_pagein(&vorbisStream, &page);
    }
};

KList<KVideo>& KVideo::list()
{
    static KList<KVideo> videos;
    return videos;
}

KVideo::KVideo()
{
    std::lock_guard<std::mutex> guard(gListLock);
    list().append(this);
}

KVideo::~KVideo()
{
    closeVideo();
    std::lock_guard<std::mutex> guard(gListLock);
    list().remove(this);
}

// --- Opening ---------------------------------------------------------------------

namespace {

// Enough for a 3840 x 2160 video with room to spare; a header that claims
// more is refused, whatever each side says on its own.
constexpr uint64_t kMaxOpeningBytes = uint64_t(512) << 20;

// What opening allocates from the header's sizes: the decoder's four
// reference frames (a 16-pixel border around each, planes by the chroma
// sampling) and the frame slots and picture (4 bytes a pixel).
uint64_t openingBytes(const th_info& info)
{
    const uint64_t bordered = (uint64_t(info.frame_width) + 32) * (uint64_t(info.frame_height) + 32);
    const uint64_t eighthsPerPixel = info.pixel_fmt == TH_PF_444 ? 24 : info.pixel_fmt == TH_PF_422 ? 16 : 12;
    const uint64_t decoder = 4 * bordered * eighthsPerPixel / 8;
    const uint64_t pictures = (KVideo::kFrameSlots + 1) * uint64_t(info.pic_width) * info.pic_height * 4;
    return decoder + pictures;
}

bool pictureFits(const th_info& info)
{
    // Checked before the decoder allocates its frames from these sizes.
    constexpr ogg_uint32_t kMaxSide = static_cast<ogg_uint32_t>(KImageHandler::kMaxSide);
    return info.frame_width <= kMaxSide && info.frame_height <= kMaxSide && info.pic_width <= kMaxSide
           && info.pic_height <= kMaxSide && openingBytes(info) <= kMaxOpeningBytes;
}

} // namespace

bool KVideo::openVideo(const char* videoPath, bool preload, KVideo* alpha, KSound* videoSound, bool loopVideo,
                       bool buildIndex)
{
    closeVideo();
    if (!videoPath || !hasVideoExtension(videoPath))
        return false;
    std::snprintf(path, sizeof(path), "%s", videoPath);

    if (alpha) {
        {
            // The alpha video's decoder reads these while converting.
            Guard guard(alpha->codecLock);
            const double contrast = 1.0;
            const double brightness = 0.0;
            for (int i = 0; i < 256; i++) {
                double level = (i - 128) * contrast + 128 + brightness;
                alpha->alphaTable[i] = static_cast<uint32_t>(std::clamp(static_cast<int>(level), 0, 255)) << 24;
            }
            alpha->isAlphaSource = true;
            alpha->loop = loopVideo;
        }
        // Frames it decoded before it knew are decoded again as alpha.
        alpha->rewind();
        alphaVideo = alpha;
    }

    file = std::make_unique<KResource>();
    int32_t size = 0;
    if (file->open(path, K_RES_READ) != K_RES_OK || file->seek(K_RES_SEEK_END, 0) != K_RES_OK ||
        file->tell(size) != K_RES_OK || file->seek(K_RES_SEEK_SET, 0) != K_RES_OK) {
        file.reset();
        alphaVideo = nullptr;
        return false;
    }
    fileSize = size;
    filePosition = 0;
    if (preload) {
        preloaded.resize(static_cast<size_t>(fileSize));
        bool read = fileSize == 0 || file->read(preloaded.data(), static_cast<uint32_t>(fileSize)) == K_RES_OK;
        file.reset();
        if (!read) {
            preloaded.clear();
            alphaVideo = nullptr;
            return false;
        }
    }

    resetClock();
    decodingDone = false;
    endReached = false;
    frameShown = false;
    codec = std::make_unique<Codec>();
    opened = true;
    if (!readHeaders(videoSound != nullptr)) {
        closeVideo();
        return false;
    }
    resetQueues();

    th_info& info = codec->theoraInfo;
    if (hasVideo && !pictureFits(info)) {
        logMessage("KVideo: %s: picture of %ux%u is too large, ERROR", path, unsigned(info.frame_width),
                   unsigned(info.frame_height));
        closeVideo();
        return false;
    }
    if (!hasVideo) {
        logMessage("KVideo: %s: no video stream found, WARNING", path);
    } else {
        codec->theoraDecoder = th_decode_alloc(&info, codec->theoraSetup);
        if (info.pixel_fmt != TH_PF_420 && info.pixel_fmt != TH_PF_422 && info.pixel_fmt != TH_PF_444)
            logMessage("KVideo: %s: chroma sampling unknown, WARNING", path);
        if (info.frame_width != info.pic_width || info.frame_height != info.pic_height)
            logMessage("KVideo: %s: frame content is %dx%d with offset (%d,%d).", path,
                       static_cast<int>(info.pic_width), static_cast<int>(info.pic_height),
                       static_cast<int>(info.pic_x), static_cast<int>(info.pic_y));
        if (info.colorspace < 0 || info.colorspace >= TH_CS_NSPACES)
            logMessage("KVideo: %s: encoder specified unknown colorspace (%d), WARNING", path,
                       static_cast<int>(info.colorspace));
        th_decode_ctl(codec->theoraDecoder, TH_DECCTL_GET_PPLEVEL_MAX, &postProcessingMax,
                      sizeof(postProcessingMax));
        postProcessingLevel = postProcessingMax;
        postProcessingChanged = true;
        width = static_cast<int32_t>(info.pic_width);
        height = static_cast<int32_t>(info.pic_height);
        framesPerSecond = info.fps_denominator ? static_cast<double>(info.fps_numerator) / info.fps_denominator : 0.0;
    }
    if (hasAudio) {
        vorbis_synthesis_init(&codec->vorbisState, &codec->vorbisInfo);
        vorbis_block_init(&codec->vorbisState, &codec->vorbisBlock);
        codec->vorbisStarted = true;
    }
    if (buildIndex && hasVideo)
        buildFrameIndex();

    if (!hasVideo && !hasAudio) {
        decodingDone = true;
        return true;
    }
    loop = loopVideo;
    if (hasVideo) {
        for (FrameSlot& slot : frames)
            slot.pixels.assign(static_cast<size_t>(width) * height, 0);
        picture.assign(static_cast<size_t>(width) * height, 0);
    }
    if (hasAudio) {
        audioChannels = codec->vorbisInfo.channels;
        audioRate = static_cast<int32_t>(codec->vorbisInfo.rate);
        if (hasVideo) {
            // A frame rate below 1 fps counts as 1 here.
            int64_t perSecond = std::max<int64_t>(1, info.fps_numerator / std::max<ogg_uint32_t>(1, info.fps_denominator));
            int64_t samples = static_cast<int64_t>(audioChannels) * audioRate * 4 / perSecond;
            samples = std::max<int64_t>(samples, 512);
            audioBufferSamples = static_cast<int32_t>(samples - samples % audioChannels);
        } else {
            audioBufferSamples = 16384;
        }
        for (AudioBuffer& buffer : audio)
            buffer.pcm.assign(static_cast<size_t>(audioBufferSamples), 0);
    }
    useSystemClock = !(hasVideo && hasAudio);
    audioOffset = 0.0;
    currentTime = 0.0;

    stopDecoder = false;
    thread = std::make_unique<KSysThread>(&KVideo::decoderThread, this, 0);
    thread->setPriority(-1);
    if (hasAudio && videoSound) {
        sound = videoSound;
        sound->createCallbackStream(audioChannels, 16, audioRate, nullptr, &KVideo::fillAudio, this,
                                    audioBufferSamples * 2);
    }
    return true;
}

int32_t KVideo::readChunk()
{
    int32_t bytes = std::min(kChunkBytes, fileSize - filePosition);
    if (bytes <= 0)
        return 0;
    char* target = ogg_sync_buffer(&codec->sync, bytes);
    if (!preloaded.empty())
        std::memcpy(target, preloaded.data() + filePosition, static_cast<size_t>(bytes));
    else if (!file || file->read(target, static_cast<uint32_t>(bytes)) != K_RES_OK)
        return 0;
    filePosition += bytes;
    ogg_sync_wrote(&codec->sync, bytes);
    return bytes;
}

void KVideo::rewindSource()
{
    filePosition = 0;
    if (file)
        file->seek(K_RES_SEEK_SET, 0);
}

bool KVideo::readHeaders(bool withAudio)
{
    Codec& c = *codec;
    ogg_stream_state candidate;
    // Beginning-of-stream pages name the streams; the first other page ends them.
    for (bool headerPages = true; headerPages;) {
        if (readChunk() == 0) {
            logMessage("KVideo: %s: end of file while searching for codec headers, ERROR", path);
            return false;
        }
        while (headerPages && ogg_sync_pageout(&c.sync, &c.page) > 0) {
            if (!ogg_page_bos(&c.page)) {
                c.feedPage(hasVideo, hasAudio);
                headerPages = false;
                break;
            }
            ogg_stream_init(&candidate, ogg_page_serialno(&c.page));
            ogg_stream_pagein(&candidate, &c.page);
            ogg_stream_packetout(&candidate, &c.packet);
            if (!hasVideo && th_decode_headerin(&c.theoraInfo, &c.theoraComment, &c.theoraSetup, &c.packet) > 0) {
                std::memcpy(&c.theoraStream, &candidate, sizeof(candidate));
                hasVideo = 1;
            } else if (!hasAudio && withAudio &&
                       vorbis_synthesis_headerin(&c.vorbisInfo, &c.vorbisComment, &c.packet) == 0) {
                std::memcpy(&c.vorbisStream, &candidate, sizeof(candidate));
                hasAudio = 1;
            } else {
                ogg_stream_clear(&candidate);
            }
        }
    }
    // The other header packets: three of each codec.
    while ((hasVideo && hasVideo < 3) || (hasAudio && hasAudio < 3)) {
        int result = 0;
        while (hasVideo && hasVideo < 3 && (result = ogg_stream_packetout(&c.theoraStream, &c.packet)) != 0) {
            if (result < 0 || th_decode_headerin(&c.theoraInfo, &c.theoraComment, &c.theoraSetup, &c.packet) <= 0) {
                logMessage("KVideo: %s: error parsing Theora stream headers; corrupt stream?", path);
                return false;
            }
            hasVideo++;
        }
        while (hasAudio && hasAudio < 3 && (result = ogg_stream_packetout(&c.vorbisStream, &c.packet)) != 0) {
            if (result < 0 || vorbis_synthesis_headerin(&c.vorbisInfo, &c.vorbisComment, &c.packet) != 0) {
                logMessage("KVideo: %s: error parsing Vorbis stream headers; corrupt stream?", path);
                return false;
            }
            hasAudio++;
        }
        if (!((hasVideo && hasVideo < 3) || (hasAudio && hasAudio < 3)))
            break;
        if (ogg_sync_pageout(&c.sync, &c.page) > 0) {
            c.feedPage(hasVideo, hasAudio);
        } else if (readChunk() == 0) {
            logMessage("KVideo: %s: end of file while searching for codec headers, ERROR", path);
            return false;
        }
    }
    return true;
}

// Back to the start of the file with fresh streams; the codec lock is held.
void KVideo::restartDecoding()
{
    rewindSource();
    audioSamplePosition = 0;
    if (!codec)
        return;
    ogg_sync_reset(&codec->sync);
    if (hasVideo) {
        ogg_stream_reset(&codec->theoraStream);
        ogg_int64_t granule = 0;
        th_decode_ctl(codec->theoraDecoder, TH_DECCTL_SET_GRANPOS, &granule, sizeof(granule));
    }
    if (hasAudio) {
        ogg_stream_reset(&codec->vorbisStream);
        vorbis_synthesis_restart(&codec->vorbisState);
    }
}

// Reads the whole file once for the time and number of the last frame, then
// goes back to where the headers ended.
void KVideo::buildFrameIndex()
{
    int32_t resumeAt = filePosition;
    ogg_sync_state indexSync;
    ogg_sync_init(&indexSync);
    ogg_page page;
    rewindSource();
    const int serial = codec->theoraStream.serialno;
    double longest = 0.0;
    int64_t lastFrame = -1;
    for (;;) {
        int32_t bytes = std::min(kChunkBytes, fileSize - filePosition);
        if (bytes <= 0)
            break;
        char* target = ogg_sync_buffer(&indexSync, bytes);
        if (!preloaded.empty())
            std::memcpy(target, preloaded.data() + filePosition, static_cast<size_t>(bytes));
        else if (file->read(target, static_cast<uint32_t>(bytes)) != K_RES_OK)
            break;
        filePosition += bytes;
        ogg_sync_wrote(&indexSync, bytes);
        while (ogg_sync_pageout(&indexSync, &page) > 0) {
            ogg_int64_t granule = ogg_page_granulepos(&page);
            if (ogg_page_serialno(&page) != serial || granule < 0)
                continue;
            longest = std::max(longest, th_granule_time(codec->theoraDecoder, granule));
            lastFrame = std::max<int64_t>(lastFrame, th_granule_frame(codec->theoraDecoder, granule));
        }
    }
    ogg_sync_clear(&indexSync);
    duration = longest;
    frameCount = lastFrame + 1;
    filePosition = resumeAt;
    if (file)
        file->seek(K_RES_SEEK_SET, resumeAt);
}

// --- Clock -------------------------------------------------------------------------

void KVideo::resetClock()
{
    clockStart = -1;
    lastReading = -1;
    audioOffset = 0.0;
    currentTime = 0.0;
    shownLoop = 0;
    currentFrame = -1;
}

double KVideo::elapsedSeconds()
{
    int64_t now = getMilliseconds();
    if (clockStart < 0)
        clockStart = now;
    double length = duration.load();
    int64_t lengthMs = static_cast<int64_t>(length * 1000.0);
    // After a long stall the clock skips whole durations, keeping its phase.
    if (lastReading >= 0 && lengthMs > 0 && now - lastReading > lengthMs) {
        int64_t gap = now - lastReading;
        clockStart = std::min(clockStart + gap - gap % lengthMs, now);
    }
    lastReading = now;
    return static_cast<double>(now - clockStart) / 1000.0;
}

void KVideo::updateCurrentTime()
{
    double elapsed = elapsedSeconds();
    currentTime = useSystemClock ? elapsed + audioOffset : 0.0;
}

void KVideo::resetQueues()
{
    freeFrames.clear();
    readyFrames.clear();
    freeAudio.clear();
    filledAudio.clear();
    for (int i = 0; i < kFrameSlots; i++)
        freeFrames.push_back(i);
    for (int i = 0; i < kAudioBuffers; i++)
        freeAudio.push_back(i);
}

// --- Decoding ------------------------------------------------------------------------

void KVideo::decoderThread(void* video, int32_t)
{
    static_cast<KVideo*>(video)->decoderLoop();
}

void KVideo::decoderLoop()
{
    while (!stopDecoder) {
        {
            // The codec lock covers taking the slots as well as the step, so
            // that a rewind never finds a step holding slots it hands out again.
            Guard codecGuard(codecLock);
            int frameSlot = -1;
            int audioSlot = -1;
            {
                Guard guard(lock);
                if (hasVideo && !freeFrames.empty()) {
                    frameSlot = freeFrames.front();
                    freeFrames.pop_front();
                }
                if (hasAudio && !freeAudio.empty()) {
                    audioSlot = freeAudio.front();
                    freeAudio.pop_front();
                }
            }
            if (frameSlot >= 0 || audioSlot >= 0)
                decodingStep(frameSlot, audioSlot);
        }
        KSysThread::sleep(1);
    }
}

void KVideo::decodingStep(int frameSlot, int audioSlot)
{
    bool videoFilled = frameSlot < 0;
    bool audioFilled = audioSlot < 0;
    int32_t audioWritten = 0;
    if (!audioFilled) {
        audio[audioSlot].samplePosition = audioSamplePosition;
        audio[audioSlot].loopCount = loopCount;
    }
    while (!(videoFilled && audioFilled) && !decodingDone && !stopDecoder) {
        if (!audioFilled && decodeAudio(audio[audioSlot], audioWritten)) {
            Guard guard(lock);
            filledAudio.push_back(audioSlot);
            audioFilled = true;
        }
        if (!videoFilled)
            videoFilled = decodeVideo(frameSlot);
        bool videoWaits = !videoFilled && videoNeedsData;
        bool audioWaits = !audioFilled && audioNeedsData;
        if ((videoWaits || videoFilled) && (audioWaits || audioFilled) && (videoWaits || audioWaits)) {
            // Pages left over from the headers go first, then the file.
            bool fed = false;
            while (ogg_sync_pageout(&codec->sync, &codec->page) > 0) {
                codec->feedPage(hasVideo, hasAudio);
                fed = true;
            }
            if (fed || readChunk() > 0) {
                while (ogg_sync_pageout(&codec->sync, &codec->page) > 0)
                    codec->feedPage(hasVideo, hasAudio);
            } else if (packetsLeft()) {
                // The file is read; later steps decode what the streams still hold.
                break;
            } else if (loop) {
                restartDecoding();
                loopCount++;
            } else {
                Guard guard(lock);
                decodingDone = true;
                if (hasAudio)
                    useSystemClock = true;
            }
            videoNeedsData = false;
            audioNeedsData = false;
        }
    }
    Guard guard(lock);
    if (!audioFilled) {
        if (audioWritten > 0) {
            AudioBuffer& buffer = audio[audioSlot];
            buffer.bytesWritten = audioWritten * 2;
            buffer.bytesLeft = buffer.bytesWritten;
            filledAudio.push_back(audioSlot);
        } else {
            freeAudio.push_back(audioSlot);
        }
    }
    if (!videoFilled)
        freeFrames.push_back(frameSlot);
}

bool KVideo::packetsLeft()
{
    float** pcm = nullptr;
    return (hasVideo && ogg_stream_packetpeek(&codec->theoraStream, nullptr) > 0) ||
           (hasAudio && (ogg_stream_packetpeek(&codec->vorbisStream, nullptr) > 0 ||
                         vorbis_synthesis_pcmout(&codec->vorbisState, &pcm) > 0));
}

// Decodes samples into the buffer; true when it is full.
bool KVideo::decodeAudio(AudioBuffer& buffer, int32_t& written)
{
    float** pcm = nullptr;
    while (written < audioBufferSamples) {
        int ready = vorbis_synthesis_pcmout(&codec->vorbisState, &pcm);
        if (ready > 0) {
            int take = std::min(ready, (audioBufferSamples - written) / audioChannels);
            for (int i = 0; i < take; i++) {
                for (int channel = 0; channel < audioChannels; channel++) {
                    int value = static_cast<int>(pcm[channel][i] * 32767.0f + 0.5f);
                    buffer.pcm[static_cast<size_t>(written++)] = static_cast<int16_t>(std::clamp(value, -32768, 32767));
                }
            }
            vorbis_synthesis_read(&codec->vorbisState, take);
            audioSamplePosition += take;
        } else if (ogg_stream_packetout(&codec->vorbisStream, &codec->packet) > 0) {
            if (vorbis_synthesis(&codec->vorbisBlock, &codec->packet) == 0)
                vorbis_synthesis_blockin(&codec->vorbisState, &codec->vorbisBlock);
        } else {
            audioNeedsData = true;
            return false;
        }
    }
    buffer.bytesWritten = written * 2;
    buffer.bytesLeft = buffer.bytesWritten;
    return true;
}

// Decodes the next frame; true when it went into the slot.
bool KVideo::decodeVideo(int frameSlot)
{
    Codec& c = *codec;
    if (ogg_stream_packetout(&c.theoraStream, &c.packet) <= 0) {
        videoNeedsData = true;
        return false;
    }
    if (postProcessingChanged) {
        int level = postProcessingLevel;
        th_decode_ctl(c.theoraDecoder, TH_DECCTL_SET_PPLEVEL, &level, sizeof(level));
        postProcessingChanged = false;
    }
    if (c.packet.granulepos >= 0)
        th_decode_ctl(c.theoraDecoder, TH_DECCTL_SET_GRANPOS, &c.packet.granulepos, sizeof(c.packet.granulepos));
    ogg_int64_t granule = 0;
    int result = th_decode_packetin(c.theoraDecoder, &c.packet, &granule);
    if (result != 0 && result != TH_DUPFRAME)
        return false;
    decodedFrames++;
    double frameTime = th_granule_time(c.theoraDecoder, granule);
    if (frameTime > duration)
        duration = frameTime;
    double now;
    int32_t loopShown;
    {
        Guard guard(lock);
        now = currentTime;
        loopShown = shownLoop;
    }
    int32_t frameLoop = loopCount;
    if (frameTime < now && frameLoop <= loopShown) {
        // Late: dropped unconverted, and decoding gets cheaper for the next one.
        droppedFrames++;
        if (postProcessingLevel > 0) {
            postProcessingLevel--;
            postProcessingChanged = true;
        }
        return false;
    }
    FrameSlot& slot = frames[frameSlot];
    convertFrame(slot);
    slot.showTime = frameTime - (framesPerSecond > 0 ? 1.0 / framesPerSecond : 0.0);
    slot.loopCount = frameLoop;
    slot.frameNumber = th_granule_frame(c.theoraDecoder, granule);
    Guard guard(lock);
    readyFrames.push_back(frameSlot);
    return true;
}

void KVideo::convertFrame(FrameSlot& slot)
{
    th_ycbcr_buffer planes;
    th_decode_ycbcr_out(codec->theoraDecoder, planes);
    const th_info& info = codec->theoraInfo;
    const int xShift = info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int yShift = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    const uint32_t alpha = alphaVideo ? 0u : 0xFF000000u;
    for (int32_t row = 0; row < height; row++) {
        const int y = row + static_cast<int>(info.pic_y);
        const unsigned char* lineY = planes[0].data + y * planes[0].stride;
        const unsigned char* lineCb = planes[1].data + (y >> yShift) * planes[1].stride;
        const unsigned char* lineCr = planes[2].data + (y >> yShift) * planes[2].stride;
        uint32_t* out = slot.pixels.data() + static_cast<size_t>(row) * width;
        for (int32_t column = 0; column < width; column++) {
            const int x = column + static_cast<int>(info.pic_x);
            double luma = (lineY[x] - 16) / 219.0;
            double v = (lineCr[x >> xShift] - 128) / 224.0;
            uint8_t red = toByte(255.0 * (luma + 1.402 * v));
            if (isAlphaSource) {
                out[column] = alphaTable[red];
                continue;
            }
            double u = (lineCb[x >> xShift] - 128) / 224.0;
            uint8_t green = toByte(255.0 * (luma - 0.344136 * u - 0.714136 * v));
            uint8_t blue = toByte(255.0 * (luma + 1.772 * u));
            out[column] = red | (green << 8) | (blue << 16) | alpha;
        }
    }
}

// --- Playing -----------------------------------------------------------------------------

int32_t KVideo::getQueuedAudioBuffers()
{
    Guard guard(lock);
    return static_cast<int32_t>(filledAudio.size());
}

int32_t KVideo::fillAudio(void* video, void* destination, int32_t bytes)
{
    auto* self = static_cast<KVideo*>(video);
    auto* target = static_cast<uint8_t*>(destination);
    int32_t copied = 0;
    Guard guard(self->lock);
    bool timed = false;
    while (copied < bytes && !self->filledAudio.empty()) {
        AudioBuffer& buffer = self->audio[self->filledAudio.front()];
        int32_t taken = buffer.bytesWritten - buffer.bytesLeft;
        if (!timed && buffer.loopCount == self->loopCount) {
            // The sound's position sets the clock.
            int64_t sample = buffer.samplePosition + taken / (2 * self->audioChannels);
            double audioTime = static_cast<double>(sample) / self->audioRate;
            self->audioOffset = audioTime - self->elapsedSeconds();
            self->useSystemClock = true;
            timed = true;
        }
        int32_t count = std::min(bytes - copied, buffer.bytesLeft);
        std::memcpy(target + copied, reinterpret_cast<const uint8_t*>(buffer.pcm.data()) + taken,
                    static_cast<size_t>(count));
        copied += count;
        buffer.bytesLeft -= count;
        if (buffer.bytesLeft == 0) {
            self->freeAudio.push_back(self->filledAudio.front());
            self->filledAudio.pop_front();
        }
    }
    // Whatever is missing plays as silence.
    std::memset(target + copied, 0, static_cast<size_t>(bytes - copied));
    return bytes;
}

bool KVideo::takeAlphaFrame(std::vector<uint32_t>& pixels, double time)
{
    int slot = -1;
    {
        Guard guard(lock);
        currentTime = time;
        if (readyFrames.empty() || frames[readyFrames.front()].showTime > time + 1e-6)
            return false;
        slot = readyFrames.front();
        readyFrames.pop_front();
    }
    const std::vector<uint32_t>& source = frames[slot].pixels;
    size_t count = std::min(source.size(), pixels.size());
    for (size_t i = 0; i < count; i++)
        pixels[i] = (pixels[i] & 0x00FFFFFFu) | (source[i] & 0xFF000000u);
    Guard guard(lock);
    freeFrames.push_back(slot);
    return true;
}

void KVideo::readFrame()
{
    if (!opened)
        return;
    bool startSound = false;
    int slot = -1;
    double time = 0.0;
    {
        Guard guard(lock);
        // The clock starts with the first frame ready to show. Started at
        // the first call, a decoder thread slow to get going (a busy
        // machine) would find every frame of a short video late and drop
        // them all: the video would end without showing one.
        if (clockStart >= 0 || !hasVideo || !readyFrames.empty())
            updateCurrentTime();
        if (hasAudio && sound && !soundStarted && filledAudio.size() >= 2) {
            soundStarted = true;
            startSound = true;
        }
        if (!hasVideo) {
            if (decodingDone && filledAudio.empty())
                endReached = true;
        } else if (!readyFrames.empty()) {
            FrameSlot& next = frames[readyFrames.front()];
            if (next.loopCount != shownLoop) {
                // A new loop: the clock starts over.
                clockStart += static_cast<int64_t>(duration.load() * 1000.0);
                shownLoop = next.loopCount;
                updateCurrentTime();
            }
            // A microsecond of slack absorbs the rounding of the frame times.
            if (currentTime + 1e-6 >= next.showTime) {
                currentFrame = next.frameNumber;
                slot = readyFrames.front();
                readyFrames.pop_front();
                time = currentTime;
            }
        } else if (decodingDone) {
            endReached = true;
        }
    }
    // The sound lock is never taken while holding the video's own.
    if (startSound)
        sound->playStream(true);
    if (slot >= 0) {
        if (alphaVideo)
            alphaVideo->takeAlphaFrame(frames[slot].pixels, time);
        uploadFrame(frames[slot].pixels);
        frameShown = true;
        Guard guard(lock);
        freeFrames.push_back(slot);
    }
    if (!endReached)
        KSysThread::sleep(1);
}

// Runs on the main thread (readFrame), the only one that may make pictures.
void KVideo::uploadFrame(const std::vector<uint32_t>& pixels)
{
    picture = pixels;
    if (!graphic) {
        graphic.reset(createRenderGraphic());
        if (!graphic)
            return;
        graphic->setSmoothFiltering(true);
    }
    graphic->makePictureFromArray(pixels.data(), width, height, true, true, false, nullptr);
}

void KVideo::rewind()
{
    if (!opened)
        return;
    if (alphaVideo)
        alphaVideo->rewind();
    Guard codecGuard(codecLock);
    Guard guard(lock);
    restartDecoding();
    resetClock();
    useSystemClock = !(hasVideo && hasAudio);
    loopCount = 0;
    decodedFrames = 0;
    droppedFrames = 0;
    decodingDone = !hasVideo && !hasAudio;
    endReached = false;
    videoNeedsData = false;
    audioNeedsData = false;
    soundStarted = false;
    resetQueues();
}

void KVideo::closeVideo()
{
    stopDecoder = true;
    thread.reset();
    if (sound) {
        // Freed, not only stopped: the stream's feed points at this video.
        sound->freeSound();
        sound = nullptr;
    }
    soundStarted = false;
    clearCodec();
    for (FrameSlot& slot : frames)
        slot.pixels = std::vector<uint32_t>();
    for (AudioBuffer& buffer : audio)
        buffer.pcm = std::vector<int16_t>();
    picture = std::vector<uint32_t>();
    graphic.reset();
    freeFrames.clear();
    readyFrames.clear();
    freeAudio.clear();
    filledAudio.clear();
    hasVideo = 0;
    hasAudio = 0;
    videoNeedsData = false;
    audioNeedsData = false;
    decodingDone = false;
    endReached = false;
    frameShown = false;
    opened = false;
    loop = false;
    isAlphaSource = false;
    alphaVideo = nullptr;
    width = 0;
    height = 0;
    duration = 0.0;
    frameCount = 0;
    decodedFrames = 0;
    droppedFrames = 0;
    loopCount = 0;
    resetClock();
    file.reset();
    preloaded = std::vector<uint8_t>();
    fileSize = 0;
    filePosition = 0;
}

void KVideo::clearCodec()
{
    if (!codec)
        return;
    Codec& c = *codec;
    if (c.vorbisStarted) {
        vorbis_block_clear(&c.vorbisBlock);
        vorbis_dsp_clear(&c.vorbisState);
    }
    if (hasAudio)
        ogg_stream_clear(&c.vorbisStream);
    vorbis_comment_clear(&c.vorbisComment);
    vorbis_info_clear(&c.vorbisInfo);
    if (c.theoraDecoder)
        th_decode_free(c.theoraDecoder);
    if (c.theoraSetup)
        th_setup_free(c.theoraSetup);
    if (hasVideo)
        ogg_stream_clear(&c.theoraStream);
    th_comment_clear(&c.theoraComment);
    th_info_clear(&c.theoraInfo);
    ogg_sync_clear(&c.sync);
    codec.reset();
}
