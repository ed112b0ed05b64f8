/*
 * Writes a fixture's bytes to a file named by their hash, and does nothing when the environment
 * names no root folder.
 */
#include "tests/support/FuzzSeeds.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace k3test {

void saveFuzzSeed(const char* kind, const uint8_t* data, size_t size)
{
    const char* root = std::getenv("K3_FUZZ_SEEDS");
    if (!root || !*root)
        return;
    // Named by content, so a fixture met twice is one seed.
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; i++)
        hash = (hash ^ data[i]) * 1099511628211ull;
    std::filesystem::path folder = std::filesystem::path(root) / kind;
    // Taking the error code keeps a failure here from throwing into the test; when the file cannot
    // be opened, the seed is skipped silently.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    if (std::FILE* out = std::fopen((folder / name).c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
}

} // namespace k3test
