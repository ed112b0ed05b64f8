#pragma once

#include "toolkit/flood/NCell.h"

#include <cstdint>

namespace Vela {
class Graphics;
}

// A walking unit as the transport items see it: the unit lives in the
// level logic above the items, so stations, ladders, ropes and teleports
// reach it only through this face. Positions are board pixels (a cell at
// rest is column x 16, row x 16). The units manager owns every unit; a
// transport holds it by plain pointer for the length of one carry.
class ICarriedUnit {
public:
    virtual ~ICarriedUnit() = default;

    virtual NCell GetUnitCell() const = 0;
    virtual int32_t GetPixelX() const = 0;
    virtual int32_t GetPixelY() const = 0;
    virtual void SetPixelPosition(int32_t x, int32_t y) = 0;
    // The unit stands on (row, column) at that cell's pixel position; its
    // walk is not touched (a station boards it at its vehicle's cell).
    virtual void StandOnCell(int32_t row, int32_t column) = 0;
    // Both facing fields (the walking one and the one drawing reads).
    virtual void SetFacing(int32_t direction) = 0;
    // The id of the unit's current state (its walking or working state).
    virtual int32_t GetUnitState() const = 0;
    virtual bool IsHomeward() const = 0;
    virtual bool IsSlowed() const = 0;
    // Pixels per millisecond the unit walks at now (speed bonus and the
    // destination points' slowing included).
    virtual float GetWalkSpeed() = 0;

    // The state whose picture shows while carried (22 boat, 26 balloon, 30
    // rope, 35 ladder); -1 gives the unit its own picture back.
    virtual void SetTransportAnim(int32_t state) = 0;
    // A unit not drawn by the board is drawn by its transport.
    virtual void SetDrawn(bool drawn) = 0;
    // Cleared by the transport when the carry is over; the unit walks again.
    virtual void SetInTransfer(bool inTransfer) = 0;
    virtual void SetOverItem(bool overItem) = 0;
    virtual void SetOnTop(bool onTop) = 0;

    // Puts the unit down on (row, column), the far end of a link (teleports:
    // at once, while still in transfer), and points its walk at the path
    // node after the link.
    virtual void PlaceAtCell(int32_t row, int32_t column) = 0;
    // Draws the carried unit's picture with the given cel of its facing row
    // (ladders draw their climbers this way).
    virtual void DrawAtFrame(Vela::Graphics* graphics, int32_t cel) = 0;
};
