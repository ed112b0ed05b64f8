/*
 * Hands out search nodes from fixed-size blocks and finds them again by state. A new node is taken
 * from the front of the circular free list, wiped, filled in and then indexed: small states go
 * into a table with one slot per state, larger ones into binary trees hung from hash buckets. An
 * empty free list adds a block, and a count of hashed nodes above the bucket count doubles the
 * bucket table.
 */
#include "game/board/path/PathNodeStore.h"

#include "game/board/path/Graph.h"

#include <algorithm>

namespace {

// An empty list head: no state, unknown costs, never part of a search.
void MakeListHead(PathNode& head)
{
    head = PathNode{};
    head.costFromStart = head.estimateToGoal = head.totalCost = NoStepCost;
    head.neighbourCount = -1;
    head.next = head.prev = &head;
}

} // namespace

// A block size of 0 is raised to 1; a size of 100 gives 128 buckets.
PathNodeStore::PathNodeStore(uint32_t perBlock) : nodesPerBlock(std::max<uint32_t>(perBlock, 1))
{
    MakeListHead(freeHead);
    // Enough buckets for a block's worth of nodes, never fewer than 8.
    while ((size_t(1) << initialBucketExponent) < nodesPerBlock)
        ++initialBucketExponent;
    buckets.assign(size_t(1) << initialBucketExponent, nullptr);
    bucketBits = initialBucketExponent;
    NewBlock();
}

PathNode* PathNodeStore::NewBlock()
{
    blocks.push_back(std::make_unique<PathNode[]>(nodesPerBlock));
    PathNode* block = blocks.back().get();
    available += nodesPerBlock;
    for (uint32_t i = 0; i < nodesPerBlock; ++i)
        AppendFree(&block[i]);
    return block;
}

void PathNodeStore::Clear()
{
    blocks.resize(1);
    // With nothing handed out there is still only the first block and its nodes are all on the
    // free list, so nothing needs relinking.
    if (allocated != 0) {
        freeHead.next = freeHead.prev = &freeHead;
        direct.clear();
        hashed = 0;
        buckets.assign(size_t(1) << initialBucketExponent, nullptr);
        bucketBits = initialBucketExponent;
        for (uint32_t i = 0; i < nodesPerBlock; ++i)
            AppendFree(&blocks.front()[i]);
    }
    available = nodesPerBlock;
    allocated = 0;
}

PathNode* PathNodeStore::NewNode(int32_t frame, uint32_t state, float costFromStart, float estimateToGoal,
                                 PathNode* parent)
{
    // The node leaves the free list before it is wiped, because unlinking reads its links.
    PathNode* node = TakeFreeNode();
    *node = PathNode{};
    // Reinit leaves this field alone, and the wiped value 0 would tell the solver that the state
    // has no neighbours.
    node->neighbourCount = -1;
    node->Reinit(frame, state, costFromStart, estimateToGoal, parent);
    Index(node);
    return node;
}

void PathNodeStore::Index(PathNode* node)
{
    const uint32_t state = node->state;
    if (state < kDirectStates) {
        if (state >= direct.size())
            direct.resize(size_t(state) + 1, nullptr);
        direct[state] = node;
        return;
    }
    // The new node is counted first, so with 8 buckets the ninth one doubles the table; its bucket
    // is worked out after that because BucketOf depends on bucketBits.
    if (++hashed > buckets.size())
        GrowBuckets();
    HashInsert(BucketOf(state), node);
}

// Every handed-out node is in the blocks, outside the free list; the nodes
// keep their places and only their tree links are rebuilt.
void PathNodeStore::GrowBuckets()
{
    std::vector<PathNode*> handedOut;
    handedOut.reserve(hashed);
    for (PathNode* bucketRoot : buckets)
        CollectTree(bucketRoot, handedOut);
    buckets.assign(buckets.size() * 2, nullptr);
    ++bucketBits;
    for (PathNode* node : handedOut) {
        // HashInsert walks until it meets a null link, so the old child links must go first.
        node->child[0] = node->child[1] = nullptr;
        HashInsert(BucketOf(node->state), node);
    }
}

void PathNodeStore::CollectTree(PathNode* root, std::vector<PathNode*>& out)
{
    // Iterative: a tree may be as deep as it has nodes.
    size_t first = out.size();
    if (root)
        out.push_back(root);
    for (size_t i = first; i < out.size(); ++i) {
        for (PathNode* child : out[i]->child)
            if (child)
                out.push_back(child);
    }
}

void PathNodeStore::HashInsert(uint32_t bucket, PathNode* node)
{
    PathNode** link = &buckets[bucket];
    while (*link)
        link = &(*link)->child[node->state < (*link)->state ? 0 : 1];
    *link = node;
}

PathNode* PathNodeStore::TakeFreeNode()
{
    if (freeHead.next == &freeHead)
        NewBlock();
    PathNode* node = freeHead.next;
    node->prev->next = node->next;
    node->next->prev = node->prev;
    ++allocated;
    --available;
    return node;
}

void PathNodeStore::AppendFree(PathNode* node)
{
    node->next = &freeHead;
    node->prev = freeHead.prev;
    freeHead.prev->next = node;
    freeHead.prev = node;
}
