#pragma once

#include <cstdint>
#include <vector>

namespace Vela {
class VelaImage;
}

// A coarse mask of where an image is visibly drawn: one bit per 4 x 4 pixel
// cell, set when any of its pixels has alpha 0x40 or more, so that a click
// hits an over-image only on its picture and not anywhere in its rectangle.
class BitMatrix {
public:
    // Bounds of a mask with no cell set.
    static constexpr int32_t kNoLeft = 10000000;

    BitMatrix() = default;
    virtual ~BitMatrix() = default;

    // Builds the mask from the image's pixels (decoding them when needed),
    // then lets the image drop its pixel copy. A null image changes nothing;
    // an image without pixels leaves an empty mask.
    void Build(Vela::VelaImage* image);
    // x, y in pixels from the image's top-left corner.
    bool HitTest(int32_t x, int32_t y) const;

    int32_t GetCellsAcross() const { return cellsAcross; }
    int32_t GetCellsDown() const { return cellsDown; }
    int32_t GetLeft() const { return left; }
    int32_t GetTop() const { return top; }
    int32_t GetRight() const { return right; }
    int32_t GetBottom() const { return bottom; }
    bool IsCellSet(int32_t cellRow, int32_t cellColumn) const;

private:
    void Reset(int32_t imageWidth, int32_t imageHeight);
    bool IsCellOpaque(const uint32_t* pixels, int32_t cellRow, int32_t cellColumn) const;
    void SetCell(int32_t cellRow, int32_t cellColumn);

    int32_t width = 0;
    int32_t height = 0;
    int32_t cellsAcross = 0;
    int32_t cellsDown = 0;
    int32_t left = kNoLeft;
    int32_t top = kNoLeft;
    int32_t right = 0;
    int32_t bottom = 0;
    // Empty until built from pixels.
    std::vector<uint32_t> bits;
};
