#pragma once

#include <cstdint>

namespace platform {

// The shape of the mouse cursor: the desktop's own cursors, no cursor, and
// two-colour cursors made from an AND and an XOR bit mask (rows of width/8
// bytes, most significant bit leftmost; AND 1 XOR 0 transparent, AND 0 XOR 0
// black, AND 0 XOR 1 white). Whether the cursor shows at all is the input
// state's business. Without the video system every call does nothing.
class SystemCursors {
public:
    enum class Shape { Arrow, Hand, IBeam, No, SizeAll, SizeNESW, SizeNS, SizeNWSE, SizeWE, Wait };

    static void showShape(Shape shape);
    // A cursor made by createMasked.
    static void showCustom(void* cursor);
    // An empty cursor: nothing is seen over the window.
    static void showNone();

    static void* createMasked(const uint8_t* andMask, const uint8_t* xorMask, int width, int height, int hotX, int hotY);
    static void destroy(void* cursor);

    // The conversion createMasked makes: the system's data and mask bits.
    static void toDataAndMask(const uint8_t* andMask, const uint8_t* xorMask, int bytes, uint8_t* data, uint8_t* mask);
};

} // namespace platform
