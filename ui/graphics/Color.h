#pragma once

#include <cstdint>

namespace Vela {

// A colour as four components meant as 0..255 (kept as given, not clamped).
struct Color {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t alpha = 255;

    constexpr Color() = default;
    constexpr Color(int32_t r, int32_t g, int32_t b) : red(r), green(g), blue(b) {}
    constexpr Color(int32_t r, int32_t g, int32_t b, int32_t a) : red(r), green(g), blue(b), alpha(a) {}
    // From 0xAARRGGBB; a top byte of 0 means opaque, so 0xRRGGBB reads as
    // the opaque colour.
    explicit Color(uint32_t packed);

    // 0xAARRGGBB, each component cut to its low byte.
    uint32_t ToInt() const;

    bool operator==(const Color&) const = default;
};

} // namespace Vela
