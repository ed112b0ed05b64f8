#pragma once

#include "game/board/path/PathNode.h"

#include <cstdint>
#include <vector>

// The nodes waiting to be expanded, in ascending order of total cost; among
// equal totals a pushed node goes after the ones already there, while an
// improved node goes ahead of them.
class PathOpenList {
public:
    PathOpenList();
    PathOpenList(const PathOpenList&) = delete;
    PathOpenList& operator=(const PathOpenList&) = delete;

    // Inserts the node after every node whose total is not greater; marks it open.
    void Push(PathNode* node);
    // Moves a node whose total has just dropped ahead of every node whose
    // total is equal or greater; a node whose predecessor is not dearer stays.
    void Update(PathNode* node);
    // Unlinks and returns the cheapest, oldest node; null when the list is empty.
    PathNode* Pop();
    bool Empty() const { return head.next == &head; }
    // Lets go of every node still listed (their open flags are left alone).
    void Clear();

private:
    int32_t BucketOf(float total) const;
    PathNode* LastNotAbove(float total) const;
    PathNode* FirstNotBelow(float total) const;
    int32_t OccupiedBelow(int32_t bucket) const;
    int32_t OccupiedAbove(int32_t bucket) const;
    // Nearest set bit on either side of the index; -1 when there is none.
    static int32_t HighestBitBelow(const std::vector<uint64_t>& bitSet, int32_t index);
    static int32_t LowestBitAbove(const std::vector<uint64_t>& bitSet, int32_t index);
    void InsertAfter(PathNode* place, PathNode* node);
    void Unlink(PathNode* node);

    // The list is the order. Totals are also filed in narrow buckets so that a
    // place is found without walking the list: nodes of one bucket are
    // neighbours in it, each bucket's ends are known, and a bit per bucket
    // tells which are occupied; a bit per word of those tells which words
    // have any, so that a gap between distant totals is crossed in a step.
    struct Bucket {
        PathNode* first;
        PathNode* last;
    };
    PathNode head{};
    std::vector<Bucket> buckets;
    std::vector<uint64_t> occupied;
    std::vector<uint64_t> occupiedWords;
    // Bucket of the total 0, set by the first node of a search.
    int64_t zeroBucket = 0;
    bool based = false;
};
