#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// The open list of both A* searches, the board's own on cell indexes and the
// general solver's on its nodes: entries in ascending order of their listed
// total; among equal totals a pushed entry goes after the ones already there,
// a lowered one ahead of them unless the entry listed before it is not
// dearer. Both searches' routes depend on exactly this order.
//
// The list is the order. Once it has grown long enough to need them, totals
// are also filed in narrow buckets so that a place is found without walking
// the list: entries of one bucket are neighbours in it, each bucket's ends
// are known, and a bit per bucket tells which are occupied; a bit per word
// of those tells which words have any, so that a gap between distant totals
// is crossed in a step. Where an entry is its bucket's first or last is
// settled by selects, as the processor cannot foretell it.
//
// `Entries` is where an entry's links live and how wide the buckets are. It
// gives a `Handle` (what names an entry) and `kNone` (no entry), the bucket
// numbers `kBucketsPerCost`, `kBucketCount`, `kBucketsBelowStart` (room below
// the first total) and `kIndexFrom` (the listed count at which the buckets
// are first kept), `Head()` (an entry of its own whose listed total is
// NoStepCost) and `At(handle)`, the entry's `next`, `prev`, `listedCost`
// and `listedBucket`.
template <typename Entries>
class OpenList : public Entries {
public:
    using Handle = typename Entries::Handle;

    OpenList() = default;
    OpenList(const OpenList&) = delete;
    OpenList& operator=(const OpenList&) = delete;

    bool Empty() const { return At(Head()).next == Head(); }
    // Lists the entry under `total`, after every entry not dearer.
    void Push(Handle entry, float total);
    // The entry's total dropped to `total` (or stayed, which changes nothing).
    // Rarer than a new entry: kept out of line, so that a search's step to an
    // entry fits inline in its loop.
    [[gnu::noinline]] void Update(Handle entry, float total);
    // The cheapest, oldest entry, taken off; the list must not be empty.
    Handle Pop()
    {
        const Handle entry = At(Head()).next;
        Unlink(entry);
        return entry;
    }
    // Lets go of every entry still listed.
    void Clear();

private:
    using Entries::At;
    using Entries::Head;
    static constexpr Handle kNone = Entries::kNone;
    static constexpr int32_t kBucketCount = Entries::kBucketCount;

    struct Bucket {
        Handle first;
        Handle last;
    };

    // `yes` when `condition` holds, else `no`, computed rather than branched to.
    static Handle Select(bool condition, Handle yes, Handle no)
    {
        if constexpr (std::is_pointer_v<Handle>) {
            const uintptr_t mask = uintptr_t(0) - uintptr_t(condition);
            return reinterpret_cast<Handle>((reinterpret_cast<uintptr_t>(yes) & mask) |
                                            (reinterpret_cast<uintptr_t>(no) & ~mask));
        } else {
            const Handle mask = Handle(-Handle(condition));
            return (yes & mask) | (no & ~mask);
        }
    }
    static int64_t Scaled(float total);
    int32_t BucketOf(float total) const;
    float TotalOf(Handle entry) const { return At(entry).listedCost; }
    Handle LastNotAbove(float total) const;
    Handle FirstNotBelow(float total) const;
    int32_t OccupiedBelow(int32_t bucket) const;
    int32_t OccupiedAbove(int32_t bucket) const;
    // Nearest set bit on either side of the index; -1 when there is none.
    // Seldom needed, and kept out of the bucket lookups.
    [[gnu::noinline]] static int32_t HighestBitBelow(const std::vector<uint64_t>& bitSet, int32_t index);
    [[gnu::noinline]] static int32_t LowestBitAbove(const std::vector<uint64_t>& bitSet, int32_t index);
    void InsertAfter(Handle place, Handle entry);
    void Unlink(Handle entry);
    void BuildIndex();
    void File(Handle entry);

