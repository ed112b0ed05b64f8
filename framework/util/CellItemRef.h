#pragma once

#include "framework/util/CountedPtr.h"

#include <cstdint>

class LevelItem;

// An item of the board with the cell it stands on; the units manager uses
// (-10000, -10000, empty) for "no item".
struct CellItemRef {
    CellItemRef(int32_t x, int32_t y, counted::ptr<LevelItem> item) : x(x), y(y), item(item) {}

    int32_t x;
    int32_t y;
    counted::ptr<LevelItem> item;
};
