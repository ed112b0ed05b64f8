#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sound and movie files made at run time for the sound and video tests.
namespace k3test {

// A PCM WAV file of interleaved samples (16-bit, or 8-bit unsigned when
// bits is 8: each value's low byte is taken).
std::vector<uint8_t> makeWav(const std::vector<int16_t>& samples, int channels, int rate, int bits = 16);

// An Ogg Vorbis file of interleaved 16-bit samples.
std::vector<uint8_t> encodeVorbis(const std::vector<int16_t>& samples, int channels, int rate);

// A sine tone, interleaved: every channel carries the same wave.
std::vector<int16_t> makeTone(int frames, int channels, int rate, double frequency, double amplitude);

// One flat colour of a movie frame, in Y'CbCr.
struct MovieColour {
    uint8_t y;
    uint8_t cb;
    uint8_t cr;
};

struct MovieRecipe {
    int width = 32;
    int height = 32;
    int fpsNumerator = 10;
    int fpsDenominator = 1;
    std::vector<MovieColour> frames;
    // Interleaved 16-bit sound; empty for a movie without a Vorbis stream.
    std::vector<int16_t> sound;
    int soundChannels = 1;
    int soundRate = 22050;
    // Spoils the signature of the Theora comment header.
    bool damagedVideoHeader = false;
    // When set, the identification header claims a square picture of this side.
    int claimedSide = 0;
};

// An Ogg file with a Theora stream of flat frames and optionally a Vorbis
// stream, pages interleaved by time as a muxer writes them.
std::vector<uint8_t> encodeMovie(const MovieRecipe& recipe);

void writeBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace k3test
