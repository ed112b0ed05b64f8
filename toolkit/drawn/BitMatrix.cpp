/*
 * Reduces an image to a bit per cell and answers hit tests from those bits alone. Build sizes the
 * grid through Reset, fills it with IsCellOpaque and SetCell, and widens the bounds at the end;
 * HitTest then rejects by bounds before it looks up a bit. Each Build starts from a cleared mask,
 * so an object can be rebuilt for another image.
 */
#include "toolkit/drawn/BitMatrix.h"

#include "framework/media/VelaImage.h"

#include <algorithm>

namespace {

constexpr int32_t kCellSize = 4;
constexpr uint32_t kOpaqueAlpha = 0x40000000u;

} // namespace

void BitMatrix::Build(Vela::VelaImage* image)
{
    if (!image)
        return;
    // The pixels first: an image not decoded yet knows its size only then.
    const uint32_t* pixels = image->GetBits();
    Reset(image->GetWidth(), image->GetHeight());
    if (!pixels)
        return;
    // Rounded up to whole 32-bit words: 10 x 7 cells are 70 bits, and (70 + 31) / 32 = 3 words.
    bits.assign((static_cast<size_t>(cellsAcross) * static_cast<size_t>(cellsDown) + 31) / 32, 0u);
    for (int32_t r = 0; r < cellsDown; r++) {
        for (int32_t c = 0; c < cellsAcross; c++) {
            if (IsCellOpaque(pixels, r, c))
                SetCell(r, c);
        }
    }
    // SetCell records the first pixel of a cell, so 3 is added to reach its last: cell column 5
    // gives 20, then 23.
    right += kCellSize - 1;
    bottom += kCellSize - 1;
    image->SetPurgeBits(true);
}

void BitMatrix::Reset(int32_t imageWidth, int32_t imageHeight)
{
    width = std::max(0, imageWidth);
    height = std::max(0, imageHeight);
    // Rounds up so that a partial cell at the edge still counts: a width of 10 gives 3 cells, the
    // last 2 pixels wide.
    cellsAcross = (width + kCellSize - 1) / kCellSize;
    cellsDown = (height + kCellSize - 1) / kCellSize;
    // Empty bounds, so that a mask without pixels answers every test false.
    left = top = kNoLeft;
    right = bottom = 0;
    bits.clear();
}

bool BitMatrix::IsCellOpaque(const uint32_t* pixels, int32_t cellRow, int32_t cellColumn) const
{
    const int32_t x0 = cellColumn * kCellSize;
    const int32_t y0 = cellRow * kCellSize;
    const int32_t x1 = std::min(x0 + kCellSize, width);
    const int32_t y1 = std::min(y0 + kCellSize, height);
    for (int32_t y = y0; y < y1; y++) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = x0; x < x1; x++) {
            // Alpha is the top byte, so the masked values compare by alpha alone.
            if ((row[x] & 0xFF000000u) >= kOpaqueAlpha)
                return true;
        }
    }
    return false;
}

void BitMatrix::SetCell(int32_t cellRow, int32_t cellColumn)
{
    const size_t index = static_cast<size_t>(cellRow) * static_cast<size_t>(cellsAcross) + static_cast<size_t>(cellColumn);
    // Bit 37 is bit 5 of word 1.
    bits[index >> 5] |= 1u << (index & 31);
    left = std::min(left, cellColumn * kCellSize);
    top = std::min(top, cellRow * kCellSize);
    right = std::max(right, cellColumn * kCellSize);
    bottom = std::max(bottom, cellRow * kCellSize);
}

bool BitMatrix::IsCellSet(int32_t cellRow, int32_t cellColumn) const
{
    // An image without pixels has cell counts but no words, so the empty test must come before the
    // lookup.
    if (bits.empty() || cellRow < 0 || cellRow >= cellsDown || cellColumn < 0 || cellColumn >= cellsAcross)
        return false;
    const size_t index = static_cast<size_t>(cellRow) * static_cast<size_t>(cellsAcross) + static_cast<size_t>(cellColumn);
    return (bits[index >> 5] >> (index & 31)) & 1u;
}

bool BitMatrix::HitTest(int32_t x, int32_t y) const
{
    // Tests land on the middle of a cell rather than its corner.
    x += 2;
    y += 2;
    if (x < left || x > right || y < top || y > bottom)
        return false;
    // The shifts divide by 4 and must change together with kCellSize.
    return IsCellSet(y >> 2, x >> 2);
}
