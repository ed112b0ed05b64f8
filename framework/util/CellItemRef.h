#pragma once

#include "framework/util/Yasper.h"

#include <cstdint>

class LevelItem;

// An item of the board with the cell it stands on; the units manager uses
// (-10000, -10000, empty) for "no item".
struct CellItemRef {
    CellItemRef(int32_t x, int32_t y, yasper::ptr<LevelItem> item) : x(x), y(y), item(item) {}

    int32_t x;
    int32_t y;
    yasper::ptr<LevelItem> item;
};
