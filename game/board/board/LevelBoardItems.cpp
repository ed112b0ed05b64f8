/*
 * Keeps the items of the board and the cells they stand on in step. New and removed items wait in
 * newItems and removedItems until a flush, which places or removes them, sorts the list and works
 * out access again. A claimed cell names its item as occupant and remembers its former kind in
 * savedKind, from which FreeCell restores it. Cells are matched to items by pointer identity, so
 * an item frees only what it still holds.
 */
#include "game/board/board/LevelBoard.h"

#include "framework/app/FatalError.h"
#include "game/board/levels/ItemFactory.h"
#include "game/board/levels/LevelDescription.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"

#include <algorithm>

// Tiles without a valid cell are left out silently, so callers that must not lose one run
// CheckTilesInsideGrid first. Mind the argument order: GetCell takes the column first,
// IsInsideGrid the row.
std::vector<LevelBoard::CellPtr> LevelBoard::TileCells(const BoardItem& item) const
{
    const NCell anchor = item.GetAnchorCell();
    std::vector<CellPtr> tileCells;
    for (const TileOffset& tile : item.GetTiles())
        if (CellPtr cell = GetCell(anchor.column + tile.column, anchor.row + tile.row); cell.IsValid())
            tileCells.push_back(cell);
    return tileCells;
}

void LevelBoard::CheckTilesInsideGrid(const BoardItem& item) const
{
    const NCell anchor = item.GetAnchorCell();
    for (const TileOffset& tile : item.GetTiles())
        if (!IsInsideGrid(anchor.row + tile.row, anchor.column + tile.column))
            ContentFatal("item '" + item.GetTemplateName() + "' covers cells outside the grid");
}

void LevelBoard::ClaimCell(BoardCell& cell, const ItemPtr& item)
{
    cell.occupant = item;
    // The kind must be saved before it is overwritten, or FreeCell could not bring the ground
    // back.
    cell.savedKind = BoardCell::KindToKeep(cell.kind);
    cell.kind = BoardCell::kOccupied;
}

void LevelBoard::FreeCell(BoardCell& cell)
{
    cell.occupant.Release();
    cell.kind = BoardCell::KindToKeep(cell.savedKind);
    // After this reset a second call would restore from kFree and lose the real ground.
    // FreeOwnCells avoids that, because the occupant is gone by then.
    cell.savedKind = BoardCell::kFree;
}

void LevelBoard::CreateItems(const counted::ptr<LevelDescription>& levelDescription)
{
    description = levelDescription;
    items.clear();
    bottomLayer.clear();
    decorations.clear();
    for (const counted::ptr<ItemTemplate>& record : description->items) {
        ItemPtr item = CreateRequiredItem(this, *description, !valleyMode, record);
        item->SetBoard(this);
        PlaceItem(item);
    }
    // Linking waits until the whole description is placed, so an item can find others whatever
    // their order in it. The loop walks a copy, which stays valid if linking changes the list.
    for (const ItemPtr& item : ItemList(items))
        item->LinkToBoard();
    SortItems();
    // Fog and cells share one index, and the shorter list sets the limit. One fogged cell is
    // enough to hide the whole item standing on it.
    for (size_t i = 0; i < fogGrid.size() && i < cells.size(); i++)
        if (fogGrid[i] > 0 && cells[i]->occupant.IsValid())
            cells[i]->occupant->SetHidden(true);
}

void LevelBoard::PlaceItem(const ItemPtr& item)
{
    // Decorations live in a list of their own: they get no cells and no entry in the draw order
    // here, and searches over items do not meet them. OnPlaced still runs for them.
    const bool decoration = item->IsTypeAndSubtype("animation", "fishes");
    (decoration ? decorations : items).push_back(item);
    if (valleyMode)
        item->SetOnLevelBoard(false);
    item->SetVisible(true);
    if (!decoration) {
        if (item->IsVisible()) {
            item->SetAccessible(false);
            drawOrder.AddItem(item);
            // A viking is listed and drawn but claims no cells, so it does not block the ground
            // under it.
            if (!item->IsTypeAndSubtype("unit", "viking"))
                RegisterItemCells(item);
            // Applied after the registration, so an item hidden by its data still holds its cells
            // and its place in the draw order.
            if (item->GetGameValue("visible") == "false")
                item->SetVisible(false);
        } else if (item->GetType() == "destpoint") {
            // A destpoint that is still not visible after SetVisible(true) becomes the occupant of
            // its cells, yet they stay kFree and thus open to walking.
            item->SetAccessible(false);
            drawOrder.AddItem(item);
            CheckTilesInsideGrid(*item);
            for (const CellPtr& cell : TileCells(*item)) {
                cell->occupant = item;
                cell->kind = BoardCell::kFree;
            }
        }
    }
    item->OnPlaced();
}

void LevelBoard::RegisterItemCells(const ItemPtr& item)
{
    CheckTilesInsideGrid(*item);
    // A completed item (a bridge placed built, an obstacle placed cleared)
    // stands on nothing: its cells stay open ground.
    if (!item->IsCompleted())
        for (const CellPtr& cell : TileCells(*item))
            ClaimCell(*cell, item);
    item->OccupyCells(item);
}

void LevelBoard::QueueNewItem(const ItemPtr& item)
{
    // The cells are claimed at once, although the item joins the list at the next flush, so its
    // place already counts as taken in between.
    newItems.push_back(item);
    RegisterItemCells(item);
}

