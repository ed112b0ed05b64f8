#pragma once

#include <cstdint>
#include <string>

// What an item shows in the board's tooltip: the text with its colour codes
// and inline icons, and which of the tooltip's backgrounds frames it (1
// when a click would be refused or cannot be paid, else 0).
struct ItemTipText {
    std::wstring text;
    int32_t background = 0;

    bool operator==(const ItemTipText&) const = default;
};
