/*
 * Lays equally sized frames out on one grid picture and writes it as a PNG. SaveContactSheet works
 * out the grid, samples each frame down into its tile, then has DrawNumber stamp the label over
 * the tile's corner, so the number has to come after the pixels. Both draw into one flat row-major
 * buffer, which goes to SavePng last.
 */
#include "tests/support/ContactSheet.h"

#include "tests/support/RenderWindow.h"

#include <algorithm>
#include <array>

namespace k3test {
namespace {

constexpr int kGap = 4;
constexpr uint32_t kBackground = 0x202020;

// Digits of three by five dots, a row of three bits each, top first.
constexpr std::array<std::array<int, 5>, 10> kDigits = { {
    { 7, 5, 5, 5, 7 }, { 2, 6, 2, 2, 7 }, { 7, 1, 7, 4, 7 }, { 7, 1, 7, 1, 7 }, { 5, 5, 7, 1, 1 },
    { 7, 4, 7, 1, 7 }, { 7, 4, 7, 5, 7 }, { 7, 1, 1, 1, 1 }, { 7, 5, 7, 5, 7 }, { 7, 5, 7, 1, 7 },
} };
constexpr int kDot = 3;

// White figures on a black plate, so the number reads on any picture.
void DrawNumber(std::vector<uint32_t>& sheet, int sheetWidth, int left, int top, int number)
{
    const std::string text = std::to_string(number);
    // A digit takes four dots, three of figure and one of space, plus one dot of margin in front:
    // two digits give 2 * 12 + 3 = 27 pixels.
    const int plateWidth = int(text.size()) * 4 * kDot + kDot, plateHeight = 7 * kDot;
    for (int y = 0; y < plateHeight; y++)
        for (int x = 0; x < plateWidth; x++)
            sheet[size_t(top + y) * size_t(sheetWidth) + size_t(left + x)] = 0;
    for (size_t i = 0; i < text.size(); i++) {
        const auto& rows = kDigits[size_t(text[i] - '0')];
        for (int row = 0; row < 5; row++)
            for (int column = 0; column < 3; column++) {
                // Bit 2 is the left column: the row value 6 (110) lights columns 0 and 1.
                if (!(rows[size_t(row)] >> (2 - column) & 1))
                    continue;
                for (int y = 0; y < kDot; y++)
                    for (int x = 0; x < kDot; x++) {
                        const int px = left + kDot + int(i) * 4 * kDot + column * kDot + x;
                        const int py = top + kDot + row * kDot + y;
                        sheet[size_t(py) * size_t(sheetWidth) + size_t(px)] = 0xFFFFFF;
                    }
            }
    }
}

} // namespace

void SaveContactSheet(const std::vector<std::vector<uint32_t>>& frames, int width, int height, int columns,
                      int shrink, const std::vector<int>& numbers, const std::string& path)
{
    if (frames.empty())
        return;
    columns = std::max(1, std::min(columns, int(frames.size())));
    // Rounds up so that a part-filled last row gets its space: 7 frames in 3 columns make (7 + 2)
    // / 3 = 3 rows.
    const int rows = (int(frames.size()) + columns - 1) / columns;
    const int tileWidth = width / shrink, tileHeight = height / shrink;
    const int sheetWidth = columns * (tileWidth + kGap) + kGap, sheetHeight = rows * (tileHeight + kGap) + kGap;
    std::vector<uint32_t> sheet(size_t(sheetWidth) * size_t(sheetHeight), kBackground);
    for (size_t i = 0; i < frames.size(); i++) {
        const int left = kGap + int(i) % columns * (tileWidth + kGap);
        const int top = kGap + int(i) / columns * (tileHeight + kGap);
        // Takes the top left pixel of each shrink by shrink block, without averaging.
        for (int y = 0; y < tileHeight; y++)
            for (int x = 0; x < tileWidth; x++)
                sheet[size_t(top + y) * size_t(sheetWidth) + size_t(left + x)] =
                    frames[i].at(size_t(y * shrink) * size_t(width) + size_t(x * shrink));
        DrawNumber(sheet, sheetWidth, left, top, i < numbers.size() ? numbers[i] : int(i) + 1);
    }
    SavePng(sheet, sheetWidth, sheetHeight, path);
}

} // namespace k3test
