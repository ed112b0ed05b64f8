/*
 * Drives PathNodeStore through GetNode, which finds the node of a state or makes one, and Clear,
 * which forgets them all. The first argument of GetNode is the frame: within one frame a node
 * comes back as it is, while a later frame starts it afresh in place. The tests read the nodes'
 * fields and the store's counts to tell these cases apart.
 */
#include "game/board/path/Graph.h"
#include "game/board/path/PathNodeStore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PathNodeStore, HandsOutNodesBlockByBlockAndKeepsThemUntilCleared)
{
    PathNodeStore store(2);
    EXPECT_EQ(store.AvailableCount(), 2u);
    EXPECT_EQ(store.AllocatedCount(), 0u);

    // States past the int range and states sharing a bucket are told apart.
    const uint32_t states[] = { 5, 12, 0xFFFFFFF0u, 19, 7 };
    PathNode* nodes[5];
    for (int i = 0; i < 5; ++i)
        nodes[i] = store.GetNode(1, states[i], float(i), 10.0f, nullptr);
    EXPECT_EQ(store.AllocatedCount(), 5u);
    // Five nodes from blocks of two take three blocks, which leaves 3 * 2 - 5 = 1 node free.
    EXPECT_EQ(store.AvailableCount(), 1u);
    EXPECT_EQ(store.BlockCount(), 3u);
    for (int i = 0; i < 5; ++i) {
        // The costs and the parent passed here must be ignored, because the node already belongs
        // to frame 1.
        EXPECT_EQ(store.GetNode(1, states[i], 99, 99, nodes[0]), nodes[i]) << i;
        EXPECT_EQ(nodes[i]->state, states[i]);
        EXPECT_EQ(nodes[i]->costFromStart, float(i)) << "a node of this frame comes back unchanged";
        EXPECT_EQ(nodes[i]->totalCost, float(i) + 10.0f);
        EXPECT_EQ(nodes[i]->neighbourCount, -1);
    }

    store.Clear();
    EXPECT_EQ(store.BlockCount(), 1u);
    EXPECT_EQ(store.AvailableCount(), 2u);
    EXPECT_EQ(store.AllocatedCount(), 0u);
    // State 12 had cost 1 before Clear, so cost 3 shows a new node.
    PathNode* fresh = store.GetNode(1, 12, 3, NoStepCost, nullptr);
    EXPECT_EQ(fresh->costFromStart, 3.0f);
    EXPECT_EQ(fresh->totalCost, NoStepCost);
    EXPECT_EQ(store.AllocatedCount(), 1u);
}

// Thousands of states in one-node blocks: the lookup keeps finding each
// node, and Clear forgets them all.
TEST(PathNodeStore, ManyStatesAreFoundAgainAfterTheTableGrows)
{
    PathNodeStore store(1);
    std::vector<PathNode*> nodes;
    // 4999 * 7919 stays below 2^32, so the states are all different.
    for (uint32_t state = 0; state < 5000; ++state)
        nodes.push_back(store.GetNode(1, state * 7919u, float(state), 0, nullptr));
    EXPECT_GE(store.BucketCount(), 5000u);
    for (uint32_t state = 0; state < 5000; ++state)
        ASSERT_EQ(store.GetNode(1, state * 7919u, 0, 0, nullptr), nodes[state]) << state;
    store.Clear();
    EXPECT_EQ(store.BucketCount(), 8u);
    EXPECT_EQ(store.GetNode(1, 7919u, 5, 0, nullptr)->costFromStart, 5.0f);
    EXPECT_EQ(store.AllocatedCount(), 1u);
}

TEST(PathNodeStore, NodeOfAnEarlierFrameStartsAfreshButKeepsItsNeighbourCount)
{
    PathNodeStore store(1);
    PathNode parent{};
    PathNode* node = store.GetNode(1, 40, 2, 3, &parent);
    node->inOpen = node->inClosed = true;
    // Set by hand to show below that the next frame clears the flags but not this count.
    node->neighbourCount = 8;

    EXPECT_EQ(store.GetNode(2, 40, NoStepCost, NoStepCost, nullptr), node);
    EXPECT_EQ(node->frame, 2);
    EXPECT_EQ(node->costFromStart, NoStepCost);
    EXPECT_EQ(node->totalCost, NoStepCost);
    EXPECT_EQ(node->parent, nullptr);
    EXPECT_FALSE(node->inOpen || node->inClosed);
    EXPECT_EQ(node->neighbourCount, 8);
    EXPECT_EQ(store.AllocatedCount(), 1u);
}

} // namespace
