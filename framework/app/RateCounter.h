#pragma once

#include <cstdint>
#include <string>

namespace Vela {

// Calls per second of one activity, measured over whole periods of more
// than a second of application time.
class RateCounter {
public:
    explicit RateCounter(std::wstring name) : name(std::move(name)) {}

    void Tick(int32_t now);
    // "name: rate Hz", the rate right-aligned in three places, "-" until the
    // first period ended.
    std::wstring ToText() const;

    std::wstring name;
    int32_t count = 0;
    int32_t startTime = 0;
    int32_t rate = 0;
};

} // namespace Vela
