#pragma once

#include "framework/util/AvString.h"

#include <cstdint>
#include <utility>

namespace Vela {

// One tutorial event: its kind ("resource_food", "first_click", ...), what it
// is about (an item kind such as "road"; may be empty) and two numbers.
struct EventData {
    EventData() = default;
    EventData(AvString kind, AvString subject, int32_t value, int32_t extra)
        : kind(std::move(kind)), subject(std::move(subject)), value(value), extra(extra)
    {
    }

    AvString kind;
    AvString subject;
    int32_t value = 0;
    int32_t extra = 0;
};

} // namespace Vela
