#pragma once

#include "toolkit/flood/NCell.h"

#include <cstdint>
#include <vector>

class IWaveBoard;

// Which cells the workers can reach from the start cell, walking through
// passable cells in four directions and jumping along usable links, and
// which items border that area: each is told SetAccessible(true). Cells
// outside the grid, wherever they come from, are never visited.
class WaveChecker {
public:
    WaveChecker() = default;
    virtual ~WaveChecker() = default;

    // Sizes an empty grid; the board is not owned.
    void Init(int32_t rows, int32_t columns, IWaveBoard* board);
    // Floods from the board's start cell; the grid keeps the result until
    // the next run. Nothing without a board.
    void Run();
    // The cell was reached by the last run; false outside the grid.
    bool IsReached(int32_t row, int32_t column) const;
    void Clear();

private:
    enum Mark : int32_t { kUnvisited = 0, kReached = 1, kBlocked = 2 };

    bool IsInside(int32_t row, int32_t column) const;
    int32_t& At(int32_t row, int32_t column);
    void Expand();
    void Visit(int32_t row, int32_t column);
    void FollowLink(int32_t row, int32_t column);
    void TellItemAt(int32_t row, int32_t column);

    std::vector<NCell> current;
    std::vector<NCell> next;
    std::vector<int32_t> grid;
    int32_t columns = 0;
    int32_t rows = 0;
    IWaveBoard* board = nullptr;
};
