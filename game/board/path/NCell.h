#pragma once

#include <cstdint>

// A cell of the board by row and column; paths reach their callers as lists of these.
struct NCell {
    int32_t row;
    int32_t column;

    bool operator==(const NCell&) const = default;
};
