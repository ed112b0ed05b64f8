#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CPGFImage;

namespace k3test {

// What a PGF file holds: its size and libpgf's image mode, bits per pixel,
// channels and used bits per channel (0: all).
struct PgfLayout {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t mode = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t channels = 0;
    uint8_t usedBits = 0;
};

// A lossless PGF written by libpgf itself from rows of pixels of rowBits
// bits each, `pitch` bytes apart. channelMap is libpgf's (null: the rows'
// order); prepare sees the image between its header and its pixels (for a
// colour table).
std::vector<uint8_t> writePgf(const PgfLayout& layout, const uint8_t* rows, int pitch, int rowBits,
                              int* channelMap = nullptr, const std::function<void(CPGFImage&)>& prepare = {});

// The same from width x height RGB(A) words (red in the low byte); alpha
// picks the four-channel mode.
std::vector<uint8_t> libpgfFile(int32_t width, int32_t height, std::vector<uint32_t> words, bool alpha);

} // namespace k3test
