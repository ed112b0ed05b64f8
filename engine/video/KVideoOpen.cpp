/*
 * Opens an Ogg file and brings a video to the point where its decoder thread runs. Bytes come from
 * the file or from the preloaded copy, pass through the Ogg sync state as pages, and reach the
 * Theora and Vorbis streams as packets. The header packets must be read before the picture size
 * can be checked, the size checked before the codecs start, and the buffers allocated before the
 * thread starts. filePosition is shared by all the reading steps, so the optional index scan puts
 * it back where it was.
 */
#include "engine/video/KVideo.h"

#include "engine/files/KResource.h"
#include "engine/image/KImageHandler.h"
#include "engine/sound/KSound.h"
#include "engine/system/KLog.h"
#include "engine/system/KSysThread.h"
#include "engine/video/KVideoCodec.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr int32_t kChunkBytes = 4096;

// Compares the last four characters in lower case, so "INTRO.OGV" passes and a name shorter than
// four characters fails.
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


// Enough for a 3840 x 2160 video with room to spare; a header that claims
// more is refused, whatever each side says on its own.
constexpr uint64_t kMaxOpeningBytes = uint64_t(512) << 20;

// What opening allocates from the header's sizes: the decoder's four
// reference frames (a 16-pixel border around each, planes by the chroma
// sampling) and the frame slots and picture (4 bytes a pixel).
uint64_t openingBytes(const th_info& info)
{
    // The 32 is 16 border pixels on both sides. The arithmetic is 64-bit so that large header
    // values do not wrap before the limit is checked.
    const uint64_t bordered = (uint64_t(info.frame_width) + 32) * (uint64_t(info.frame_height) + 32);
    // Bytes per pixel over all three planes, in eighths: 4:2:0 takes 1.5 bytes, hence 12. A 1920 x
    // 1088 frame gives 1952 * 1120 * 4 * 12 / 8 = 13117440 bytes for the decoder.
    const uint64_t eighthsPerPixel = info.pixel_fmt == TH_PF_444 ? 24 : info.pixel_fmt == TH_PF_422 ? 16 : 12;
    const uint64_t decoder = 4 * bordered * eighthsPerPixel / 8;
    // The extra one is the shown picture beside the eight slots. At 1920 x 1080 this is 9 *
    // 2073600 * 4 = 74649600 bytes.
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
    // Runs before the path is checked, so a refused path still ends the video that was open.
    closeVideo();
    if (!videoPath || !hasVideoExtension(videoPath))
        return false;
    std::snprintf(path, sizeof(path), "%s", videoPath);
    if (alpha)
        takeAlphaVideo(alpha, loopVideo);
    if (!openSource(preload)) {
        alphaVideo = nullptr;
        return false;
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
    // Has to stay ahead of startCodecs, where th_decode_alloc allocates from these header sizes.
    if (hasVideo && !pictureFits(codec->theoraInfo)) {
        logMessage("KVideo: %s: picture of %ux%u is too large, ERROR", path, unsigned(codec->theoraInfo.frame_width),
                   unsigned(codec->theoraInfo.frame_height));
        closeVideo();
        return false;
    }
    startCodecs();
    // Needs the decoder made by startCodecs to interpret granule positions, and must finish before
    // the thread starts because it moves the file position.
    if (buildIndex && hasVideo)
        buildFrameIndex();

    // A file without a usable stream still opens successfully, but gets no buffers and no thread.
    // A Vorbis-only file opened without a sound ends up here too, since readHeaders then ignores
    // the audio.
    if (!hasVideo && !hasAudio) {
        decodingDone = true;
        return true;
    }
    loop = loopVideo;
    allocateBuffers();
    startDecoder(videoSound);
    return true;
}

// Turns another video into this one's alpha source. The codecLock keeps its decoder from seeing a
// half-filled table; the guard's block closes before rewind, which takes that lock itself.
void KVideo::takeAlphaVideo(KVideo* alpha, bool loopVideo)
{
    {
        // The alpha video's decoder reads these while converting.
        std::lock_guard<KSysLock> guard(alpha->codecLock);
        // With these two values the table maps each level to itself, moved to the alpha byte: 128
        // becomes 0x80000000.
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

bool KVideo::openSource(bool preload)
{
    file = std::make_unique<KResource>();
    int32_t size = 0;
    if (file->open(path, K_RES_READ) != K_RES_OK || file->seek(K_RES_SEEK_END, 0) != K_RES_OK ||
        file->tell(size) != K_RES_OK || file->seek(K_RES_SEEK_SET, 0) != K_RES_OK) {
        file.reset();
        return false;
    }
    fileSize = size;
    filePosition = 0;
    if (!preload)
        return true;
    // From here a non-empty preloaded vector is what tells the reading code to copy from memory,
    // so the file can be let go.
    preloaded.resize(static_cast<size_t>(fileSize));
    // An empty file counts as read; readChunk then reports its end at once because fileSize is 0.
    bool read = fileSize == 0 || file->read(preloaded.data(), static_cast<uint32_t>(fileSize)) == K_RES_OK;
    file.reset();
    if (!read)
        preloaded.clear();
    return read;
}

void KVideo::startCodecs()
{
    th_info& info = codec->theoraInfo;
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
        // Starts at the highest post-processing level the decoder reports.
        postProcessingLevel = postProcessingMax;
        postProcessingChanged = true;
        // The picture region is what gets shown, not the coded frame, whose sides are multiples of
        // 16: a 1080-line picture is coded as 1088 lines.
        width = static_cast<int32_t>(info.pic_width);
        height = static_cast<int32_t>(info.pic_height);
        // The rate is a fraction, for example 30000 / 1001 = 29.97; a zero denominator gives 0
        // instead of a division by zero.
        framesPerSecond = info.fps_denominator ? static_cast<double>(info.fps_numerator) / info.fps_denominator : 0.0;
    }
    if (hasAudio) {
        // The block is set up from the synthesis state, so this order matters.
        vorbis_synthesis_init(&codec->vorbisState, &codec->vorbisInfo);
        vorbis_block_init(&codec->vorbisState, &codec->vorbisBlock);
        codec->vorbisStarted = true;
    }
}

void KVideo::allocateBuffers()
{
    const th_info& info = codec->theoraInfo;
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
            // Samples of all channels together, worth about four video frames. Stereo at 48000 Hz
            // and 30000 / 1001 fps gives perSecond 29, then 384000 / 29 = 13241.
            int64_t samples = static_cast<int64_t>(audioChannels) * audioRate * 4 / perSecond;
            samples = std::max<int64_t>(samples, 512);
            // Cut to a whole number of samples per channel, so a buffer never ends between left
            // and right: 13241 becomes 13240 in stereo.
            audioBufferSamples = static_cast<int32_t>(samples - samples % audioChannels);
        } else {
            audioBufferSamples = 16384;
        }
        for (AudioBuffer& buffer : audio)
            buffer.pcm.assign(static_cast<size_t>(audioBufferSamples), 0);
    }
    // With both streams present the sound's position drives the clock; a single stream runs on
    // system time.
    useSystemClock = !(hasVideo && hasAudio);
    audioOffset = 0.0;
    currentTime = 0.0;
}

