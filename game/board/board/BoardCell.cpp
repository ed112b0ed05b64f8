/*
 * Returns a cell to free ground, leaving its row and column unchanged.
 */
#include "game/board/board/BoardCell.h"

#include "game/board/levels/BoardItem.h"

void BoardCell::Reset()
{
    occupant.Release();
    kind = kFree;
    savedKind = kFree;
    linkedCell.Release();
    linkedRow = kNoLink;
    linkedColumn = kNoLink;
    if (secondObject.IsValid()) {
        // This extra reference keeps the object alive until ReleaseLinks has returned.
        counted::ptr<BoardItem> object = secondObject;
        object->ReleaseLinks();
        secondObject.Release();
    }
    linkOpen = false;
    linkBlocked = false;
    notify = false;
}
