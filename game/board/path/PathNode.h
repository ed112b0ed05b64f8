#pragma once

#include "game/board/path/Graph.h"

#include <cstdint>

// One state the solver has touched. Nodes live in the solver's node store
// until it is cleared; a node belongs to the current search only while its
// frame is the search's number.
struct PathNode {
    uint32_t state;
    float costFromStart;
    float estimateToGoal;
    // costFromStart + estimateToGoal, or NoStepCost while either is unknown.
    float totalCost;
    PathNode* parent;
    int32_t frame;
    // Neighbours found at the last expansion; -1 until the node was expanded.
    int32_t neighbourCount;
    // Links of the node's bucket tree: [0] smaller states, [1] equal or greater.
    PathNode* child[2];
    // Links in the open list or in the store's free list.
    PathNode* next;
    PathNode* prev;
    bool inOpen;
    bool inClosed;
    // The total the open list filed the node under.
    float listedCost;
    // And the open list's bucket of that total.
    int32_t listedBucket;

    // Makes the node the given search's: new costs and parent, flags cleared.
    // The cached neighbour count survives, like the bucket links.
    void Reinit(int32_t newFrame, uint32_t newState, float newCost, float newEstimate, PathNode* newParent)
    {
        state = newState;
        costFromStart = newCost;
        estimateToGoal = newEstimate;
        totalCost = SumCosts(newCost, newEstimate);
        frame = newFrame;
        parent = newParent;
        inOpen = false;
        inClosed = false;
    }

    static float SumCosts(float costFromStart, float estimateToGoal)
    {
        if (costFromStart < NoStepCost && estimateToGoal < NoStepCost)
            return costFromStart + estimateToGoal;
        return NoStepCost;
    }
};
