#pragma once

#include <cstdint>
#include <vector>

namespace k3test {

// A lossless PGF written by libpgf itself from width x height RGB(A) words
// (red in the low byte); alpha picks the four-channel mode.
std::vector<uint8_t> libpgfFile(int32_t width, int32_t height, std::vector<uint32_t> words, bool alpha);

} // namespace k3test
