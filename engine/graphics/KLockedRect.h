#pragma once

#include <cstdint>

// A locked texture level (or surface) as the picture code sees it: where
// its texels are, how far apart its rows are, and how its texels are
// encoded (a KTexelFormat number). For compressed formats a row is one row
// of 4 x 4 blocks.
struct KLockedRect {
    uint8_t* bits = nullptr;
    int pitch = 0;
    int format = 0;
    int width = 0;
    int height = 0;
};
