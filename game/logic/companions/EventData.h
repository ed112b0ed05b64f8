#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/BoardItem.h"

#include <cstdint>
#include <string>

// One queued tutorial event: its kind ("on_start", "first_click",
// "resource_wood" ...), the tag it names (may be empty), a number (a stock
// or the click count) and, for "is_accessible", the item concerned.
struct EventData {
    std::string kind;
    std::string tag;
    int32_t value = 0;
    counted::ptr<BoardItem> item;
};
