#pragma once

#include "game/board/path/PathNode.h"

#include <cstdint>
#include <memory>
#include <vector>

// Every node the solver creates, found again by state. Nodes are handed out
// from blocks of a fixed size and never move or get freed singly: searches
// recycle them through their frame number, and only Clear or destruction
// gives the memory back.
class PathNodeStore {
public:
    explicit PathNodeStore(uint32_t nodesPerBlock);
    PathNodeStore(const PathNodeStore&) = delete;
    PathNodeStore& operator=(const PathNodeStore&) = delete;

    // Forgets every node and keeps only the first block, all of it free.
    void Clear();
    // The node of the state: a node of this frame comes back unchanged; an
    // older one is re-initialised with the given values; a new one is taken
    // from the free list (a new block when it is empty). Never null.
    PathNode* GetNode(int32_t frame, uint32_t state, float costFromStart, float estimateToGoal, PathNode* parent)
    {
        PathNode* found = Find(state);
        if (!found)
            return NewNode(frame, state, costFromStart, estimateToGoal, parent);
        if (found->frame != frame)
            found->Reinit(frame, state, costFromStart, estimateToGoal, parent);
        return found;
    }

    // Gives the state a node as GetNode would when it has none; a node it has
    // is left as it is, whatever its frame.
    void EnsureNode(int32_t frame, uint32_t state)
    {
        if (!Find(state))
            NewNode(frame, state, NoStepCost, NoStepCost, nullptr);
    }

    // Nodes handed out since the last Clear.
    uint32_t AllocatedCount() const { return allocated; }
    // Nodes waiting on the free list.
    uint32_t AvailableCount() const { return available; }
    size_t BlockCount() const { return blocks.size(); }
    size_t BucketCount() const { return buckets.size(); }

private:
    // Cell indexes of a board fit well below this; only larger states go to
    // the bucket trees.
    static constexpr uint32_t kDirectStates = uint32_t(1) << 20;

    PathNode* Find(uint32_t state) const
    {
        if (state < kDirectStates)
            return state < direct.size() ? direct[state] : nullptr;
        return FindInBucket(BucketOf(state), state);
    }
    void Index(PathNode* node);
    PathNode* NewBlock();
    // The state modulo one less than the bucket count (so the last bucket is
    // never used), by folding: 2^n is 1 modulo 2^n - 1.
    uint32_t BucketOf(uint32_t state) const
    {
        const uint32_t modulus = (uint32_t(1) << bucketBits) - 1;
        uint32_t rest = state;
        while (rest > modulus)
            rest = (rest & modulus) + (rest >> bucketBits);
        return rest == modulus ? 0 : rest;
    }
    void HashInsert(uint32_t bucket, PathNode* node);
    void GrowBuckets();
    static void CollectTree(PathNode* root, std::vector<PathNode*>& out);
    PathNode* FindInBucket(uint32_t bucket, uint32_t state) const
    {
        PathNode* node = buckets[bucket];
        while (node && node->state != state)
            node = node->child[state < node->state ? 0 : 1];
        return node;
    }
    PathNode* NewNode(int32_t frame, uint32_t state, float costFromStart, float estimateToGoal, PathNode* parent);
    PathNode* TakeFreeNode();
    void AppendFree(PathNode* node);

    // The node of each small state, by state: a search asks for every
    // neighbour of every node it expands, and this answers without hashing.
    std::vector<PathNode*> direct;
    // Nodes in the bucket trees.
    uint32_t hashed = 0;
    // Roots of the bucket trees. The table starts at a block's size and
    // doubles whenever the nodes in it outnumber the buckets, so that trees stay a
    // node or two deep however many states a search reaches.
    std::vector<PathNode*> buckets;
    // In allocation order: the first block is the one Clear keeps.
    std::vector<std::unique_ptr<PathNode[]>> blocks;
    // Heads the circular free list; it links to itself when the list is empty.
    PathNode freeHead{};
    uint32_t nodesPerBlock;
    uint32_t allocated = 0;
    uint32_t available = 0;
    uint32_t initialBucketExponent = 3;
    // The bucket count is 2 to this power.
    uint32_t bucketBits = 3;
};
