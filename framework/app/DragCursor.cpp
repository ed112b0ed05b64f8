/*
 * Builds the two bit masks of the drag cursor from a picture drawn in characters. The first
 * request for either mask runs the conversion for both, and the result lives in one static object.
 * Callers get pointers into that object, so they must not free or change them.
 */
#include "framework/app/DragCursor.h"

#include <array>

namespace Vela {

namespace {

// Rows 4 to 25; '.' transparent, 'x' black outline, 'o' white inside.
constexpr const char* kPicture[] = {
    "...............xx...............", // 4
    "..............xooxxx............",
    "............xxxooxoox...........",
    "...........xooxooxooxxx.........",
    "...........xooxooxooxoox........", // 8
    "...........xooxooxooxoox........",
    "...........xooxooxooxoox........",
    "...........xooxooxooxoox........", // 11
    ".......xx..xooxooxooxoox........",
    "......xoox.xooxooxooxoox........",
    "......xoooxxooooooooooox........",
    ".......xoooxooooooooooox........", // 15
    ".......xooooooooooooooox........",
    "........xoooooooooooooox........",
    ".........xooooooooooooox........",
    ".........xoooooooooooox.........",
    "..........xooooooooooox.........", // 20
    "...........xoooooooooox.........",
    "............xoooooooox..........",
    ".............xooooooox..........",
    ".............xooooooox..........",
    ".............xxxxxxxxx..........", // 25
};
constexpr int kFirstRow = 4;

struct Masks {
    std::array<uint8_t, DragCursor::kMaskBytes> andMask {};
    std::array<uint8_t, DragCursor::kMaskBytes> xorMask {};

    Masks()
    {
        // All ones here with zeros in the XOR mask means transparent, so '.' pixels and the rows
        // outside the picture need no further work.
        andMask.fill(0xFF);
        int rows = static_cast<int>(sizeof(kPicture) / sizeof(kPicture[0]));
        for (int row = 0; row < rows; row++)
            for (int column = 0; column < DragCursor::kSize; column++) {
                char pixel = kPicture[row][column];
                // Four bytes a row, eight pixels a byte: the first 'x' (row 0, column 15) gives
                // byte 16 + 1 = 17 and bit 0x01.
                int byte = (kFirstRow + row) * 4 + column / 8;
                uint8_t bit = static_cast<uint8_t>(0x80 >> (column % 8));
                if (pixel == '.')
                    continue;
                andMask[byte] = static_cast<uint8_t>(andMask[byte] & ~bit);
                if (pixel == 'o')
                    xorMask[byte] = static_cast<uint8_t>(xorMask[byte] | bit);
            }
    }
};

const Masks& masks()
{
    // The language builds a local static once, even when two threads ask at the same time.
    static const Masks built;
    return built;
}

} // namespace

const uint8_t* DragCursor::AndMask()
{
    return masks().andMask.data();
}

const uint8_t* DragCursor::XorMask()
{
    return masks().xorMask.data();
}

} // namespace Vela
