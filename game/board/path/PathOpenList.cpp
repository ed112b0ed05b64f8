/*
 * Makes the open list's head an empty ring with every cost unknown.
 */
#include "game/board/path/PathOpenList.h"

#include "game/board/path/Graph.h"

PathOpenList::Nodes::Nodes()
{
    head.costFromStart = head.estimateToGoal = head.totalCost = head.listedCost = NoStepCost;
    head.neighbourCount = -1;
    head.next = head.prev = &head;
}
