#pragma once

#include "framework/util/CountedPtr.h"

#include <cstdint>
#include <string>

class BaseElement;
class BoardItem;

// Putting items on the board and taking them off, for the managers, the
// workers and the items that make or end items during play. While the tick
// walks the items, use the queues: the board applies them at the end of its
// running step. Every change of cells runs the reachability flood again.
class IBoardItems {
public:
    virtual ~IBoardItems() = default;

    // A new item of the template, given this board and not placed; a
    // template that makes no item is broken content (fatal).
    virtual counted::ptr<BoardItem> CreateLevelItem(const std::string& templateName) = 0;
    // Into the lists, the draw order and its cells at once (a tile outside
    // the grid is broken content: fatal).
    virtual void PlaceItem(const counted::ptr<BoardItem>& item) = 0;
    // The item takes its cells at once and is placed at the end of the tick.
    virtual void QueueNewItem(const counted::ptr<BoardItem>& item) = 0;
    // Taken off at the end of the tick; an item not on the board, or queued
    // already, is ignored.
    virtual void QueueItemRemoval(const BoardItem* item) = 0;
    // Taken off at once, its cells freed; an empty pointer does nothing.
    virtual void RemoveItem(const counted::ptr<BoardItem>& item) = 0;
    // Frees the tile cells the item occupies (not those another item holds).
    virtual void ReleaseItemCells(const counted::ptr<BoardItem>& item) = 0;
    // The item occupies its tile cells again: as an ordinary occupant, or
    // (withKind) giving every passable one that kind and saving the old one.
    virtual void OccupyItemCells(bool withKind, int32_t kind, const counted::ptr<BoardItem>& item) = 0;
    // Every item's reachability judged again from the castle.
    virtual void RefreshItemsAccess() = 0;
    // Workers and other elements drawn with the items in row order, but not
    // in the item lists.
    virtual void AddToDrawOrder(const counted::ptr<BaseElement>& element) = 0;
    virtual void RemoveFromDrawOrder(const counted::ptr<BaseElement>& element) = 0;
};
