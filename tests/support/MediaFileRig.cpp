/*
 * Makes small sound and movie files in memory, so tests need no stored media. WAV bytes are
 * written field by field, while Vorbis and Theora go through the real encoders and come out as Ogg
 * pages. For a movie, both streams write their headers first, then their data pages are collected
 * with a time in seconds, sorted by it and joined. VorbisWriter serves both the plain sound file
 * and the movie's sound track; its headers must be taken before any samples are encoded.
 */
#include "tests/support/MediaFileRig.h"

#include "tests/support/FuzzSeeds.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace k3test {

namespace {

// A finished page with its place on the time line. It holds a copy of the bytes, because an
// ogg_page only points into buffers that libogg reuses.
struct TimedPage {
    double time;
    std::vector<uint8_t> bytes;
};

void appendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Writes the lowest byte first: 0x0102 in 2 bytes becomes 02 01. Bits above the requested bytes
// are dropped, and `bytes` may be at most 4, the width of the value.
void pushLittle(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A Vorbis encoder writing into one Ogg stream.
class VorbisWriter {
public:
    // The set-up order matters: the analysis state is built on `info` and keeps a pointer to it,
    // and the block is built on the state. For that reason a writer must not be copied or moved.
    VorbisWriter(int channels, int rate, int serial)
        : channels(channels), rate(rate)
    {
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0)
            throw std::runtime_error("vorbis encoder set-up failed");
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&state, &info);
        vorbis_block_init(&state, &block);
        ogg_stream_init(&stream, serial);
    }
    // Tears down in the reverse order of the set-up, with `info` last because the state refers to
    // it.
    ~VorbisWriter()
    {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&state);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    // The first header on its own page, then the other two.
    void headers(std::vector<uint8_t>& first, std::vector<uint8_t>& rest)
    {
        ogg_packet identification, comments, codebooks;
        vorbis_analysis_headerout(&state, &comment, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream, &identification);
        ogg_page page;
        while (ogg_stream_flush(&stream, &page))
            appendPage(first, page);
        ogg_stream_packetin(&stream, &comments);
        ogg_stream_packetin(&stream, &codebooks);
        while (ogg_stream_flush(&stream, &page))
            appendPage(rest, page);
    }

    // Feeds the encoder in pieces of at most 1024 frames: 2500 frames go in as 1024, 1024 and 452.
    // Samples left over from an incomplete frame are ignored. It can be called once per writer,
    // since it ends the stream.
    void encode(const std::vector<int16_t>& samples, std::vector<TimedPage>& pages)
    {
        size_t frames = samples.size() / channels;
        for (size_t done = 0; done < frames;) {
            size_t now = std::min<size_t>(1024, frames - done);
            float** input = vorbis_analysis_buffer(&state, static_cast<int>(now));
            // Splits interleaved samples into one array per channel and scales them to the range
            // -1 to just under 1: 16384 becomes 0.5.
            for (size_t i = 0; i < now; i++)
                for (int c = 0; c < channels; c++)
                    input[c][i] = samples[(done + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&state, static_cast<int>(now));
            drain(pages, false);
            done += now;
        }
        // Zero frames tells the encoder that the sound is over, which releases the samples it
        // still holds back for the last blocks.
        vorbis_analysis_wrote(&state, 0);
        drain(pages, true);
    }

private:
    // Moves whatever the encoder has ready into pages. Normally only full pages are taken; with
    // `end` set, the partly filled last page is flushed too, or the end of the sound would be
    // lost.
    void drain(std::vector<TimedPage>& pages, bool end)
    {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&state, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&state, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    keep(pages, page);
            }
        }
        while (end && ogg_stream_flush(&stream, &page))
            keep(pages, page);
    }

    void keep(std::vector<TimedPage>& pages, const ogg_page& page)
    {
        // A Vorbis granule position counts the sample frames finished by the end of the page, so
        // at a rate of 22050 a position of 11025 gives 0.5 seconds.
        TimedPage timed { static_cast<double>(ogg_page_granulepos(&page)) / rate, {} };
        appendPage(timed.bytes, page);
        pages.push_back(std::move(timed));
    }

    int channels;
    int rate;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state state;
    vorbis_block block;
    ogg_stream_state stream;
};

} // namespace