    std::vector<Bucket> buckets;
    std::vector<uint64_t> occupied;
    std::vector<uint64_t> occupiedWords;
    // Bucket of the total 0, set by the first entry of a search.
    int64_t zeroBucket = 0;
    bool based = false;
    // The buckets are kept only once the list has grown long.
    bool indexed = false;
    int32_t listed = 0;
};

template <typename Entries>
inline void OpenList<Entries>::Push(Handle entry, float total)
{
    if (!based) {
        zeroBucket = Entries::kBucketsBelowStart - Scaled(total);
        based = true;
    }
    if (!indexed && listed >= Entries::kIndexFrom)
        BuildIndex();
    At(entry).listedCost = total;
    InsertAfter(LastNotAbove(total), entry);
}

// The buckets only find a place faster: any numbering that never falls as
// the total rises keeps the list's order, so the total is truncated in float
// rather than floored in double. Clamped: a total may be as large as
// NoStepCost.
template <typename Entries>
inline int64_t OpenList<Entries>::Scaled(float total)
{
    const float scaled = total * float(Entries::kBucketsPerCost);
    if (!(scaled < 1e9f))
        return 1000000000;
    return scaled > -1e9f ? int64_t(int32_t(scaled)) : -1000000000;
}

// Totals beyond the range share the end buckets, which only makes their
// walks longer.
template <typename Entries>
inline int32_t OpenList<Entries>::BucketOf(float total) const
{
    const int64_t bucket = Scaled(total) + zeroBucket;
    return int32_t(std::clamp<int64_t>(bucket, 0, kBucketCount - 1));
}

template <typename Entries>
inline void OpenList<Entries>::InsertAfter(Handle place, Handle entry)
{
    auto& link = At(entry);
    auto& before = At(place);
    link.prev = place;
    link.next = before.next;
    At(before.next).prev = entry;
    before.next = entry;
    ++listed;
    if (indexed)
        File(entry);
}

// Files an entry that has just taken its place in the list in its bucket.
// Whether it is the bucket's first, last or only entry is a coin toss to
// the processor: the ends are chosen by selects, not branches.
template <typename Entries>
inline void OpenList<Entries>::File(Handle entry)
{
    auto& link = At(entry);
    link.listedBucket = BucketOf(link.listedCost);
    const int32_t index = link.listedBucket;
    Bucket& bucket = buckets[size_t(index)];
    const bool empty = bucket.first == kNone;
    bucket.first = Select(empty | (link.next == bucket.first), entry, bucket.first);
    bucket.last = Select(empty | (link.prev == bucket.last), entry, bucket.last);
    // A word's bit in the summary is set exactly when the word has bits.
    occupied[size_t(index / 64)] |= uint64_t(1) << (index % 64);
    occupiedWords[size_t(index / 4096)] |= uint64_t(1) << (index / 64 % 64);
}

template <typename Entries>
inline void OpenList<Entries>::Unlink(Handle entry)
{
    auto& link = At(entry);
    --listed;
    if (indexed) {
        const int32_t index = link.listedBucket;
        Bucket& bucket = buckets[size_t(index)];
        const bool first = bucket.first == entry, last = bucket.last == entry;
        bucket.first = Select(first, Select(last, kNone, link.next), bucket.first);
        bucket.last = Select(last, Select(first, kNone, link.prev), bucket.last);
        uint64_t& word = occupied[size_t(index / 64)];
        word &= ~(uint64_t(first & last) << (index % 64));
        occupiedWords[size_t(index / 4096)] &= ~(uint64_t(word == 0) << (index / 64 % 64));
    }
    At(link.prev).next = link.next;
    At(link.next).prev = link.prev;
}

// Files every listed entry in its bucket, in the list's order.
template <typename Entries>
void OpenList<Entries>::BuildIndex()
{
    // Made by the first long search, not with the list: a list made and let
    // go before any (a level refused while it starts, a general solver kept
    // beside the board's own search) never pays for the tables and their
    // pages.
    if (buckets.empty()) {
        buckets.assign(size_t(kBucketCount), Bucket{ kNone, kNone });
        occupied.assign(size_t(kBucketCount / 64), 0);
        occupiedWords.assign(size_t(kBucketCount / 64 / 64), 0);
    }
    indexed = true;
    for (Handle entry = At(Head()).next; entry != Head(); entry = At(entry).next)
        File(entry);
}

