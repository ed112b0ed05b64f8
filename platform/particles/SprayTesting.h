#pragma once

// Test hooks of the particle library. Production code never calls these.

#include <cstdint>

namespace SprayParticles::testing {

// What the library did with the effect files it was handed.
struct SprayCounters {
    uint64_t filesRead = 0;   // LoadFile calls that read a whole file
    uint64_t filesParsed = 0; // of those, the ones parsed and given sprites anew
};

SprayCounters& sprayCounters();

} // namespace SprayParticles::testing