void KVideo::startDecoder(KSound* videoSound)
{
    // Cleared before the thread exists, so the new decoder cannot see a stop request left from an
    // earlier run.
    stopDecoder = false;
    thread = std::make_unique<KSysThread>(&KVideo::decoderThread, this, 0);
    thread->setPriority(-1);
    if (hasAudio && videoSound) {
        sound = videoSound;
        // The buffer size is passed in bytes, two for each 16-bit sample: 13240 samples make
        // 26480.
        sound->createCallbackStream(audioChannels, 16, audioRate, nullptr, &KVideo::fillAudio, this,
                                    audioBufferSamples * 2);
    }
}

// Moves the next piece of the source into the sync state. Returns 0 at the end and on a failed
// read alike, so callers treat both as the end of the data. A 10000-byte file comes as 4096, 4096
// and 1808 bytes, then 0.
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
    // Advances only after a successful copy; libogg does not see the bytes until ogg_sync_wrote
    // reports them.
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

// Finds the streams and reads their headers. hasVideo and hasAudio double as counters here: 0
// means no such stream, 1 to 3 the header packets accepted so far.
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
                // This page has already left the sync state, so it must be fed now or its packets
                // would be lost.
                c.feedPage(hasVideo, hasAudio);
                headerPages = false;
                break;
            }
            ogg_stream_init(&candidate, ogg_page_serialno(&c.page));
            ogg_stream_pagein(&candidate, &c.page);
            ogg_stream_packetout(&candidate, &c.packet);
            // The first Theora stream wins. Once hasVideo is set, a later one falls through to the
            // last branch and is dropped.
            if (!hasVideo && th_decode_headerin(&c.theoraInfo, &c.theoraComment, &c.theoraSetup, &c.packet) > 0) {
                // The copy takes over the candidate's internal buffers, which is why only the
                // unclaimed branch clears it.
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
        // packetout gives 1 for a packet, 0 when another page is needed and a negative value for a
        // gap in the data, which is fatal among headers.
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
        // Leaves before another page is pulled, so pages already buffered in the sync state stay
        // there for decoding.
        if (!((hasVideo && hasVideo < 3) || (hasAudio && hasAudio < 3)))
            break;
        // Buffered pages are used up before more of the file is read.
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
    // Drops bytes buffered from the old position, which would otherwise be joined to those from
    // the start of the file.
    ogg_sync_reset(&codec->sync);
    if (hasVideo) {
        ogg_stream_reset(&codec->theoraStream);
        ogg_int64_t granule = 0;
        // Sets the decoder's frame position back to 0, so frame times count from the beginning
        // again.
        th_decode_ctl(codec->theoraDecoder, TH_DECCTL_SET_GRANPOS, &granule, sizeof(granule));
    }
    if (hasAudio) {
        ogg_stream_reset(&codec->vorbisStream);
        // Discards the decoded audio state but keeps the codec setup, so vorbis_synthesis_init
        // need not run again.
        vorbis_synthesis_restart(&codec->vorbisState);
    }
}

// Reads the whole file once for the time and number of the last frame, then
// goes back to where the headers ended.
void KVideo::buildFrameIndex()
{
    int32_t resumeAt = filePosition;
    // A separate sync state, because codec->sync may still hold pages read after the headers that
    // decoding needs.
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
            // Pages of other streams are skipped, as are those with granule position -1, on which
            // no packet ends.
            if (ogg_page_serialno(&page) != serial || granule < 0)
                continue;
            // This time is the end of the frame, so the maximum is the full length: 300 frames at
            // 30 fps give 10 seconds.
            longest = std::max(longest, th_granule_time(codec->theoraDecoder, granule));
            lastFrame = std::max<int64_t>(lastFrame, th_granule_frame(codec->theoraDecoder, granule));
        }
    }
    ogg_sync_clear(&indexSync);
    duration = longest;
    // Frame numbers start at 0, so a last frame of 299 means 300 frames, and the initial -1 gives
    // 0 when no page matched.
    frameCount = lastFrame + 1;
    // Both the counter and the real file position go back, since readChunk relies on the two
    // agreeing.
    filePosition = resumeAt;
    if (file)
        file->seek(K_RES_SEEK_SET, resumeAt);
}
