#pragma once

#include <cstdint>
#include <string>

// One `img` of a level's `over_images`: the six values the board's
// over-image is made from when the level is set up.
struct OverImageRecord {
    std::string imageId;
    int32_t x = 0; // centre on the board, pixels
    int32_t y = 0;
    std::string tag;
    bool overRoad = false;
    bool selectable = false;
};
