#pragma once

#include "game/board/path/OpenList.h"
#include "game/board/path/PathNode.h"

#include <cstdint>

// The general solver's open list: the nodes waiting to be expanded, in the
// order of the shared OpenList (ascending total; among equal totals a pushed
// node goes after the ones already there, while an improved node goes ahead
// of them), linked through the nodes themselves.
class PathOpenList {
public:
    PathOpenList() = default;
    PathOpenList(const PathOpenList&) = delete;
    PathOpenList& operator=(const PathOpenList&) = delete;

    // Inserts the node after every node whose total is not greater; marks it open.
    void Push(PathNode* node)
    {
        list.Push(node, node->totalCost);
        node->inOpen = true;
    }
    // Moves a node whose total has just dropped ahead of every node whose
    // total is equal or greater; a node whose predecessor is not dearer stays.
    void Update(PathNode* node) { list.Update(node, node->totalCost); }
    // Unlinks and returns the cheapest, oldest node; null when the list is empty.
    PathNode* Pop() { return list.Empty() ? nullptr : list.Pop(); }
    bool Empty() const { return list.Empty(); }
    // Lets go of every node still listed (their open flags are left alone).
    void Clear() { list.Clear(); }

private:
    // The links, listed total and bucket a node carries for the list.
    class Nodes {
    protected:
        Nodes();
        using Handle = PathNode*;
        static constexpr Handle kNone = nullptr;
        // A 16th of a straight step per bucket. Finer buckets shorten the
        // walks within one, but a search whose totals spread wide (a maze)
        // then touches a cache line per total in a larger table, which costs
        // more than the walks when the search starts cold, as the board's do.
        static constexpr int32_t kBucketsPerCost = 16;
        static constexpr int32_t kBucketCount = 1024 * kBucketsPerCost;
        // Room below the first total: an overestimate lets totals fall along a route.
        static constexpr int32_t kBucketsBelowStart = 128 * kBucketsPerCost;
        static constexpr int32_t kIndexFrom = 0;
        PathNode& At(PathNode* node) const { return *node; }
        PathNode* Head() const { return const_cast<PathNode*>(&head); }

    private:
        PathNode head{};
    };

    OpenList<Nodes> list;
};
