#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/elements/BaseElement.h"

#include <cstdint>
#include <vector>

class LevelBoard;

// The board's draw order: one bucket per board row (rows -2 to rows + 1;
// row r lives in bucket r + 2), in the order items were added, and a list of
// the moving units, which are sorted into the buckets only for one draw.
class ItemsContainer {
public:
    using Element = counted::ptr<BaseElement>;
    using List = std::vector<Element>;

    ItemsContainer() = default;
    virtual ~ItemsContainer() = default;

    // Empties and sizes the container for rows + 4 buckets.
    void Reset(int32_t rowCount, LevelBoard* owner);
    // Leaves no buckets until the next Reset.
    void Clear();
    // Units (kind tag "BUILDER", "WORKER" or "VIKING_UNIT") go to the units
    // list, anything else to its row's bucket. An empty element raises
    // counted::NullPointerException; a row without a bucket is ignored.
    void AddItem(const Element& element);
    // The first entry of the same object, looked up where AddItem put it.
    void RemoveItem(const Element& element);
    static void EraseEntry(List& list, const Element& element);

    // For a draw: the units into their rows' buckets, and out again (the
    // last entries of the same buckets, in the same order).
    void MergeUnits();
    void UnmergeUnits();

    static bool IsUnit(const BaseElement& element);
    size_t GetBucketCount() const { return buckets.size(); }
    // Null when the row has no bucket.
    const List* GetBucketOfRow(int32_t row) const;
    const List& GetBucket(size_t index) const { return buckets[index]; }
    const List& GetUnits() const { return units; }
    LevelBoard* GetBoard() const { return board; }

private:
    List* BucketOfRow(int32_t row);

    LevelBoard* board = nullptr;
    int32_t rows = 0;
    std::vector<List> buckets;
    List units;
};
