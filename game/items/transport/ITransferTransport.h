#pragma once

#include "framework/util/CountedPtr.h"
#include "toolkit/flood/NCell.h"

struct BoardCell;
class ICarriedUnit;
namespace Vela {
class Graphics;
}

// A vehicle with a home station and a destination point (balloon, boat,
// underwater passage; the destination point forwards to its station).
class ITransferTransport {
public:
    virtual ~ITransferTransport() = default;
    // Where the vehicle is boarded: a station's start cell, a destination
    // point's own cell.
    virtual NCell GetBoardingCell() = 0;
    // Carries the unit from the destination point back to the station.
    virtual void CarryUnit(ICarriedUnit* unit, const counted::ptr<BoardCell>& cell) = 0;
    // The vehicle parked at the destination point.
    virtual void DrawAtDestination(Vela::Graphics* graphics, bool shaded) = 0;
};