template <typename Entries>
void OpenList<Entries>::Clear()
{
    while (!Empty())
        Unlink(At(Head()).next);
    based = false;
    indexed = false;
}

template <typename Entries>
void OpenList<Entries>::Update(Handle entry, float total)
{
    auto& link = At(entry);
    if (total == link.listedCost)
        return;
    const Handle before = link.prev, after = link.next;
    const bool moves = (before != Head() && TotalOf(before) > total) || total > TotalOf(after);
    Unlink(entry);
    link.listedCost = total;
    // Ahead of every equal or dearer entry; otherwise in its old place, which
    // is after every cheaper or equal one.
    InsertAfter(moves ? At(FirstNotBelow(total)).prev : before, entry);
}

// The entry after which an entry of this total goes: the last one not dearer.
template <typename Entries>
typename OpenList<Entries>::Handle OpenList<Entries>::LastNotAbove(float total) const
{
    // Most new entries are the dearest yet.
    Handle last = At(Head()).prev;
    if (TotalOf(last) <= total)
        return last;
    if (!indexed) {
        while (last != Head() && TotalOf(last) > total)
            last = At(last).prev;
        return last;
    }
    const int32_t bucket = BucketOf(total);
    if (Handle entry = buckets[size_t(bucket)].last; entry != kNone) {
        while (entry != Head() && TotalOf(entry) > total)
            entry = At(entry).prev;
        return entry;
    }
    const int32_t below = OccupiedBelow(bucket);
    return below < 0 ? Head() : buckets[size_t(below)].last;
}

// The first entry whose total is equal or greater; the head when there is none.
template <typename Entries>
typename OpenList<Entries>::Handle OpenList<Entries>::FirstNotBelow(float total) const
{
    Handle first = At(Head()).next;
    if (TotalOf(first) >= total)
        return first;
    if (!indexed) {
        while (first != Head() && TotalOf(first) < total)
            first = At(first).next;
        return first;
    }
    const int32_t bucket = BucketOf(total);
    if (Handle entry = buckets[size_t(bucket)].first; entry != kNone) {
        while (entry != Head() && TotalOf(entry) < total)
            entry = At(entry).next;
        return entry;
    }
    const int32_t above = OccupiedAbove(bucket);
    return above < 0 ? Head() : buckets[size_t(above)].first;
}

template <typename Entries>
int32_t OpenList<Entries>::OccupiedBelow(int32_t bucket) const
{
    const int32_t word = bucket / 64;
    const uint64_t bits = occupied[size_t(word)] & ((uint64_t(1) << (bucket % 64)) - 1);
    if (bits)
        return word * 64 + 63 - std::countl_zero(bits);
    const int32_t below = HighestBitBelow(occupiedWords, word);
    return below < 0 ? -1 : below * 64 + 63 - std::countl_zero(occupied[size_t(below)]);
}

template <typename Entries>
int32_t OpenList<Entries>::OccupiedAbove(int32_t bucket) const
{
    const int32_t word = bucket / 64;
    const uint64_t bits = bucket % 64 == 63 ? 0 : occupied[size_t(word)] & (~uint64_t(0) << (bucket % 64 + 1));
    if (bits)
        return word * 64 + std::countr_zero(bits);
    const int32_t above = LowestBitAbove(occupiedWords, word);
    return above < 0 ? -1 : above * 64 + std::countr_zero(occupied[size_t(above)]);
}

template <typename Entries>
int32_t OpenList<Entries>::HighestBitBelow(const std::vector<uint64_t>& bitSet, int32_t index)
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

template <typename Entries>
int32_t OpenList<Entries>::LowestBitAbove(const std::vector<uint64_t>& bitSet, int32_t index)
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
