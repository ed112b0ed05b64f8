#pragma once

#include <cstdint>

// Five amounts in the order the stock, an item's gives and its needs keep:
// food, wood, stones, gold, water.
struct ResourceAmounts {
    int32_t food = 0;
    int32_t wood = 0;
    int32_t stones = 0;
    int32_t gold = 0;
    int32_t water = 0;
};