// Writes a 44-byte header and then the samples. 100 stereo frames at 16 bits are 200 samples, so
// 400 data bytes, a RIFF size of 436 (the first 8 bytes do not count) and a file of 444.
std::vector<uint8_t> makeWav(const std::vector<int16_t>& samples, int channels, int rate, int bits)
{
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * (bits / 8));
    // The header's room first: a first insert into an empty vector trips a
    // false overflow warning of the optimiser.
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    auto tag = [&out](std::string_view text) {
        for (char c : text)
            out.push_back(static_cast<uint8_t>(c));
    };
    tag("RIFF");
    pushLittle(out, 36 + dataBytes, 4);
    tag("WAVEfmt ");
    pushLittle(out, 16, 4);
    pushLittle(out, 1, 2);
    pushLittle(out, static_cast<uint32_t>(channels), 2);
    pushLittle(out, static_cast<uint32_t>(rate), 4);
    pushLittle(out, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    pushLittle(out, static_cast<uint32_t>(channels * bits / 8), 2);
    pushLittle(out, static_cast<uint32_t>(bits), 2);
    tag("data");
    pushLittle(out, dataBytes, 4);
    // The cast keeps the bit pattern of negative samples: -2 is written as FE FF. At 8 bits only
    // the low byte is written, without scaling, so the caller must pass values already in the
    // 8-bit range.
    for (int16_t sample : samples)
        pushLittle(out, static_cast<uint16_t>(sample), bits / 8);
    return out;
}

// Gives all channels the same value. At rate 8000 and frequency 2000 the frames run 0, A, 0, -A
// for an amplitude A, which must not exceed 32767 to fit the sample type.
std::vector<int16_t> makeTone(int frames, int channels, int rate, double frequency, double amplitude)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; i++) {
        auto value = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / rate)));
        for (int c = 0; c < channels; c++)
            samples.push_back(value);
    }
    return samples;
}

std::vector<uint8_t> encodeVorbis(const std::vector<int16_t>& samples, int channels, int rate)
{
    VorbisWriter writer(channels, rate, 1);
    std::vector<uint8_t> out;
    writer.headers(out, out);
    std::vector<TimedPage> pages;
    writer.encode(samples, pages);
    for (const TimedPage& page : pages)
        out.insert(out.end(), page.bytes.begin(), page.bytes.end());
    return out;
}

