/*
 * Works out the colour of one pixel of a stone or a heap from formulas alone, keeping nothing
 * between calls. The heap asks for its stones' pixels from the last stone to the first, takes the
 * first that has any alpha, and falls back to the shadow ellipse or clear.
 */
#include "tools/contentgen/BoulderHeap.h"

#include "tools/contentgen/EpisodeDress.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

uint32_t Word(int r, int g, int b, int a)
{
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16
        | static_cast<uint32_t>(a) << 24;
}

} // namespace

uint32_t BoulderPixel(int x, int y, const Boulder& b, const BoulderLook& look)
{
    const double u = (x + 0.5 - b.cx) / b.rx;
    const double v = (y + 0.5 - b.cy) / b.ry;
    const double d = std::sqrt(u * u + v * v);
    if (d >= 1)
        return 0;
    // The rim is measured on the shorter radius: with rx 10 and ry 6 it starts at d = 0.82, about
    // 1.1 pixels deep at the top and 1.8 at the sides.
    if (d > 1 - 1.1 / std::min(b.rx, b.ry))
        return Word(48, 44, 40, 255);
    // Snow settles on the top third, its lower edge wavering a little.
    if (look.snow && v < -0.3 + 0.12 * std::sin(u * 7.0))
        return v < -0.75 || u > 0.4 ? Word(kSnowShade.r, kSnowShade.g, kSnowShade.b, 255)
                                     : Word(kSnow.r, kSnow.g, kSnow.b, 255);
    const double lit = std::clamp(0.6 - 0.5 * (u + v) - 0.25 * d, 0.0, 1.0);
    const bool crack = std::abs(u - 0.3 + 0.6 * v) < 0.07 && v > -0.1 && v < 0.6;
    const double shade = crack ? 0.55 : 0.62 + 0.5 * lit;
    const int g = std::clamp(static_cast<int>(b.grey * shade), 0, 255);
    auto tinted = [g](int perHundred) { return std::min(255, g * perHundred / 100); };
    return Word(tinted(look.tint.r), tinted(look.tint.g), tinted(look.tint.b), 255);
}

uint32_t BoulderHeapPixel(int x, int y, const Boulder* stones, size_t count, const Boulder& shadow,
                          const BoulderLook& look, int shadowAlpha)
{
    // Testing before the decrement lets the unsigned index stop at 0, and a count of 0 goes
    // straight to the shadow.
    for (size_t i = count; i-- > 0;) {
        const uint32_t c = BoulderPixel(x, y, stones[i], look);
        if (c >> 24)
            return c;
    }
    const double u = (x + 0.5 - shadow.cx) / shadow.rx;
    const double v = (y + 0.5 - shadow.cy) / shadow.ry;
    return u * u + v * v < 1 ? Word(0, 0, 0, shadowAlpha) : 0;
}

} // namespace contentgen
