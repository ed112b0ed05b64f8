/*
 * Plays Ogg video and sound: a decoder thread fills a fixed set of frame slots and audio buffers,
 * readFrame() shows frames when they are due, and fillAudio() feeds the sound. Slots travel by
 * number from a free list through the decoder to a ready or filled list and back. A popped number
 * belongs to whoever popped it until it is pushed again. lock guards these lists, and codecLock
 * covers a whole decoding step; where both are needed, codecLock comes first. With both picture
 * and sound, the sound's position sets the clock that the frames follow.
 */
#include "engine/video/KVideo.h"

#include "engine/files/KResource.h"
#include "engine/graphics/KGraphic.h"
#include "engine/image/KImageHandler.h"
#include "engine/sound/KSound.h"
#include "engine/system/KLog.h"
#include "engine/video/KVideoCodec.h"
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

using Guard = std::lock_guard<KSysLock>;

std::mutex gListLock;

uint8_t toByte(double value)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

} // namespace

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
    // Closing comes before gListLock is taken, so other videos can join or leave the list
    // meanwhile.
    closeVideo();
    std::lock_guard<std::mutex> guard(gListLock);
    list().remove(this);
}

// --- Clock -------------------------------------------------------------------------

void KVideo::resetClock()
{
    // -1 means not started: the next elapsedSeconds() call makes its own moment the start.
    clockStart = -1;
    lastReading = -1;
    audioOffset = 0.0;
    currentTime = 0.0;
    shownLoop = 0;
    currentFrame = -1;
}

// Starts the clock on its first call and returns the seconds since then. Callers hold lock, as
// this changes clockStart and lastReading.
double KVideo::elapsedSeconds()
{
    int64_t now = getMilliseconds();
    if (clockStart < 0)
        clockStart = now;
    double length = duration.load();
    int64_t lengthMs = static_cast<int64_t>(length * 1000.0);
    // After a long stall the clock skips whole durations, keeping its phase.
    if (lastReading >= 0 && lengthMs > 0 && now - lastReading > lengthMs) {
        // With a length of 4000 ms and a gap of 9500 ms the start moves by 8000, so only 1500 ms
        // seem to have passed. The minimum keeps the start from lying in the future.
        int64_t gap = now - lastReading;
        clockStart = std::min(clockStart + gap - gap % lengthMs, now);
    }
    lastReading = now;
    return static_cast<double>(now - clockStart) / 1000.0;
}

void KVideo::updateCurrentTime()
{
    double elapsed = elapsedSeconds();
    // Until useSystemClock is set the time stands at 0, so a video with sound waits for the first
    // samples to be fetched.
    currentTime = useSystemClock ? elapsed + audioOffset : 0.0;
}

// Hands out every slot again, so no slot may be in use by the decoder or a reader at this moment.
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
            // A step may get only one of the two. The missing one is -1 and counts as already
            // filled.
            if (frameSlot >= 0 || audioSlot >= 0)
                decodingStep(frameSlot, audioSlot);
        }
        // Sleeps with the codec lock released, which gives rewind() its chance to take it.
        KSysThread::sleep(1);
    }
}

