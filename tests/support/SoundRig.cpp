/*
 * Decodes an Ogg Vorbis file held in memory to interleaved 16-bit samples; vorbisfile fetches the
 * bytes through a callback that walks the vector.
 */
#include "tests/support/SoundRig.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

namespace k3test {

namespace {

struct MemorySource {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

size_t readMemory(void* destination, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<MemorySource*>(source);
    // Cut to what is left; at the end this is 0, which vorbisfile takes as end of file.
    size_t bytes = std::min(size * count, memory->bytes->size() - memory->position);
    std::memcpy(destination, memory->bytes->data() + memory->position, bytes);
    memory->position += bytes;
    return bytes;
}

} // namespace

std::vector<int16_t> decodeVorbis(const std::vector<uint8_t>& file, int* channels)
{
    MemorySource source { &file, 0 };
    // With no seek callback the source is read once, front to back.
    ov_callbacks callbacks { readMemory, nullptr, nullptr, nullptr };
    OggVorbis_File vorbis;
    std::vector<int16_t> samples;
    if (ov_open_callbacks(&source, &vorbis, nullptr, 0, callbacks) != 0)
        return samples;
    if (channels)
        *channels = ov_info(&vorbis, -1)->channels;
    char piece[4096];
    int section = 0;
    long got;
    while ((got = ov_read(&vorbis, piece, sizeof(piece), 0, 2, 1, &section)) > 0) {
        size_t start = samples.size();
        // ov_read counts bytes, two to a sample: 4096 bytes add 2048 samples.
        samples.resize(start + static_cast<size_t>(got) / 2);
        std::memcpy(samples.data() + start, piece, static_cast<size_t>(got));
    }
    ov_clear(&vorbis);
    return samples;
}

} // namespace k3test
