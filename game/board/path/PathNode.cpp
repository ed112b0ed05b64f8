/*
 * Hands a node over to a search and sums its costs; a part at or above NoStepCost makes the total
 * exactly NoStepCost, so an unknown cost never grows past it.
 */
#include "game/board/path/PathNode.h"

#include "game/board/path/Graph.h"

void PathNode::Reinit(int32_t newFrame, uint32_t newState, float newCost, float newEstimate, PathNode* newParent)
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

float PathNode::SumCosts(float costFromStart, float estimateToGoal)
{
    if (costFromStart < NoStepCost && estimateToGoal < NoStepCost)
        return costFromStart + estimateToGoal;
    return NoStepCost;
}
