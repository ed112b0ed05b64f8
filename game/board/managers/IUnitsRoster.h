#pragma once

#include "toolkit/flood/NCell.h"

#include <cstddef>

// What the board asks of its units manager.
class IUnitsRoster {
public:
    virtual ~IUnitsRoster() = default;
    // The main castle's cell; the flood and the road searches start there.
    virtual NCell GetCastleCell() = 0;
    virtual size_t GetUnitsCount() = 0;
    virtual size_t GetFreeUnitsCount() = 0;
    // No unit stands on the cell.
    virtual bool IsCellFree(int row, int column) = 0;
    // The end-of-level scene around the castle.
    virtual void MakeUnitsHappy() = 0;
};
