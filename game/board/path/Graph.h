#pragma once

#include <cstdint>
#include <limits>
#include <vector>

// The cost of a step that does not exist, and of a node cost not known yet.
inline constexpr float NoStepCost = std::numeric_limits<float>::max();

// One neighbour of a state as the graph lists it.
struct StateCost {
    int32_t state;
    float cost;
};

namespace pathgraph {

// A graph of integer states for the path solver; the board is one, with a
// cell index as the state.
class Graph {
public:
    virtual ~Graph() = default;
    // Heuristic cost from one state to another; the solver trusts it as given.
    virtual float EstimateCost(int32_t fromState, int32_t toState) = 0;
    // Appends one entry per neighbour of the state to the list, which is
    // empty on entry; an entry costing NoStepCost is a step that cannot be
    // taken.
    virtual void ListNeighbours(int32_t state, std::vector<StateCost>& list) = 0;
    // For debugging only; the solver never calls it.
    virtual void DescribeState(int32_t state) = 0;
};

} // namespace pathgraph
