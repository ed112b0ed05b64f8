#pragma once

#include <cstdint>

// A board cell by row and column (cells are 16 pixels square).
struct NCell {
    int32_t row = 0;
    int32_t column = 0;

    bool operator==(const NCell&) const = default;
};
