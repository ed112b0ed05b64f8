#pragma once

// Test hooks of the particle library. Production code never calls these; the
// library only looks whether a counter is installed, once per file it loads.

#include <cstdint>

namespace platform::testing {

// What the particle library did with the effect files it was handed while
// this object lived. The newest one counts; the game never makes one.
class SprayLoadCounter {
public:
    SprayLoadCounter();
    ~SprayLoadCounter();
    SprayLoadCounter(const SprayLoadCounter&) = delete;
    SprayLoadCounter& operator=(const SprayLoadCounter&) = delete;

    uint64_t filesRead = 0;   // LoadFile calls that read a whole file
    uint64_t filesParsed = 0; // of those, the ones parsed and given sprites anew

    // The newest counter alive, or null: what the library counts into.
    static SprayLoadCounter* Active();

private:
    SprayLoadCounter* previous;
};

} // namespace platform::testing