// Fills the given slots, feeding file data to the streams as they run dry. On return each slot has
// been queued for its reader or put back on its free list.
void KVideo::decodingStep(int frameSlot, int audioSlot)
{
    bool videoFilled = frameSlot < 0;
    bool audioFilled = audioSlot < 0;
    int32_t audioWritten = 0;
    if (!audioFilled) {
        // Stamped before decoding with the position of the first sample to go in, from which
        // fillAudio() works out the clock.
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
        // Reads on only when neither side can get further with what it has. A side that merely
        // dropped a frame tries its next packet first.
        if ((videoWaits || videoFilled) && (audioWaits || audioFilled) && (videoWaits || audioWaits)) {
            // Pages left over from the headers go first, then the file.
            bool fed = false;
            while (ogg_sync_pageout(&codec->sync, &codec->page) > 0) {
                codec->feedPage(hasVideo, hasAudio);
                fed = true;
            }
            // When the file has ended and video has run dry while sound packets remain, the step
            // ends here and the frame slot goes back. Later steps then drain the sound.
            if (fed || readChunk() > 0) {
                while (ogg_sync_pageout(&codec->sync, &codec->page) > 0)
                    codec->feedPage(hasVideo, hasAudio);
            } else if (packetsLeft()) {
                // The file is read; later steps decode what the streams still hold.
                break;
            } else if (loop) {
                // Frames decoded from here on carry the next loop number, by which readFrame()
                // notices the new round.
                restartDecoding();
                loopCount++;
            } else {
                Guard guard(lock);
                decodingDone = true;
                // No more sound may come to set the clock, and without one the time would stay at
                // 0 and the remaining frames would not fall due.
                if (hasAudio)
                    useSystemClock = true;
            }
            // New pages may have reached either stream, so both are tried again.
            videoNeedsData = false;
            audioNeedsData = false;
        }
    }
    Guard guard(lock);
    if (!audioFilled) {
        // A partly filled buffer is queued as well, or the end of the sound would be lost. Its
        // size is in bytes, two per sample.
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
    // These calls only look and take nothing out. Samples already decoded but not yet fetched
    // count as left over too.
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
            // written counts the values of all channels together: with 96 places left and two
            // channels, at most 48 are taken from each. The buffer size must be a multiple of the
            // channel count, or take would reach 0 with the loop still running.
            int take = std::min(ready, (audioBufferSamples - written) / audioChannels);
            for (int i = 0; i < take; i++) {
                for (int channel = 0; channel < audioChannels; channel++) {
                    // 0.5 becomes 16384. Vorbis output can go beyond 1.0, and clamping keeps such
                    // peaks from wrapping round to the other sign.
                    int value = static_cast<int>(pcm[channel][i] * 32767.0f + 0.5f);
                    buffer.pcm[static_cast<size_t>(written++)] = static_cast<int16_t>(std::clamp(value, -32768, 32767));
                }
            }
            // Only what was copied is marked as read; the rest waits in the Vorbis state for the
            // next buffer.
            vorbis_synthesis_read(&codec->vorbisState, take);
            audioSamplePosition += take;
        } else if (ogg_stream_packetout(&codec->vorbisStream, &codec->packet) > 0) {
            // A packet that cannot be decoded is passed over, and the loop goes on with the next.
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
    // The level is changed here, between two packets, by the thread that owns the decoding step.
    if (postProcessingChanged) {
        int level = postProcessingLevel;
        th_decode_ctl(c.theoraDecoder, TH_DECCTL_SET_PPLEVEL, &level, sizeof(level));
        postProcessingChanged = false;
    }
    // Ogg gives a position only to some packets and marks the others with -1, which must not reach
    // the decoder as a position.
    if (c.packet.granulepos >= 0)
        th_decode_ctl(c.theoraDecoder, TH_DECCTL_SET_GRANPOS, &c.packet.granulepos, sizeof(c.packet.granulepos));
    ogg_int64_t granule = 0;
    int result = th_decode_packetin(c.theoraDecoder, &c.packet, &granule);
    // A repeated frame is still a frame to show. After a bad packet videoNeedsData stays unset, so
    // the caller tries the next packet before reading more.
    if (result != 0 && result != TH_DUPFRAME)
        return false;
    decodedFrames++;
    double frameTime = th_granule_time(c.theoraDecoder, granule);
    // A stream that runs longer than the known duration extends it.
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
    // frameTime is when the frame stops being shown. A frame of the next loop has a small time but
    // is not late, hence the loop test.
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
    // Converted without lock, since the slot is in no list yet; the lock is needed only to queue
    // it.
    convertFrame(slot);
    // Goes back from the frame's end to its start: at 25 frames per second, a frame ending at 0.04
    // is due at 0.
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
    // Chroma is halved across except in 4:4:4, and halved down only in 4:2:0. In 4:2:0, the pixel
    // at column 7, row 5 uses the chroma sample at column 3, row 2.
    const int xShift = info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int yShift = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    // With an alpha video the top byte stays 0 for takeAlphaFrame() to fill in; otherwise the
    // pixel is opaque.
    const uint32_t alpha = alphaVideo ? 0u : 0xFF000000u;
    for (int32_t row = 0; row < height; row++) {
        // The visible picture can begin inside the larger coded frame, so its offset is added
        // before the planes are read.
        const int y = row + static_cast<int>(info.pic_y);
        const unsigned char* lineY = planes[0].data + y * planes[0].stride;
        const unsigned char* lineCb = planes[1].data + (y >> yShift) * planes[1].stride;
        const unsigned char* lineCr = planes[2].data + (y >> yShift) * planes[2].stride;
        uint32_t* out = slot.pixels.data() + static_cast<size_t>(row) * width;
        for (int32_t column = 0; column < width; column++) {
            const int x = column + static_cast<int>(info.pic_x);
            // Luma runs from 16 to 235, which becomes 0 to 1. Values outside that range are
            // clamped by toByte().
            double luma = (lineY[x] - 16) / 219.0;
            double v = (lineCr[x >> xShift] - 128) / 224.0;
            uint8_t red = toByte(255.0 * (luma + 1.402 * v));
            // An alpha source needs no colours: its red value selects the table entry, whose top
            // byte becomes the other video's alpha.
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

// Copies queued samples for the sound stream and sets the clock from the first suitable buffer. It
// holds lock throughout, so a rewind cannot empty the queue halfway.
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
        // A buffer left over from an earlier loop would give a time near the end of the video, so
        // it does not set the clock.
        if (!timed && buffer.loopCount == self->loopCount) {
            // The sound's position sets the clock.
            int64_t sample = buffer.samplePosition + taken / (2 * self->audioChannels);
            double audioTime = static_cast<double>(sample) / self->audioRate;
            // If the sound stands at 1.0 s and the clock at 0.9 s, the offset becomes 0.1 and the
            // frames follow the sound.
            self->audioOffset = audioTime - self->elapsedSeconds();
            self->useSystemClock = true;
            timed = true;
        }
        int32_t count = std::min(bytes - copied, buffer.bytesLeft);
        std::memcpy(target + copied, reinterpret_cast<const uint8_t*>(buffer.pcm.data()) + taken,
                    static_cast<size_t>(count));
        copied += count;
        buffer.bytesLeft -= count;
        // A buffer read in part stays at the front, and bytesLeft tells the next call where to go
        // on.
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
        // The main video's time is passed on so that this video's decoder judges lateness by the
        // same clock.
        currentTime = time;
        if (readyFrames.empty() || frames[readyFrames.front()].showTime > time + 1e-6)
            return false;
        slot = readyFrames.front();
        readyFrames.pop_front();
    }
    const std::vector<uint32_t>& source = frames[slot].pixels;
    // The two videos may differ in size, so only the pixels that both have are merged.
    size_t count = std::min(source.size(), pixels.size());
    for (size_t i = 0; i < count; i++)
        pixels[i] = (pixels[i] & 0x00FFFFFFu) | (source[i] & 0xFF000000u);
    Guard guard(lock);
    freeFrames.push_back(slot);
    return true;
}

// Advances playback by at most one frame per call: it updates the clock, starts the sound when
// enough is queued, shows a frame that is due and notices the end.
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
        // Waiting for two filled buffers gives the decoder a lead before the sound begins to draw
        // on them.
        if (hasAudio && sound && !soundStarted && filledAudio.size() >= 2) {
            soundStarted = true;
            startSound = true;
        }
        if (!hasVideo) {
            // The decoder being done is not enough: what it has queued must be played out first.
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
    // The slot is in no list now, so merging and uploading need no lock. It goes back only after
    // the upload has read its pixels.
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
        // Without a picture the frame is passed over, and the next one tries to make it again.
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
    // The alpha video is rewound before this one's locks are taken, so the locks of the two are
    // not nested.
    if (alphaVideo)
        alphaVideo->rewind();
    // Waits for a running step to end, after which the decoder holds no slot and resetQueues() can
    // hand them all out.
    Guard codecGuard(codecLock);
    Guard guard(lock);
    restartDecoding();
    resetClock();
    // Only a video with both picture and sound waits for the sound to set its clock.
    useSystemClock = !(hasVideo && hasAudio);
    loopCount = 0;
    decodedFrames = 0;
    droppedFrames = 0;
    decodingDone = !hasVideo && !hasAudio;
    endReached = false;
    videoNeedsData = false;
    audioNeedsData = false;
    // Lets readFrame() start the sound again once two new buffers are filled.
    soundStarted = false;
    resetQueues();
}

void KVideo::closeVideo()
{
    // The decoder has to be gone before the codec, the slots and the queues are released, as it
    // uses them all.
    stopDecoder = true;
    thread.reset();
    if (sound) {
        // Freed, not only stopped: the stream's feed points at this video.
        sound->freeSound();
        sound = nullptr;
    }
    soundStarted = false;
    // Must come before hasVideo and hasAudio are reset, since they tell clearCodec() which Ogg
    // streams to clear.
    clearCodec();
    // Assigning a new vector gives the memory back, which clear() would keep.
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
    // The alpha video is only let go of here, not closed.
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
    // The block and the decoder state refer to the Vorbis info, so they are cleared before it.
    if (c.vorbisStarted) {
        vorbis_block_clear(&c.vorbisBlock);
        vorbis_dsp_clear(&c.vorbisState);
    }
    if (hasAudio)
        ogg_stream_clear(&c.vorbisStream);
    vorbis_comment_clear(&c.vorbisComment);
    vorbis_info_clear(&c.vorbisInfo);
    // Opening may have stopped halfway, so the decoder and the setup data are each freed only if
    // present.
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
