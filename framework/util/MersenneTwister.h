#pragma once

#include <cstdint>
#include <random>

namespace Vela {

// The MT19937 generator behind RandInt and RandFloat. Results have their top
// bit cleared (0 to 2147483647) and are not shifted, so the sequence is the
// one the game's random choices and saved balance were made with.
class MersenneTwister {
public:
    static constexpr uint32_t kDefaultSeed = 4357;

    explicit MersenneTwister(uint32_t seed = kDefaultSeed) { Seed(seed); }

    // A seed of 0 means the default seed.
    void Seed(uint32_t seed) { engine.seed(seed == 0 ? kDefaultSeed : seed); }
    uint32_t Next() { return static_cast<uint32_t>(engine()) & 0x7FFFFFFFu; }

private:
    std::mt19937 engine;
};

// The one generator of the process, seeded with 4357 before first use, so
// every run draws the same numbers. Not locked: one thread at a time.
MersenneTwister& GetRandomGenerator();

// A number from a to b, both included. b - a + 1 must be positive and fit in
// 32 bits; an empty range gives a.
int RandInt(int a, int b);
// A number from a to b; b itself can come out through the rounding to float.
float RandFloat(float a, float b);
// RandFloat's mapping of one generator result (0 to 2^31 - 1) onto [a, b].
float MapRandomToFloat(uint32_t value, float a, float b);

} // namespace Vela