std::vector<uint8_t> encodeMovie(const MovieRecipe& recipe)
{
    th_info info;
    th_info_init(&info);
    // Theora codes whole 16 x 16 blocks, so the coded frame is rounded up while the picture keeps
    // the asked size: a width of 20 gives (20 + 15) & ~15 = 32.
    info.frame_width = static_cast<ogg_uint32_t>((recipe.width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((recipe.height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(recipe.width);
    info.pic_height = static_cast<ogg_uint32_t>(recipe.height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = static_cast<ogg_uint32_t>(recipe.fpsNumerator);
    info.fps_denominator = static_cast<ogg_uint32_t>(recipe.fpsDenominator);
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = 63;
    info.target_bitrate = 0;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (!encoder)
        throw std::runtime_error("theora encoder set-up failed");
    th_comment comment;
    th_comment_init(&comment);
    ogg_stream_state video;
    // The serial number tells the streams apart within the file, so it must differ from the one
    // given to the sound writer below.
    ogg_stream_init(&video, 7);

    std::vector<uint8_t> out;
    std::vector<uint8_t> laterHeaders;
    ogg_packet packet;
    ogg_page page;
    bool first = true;
    // Declared outside the loop so that the altered copy is still alive when ogg_stream_packetin
    // reads it. The encoder's own packet memory is left untouched.
    std::vector<unsigned char> damaged;
    for (int header = 0; th_encode_flushheader(encoder, &comment, &packet) > 0; header++) {
        if (header == 0 && recipe.claimedSide > 0) {
            // Frame size in macroblocks (16 bits each), then the picture (24 bits each), offsets 0.
            damaged.assign(packet.packet, packet.packet + packet.bytes);
            const uint32_t side = static_cast<uint32_t>(recipe.claimedSide);
            const uint32_t blocks = (side + 15) / 16;
            const uint8_t fields[] = { uint8_t(blocks >> 8), uint8_t(blocks), uint8_t(blocks >> 8), uint8_t(blocks),
                                       uint8_t(side >> 16), uint8_t(side >> 8), uint8_t(side),
                                       uint8_t(side >> 16), uint8_t(side >> 8), uint8_t(side), 0, 0 };
            // The fields start after the type byte, the 6 letters of "theora" and 3 version bytes,
            // so at offset 10. A side of 4000 gives (4000 + 15) / 16 = 250 blocks, written 00 FA,
            // and a picture side of 00 0F A0. The frames themselves are still encoded at the
            // recipe's real size.
            std::copy(std::begin(fields), std::end(fields), damaged.begin() + 10);
            packet.packet = damaged.data();
        }
        if (header == 1 && recipe.damagedVideoHeader) {
            damaged.assign(packet.packet, packet.packet + packet.bytes);
            // Byte 0 is the packet type, so this changes the first letter of the "theora"
            // signature in the second header.
            damaged[1] = 'x';
            packet.packet = damaged.data();
        }
        ogg_stream_packetin(&video, &packet);
        if (first) {
            while (ogg_stream_flush(&video, &page))
                appendPage(out, page);
            first = false;
        }
    }
    while (ogg_stream_flush(&video, &page))
        appendPage(laterHeaders, page);

    std::vector<TimedPage> pages;
    std::unique_ptr<VorbisWriter> audio;
    if (!recipe.sound.empty()) {
        audio = std::make_unique<VorbisWriter>(recipe.soundChannels, recipe.soundRate, 8);
        audio->headers(out, laterHeaders);
    }
    // In Ogg the first pages of all streams must come before any other page. `out` holds those by
    // now, video then sound, so the remaining headers can follow.
    out.insert(out.end(), laterHeaders.begin(), laterHeaders.end());

    // 4:2:0 colour halves the chroma planes in both directions: a 32 x 16 frame has 16 x 8 chroma
    // planes.
    const int chromaWidth = static_cast<int>(info.frame_width) / 2;
    const int chromaHeight = static_cast<int>(info.frame_height) / 2;
    std::vector<uint8_t> planeY(info.frame_width * info.frame_height);
    std::vector<uint8_t> planeCb(static_cast<size_t>(chromaWidth * chromaHeight));
    std::vector<uint8_t> planeCr(planeCb.size());
    const double frameSeconds = static_cast<double>(recipe.fpsDenominator) / recipe.fpsNumerator;
    for (size_t i = 0; i < recipe.frames.size(); i++) {
        std::fill(planeY.begin(), planeY.end(), recipe.frames[i].y);
        std::fill(planeCb.begin(), planeCb.end(), recipe.frames[i].cb);
        std::fill(planeCr.begin(), planeCr.end(), recipe.frames[i].cr);
        th_ycbcr_buffer image;
        image[0] = { static_cast<int>(info.frame_width), static_cast<int>(info.frame_height),
                     static_cast<int>(info.frame_width), planeY.data() };
        image[1] = { chromaWidth, chromaHeight, chromaWidth, planeCb.data() };
        image[2] = { chromaWidth, chromaHeight, chromaWidth, planeCr.data() };
        th_encode_ycbcr_in(encoder, image);
        bool last = i + 1 == recipe.frames.size();
        // The encoder's packets are fetched before the next frame goes in; the flag on the last
        // frame marks the end of the video stream.
        while (th_encode_packetout(encoder, last ? 1 : 0, &packet) > 0)
            ogg_stream_packetin(&video, &packet);
        // Flushing after each frame gives it pages of its own, which can then be sorted by the
        // frame's start time: at 25 frames a second, frame 5 gets 0.2.
        while (ogg_stream_flush(&video, &page)) {
            TimedPage timed { static_cast<double>(i) * frameSeconds, {} };
            appendPage(timed.bytes, page);
            pages.push_back(std::move(timed));
        }
    }
    if (audio)
        audio->encode(recipe.sound, pages);
    // The sort must be stable: pages of one stream with equal times have to keep their order, and
    // at a tie the video, collected first, stays ahead of the sound.
    std::stable_sort(pages.begin(), pages.end(),
                     [](const TimedPage& a, const TimedPage& b) { return a.time < b.time; });
    for (const TimedPage& timed : pages)
        out.insert(out.end(), timed.bytes.begin(), timed.bytes.end());

    ogg_stream_clear(&video);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    saveFuzzSeed("theora", out);
    return out;
}

// Replaces an existing file. Binary mode keeps the platform from translating bytes that look like
// line ends.
void writeBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace k3test
