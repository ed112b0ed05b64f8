#include "game/board/path/PathOpenList.h"

#include "game/board/path/Graph.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// A 16th of a straight step per bucket. Finer buckets shorten the walks
// within one, but a search whose totals spread wide (a maze) then touches a
// cache line per total in a larger table, which costs more than the walks
// when the search starts cold, as the board's do. Totals beyond the range
// share the end buckets, which only makes their walks longer.
constexpr int32_t kBucketsPerCost = 16;
constexpr int32_t kBucketCount = 1024 * kBucketsPerCost;
// Room below the first total: an overestimate lets totals fall along a route.
constexpr int32_t kBucketsBelowStart = 128 * kBucketsPerCost;

} // namespace

PathOpenList::PathOpenList()
{
    head.costFromStart = head.estimateToGoal = head.totalCost = head.listedCost = NoStepCost;
    head.neighbourCount = -1;
    head.next = head.prev = &head;
}

void PathOpenList::Push(PathNode* node)
{
    if (!based) {
        // The tables come with the first search: a solver kept beside a
        // faster search, as the board keeps one, may never run.
        if (buckets.empty()) {
            buckets.assign(size_t(kBucketCount), Bucket{ nullptr, nullptr });
            occupied.assign(size_t(kBucketCount / 64), 0);
            occupiedWords.assign(size_t(kBucketCount / 64 / 64), 0);
        }
        // Clamped: the first total may be as large as NoStepCost.
        const double scaled = std::floor(double(node->totalCost) * double(kBucketsPerCost));
        zeroBucket = kBucketsBelowStart - int64_t(std::clamp(scaled, -1e12, 1e12));
        based = true;
    }
    node->listedCost = node->totalCost;
    node->listedBucket = BucketOf(node->totalCost);
    InsertAfter(LastNotAbove(node->totalCost), node);
    node->inOpen = true;
}

void PathOpenList::Update(PathNode* node)
{
    const float total = node->totalCost;
    if (total == node->listedCost)
        return;
    PathNode* before = node->prev;
    PathNode* after = node->next;
    const bool moves = (before != &head && before->totalCost > total) || total > after->totalCost;
    Unlink(node);
    node->listedCost = total;
    node->listedBucket = BucketOf(total);
    // Ahead of every equal or dearer node; otherwise in its old place, which
    // is after every cheaper or equal one.
    InsertAfter(moves ? FirstNotBelow(total)->prev : before, node);
}

PathNode* PathOpenList::Pop()
{
    if (Empty())
        return nullptr;
    PathNode* node = head.next;
    Unlink(node);
    return node;
}

void PathOpenList::Clear()
{
    while (!Empty())
        Unlink(head.next);
    based = false;
}

int32_t PathOpenList::BucketOf(float total) const
{
    const double bucket = std::floor(double(total) * double(kBucketsPerCost)) + double(zeroBucket);
    if (!(bucket > 0))
        return 0;
    return bucket >= kBucketCount ? kBucketCount - 1 : int32_t(bucket);
}

// The node after which a node of this total goes: the last one not dearer.
PathNode* PathOpenList::LastNotAbove(float total) const
{
    // Most new nodes are the dearest yet.
    if (head.prev->totalCost <= total)
        return head.prev;
    const int32_t bucket = BucketOf(total);
    if (PathNode* node = buckets[size_t(bucket)].last) {
        while (node != &head && node->totalCost > total)
            node = node->prev;
        return node;
    }
    const int32_t below = OccupiedBelow(bucket);
    return below < 0 ? const_cast<PathNode*>(&head) : buckets[size_t(below)].last;
}

// The first node whose total is equal or greater; the head when there is none.
PathNode* PathOpenList::FirstNotBelow(float total) const
{
    if (head.next->totalCost >= total)
        return head.next;
    const int32_t bucket = BucketOf(total);
    if (PathNode* node = buckets[size_t(bucket)].first) {
        while (node != &head && node->totalCost < total)
            node = node->next;
        return node;
    }
    const int32_t above = OccupiedAbove(bucket);
    return above < 0 ? const_cast<PathNode*>(&head) : buckets[size_t(above)].first;
}

int32_t PathOpenList::OccupiedBelow(int32_t bucket) const
{
    const int32_t word = bucket / 64;
    const uint64_t bits = occupied[size_t(word)] & ((uint64_t(1) << (bucket % 64)) - 1);
    if (bits)
        return word * 64 + 63 - std::countl_zero(bits);
    const int32_t below = HighestBitBelow(occupiedWords, word);
    return below < 0 ? -1 : below * 64 + 63 - std::countl_zero(occupied[size_t(below)]);
}

int32_t PathOpenList::OccupiedAbove(int32_t bucket) const
{
    const int32_t word = bucket / 64;
    const uint64_t bits = bucket % 64 == 63 ? 0 : occupied[size_t(word)] & (~uint64_t(0) << (bucket % 64 + 1));
    if (bits)
        return word * 64 + std::countr_zero(bits);
    const int32_t above = LowestBitAbove(occupiedWords, word);
    return above < 0 ? -1 : above * 64 + std::countr_zero(occupied[size_t(above)]);
}

int32_t PathOpenList::HighestBitBelow(const std::vector<uint64_t>& bitSet, int32_t index)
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

int32_t PathOpenList::LowestBitAbove(const std::vector<uint64_t>& bitSet, int32_t index)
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

void PathOpenList::InsertAfter(PathNode* place, PathNode* node)
{
    node->prev = place;
    node->next = place->next;
    place->next->prev = node;
    place->next = node;
    const int32_t index = node->listedBucket;
    Bucket& bucket = buckets[size_t(index)];
    if (!bucket.first) {
        bucket.first = bucket.last = node;
        uint64_t& word = occupied[size_t(index / 64)];
        if (!word)
            occupiedWords[size_t(index / 4096)] |= uint64_t(1) << (index / 64 % 64);
        word |= uint64_t(1) << (index % 64);
        return;
    }
    if (node->next == bucket.first)
        bucket.first = node;
    if (node->prev == bucket.last)
        bucket.last = node;
}

void PathOpenList::Unlink(PathNode* node)
{
    const int32_t index = node->listedBucket;
    Bucket& bucket = buckets[size_t(index)];
    if (bucket.first == node && bucket.last == node) {
        bucket.first = bucket.last = nullptr;
        uint64_t& word = occupied[size_t(index / 64)];
        word &= ~(uint64_t(1) << (index % 64));
        if (!word)
            occupiedWords[size_t(index / 4096)] &= ~(uint64_t(1) << (index / 64 % 64));
    } else if (bucket.first == node) {
        bucket.first = node->next;
    } else if (bucket.last == node) {
        bucket.last = node->prev;
    }
    node->prev->next = node->next;
    node->next->prev = node->prev;
}
