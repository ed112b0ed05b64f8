#include "game/board/path/PathSolver.h"

PathSolver::PathSolver(pathgraph::Graph* graph, uint32_t nodesPerBlock) : store(nodesPerBlock), graph(graph) {}

void PathSolver::Reset()
{
    store.Clear();
    frame = 0;
}

PathResult PathSolver::Solve(int32_t startState, int32_t goalState, std::vector<int32_t>& pathOut, float& costOut)
{
    costOut = 0;
    if (startState == goalState)
        return PathStartIsGoal;
    // Nodes left open must leave the list before the store may be cleared,
    // also when the graph raises.
    struct ClearAfterSearch {
        PathOpenList& open;
        ~ClearAfterSearch() { open.Clear(); }
    } clearOpen{ open };
    return Search(startState, goalState, pathOut, costOut);
}

PathResult PathSolver::Search(int32_t startState, int32_t goalState, std::vector<int32_t>& pathOut, float& costOut)
{
    ++frame;
    expanded = 0;
    const uint32_t goal = uint32_t(goalState);
    open.Push(store.GetNode(frame, uint32_t(startState), 0, graph->EstimateCost(startState, goalState), nullptr));
    stateCosts.clear();
    while (PathNode* node = open.Pop()) {
        node->inOpen = false;
        if (node->state == goal) {
            BuildPath(node, startState, goalState, pathOut);
            costOut = node->costFromStart;
            return PathSolved;
        }
        node->inClosed = true;
        ++expanded;
        // Each entry's node is made before the entry is followed, as when the
        // whole list is made first: only a repeated state could tell, and its
        // node is the same one either way. A refused entry's node must exist
        // but nothing reads it: one of an earlier search is brought up to date
        // only when an entry that is followed reaches it.
        for (const StateCost& entry : ListNeighbours(node)) {
            if (entry.cost == NoStepCost) {
                store.EnsureNode(frame, uint32_t(entry.state));
                continue;
            }
            PathNode* child = store.GetNode(frame, uint32_t(entry.state), NoStepCost, NoStepCost, nullptr);
            Relax(node, { child, entry.cost }, goal);
        }
    }
    return PathNotFound;
}

const std::vector<StateCost>& PathSolver::ListNeighbours(PathNode* node)
{
    stateCosts.clear();
    // A node once found without neighbours is not asked about again.
    if (node->neighbourCount == 0)
        return stateCosts;
    graph->ListNeighbours(int32_t(node->state), stateCosts);
    node->neighbourCount = int32_t(stateCosts.size());
    return stateCosts;
}

// A closed child that is reached more cheaply takes the new route but is not
// expanded again; its own children keep the routes they had.
void PathSolver::Relax(PathNode* node, const PathNeighbour& neighbour, uint32_t goal)
{
    PathNode* child = neighbour.node;
    const float newCost = node->costFromStart + neighbour.cost;
    const bool known = child->inOpen || child->inClosed;
    if (known && !(child->costFromStart > newCost))
        return;
    child->parent = node;
    child->costFromStart = newCost;
    child->estimateToGoal = graph->EstimateCost(int32_t(child->state), int32_t(goal));
    child->totalCost = PathNode::SumCosts(child->costFromStart, child->estimateToGoal);
    if (!known)
        open.Push(child);
    else if (child->inOpen)
        open.Update(child);
}

void PathSolver::BuildPath(const PathNode* goalNode, int32_t startState, int32_t goalState,
                           std::vector<int32_t>& pathOut)
{
    pathOut.clear();
    size_t count = 1;
    for (const PathNode* node = goalNode->parent; node; node = node->parent)
        ++count;
    if (count < 3) {
        pathOut = { startState, goalState };
        return;
    }
    pathOut.resize(count);
    pathOut.front() = startState;
    pathOut.back() = goalState;
    size_t index = count - 2;
    for (const PathNode* node = goalNode->parent; node && node->parent; node = node->parent)
        pathOut[index--] = int32_t(node->state);
}
