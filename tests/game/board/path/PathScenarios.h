#pragma once

#include "tests/game/board/path/PathGrid.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace k3test {

// A map and the searches made on it, shared by the path benchmark and the
// test that pins the routes found on it.
struct PathScenario {
    std::string name;
    std::vector<std::string> rows;
    std::vector<std::pair<NCell, NCell>> links;
    // (start, goal) pairs.
    std::vector<std::pair<NCell, NCell>> searches;

    std::unique_ptr<PathGrid> BuildGrid(uint32_t nodesPerBlock) const;
};

// Open field, maze, walled-in goal, links across walls, a large random map.
std::vector<PathScenario> MakePathScenarios();

// FNV-1a over each search's result and states, in order.
uint64_t AddToPathChecksum(uint64_t checksum, PathResult result, const std::vector<int32_t>& states);
inline constexpr uint64_t kPathChecksumStart = 14695981039346656037ull;

} // namespace k3test
