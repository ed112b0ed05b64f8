/*
 * Sets up a trigger area that stays invisible and passes its tile cells to the item world for
 * flagging.
 */
#include "game/items/NotifyPoint.h"

#include "game/items/ItemWorld.h"

NotifyPoint::NotifyPoint()
{
    kindTag = "NOTIFY";
}

NotifyPoint::~NotifyPoint() = default;

void NotifyPoint::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    // Initialising the same object again puts it back to not reached.
    reached = false;
}

void NotifyPoint::SetVisible(bool)
{
    visible = false;
}

void NotifyPoint::OccupyCells(const counted::ptr<BoardItem>& self)
{
    ForEachTileCellOnGrid([this, &self](int32_t column, int32_t row) {
        GetItemWorld().FlagNotifyCell(board, column, row, this, self);
    });
}
