#pragma once

#include "framework/util/CountedPtr.h"

#include <cstdint>

struct BoardCell;
class ICarriedUnit;

// A transport item that owns the link cells of the board: the unit that
// reaches one of them hands itself over here. Stations, the underwater
// passage, destination points, ladders, ropes and teleports implement it.
class ITransfer {
public:
    virtual ~ITransfer() = default;
    // Takes the unit standing on the link cell and carries it to the other
    // end; the unit waits (its in-transfer flag is set) until put down.
    virtual void TransferUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>& cell) = 0;
    // A unit's new path crosses the link cell at (row, column): stations keep
    // it for that unit; the other transports need no reservation.
    virtual void ReserveCell(int32_t row, int32_t column) = 0;
};
