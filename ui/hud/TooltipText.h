#pragma once

#include <cstdint>
#include <string>

namespace Vela {

// What a board item answers when asked for its tooltip: the text and which
// of the tooltip's two backgrounds frames it (1: the warning background of a
// refused or unaffordable click). Returned by value.
struct TooltipText {
    std::wstring text;
    int32_t backgroundIndex = 0;
};

} // namespace Vela
