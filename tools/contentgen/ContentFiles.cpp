/*
 * Turns pixels and samples held in memory into files: pictures go through KImage, sounds are laid
 * out by hand as WAV or encoded with libvorbis as Ogg. The two picture writers each build a heap
 * array and give it up to encodeAndWrite. The sound writers collect the whole file in a byte
 * vector first. Finished bytes reach the disk only through writeFile, so an encoder that fails
 * leaves the target path untouched.
 */
#include "tools/contentgen/ContentFiles.h"

#include "engine/image/KImage.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

bool writeFile(const std::string& path, const uint8_t* bytes, size_t count)
{
    // A fresh output folder (a check's temporary one) has none of res/'s
    // subfolders yet; and the one file that fails is named, so a maintainer
    // need not guess which of several hundred writers gave up.
    std::error_code ignored;
    // Reports through the error code instead of throwing. A folder that cannot be made, or a bare
    // file name with no parent, needs no handling here, since the fopen below decides.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file && std::fwrite(bytes, 1, count, file) == count;
    // The close comes before the test of `written`, so the file is closed after a short write too.
    // Its result counts because buffered bytes may fail only at this point.
    written = file && std::fclose(file) == 0 && written;
    if (!written)
        std::fprintf(stderr, "k3_contentgen: could not write %s\n", path.c_str());
    return written;
}

namespace {

// The image takes the pixel array over.
bool encodeAndWrite(const std::string& path, int32_t format, int width, int height, uint32_t* pixels)
{
    KImage image;
    image.setImage(width, height, true, pixels);
    uint8_t* bytes = nullptr;
    uint32_t count = 0;
    // If encoding fails, writeFile is skipped but the delete[] still runs; bytes starts as null,
    // so that is harmless when nothing was allocated.
    bool done = image.encodeImage(format, bytes, count, 100) && writeFile(path, bytes, count);
    delete[] bytes;
    return done;
}

} // namespace

bool writeImage(const std::string& path, int32_t format, int width, int height,
                const std::function<uint32_t(int, int)>& paint)
{
    auto* pixels = new uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)];
    // The painter runs once per pixel, row by row from y = 0, so one that keeps state sees a fixed
    // order.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[y * width + x] = paint(x, y);
    return encodeAndWrite(path, format, width, height, pixels);
}

bool writePngPixels(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    // The image takes over the array it is given, so the caller's vector has to be copied. It must
    // hold width x height words.
    auto* copy = new uint32_t[pixels.size()];
    std::copy(pixels.begin(), pixels.end(), copy);
    return encodeAndWrite(path, K_IMAGE_PNG, width, height, copy);
}

void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    // For example, 22050 (0x5622) in two bytes becomes 0x22, 0x56. `bytes` may be at most 4, as
    // the value has 32 bits.
    for (int i = 0; i < bytes; i++)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool writeWav(const std::string& path, const std::vector<double>& samples)
{
    constexpr uint32_t rate = 22050;
    const auto count = static_cast<uint32_t>(samples.size());
    std::vector<uint8_t> out;
    out.insert(out.end(), { 'R', 'I', 'F', 'F' });
    // The size of what follows these eight bytes: 4 for WAVE, 24 for the format chunk, 8 for the
    // data header, then two per sample. One second gives 36 + 44100 = 44136.
    putLe(out, 36 + count * 2, 4);
    out.insert(out.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    putLe(out, 16, 4);
    putLe(out, 1, 2); // PCM
    putLe(out, 1, 2); // mono
    putLe(out, rate, 4);
    // Bytes per second, bytes per sample frame and bits per sample must agree: 44100, 2 and 16.
    putLe(out, rate * 2, 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    out.insert(out.end(), { 'd', 'a', 't', 'a' });
    putLe(out, count * 2, 4);
    // Clamping first keeps the rounded value within 16 bits. So 0.5 becomes 16384, and -1 becomes
    // -32767, stored as 0x01, 0x80.
    for (double value : samples)
        putLe(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0))), 2);
    return writeFile(path, out.data(), out.size());
}

// Encodes mono samples (-1..1) as Ogg Vorbis with a fixed stream serial, so
// the same samples give the same bytes.
bool writeOgg(const std::string& path, const std::vector<double>& samples)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, 22050, 0.1f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4b334d55);

    std::vector<uint8_t> bytes;
    // Unforced, it takes out only pages the stream considers full enough; forced, it also ends a
    // part-filled one.
    auto flush = [&](bool force) {
        ogg_page page;
        while (force ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            // The page points into the stream's own memory, so its bytes are copied before the
            // next page is asked for.
            bytes.insert(bytes.end(), page.header, page.header + page.header_len);
            bytes.insert(bytes.end(), page.body, page.body + page.body_len);
        }
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Vorbis in Ogg needs the audio to start on a fresh page, so the headers' last page is ended
    // here.
    flush(true);

    constexpr size_t kChunk = 1024;
    for (size_t at = 0; at <= samples.size(); at += kChunk) {
        const size_t count = std::min(kChunk, samples.size() - std::min(at, samples.size()));
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; i++)
                buffer[0][i] = static_cast<float>(samples[at + i]);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        // A chunk may complete no block or several, so both loops drain what is ready before more
        // samples go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // With no packet given, the result stays in the block for the bitrate manager, which
            // hands out the packets below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                flush(false);
            }
        }
        if (count == 0)
            break;
    }
    flush(true);
    // Cleared in reverse order of setup: the encoder state still refers to info, which therefore
    // goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return writeFile(path, bytes.data(), bytes.size());
}
