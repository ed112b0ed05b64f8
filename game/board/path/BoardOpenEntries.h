#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The board's search's entries of the open list (OpenList<BoardOpenEntries>),
// on cell indexes instead of nodes: each cell's links and listed total take
// 16 bytes of a 32-byte entry of one flat table, where a node of the general
// solver takes 80 in a store of its own. The search keeps its own record of
// the cell in the rest of the entry, so that a cell costs one cache line.
class BoardOpenEntries {
public:
    BoardOpenEntries();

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

protected:
    using Handle = int32_t;
    static constexpr Handle kNone = -1;
    // Narrower buckets than the general solver's, a 64th of a straight step
    // each: an A* frontier's totals lie close together, and a place is then
    // found with a shorter walk inside a bucket. Room for 32 steps below the
    // first total and 224 above (a 256 x 256 map's routes fit); totals beyond
    // lie in the end buckets, which costs walks but never the order.
    static constexpr int32_t kBucketsPerCost = 64;
    static constexpr int32_t kBucketCount = 256 * kBucketsPerCost;
    static constexpr int32_t kBucketsBelowStart = 32 * kBucketsPerCost;
    // Below this many listed cells a walk along the list finds a place sooner
    // than the buckets are kept up: a maze's frontier stays that short.
    static constexpr int32_t kIndexFrom = 12;

    struct alignas(32) Link {
        int32_t next;
        int32_t prev;
        float listedCost;
        int32_t listedBucket;
        Record record;
    };
    Link& At(int32_t cell) { return links[size_t(cell)]; }
    const Link& At(int32_t cell) const { return links[size_t(cell)]; }
    // The head is the last entry, after the cells.
    int32_t Head() const { return head; }

private:
    std::vector<Link> links;
    int32_t head = 0;
};
