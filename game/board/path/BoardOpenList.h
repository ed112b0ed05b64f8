#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// PathOpenList for the board's search, on cell indexes instead of nodes:
// the same order (ascending total; among equal totals a pushed cell goes
// after the ones already there, a lowered one ahead of them unless the cell
// listed before it is not dearer) and its buckets, but each cell's links and
// listed total take 16 bytes of a 32-byte entry of one flat table, where a
// node of the general solver takes 80 in a store of its own, and the buckets
// are kept only once the list has grown long enough to need them. The search
// keeps its own record of the cell in the rest of the entry, so that a cell
// costs one cache line.
class BoardOpenList {
public:
    BoardOpenList();
    BoardOpenList(const BoardOpenList&) = delete;
    BoardOpenList& operator=(const BoardOpenList&) = delete;

    // What the search knows of a cell (its own layout).
    struct Record {
        float costFromStart;
        int32_t parent;
        uint32_t mark;
    };

    // Makes room for `cells` cells, records cleared when the count changes;
    // the list must be empty.
    void Reserve(int32_t cells);
    // Every cell's record as `blank`.
    void ResetRecords(const Record& blank);
    Record& RecordOf(int32_t cell) { return links[size_t(cell)].record; }
    const Record& RecordOf(int32_t cell) const { return links[size_t(cell)].record; }
    bool Empty() const { return links[size_t(head)].next == head; }
    void Push(int32_t cell, float total);
    // The cell's total dropped to `total` (or stayed, which changes nothing).
    void Update(int32_t cell, float total);
    // The cheapest, oldest cell, taken off; the list must not be empty.
    int32_t Pop();
    // Lets go of every cell still listed.
    void Clear();

private:
    struct alignas(32) Link {
        int32_t next;
        int32_t prev;
        float total;
        int32_t bucket;
        Record record;
    };
    struct Bucket {
        int32_t first;
        int32_t last;
    };
    static int64_t Scaled(float total);
    int32_t BucketOf(float total) const;
    float TotalOf(int32_t cell) const { return links[size_t(cell)].total; }
    int32_t LastNotAbove(float total) const;
    int32_t FirstNotBelow(float total) const;
    int32_t OccupiedBelow(int32_t bucket) const;
    int32_t OccupiedAbove(int32_t bucket) const;
    static int32_t HighestBitBelow(const std::vector<uint64_t>& bitSet, int32_t index);
    static int32_t LowestBitAbove(const std::vector<uint64_t>& bitSet, int32_t index);
    void InsertAfter(int32_t place, int32_t cell);
    void Unlink(int32_t cell);
    void BuildIndex();
    void File(int32_t cell);

    // The head is the last entry, after the cells.
    std::vector<Link> links;
    int32_t head = 0;
    std::vector<Bucket> buckets;
    std::vector<uint64_t> occupied;
    std::vector<uint64_t> occupiedWords;
    int64_t zeroBucket = 0;
    bool based = false;
    // The buckets are kept only once the list has grown long.
    bool indexed = false;
    int32_t listed = 0;
};
