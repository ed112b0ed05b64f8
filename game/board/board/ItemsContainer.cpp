/*
 * Sorts board elements by row for drawing and keeps moving units apart, since their rows change
 * between draws. Adding, removing and merging share one row-to-bucket lookup, which finds nothing
 * until Reset has sized the buckets. MergeUnits and UnmergeUnits bracket a draw as a pair.
 */
#include "game/board/board/ItemsContainer.h"

#include "game/board/levels/BoardItem.h"

void ItemsContainer::Reset(int32_t rowCount, LevelBoard* owner)
{
    Clear();
    board = owner;
    rows = rowCount;
    buckets.resize(static_cast<size_t>(rowCount + 4));
}

void ItemsContainer::Clear()
{
    units.clear();
    buckets.clear();
}

bool ItemsContainer::IsUnit(const BaseElement& element)
{
    const std::string& tag = element.kindTag;
    return tag == "BUILDER" || tag == "WORKER" || tag == "VIKING_UNIT";
}

ItemsContainer::List* ItemsContainer::BucketOfRow(int32_t row)
{
    // Widened first so that a huge row cannot overflow. With 10 rows there are 14 buckets: row -2
    // gives 0, row 11 gives 13.
    const int64_t index = static_cast<int64_t>(row) + 2;
    if (index < 0 || index >= static_cast<int64_t>(buckets.size()))
        return nullptr;
    return &buckets[static_cast<size_t>(index)];
}

const ItemsContainer::List* ItemsContainer::GetBucketOfRow(int32_t row) const
{
    return const_cast<ItemsContainer*>(this)->BucketOfRow(row);
}

void ItemsContainer::AddItem(const Element& element)
{
    if (IsUnit(*element)) {
        units.push_back(element);
        return;
    }
    // Rows outside the board have no bucket; level data keeps items inside.
    if (List* bucket = BucketOfRow(element->GetDrawCell().row))
        bucket->push_back(element);
}

void ItemsContainer::RemoveItem(const Element& element)
{
    if (IsUnit(*element)) {
        EraseEntry(units, element);
        return;
    }
    // The row is read afresh, so it must still be the one AddItem saw.
    if (List* bucket = BucketOfRow(element->GetDrawCell().row))
        EraseEntry(*bucket, element);
}

void ItemsContainer::EraseEntry(List& list, const Element& element)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (RawPtr(*it) == RawPtr(element)) {
            list.erase(it);
            return;
        }
    }
}

void ItemsContainer::MergeUnits()
{
    for (const Element& unit : units)
        if (List* bucket = BucketOfRow(unit->GetDrawCell().row))
            bucket->push_back(unit);
}

// Pops by count, not identity: two units in row 3 take two entries off. Rows and bucket ends must
// not change after the merge.
void ItemsContainer::UnmergeUnits()
{
    for (const Element& unit : units)
        if (List* bucket = BucketOfRow(unit->GetDrawCell().row); bucket && !bucket->empty())
            bucket->pop_back();
}