void LevelBoard::FlushNewItems()
{
    if (newItems.empty())
        return;
    // Placing may queue more; those wait for the next flush.
    ItemList queued;
    queued.swap(newItems);
    for (const ItemPtr& item : queued)
        PlaceItem(item);
    SortItems();
    RefreshItemsAccess();
}

// Turns a raw pointer into the counted reference the lists need. The result is empty when the item
// is not in the list.
LevelBoard::ItemPtr LevelBoard::FindItemRef(const BoardItem* item) const
{
    for (const ItemPtr& entry : items)
        if (RawPtr(entry) == item)
            return entry;
    return ItemPtr();
}

// An item that is unknown or already queued is ignored, so asking twice removes it once. The
// queued reference keeps the item alive until the flush.
void LevelBoard::QueueItemRemoval(const BoardItem* item)
{
    ItemPtr entry = FindItemRef(item);
    if (!entry.IsValid())
        return;
    const bool queued = std::any_of(removedItems.begin(), removedItems.end(),
                                    [item](const ItemPtr& other) { return RawPtr(other) == item; });
    if (!queued)
        removedItems.push_back(entry);
}

void LevelBoard::FlushRemovedItems()
{
    if (removedItems.empty())
        return;
    ItemList queued;
    queued.swap(removedItems);
    for (const ItemPtr& item : queued)
        RemoveItem(item);
    SortItems();
    RefreshItemsAccess();
}

void LevelBoard::RemoveItem(const ItemPtr& item)
{
    if (!item.IsValid())
        return;
    // The value picks what stays on screen: "bottom" moves the item to the bottom layer, "visible"
    // leaves it drawn where it is, and anything else hides it.
    const std::string method = item->GetGameValue("remove_method");
    if (method == "bottom") {
        drawOrder.RemoveItem(item);
        bottomLayer.push_back(item);
    } else if (method != "visible") {
        item->SetVisible(false);
        drawOrder.RemoveItem(item);
    }
    // In valley mode a removed bridge stays in the list, so searches can still find it.
    if (!(valleyMode && item->IsKind("BRIDGE")))
        EraseFromItems(item);
    if (RawPtr(highlightedItem) == RawPtr(item))
        highlightedItem.Release();
    // Tiles were checked when the item claimed them: all of them are freed,
    // never half.
    FreeOwnCells(item);
    // Posted after the cells are freed, so listeners already see the open ground.
    EventsManager::Instance()->PostEvent(GameEventId::kBoardCellsChanged, this, 0);
    RefreshItemsAccess();
}

// Gives up the ground but leaves the item in the lists. Unlike RemoveItem it posts no event and
// does not refresh access.
void LevelBoard::ReleaseItemCells(const ItemPtr& item)
{
    if (RawPtr(highlightedItem) == RawPtr(item))
        highlightedItem.Release();
    FreeOwnCells(item);
}

void LevelBoard::FreeOwnCells(const ItemPtr& item)
{
    // Only cells the item stands on: a tile it never claimed (impassable
    // ground under a built station) or one another item holds now keeps
    // its kind.
    for (const CellPtr& cell : TileCells(*item))
        if (RawPtr(cell->occupant) == RawPtr(item))
            FreeCell(*cell);
}

// Without a kind each tile is claimed as occupied, impassable ground included. With one,
// impassable tiles are passed over and the rest take the caller's kind, so an item can stand on
// cells that keep a walkable kind.
void LevelBoard::OccupyItemCells(bool withKind, int32_t kind, const ItemPtr& item)
{
    CheckTilesInsideGrid(*item);
    for (const CellPtr& cell : TileCells(*item)) {
        if (!withKind) {
            ClaimCell(*cell, item);
        } else if (cell->kind != BoardCell::kImpassable) {
            cell->occupant = item;
            cell->savedKind = cell->kind;
            cell->kind = kind;
        }
    }
    EventsManager::Instance()->PostEvent(GameEventId::kBoardCellsChanged, this, 0);
    RefreshItemsAccess();
}

void LevelBoard::RefreshItemsAccess()
{
    // Cleared first, so that an item cut off since the last run does not keep its old access.
    for (const ItemPtr& item : items)
        item->SetAccessible(false);
    flood.Run();
}

// Drops the hovered item and its cells; highlightedItem keeps its value.
void LevelBoard::ClearHighlightedItem()
{
    hoverItem.Release();
    hoverCells.clear();
}

// Items of kind AFTERFIRE come before the others whatever their row, and within each group lower
// rows come first: an AFTERFIRE in row 9 precedes a building in row 2. Items that tie may change
// places, since std::sort is not stable.
bool LevelBoard::CompareItemsByRow(const ItemPtr& a, const ItemPtr& b)
{
    const bool aFire = a->IsKind("AFTERFIRE");
    const bool bFire = b->IsKind("AFTERFIRE");
    if (aFire != bFire)
        return aFire;
    return a->GetDrawCell().row < b->GetDrawCell().row;
}

void LevelBoard::SortItems()
{
    std::sort(items.begin(), items.end(), &LevelBoard::CompareItemsByRow);
}

void LevelBoard::EraseFromItems(const ItemPtr& item)
{
    auto found = std::find_if(items.begin(), items.end(),
                              [&item](const ItemPtr& entry) { return RawPtr(entry) == RawPtr(item); });
    if (found != items.end())
        items.erase(found);
}
