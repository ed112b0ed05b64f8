/*
 * Builds fixed maps with their searches and folds search results into a checksum. In the rows '0'
 * is a blocked cell and '.' an open one. Random maps draw from std::mt19937 with constant seeds
 * and a plain remainder instead of a library distribution, so they come out the same with each
 * standard library. Adding, dropping or reordering a draw gives other maps, and so other
 * checksums.
 */
#include "tests/game/board/path/PathScenarios.h"

#include <random>

namespace k3test {

namespace {

std::vector<std::string> Field(int rows, int columns)
{
    return std::vector<std::string>(size_t(rows), std::string(size_t(columns), '.'));
}

PathScenario OpenField()
{
    return { "open field 64x44", Field(44, 64), {},
             { { { 0, 0 }, { 43, 63 } }, { { 43, 0 }, { 0, 63 } }, { { 21, 5 }, { 22, 60 } }, { { 0, 31 }, { 43, 31 } } } };
}

// Corridors one cell wide, dug from (1, 1) by a seeded depth-first walk.
PathScenario Maze()
{
    // Cells with an odd row and column become the rooms, and the cells between them stay walls
    // until dug.
    std::vector<std::string> rows(44, std::string(64, '0'));
    std::mt19937 random(7);
    std::vector<NCell> stack{ { 1, 1 } };
    rows[1][1] = '.';
    const NCell moves[] = { { 0, 2 }, { 2, 0 }, { 0, -2 }, { -2, 0 } };
    while (!stack.empty()) {
        const NCell here = stack.back();
        std::vector<NCell> open;
        for (const NCell& move : moves) {
            const NCell next{ here.row + move.row, here.column + move.column };
            // The border stays solid, and a cell still '0' is one the walk has not reached.
            if (next.row > 0 && next.row < 43 && next.column > 0 && next.column < 63 &&
                rows[size_t(next.row)][size_t(next.column)] == '0')
                open.push_back(next);
        }
        if (open.empty()) {
            stack.pop_back();
            continue;
        }
        const NCell next = open[random() % open.size()];
        // From (1, 1) to (1, 3) this opens the wall at (1, 2).
        rows[size_t((here.row + next.row) / 2)][size_t((here.column + next.column) / 2)] = '.';
        rows[size_t(next.row)][size_t(next.column)] = '.';
        stack.push_back(next);
    }
    return { "maze 64x44", rows, {}, { { { 1, 1 }, { 41, 61 } }, { { 41, 1 }, { 1, 61 } } } };
}

// The goal is walled in, so every search floods the whole field first.
PathScenario Unreachable()
{
    std::vector<std::string> rows = Field(44, 64);
    std::mt19937 random(11);
    for (std::string& row : rows)
        for (char& cell : row)
            cell = random() % 10 == 0 ? '0' : '.';
    // A closed ring around a 3x3 room with the goal (22, 32) in its middle, drawn over the random
    // cells.
    for (int r = 20; r <= 24; ++r)
        for (int c = 30; c <= 34; ++c)
            rows[size_t(r)][size_t(c)] = (r == 20 || r == 24 || c == 30 || c == 34) ? '0' : '.';
    rows[0][0] = '.';
    return { "unreachable goal 64x44", rows, {}, { { { 0, 0 }, { 22, 32 } } } };
}

// Three walls the walkers cross only by ladders, and a teleport.
PathScenario Links()
{
    std::vector<std::string> rows = Field(44, 64);
    std::vector<std::pair<NCell, NCell>> links;
    for (int wall : { 15, 31, 47 }) {
        for (std::string& row : rows)
            row[size_t(wall)] = '0';
        for (int r : { 6, 21, 37 })
            links.push_back({ { r, wall - 1 }, { r, wall + 1 } });
    }
    links.push_back({ { 2, 2 }, { 40, 60 } });
    return { "links 64x44", rows, links,
             { { { 0, 0 }, { 43, 63 } }, { { 43, 0 }, { 0, 63 } }, { { 10, 10 }, { 30, 55 } } } };
}

PathScenario RandomObstacles()
{
    std::vector<std::string> rows = Field(256, 256);
    std::mt19937 random(5);
    for (std::string& row : rows)
        for (char& cell : row)
            cell = random() % 4 == 0 ? '0' : '.';
    // The corners are the ends of the searches, so they are opened after the random fill.
    rows[0][0] = rows[255][255] = rows[255][0] = rows[0][255] = '.';
    return { "random obstacles 256x256", rows, {}, { { { 0, 0 }, { 255, 255 } }, { { 255, 0 }, { 0, 255 } } } };
}

} // namespace

std::unique_ptr<PathGrid> PathScenario::BuildGrid(uint32_t nodesPerBlock) const
{
    auto grid = std::make_unique<PathGrid>(rows, nodesPerBlock);
    for (const auto& link : links)
        grid->Link(link.first, link.second);
    return grid;
}

// The names are the keys to the pinned checksums, so a renamed map no longer finds its own.
std::vector<PathScenario> MakePathScenarios()
{
    return { OpenField(), Maze(), Unreachable(), Links(), RandomObstacles() };
}

uint64_t AddToPathChecksum(uint64_t checksum, PathResult result, const std::vector<int32_t>& states)
{
    auto add = [&](uint32_t value) {
        // Low byte first by shifting, so the byte order of the machine does not matter.
        for (int byte = 0; byte < 4; ++byte) {
            checksum ^= (value >> (8 * byte)) & 0xFF;
            checksum *= 1099511628211ull;
        }
    };
    add(uint32_t(result));
    // The count keeps the states of one search apart from those of the next.
    add(uint32_t(states.size()));
    for (int32_t state : states)
        add(uint32_t(state));
    return checksum;
}

} // namespace k3test
