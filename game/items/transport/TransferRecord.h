#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/board/BoardCell.h"
#include "game/board/levels/BoardItem.h"

#include <cstdint>

class ICarriedUnit;

// One carry queued on a unit mover. Pixels are board pixels; a ride moves
// between cell centres (x 16 + 8), a rope or ladder between top-left points.
struct TransferRecord {
    // Not owned: the units manager owns its units for the whole level.
    ICarriedUnit* unit = nullptr;
    // The state whose picture shows while carried: 22 boat, 26 balloon,
    // 30 rope, 35 ladder; -1 for a teleport.
    int32_t animState = -1;
    // The facing code during the move (0 down the rows, 2 right, 4 up, 6 left).
    int32_t direction = 0;
    counted::ptr<BoardCell> fromCell;
    counted::ptr<BoardCell> toCell;
    // Pixels still to go on the current leg, and the leg's length.
    float remaining = 0.0f;
    float total = 0.0f;
    // The kind: a ladder climb, a teleport or a station ride; a rope slide
    // has all three clear.
    bool onLadder = false;
    bool timed = false;
    bool ride = false;
    int32_t durationMs = 0;
    int32_t elapsedMs = 0;
    // A ride that still has to fly from its middle point to the far cell.
    bool secondLeg = false;
    int32_t legStartX = 0;
    int32_t legStartY = 0;
    int32_t legEndX = 0;
    int32_t legEndY = 0;
    // Ladder cels shown at the end and at the start of the climb.
    int32_t endFrame = 0;
    int32_t startFrame = 0;
};
