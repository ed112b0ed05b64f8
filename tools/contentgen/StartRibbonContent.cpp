// The click-to-start ribbon: the level shows this picture whole, centred
// on its text, so the band is as long as the longest translation needs
// (the Russian one, about 300 pixels in the ribbon's font) and the picture
// is symmetric about its middle row, where the text's line is centred.

#include "tools/contentgen/StartRibbonContent.h"

#include "engine/image/KImage.h"
#include "tools/contentgen/ContentFiles.h"
#include "tools/contentgen/Shapes.h"
#include "tools/palette/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using contentgen::Rgb;
using contentgen::Shape;

constexpr int kWidth = 384;
constexpr int kHeight = 48;
// The band's rows and the tails' reach under it, as the other ribbons have.
constexpr double kBandTop = 6;
constexpr double kBandBottom = 42;
constexpr double kTailInset = 26;

uint32_t word(Rgb c, int alpha = 255)
{
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(alpha) << 24;
}

Rgb mix(Rgb a, Rgb b, double t)
{
    auto lerp = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return { lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b) };
}

// A tail lower than the band, notched at the picture's edge; `x` mirrored
// for the right one.
bool inTail(double x, double y)
{
    const double from = std::min(x, kWidth - x);
    if (from >= kTailInset || y < kBandTop + 4 || y > kBandBottom + 4)
        return false;
    const double notch = 10.0 * (1.0 - std::abs(y - (kBandTop + kBandBottom + 8) / 2) / ((kBandBottom - kBandTop) / 2));
    return from >= notch;
}

bool inBand(double x, double y)
{
    return x >= 14 && x < kWidth - 14 && y >= kBandTop && y < kBandBottom;
}

// Where the band turns under into each tail.
bool inFold(double x, double y)
{
    const double from = std::min(x, kWidth - x);
    return from >= 14 && from < kTailInset && y >= kBandBottom && y < kBandBottom + 4 && y - kBandBottom < (from - 14) / 3;
}

// Within a pixel of the shape without being in it.
bool onEdge(const Shape& shape, double x, double y)
{
    if (shape(x, y))
        return false;
    for (double dy = -1; dy <= 1; dy++)
        for (double dx = -1; dx <= 1; dx++)
            if (shape(x + dx, y + dy))
                return true;
    return false;
}

uint32_t paint(int px, int py)
{
    const double x = px + 0.5, y = py + 0.5;
    if (inBand(x, y)) {
        if (y < kBandTop + 2)
            return word(mix(palette::kRibbon, { 255, 255, 255 }, 0.3));
        return word(mix(palette::kRibbon, palette::kRibbonDark, std::clamp((y - kBandTop) / (kBandBottom - kBandTop), 0.0, 1.0) * 0.6));
    }
    if (onEdge(inBand, x, y))
        return word(palette::kInkBrown);
    if (inFold(x, y))
        return word(palette::kRibbonFold);
    if (inTail(x, y))
        return word(palette::kRibbonDark);
    if (onEdge(inTail, x, y))
        return word(palette::kInkBrown);
    return 0;
}

} // namespace

bool writeStartRibbonContent(const std::string& root)
{
    return writeImage(root + "images/ii_ribbon_start.png", K_IMAGE_PNG, kWidth, kHeight, paint);
}
