#pragma once

#include "toolkit/flood/NCell.h"

#include <cstdint>

class IWaveItem;

// The board as the reachability flood sees it; cells are (row, column).
class IWaveBoard {
public:
    // A linked cell's row or column at or below this means "no link".
    static constexpr int32_t kNoLinkLimit = -1000;

    virtual ~IWaveBoard() = default;
    // The cell the flood starts from (the castle's).
    virtual void GetStartCell(NCell* out) = 0;
    virtual bool IsCellPassable(int32_t row, int32_t column) = 0;
    virtual bool IsCellNotPassable(int32_t row, int32_t column) = 0;
    // The cell is one end of a link that workers may use now.
    virtual bool IsLinkUsable(int32_t row, int32_t column) = 0;
    // The other end of the cell's link; a row or column of kNoLinkLimit or
    // less when there is none.
    virtual void GetLinkedCell(NCell* out, int32_t row, int32_t column) = 0;
    // The item standing on the cell, or null; not owned.
    virtual IWaveItem* GetWaveItemAt(int32_t row, int32_t column) = 0;
};
