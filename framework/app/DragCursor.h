#pragma once

#include <cstdint>

namespace Vela {

// The built-in drag cursor: a grabbing hand, 32 x 32 pixels, hot spot
// (15, 10), as two 128-byte bit masks (32 rows of 4 bytes, most significant
// bit leftmost). AND 1 XOR 0 is transparent, AND 0 XOR 0 black, AND 0 XOR 1
// white.
class DragCursor {
public:
    static constexpr int kSize = 32;
    static constexpr int kHotX = 15;
    static constexpr int kHotY = 10;
    static constexpr int kMaskBytes = 128;

    static const uint8_t* AndMask();
    static const uint8_t* XorMask();
};

} // namespace Vela
