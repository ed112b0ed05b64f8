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
    reached = false;
}

void NotifyPoint::SetVisible(bool)
{
    visible = false;
}

void NotifyPoint::OccupyCells(const counted::ptr<BoardItem>&)
{
    ItemWorld& world = GetItemWorld();
    int32_t columns = 0;
    int32_t rows = 0;
    world.GetGridSize(board, columns, rows);
    for (const TileOffset& tile : tiles) {
        int32_t column = cell.column + tile.column;
        int32_t row = cell.row + tile.row;
        if (column >= 0 && column < columns && row >= 0 && row < rows)
            world.FlagNotifyCell(board, column, row, this);
    }
}
