#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace k3test {

// When K3_FUZZ_SEEDS names a folder, keeps a fixture's bytes there as a seed
// for the fuzz target of that kind ("<folder>/<kind>/<hash>"); otherwise
// does nothing. tools/fuzz/run-fuzzer runs the tests this way.
void saveFuzzSeed(const char* kind, const uint8_t* data, size_t size);
inline void saveFuzzSeed(const char* kind, const std::vector<uint8_t>& bytes)
{
    saveFuzzSeed(kind, bytes.data(), bytes.size());
}

} // namespace k3test
