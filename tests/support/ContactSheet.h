#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace k3test {

// Frames of one size (0xRRGGBB) shrunk by a whole factor and laid out in a
// grid, row by row, each with its number in its top left corner (its place
// in the list from 1 where no number is given), saved as a PNG to look at.
void SaveContactSheet(const std::vector<std::vector<uint32_t>>& frames, int width, int height, int columns,
                      int shrink, const std::vector<int>& numbers, const std::string& path);

} // namespace k3test
