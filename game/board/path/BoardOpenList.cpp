/*
 * Keeps the cells in one circular linked list in ascending order of total, so the next cell to
 * take stands right after the head. While the list is short a walk finds where a total belongs;
 * once it is indexed, buckets of neighbouring totals, with two levels of bit sets over them, lead
 * close to the place. InsertAfter and Unlink keep links, buckets and bits in step. Clear ends a
 * search, and the next push then picks a new bucket origin.
 */
#include "game/board/path/BoardOpenList.h"

#include "game/board/path/Graph.h"

#include <algorithm>
#include <bit>

BoardOpenList::BoardOpenList()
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

// Files every listed cell in its bucket, in the list's order.
void BoardOpenList::BuildIndex()
{
    // Made by the first long search, not with the list: a board made and
    // let go before any (a level refused while it starts) never pays for
    // the tables and their pages.
    if (buckets.empty()) {
        buckets.assign(size_t(kBucketCount), Bucket{ kNone, kNone });
        // 16384 buckets take 256 words here and 4 in the summary.
        occupied.assign(size_t(kBucketCount / 64), 0);
        occupiedWords.assign(size_t(kBucketCount / 64 / 64), 0);
    }
    indexed = true;
    // Front to back, so a cell sharing its predecessor's bucket becomes the new last there.
    for (int32_t cell = links[size_t(head)].next; cell != head; cell = links[size_t(cell)].next)
        File(cell);
}

void BoardOpenList::Clear()
{
    // Unlinking one by one empties just the buckets in use; it must come before indexed is
    // dropped, or their ends and bits would stay behind.
    while (!Empty())
        Unlink(links[size_t(head)].next);
    based = false;
    indexed = false;
}

// A lowered total is rarer than a new cell: kept out of the search's loop.
void BoardOpenList::Update(int32_t cell, float total)
{
    Link& link = links[size_t(cell)];
    if (total == link.total)
        return;
    const int32_t before = link.prev, after = link.next;
    // Lowering 8 to 5 in 3, 5, 5, 6, 8 moves the cell, as 6 is dearer: it lands right after the 3,
    // ahead of both equals.
    const bool moves = (before != head && TotalOf(before) > total) || total > TotalOf(after);
    // Off the list first, so that FirstNotBelow cannot return this very cell.
    Unlink(cell);
    link.total = total;
    // Ahead of every equal or dearer cell; otherwise in its old place, which
    // is after every cheaper or equal one.
    InsertAfter(moves ? links[size_t(FirstNotBelow(total))].prev : before, cell);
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
        // The walk may leave the bucket: if all its cells are dearer, it ends in a lower one or at
        // the head.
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
    // For bucket 70 this is word 1 with mask 63, leaving buckets 64 to 69.
    const uint64_t bits = occupied[size_t(word)] & ((uint64_t(1) << (bucket % 64)) - 1);
    if (bits)
        return word * 64 + 63 - std::countl_zero(bits);
    const int32_t below = HighestBitBelow(occupiedWords, word);
    return below < 0 ? -1 : below * 64 + 63 - std::countl_zero(occupied[size_t(below)]);
}

int32_t BoardOpenList::OccupiedAbove(int32_t bucket) const
{
    const int32_t word = bucket / 64;
    // Shifting by 64 is undefined, so a word's top bit is handled apart.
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
    // Empty words are skipped whole; running off the end makes FirstNotBelow fall back to the
    // head.
    while (bits == 0) {
        if (++word >= int32_t(bitSet.size()))
            return -1;
        bits = bitSet[size_t(word)];
    }
    return word * 64 + std::countr_zero(bits);
}

