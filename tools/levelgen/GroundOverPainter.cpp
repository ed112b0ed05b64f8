/*
 * Composes the over-image pixel by pixel, row after row, choosing between rails and canopy.
 */
#include "tools/levelgen/GroundOverPainter.h"

#include "tools/levelgen/GroundPainter.h"

uint32_t GroundOverPainter::Pixel(int x, int y) const
{
    const uint32_t rail = rails.Pixel(x, y);
    // The top byte is alpha: any nonzero value lets the rail replace the canopy outright, without
    // blending.
    return rail >> 24 ? rail : canopy.Pixel(x, y);
}

std::vector<uint32_t> GroundOverPainter::Paint() const
{
    std::vector<uint32_t> pixels(static_cast<size_t>(GroundPainter::kWidth) * GroundPainter::kHeight);
    for (int y = 0; y < GroundPainter::kHeight; y++)
        for (int x = 0; x < GroundPainter::kWidth; x++)
            pixels[static_cast<size_t>(y) * GroundPainter::kWidth + static_cast<size_t>(x)] = Pixel(x, y);
    return pixels;
}
