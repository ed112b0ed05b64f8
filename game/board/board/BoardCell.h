#pragma once

#include "framework/util/CountedPtr.h"

#include <cstdint>

class BoardItem;

// One 16 x 16 pixel cell of the board grid. Kinds: 1 free ground,
// 2 impassable terrain, 3 occupied by an item, 5 walkable cell of a built
// station, 6 end of a transport link; 1, 5 and 6 are walkable.
struct BoardCell {
    static constexpr int32_t kFree = 1;
    static constexpr int32_t kImpassable = 2;
    static constexpr int32_t kOccupied = 3;
    static constexpr int32_t kStation = 5;
    static constexpr int32_t kLinkEnd = 6;
    static constexpr int32_t kNoLink = -10000;

    BoardCell() { Reset(); }
    BoardCell(int32_t cellRow, int32_t cellColumn) : row(cellRow), column(cellColumn) { Reset(); }

    // Free ground without occupant or link; a registered second object
    // releases its links first.
    void Reset();
    // The kind an occupant leaves behind: impassable and link ends stay,
    // anything else becomes free ground.
    static int32_t KindToKeep(int32_t previousKind)
    {
        return previousKind == kImpassable || previousKind == kLinkEnd ? previousKind : kFree;
    }

    int32_t kind = kFree;
    int32_t savedKind = kFree;
    counted::ptr<BoardItem> occupant;
    int32_t row = 0;
    int32_t column = 0;
    counted::ptr<BoardItem> secondObject;
    counted::ptr<BoardCell> linkedCell;
    int32_t linkedRow = kNoLink;
    int32_t linkedColumn = kNoLink;
    bool linkOpen = false;
    bool linkBlocked = false;
    bool notify = false;
};
