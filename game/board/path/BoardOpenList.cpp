#include "game/board/path/BoardOpenList.h"

#include "game/board/path/Graph.h"

#include <algorithm>
#include <bit>

namespace {

// PathOpenList's buckets: a 16th of a straight step each, room below the
// first total, totals beyond the range in the end buckets.
constexpr int32_t kBucketsPerCost = 16;
constexpr int32_t kBucketCount = 1024 * kBucketsPerCost;
constexpr int32_t kBucketsBelowStart = 128 * kBucketsPerCost;
constexpr int32_t kNone = -1;
// Below this many listed cells a walk along the list finds a place sooner
// than the buckets are kept up: a maze's frontier stays that short.
constexpr int32_t kIndexFrom = 12;

// `yes` when `condition` holds, else `no`, computed rather than branched to.
int32_t Select(bool condition, int32_t yes, int32_t no)
{
    const int32_t mask = -int32_t(condition);
    return (yes & mask) | (no & ~mask);
}

} // namespace

BoardOpenList::BoardOpenList()
    : buckets(kBucketCount, Bucket{ kNone, kNone }), occupied(kBucketCount / 64, 0),
      occupiedWords(kBucketCount / 64 / 64, 0)
{
    Reserve(0);
}

void BoardOpenList::Reserve(int32_t cells)
{
    if (int32_t(links.size()) == cells + 1)
        return;
    head = cells;
    links.assign(size_t(cells) + 1, Link{ kNone, kNone, NoStepCost, 0, Record{ 0, kNone, 0 } });
    links[size_t(head)].next = links[size_t(head)].prev = head;
}

void BoardOpenList::ResetRecords(const Record& blank)
{
    for (Link& link : links)
        link.record = blank;
}

void BoardOpenList::Push(int32_t cell, float total)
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

// Files every listed cell in its bucket, in the list's order.
void BoardOpenList::BuildIndex()
{
    indexed = true;
    for (int32_t cell = links[size_t(head)].next; cell != head; cell = links[size_t(cell)].next)
        File(cell);
}

void BoardOpenList::Update(int32_t cell, float total)
{
    Link& link = links[size_t(cell)];
    if (total == link.total)
        return;
    const int32_t before = link.prev, after = link.next;
    const bool moves = (before != head && TotalOf(before) > total) || total > TotalOf(after);
    Unlink(cell);
    link.total = total;
    // Ahead of every equal or dearer cell; otherwise in its old place, which
    // is after every cheaper or equal one.
    InsertAfter(moves ? links[size_t(FirstNotBelow(total))].prev : before, cell);
}

int32_t BoardOpenList::Pop()
{
    const int32_t cell = links[size_t(head)].next;
    Unlink(cell);
    return cell;
}

void BoardOpenList::Clear()
{
    while (!Empty())
        Unlink(links[size_t(head)].next);
    based = false;
    indexed = false;
}

// The buckets only find a place faster: any numbering that never falls as
// the total rises keeps the list's order, so the total is truncated in float
// rather than floored in double (totals are not negative).
int64_t BoardOpenList::Scaled(float total)
{
    const float scaled = total * float(kBucketsPerCost);
    if (!(scaled < 1e9f))
        return 1000000000;
    return scaled > -1e9f ? int64_t(int32_t(scaled)) : -1000000000;
}

int32_t BoardOpenList::BucketOf(float total) const
{
    const int64_t bucket = Scaled(total) + zeroBucket;
    return int32_t(std::clamp<int64_t>(bucket, 0, kBucketCount - 1));
}

int32_t BoardOpenList::LastNotAbove(float total) const
{
    // Most new cells are the dearest yet.
    int32_t last = links[size_t(head)].prev;
    if (TotalOf(last) <= total)
        return last;
    if (!indexed) {
        while (last != head && TotalOf(last) > total)
            last = links[size_t(last)].prev;
        return last;
    }
    const int32_t bucket = BucketOf(total);
    if (int32_t cell = buckets[size_t(bucket)].last; cell != kNone) {
        while (cell != head && TotalOf(cell) > total)
            cell = links[size_t(cell)].prev;
        return cell;
    }
    const int32_t below = OccupiedBelow(bucket);
    return below < 0 ? head : buckets[size_t(below)].last;
}

int32_t BoardOpenList::FirstNotBelow(float total) const
{
    int32_t first = links[size_t(head)].next;
    if (TotalOf(first) >= total)
        return first;
    if (!indexed) {
        while (first != head && TotalOf(first) < total)
            first = links[size_t(first)].next;
        return first;
    }
    const int32_t bucket = BucketOf(total);
    if (int32_t cell = buckets[size_t(bucket)].first; cell != kNone) {
        while (cell != head && TotalOf(cell) < total)
            cell = links[size_t(cell)].next;
        return cell;
    }
    const int32_t above = OccupiedAbove(bucket);
    return above < 0 ? head : buckets[size_t(above)].first;
}

int32_t BoardOpenList::OccupiedBelow(int32_t bucket) const
{
    const int32_t word = bucket / 64;
    const uint64_t bits = occupied[size_t(word)] & ((uint64_t(1) << (bucket % 64)) - 1);
    if (bits)
        return word * 64 + 63 - std::countl_zero(bits);
    const int32_t below = HighestBitBelow(occupiedWords, word);
    return below < 0 ? -1 : below * 64 + 63 - std::countl_zero(occupied[size_t(below)]);
}

int32_t BoardOpenList::OccupiedAbove(int32_t bucket) const
{
    const int32_t word = bucket / 64;
    const uint64_t bits = bucket % 64 == 63 ? 0 : occupied[size_t(word)] & (~uint64_t(0) << (bucket % 64 + 1));
    if (bits)
        return word * 64 + std::countr_zero(bits);
    const int32_t above = LowestBitAbove(occupiedWords, word);
    return above < 0 ? -1 : above * 64 + std::countr_zero(occupied[size_t(above)]);
}

int32_t BoardOpenList::HighestBitBelow(const std::vector<uint64_t>& bitSet, int32_t index)
{
    int32_t word = index / 64;
    uint64_t bits = bitSet[size_t(word)] & ((uint64_t(1) << (index % 64)) - 1);
    while (bits == 0) {
        if (--word < 0)
            return -1;
        bits = bitSet[size_t(word)];
    }
    return word * 64 + 63 - std::countl_zero(bits);
}

int32_t BoardOpenList::LowestBitAbove(const std::vector<uint64_t>& bitSet, int32_t index)
{
    int32_t word = index / 64;
    uint64_t bits = index % 64 == 63 ? 0 : bitSet[size_t(word)] & (~uint64_t(0) << (index % 64 + 1));
    while (bits == 0) {
        if (++word >= int32_t(bitSet.size()))
            return -1;
        bits = bitSet[size_t(word)];
    }
    return word * 64 + std::countr_zero(bits);
}

void BoardOpenList::InsertAfter(int32_t place, int32_t cell)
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
void BoardOpenList::File(int32_t cell)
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

void BoardOpenList::Unlink(int32_t cell)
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
