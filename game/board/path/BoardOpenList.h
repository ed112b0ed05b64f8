#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// PathOpenList for the board's search, on cell indexes instead of nodes:
// the same order (ascending total; among equal totals a pushed cell goes
// after the ones already there, a lowered one ahead of them unless the cell
// listed before it is not dearer) and buckets of its kind, but each cell's
// links and listed total take 16 bytes of a 32-byte entry of one flat table,
// where a node of the general solver takes 80 in a store of its own, and the
// buckets are kept only once the list has grown long enough to need them;
// where a cell is its bucket's first or last is settled by selects, as the
// processor cannot foretell it. The search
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
    // Narrower buckets than PathOpenList's, a 64th of a straight step each:
    // an A* frontier's totals lie close together, and a place is then found
    // with a shorter walk inside a bucket. Room for 32 steps below the first
    // total and 224 above (a 256 x 256 map's routes fit); totals beyond lie
    // in the end buckets, which costs walks but never the order.
    static constexpr int32_t kBucketsPerCost = 64;
    static constexpr int32_t kBucketCount = 256 * kBucketsPerCost;
    static constexpr int32_t kBucketsBelowStart = 32 * kBucketsPerCost;
    static constexpr int32_t kNone = -1;
    // Below this many listed cells a walk along the list finds a place sooner
    // than the buckets are kept up: a maze's frontier stays that short.
    static constexpr int32_t kIndexFrom = 12;

    // `yes` when `condition` holds, else `no`, computed rather than branched to.
    static int32_t Select(bool condition, int32_t yes, int32_t no)
    {
        const int32_t mask = -int32_t(condition);
        return (yes & mask) | (no & ~mask);
    }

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

inline void BoardOpenList::Push(int32_t cell, float total)
{
    if (!based) {
        zeroBucket = kBucketsBelowStart - Scaled(total);
        based = true;
    }
    if (!indexed && listed >= kIndexFrom)
        BuildIndex();
    Link& link = links[size_t(cell)];
    link.total = total;
    InsertAfter(LastNotAbove(total), cell);
}

inline int32_t BoardOpenList::Pop()
{
    const int32_t cell = links[size_t(head)].next;
    Unlink(cell);
    return cell;
}

// The buckets only find a place faster: any numbering that never falls as
// the total rises keeps the list's order, so the total is truncated in float
// rather than floored in double (totals are not negative).
inline int64_t BoardOpenList::Scaled(float total)
{
    const float scaled = total * float(kBucketsPerCost);
    if (!(scaled < 1e9f))
        return 1000000000;
    return scaled > -1e9f ? int64_t(int32_t(scaled)) : -1000000000;
}

inline int32_t BoardOpenList::BucketOf(float total) const
{
    const int64_t bucket = Scaled(total) + zeroBucket;
    return int32_t(std::clamp<int64_t>(bucket, 0, kBucketCount - 1));
}

inline void BoardOpenList::InsertAfter(int32_t place, int32_t cell)
{
    Link& link = links[size_t(cell)];
    Link& before = links[size_t(place)];
    link.prev = place;
    link.next = before.next;
    links[size_t(before.next)].prev = cell;
    before.next = cell;
    ++listed;
    if (indexed)
        File(cell);
}

// Files a cell that has just taken its place in the list in its bucket.
// Whether it is the bucket's first, last or only cell is a coin toss to
// the processor: the ends are chosen by selects, not branches.
inline void BoardOpenList::File(int32_t cell)
{
    Link& link = links[size_t(cell)];
    link.bucket = BucketOf(link.total);
    const int32_t index = link.bucket;
    Bucket& bucket = buckets[size_t(index)];
    const bool empty = bucket.first == kNone;
    bucket.first = Select(empty | (link.next == bucket.first), cell, bucket.first);
    bucket.last = Select(empty | (link.prev == bucket.last), cell, bucket.last);
    // A word's bit in the summary is set exactly when the word has bits.
    occupied[size_t(index / 64)] |= uint64_t(1) << (index % 64);
    occupiedWords[size_t(index / 4096)] |= uint64_t(1) << (index / 64 % 64);
}

inline void BoardOpenList::Unlink(int32_t cell)
{
    Link& link = links[size_t(cell)];
    --listed;
    if (indexed) {
        const int32_t index = link.bucket;
        Bucket& bucket = buckets[size_t(index)];
        const bool first = bucket.first == cell, last = bucket.last == cell;
        bucket.first = Select(first, Select(last, kNone, link.next), bucket.first);
        bucket.last = Select(last, Select(first, kNone, link.prev), bucket.last);
        uint64_t& word = occupied[size_t(index / 64)];
        word &= ~(uint64_t(first & last) << (index % 64));
        occupiedWords[size_t(index / 4096)] &= ~(uint64_t(word == 0) << (index / 64 % 64));
    }
    links[size_t(link.prev)].next = link.next;
    links[size_t(link.next)].prev = link.prev;
}
