#pragma once

#include "game/board/path/Graph.h"
#include "game/board/path/PathNodeStore.h"
#include "game/board/path/PathOpenList.h"

#include <cstdint>
#include <vector>

// One neighbour of the node being expanded.
struct PathNeighbour {
    PathNode* node;
    float cost;
};

enum PathResult : int32_t { PathSolved = 0, PathNotFound = 1, PathStartIsGoal = 2 };

// A* over a pathgraph::Graph. The graph's estimate is used as it comes,
// closed nodes are never reopened and ties go to the oldest open node, so a
// path is not always the cheapest one: callers rely on exactly these routes.
// One search at a time; nodes are kept across searches until Reset.
class PathSolver {
public:
    // The board's block size: one allocation per new state, none once a
    // level's states are known (the bucket table grows with the nodes).
    static constexpr uint32_t kBoardNodesPerBlock = 1;

    // The graph is not owned and must outlive the solver.
    PathSolver(pathgraph::Graph* graph, uint32_t nodesPerBlock);
    PathSolver(const PathSolver&) = delete;
    PathSolver& operator=(const PathSolver&) = delete;

    // Forgets every node; needed whenever states change meaning.
    void Reset();
    // Fills path with the states from start to goal and cost with the route's
    // cost when solved. pathOut is left as it was for the other results; cost is 0.
    PathResult Solve(int32_t startState, int32_t goalState, std::vector<int32_t>& pathOut, float& costOut);

    const PathNodeStore& Store() const { return store; }
    // Nodes taken off the open list by the last search.
    uint32_t ExpandedCount() const { return expanded; }
    // The states from the start to the goal node along the parents.
    static void BuildPath(const PathNode* goalNode, int32_t startState, int32_t goalState,
                          std::vector<int32_t>& pathOut);

private:
    // The graph's entries for the node; empty without asking the graph again
    // for a node already found to have none.
    const std::vector<StateCost>& ListNeighbours(PathNode* node);
    PathResult Search(int32_t startState, int32_t goalState, std::vector<int32_t>& pathOut, float& costOut);
    void Relax(PathNode* node, const PathNeighbour& neighbour, uint32_t goal);

    PathNodeStore store;
    // Empty between searches.
    PathOpenList open;
    std::vector<StateCost> stateCosts;
    pathgraph::Graph* graph;
    int32_t frame = 0;
    uint32_t expanded = 0;
};
