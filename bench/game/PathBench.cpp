// The board's own path search against Boost Graph's astar_search on the same
// maps, searches and estimate, on two kinds of graph:
// - live: the board's search asks the grid for the cells' facts at every
//   search, Boost for a cell's steps at every expansion, as the board's cells
//   change between searches;
// - frozen: made beforehand, every cell's facts and open steps for ours and
//   the steps as compressed rows for Boost, so that only the two searches
//   are compared.
// The general PathSolver over the graph interface, which the board's search
// must agree with, is timed beside them, and the time of its graph calls
// alone: Boost's time over that is the most any solver over the interface
// could reach.

#include "tests/game/board/path/PathScenarios.h"

#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/iterator/counting_iterator.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using k3test::PathGrid;
using k3test::PathScenario;

struct Edge {
    float weight;
};
using CsrGraph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Edge>;
using Vertex = boost::graph_traits<CsrGraph>::vertex_descriptor;

// Lists our graph's steps for every cell, in order, for Boost's graph.
class StepLister : public PathGrid {
public:
    using PathGrid::PathGrid;
    int32_t CellCount() const { return GetPathColumns() * GetPathRows(); }
};

CsrGraph MakeBoostGraph(StepLister& grid)
{
    std::vector<std::pair<Vertex, Vertex>> edges;
    std::vector<Edge> weights;
    std::vector<StateCost> list;
    for (int32_t state = 0; state < grid.CellCount(); ++state) {
        list.clear();
        grid.ListNeighbours(state, list);
        for (const StateCost& entry : list) {
            if (entry.cost == NoStepCost)
                continue;
            edges.push_back({ Vertex(state), Vertex(entry.state) });
            weights.push_back({ entry.cost });
        }
    }
    return CsrGraph(boost::edges_are_unsorted_multi_pass, edges.begin(), edges.end(), weights.begin(),
                    size_t(grid.CellCount()));
}

// The grid as an implicit Boost graph: a vertex's out-edges are the steps the
// grid lists for it when asked.
struct LiveEdge {
    size_t source;
    size_t target;
    float weight;
    bool operator==(const LiveEdge&) const = default;
};

struct LiveGraph {
    PathGrid* grid;
    size_t cellCount;
    mutable std::vector<StateCost> list;
    mutable std::vector<LiveEdge> edges;
};

struct LiveWeightMap {
    using key_type = LiveEdge;
    using value_type = float;
    using reference = float;
    using category = boost::readable_property_map_tag;
};
inline float get(LiveWeightMap, const LiveEdge& edge) { return edge.weight; }

} // namespace

namespace boost {
template <>
struct graph_traits<LiveGraph> {
    using vertex_descriptor = size_t;
    using edge_descriptor = LiveEdge;
    using directed_category = directed_tag;
    using edge_parallel_category = allow_parallel_edge_tag;
    struct traversal_category : incidence_graph_tag, vertex_list_graph_tag {};
    using vertex_iterator = counting_iterator<size_t>;
    using out_edge_iterator = const LiveEdge*;
    using degree_size_type = size_t;
    using vertices_size_type = size_t;
    using edges_size_type = size_t;
    static vertex_descriptor null_vertex() { return size_t(-1); }
};
} // namespace boost

namespace {

size_t source(const LiveEdge& edge, const LiveGraph&) { return edge.source; }
size_t target(const LiveEdge& edge, const LiveGraph&) { return edge.target; }
[[maybe_unused]] size_t num_vertices(const LiveGraph& graph) { return graph.cellCount; }
std::pair<boost::counting_iterator<size_t>, boost::counting_iterator<size_t>> vertices(const LiveGraph& graph)
{
    return { boost::counting_iterator<size_t>(0), boost::counting_iterator<size_t>(graph.cellCount) };
}
std::pair<const LiveEdge*, const LiveEdge*> out_edges(size_t vertex, const LiveGraph& graph)
{
    graph.list.clear();
    graph.edges.clear();
    graph.grid->ListNeighbours(int32_t(vertex), graph.list);
    for (const StateCost& entry : graph.list)
        if (entry.cost != NoStepCost)
            graph.edges.push_back({ vertex, size_t(entry.state), entry.cost });
    return { graph.edges.data(), graph.edges.data() + graph.edges.size() };
}
[[maybe_unused]] size_t out_degree(size_t vertex, const LiveGraph& graph)
{
    auto [first, last] = out_edges(vertex, graph);
    return size_t(last - first);
}

// Passes every call on and notes it, so that the calls of a search can be
// made again without the search.
class CallRecorder : public pathgraph::Graph {
public:
    explicit CallRecorder(pathgraph::Graph& graph) : graph(graph) {}
    float EstimateCost(int32_t from, int32_t to) override
    {
        estimates.push_back({ from, to });
        return graph.EstimateCost(from, to);
    }
    void ListNeighbours(int32_t state, std::vector<StateCost>& list) override
    {
        listings.push_back(state);
        graph.ListNeighbours(state, list);
    }
    void DescribeState(int32_t) override {}

    // The calls again, in the order made.
    void Replay(std::vector<StateCost>& list, float& sum) const
    {
        for (int32_t state : listings) {
            list.clear();
            graph.ListNeighbours(state, list);
        }
        for (const auto& [from, to] : estimates)
            sum += graph.EstimateCost(from, to);
    }

    std::vector<int32_t> listings;
    std::vector<std::pair<int32_t, int32_t>> estimates;

private:
    pathgraph::Graph& graph;
};

struct FoundGoal {};

template <typename Graph>
class GoalVisitor : public boost::default_astar_visitor {
public:
    GoalVisitor(size_t goal, size_t& examined) : goal(goal), examined(&examined) {}
    void examine_vertex(size_t v, const Graph&)
    {
        ++*examined;
        if (v == goal)
            throw FoundGoal();
    }

private:
    size_t goal;
    size_t* examined;
};

template <typename Graph>
class Estimate : public boost::astar_heuristic<Graph, float> {
public:
    Estimate(PathGrid& grid, size_t goal) : grid(&grid), goal(goal) {}
    float operator()(size_t v) const { return grid->EstimateCost(int32_t(v), int32_t(goal)); }

private:
    PathGrid* grid;
    size_t goal;
};

// Boost's search with its property maps made once, as a caller would keep them.
template <typename Graph, typename WeightMap>
class BoostSearch {
public:
    BoostSearch(StepLister& grid, Graph graph, WeightMap weights)
        : grid(grid), graph(std::move(graph)), weights(weights), predecessors(size_t(grid.CellCount())),
          distances(size_t(grid.CellCount())), costs(size_t(grid.CellCount())), colours(size_t(grid.CellCount()))
    {
    }
    // True when the goal was reached; counts the vertices taken off the queue.
    bool Run(NCell start, NCell goal)
    {
        const size_t from = size_t(grid.Index(start)), to = size_t(grid.Index(goal));
        try {
            boost::astar_search(graph, from, Estimate<Graph>(grid, to), GoalVisitor<Graph>(to, examined),
                                predecessors.data(), costs.data(), distances.data(), weights,
                                boost::typed_identity_property_map<size_t>(), colours.data(), std::less<float>(),
                                std::plus<float>(), NoStepCost, 0.0f);
        } catch (const FoundGoal&) {
            return true;
        }
        return false;
    }
    size_t examined = 0;

private:
    StepLister& grid;
    Graph graph;
    WeightMap weights;
    std::vector<size_t> predecessors;
    std::vector<float> distances;
    std::vector<float> costs;
    std::vector<boost::default_color_type> colours;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Processor time of this thread: eight builds may share the machine, and
// time spent waiting for a core is no one's cost.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <typename Search>
double Seconds(Search&& search)
{
    const double begin = ThreadSeconds();
    search();
    return ThreadSeconds() - begin;
}

struct Figures {
    double ours;
    double live;
    double oursFrozen;
    double frozen;
    // The general solver's graph calls alone, and that solver.
    double liveCalls;
    double reference;
};

// The graph calls our solver makes for the scenario's searches.
CallRecorder RecordCalls(const PathScenario& scenario, StepLister& grid, pathgraph::Graph& graph,
                         uint32_t nodesPerBlock)
{
    CallRecorder recorder(graph);
    PathSolver solver(&recorder, nodesPerBlock);
    std::vector<int32_t> states;
    float cost = 0;
    for (const auto& [start, goal] : scenario.searches)
        solver.Solve(grid.Index(start), grid.Index(goal), states, cost);
    return recorder;
}

// Medians over the rounds of the time per search, in microseconds; the three
// searches take turns in every round so that other load weighs on all alike.
Figures Measure(const PathScenario& scenario, uint32_t nodesPerBlock, int rounds)
{
    StepLister grid(scenario.rows, nodesPerBlock);
    for (const auto& link : scenario.links)
        grid.Link(link.first, link.second);
    BoostSearch live(grid, LiveGraph{ &grid, size_t(grid.CellCount()), {}, {} }, LiveWeightMap{});
    CsrGraph csr = MakeBoostGraph(grid);
    BoostSearch frozen(grid, csr, get(&Edge::weight, csr));
    // Ours as the board runs it, and the same search with every cell's facts
    // learnt beforehand, as Boost's compressed rows are made beforehand.
    BoardPathSearch& search = grid.GetPathSearch();
    BoardPathSearch frozenSearch;
    frozenSearch.Freeze(grid);
    // The general solver the board's search is held to, on the graph interface.
    PathSolver& reference = grid.GetPathSolver();
    std::vector<int32_t> states;
    float cost = 0;
    uint64_t checksum = k3test::kPathChecksumStart, referenceChecksum = k3test::kPathChecksumStart,
             frozenChecksum = k3test::kPathChecksumStart;
    size_t expanded = 0, solved = 0, liveSolved = 0;
    for (const auto& [start, goal] : scenario.searches) {
        states.clear();
        const PathResult result = search.Solve(grid, grid.Index(start), grid.Index(goal), states, cost);
        checksum = k3test::AddToPathChecksum(checksum, result, states);
        expanded += search.ExpandedCount();
        solved += result == PathSolved ? 1 : 0;
        liveSolved += live.Run(start, goal) ? 1 : 0;
        states.clear();
        const PathResult frozenResult = frozenSearch.Solve(grid, grid.Index(start), grid.Index(goal), states, cost);
        frozenChecksum = k3test::AddToPathChecksum(frozenChecksum, frozenResult, states);
        states.clear();
        const PathResult referenceResult = reference.Solve(grid.Index(start), grid.Index(goal), states, cost);
        referenceChecksum = k3test::AddToPathChecksum(referenceChecksum, referenceResult, states);
    }
    const size_t liveExamined = live.examined;
    if (checksum != referenceChecksum || frozenChecksum != referenceChecksum)
        std::printf("%s: ROUTES DIFFER from the reference solver's\n", scenario.name.c_str());

    const CallRecorder liveCalls = RecordCalls(scenario, grid, grid, nodesPerBlock);
    std::vector<StateCost> replayList;
    float replaySum = 0;

    std::vector<double> ours, liveTimes, oursFrozen, frozenTimes, liveCallTimes, referenceTimes;
    for (int round = 0; round < rounds; ++round) {
        liveCallTimes.push_back(Seconds([&] { liveCalls.Replay(replayList, replaySum); }));
        ours.push_back(Seconds([&] {
            for (const auto& [start, goal] : scenario.searches) {
                states.clear();
                search.Solve(grid, grid.Index(start), grid.Index(goal), states, cost);
            }
        }));
        liveTimes.push_back(Seconds([&] {
            for (const auto& [start, goal] : scenario.searches)
                live.Run(start, goal);
        }));
        oursFrozen.push_back(Seconds([&] {
            for (const auto& [start, goal] : scenario.searches) {
                states.clear();
                frozenSearch.Solve(grid, grid.Index(start), grid.Index(goal), states, cost);
            }
        }));
        frozenTimes.push_back(Seconds([&] {
            for (const auto& [start, goal] : scenario.searches)
                frozen.Run(start, goal);
        }));
        referenceTimes.push_back(Seconds([&] {
            for (const auto& [start, goal] : scenario.searches) {
                states.clear();
                reference.Solve(grid.Index(start), grid.Index(goal), states, cost);
            }
        }));
    }
    const double perSearch = 1e6 / double(scenario.searches.size());
    const Figures figures{ Median(ours) * perSearch,          Median(liveTimes) * perSearch,
                           Median(oursFrozen) * perSearch,    Median(frozenTimes) * perSearch,
                           Median(liveCallTimes) * perSearch, Median(referenceTimes) * perSearch };
    // Keeps the replayed estimates from being optimised away.
    if (replaySum < 0)
        std::printf("(negative estimates)\n");
    std::printf("%-25s %zu/%zu solved (Boost %zu)  live: ours %8.1f us Boost %8.1f us  frozen: ours %8.1f us "
                "Boost %8.1f us  general solver %8.1f us, its graph calls alone %8.1f us  expanded ours %6zu "
                "Boost %6zu  checksum %016llx\n",
                scenario.name.c_str(), solved, scenario.searches.size(), liveSolved, figures.ours, figures.live,
                figures.oursFrozen, figures.frozen, figures.reference, figures.liveCalls, expanded, liveExamined,
                (unsigned long long)checksum);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    const uint32_t nodesPerBlock = argc > 1 ? uint32_t(std::atoi(argv[1])) : PathSolver::kBoardNodesPerBlock;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 41;
    const char* only = argc > 3 ? argv[3] : nullptr;
    std::printf("Median time per search, the store kept across searches; %u nodes per block\n", nodesPerBlock);
    std::vector<std::pair<std::string, Figures>> results;
    for (const PathScenario& scenario : k3test::MakePathScenarios()) {
        if (only && scenario.name.find(only) == std::string::npos)
            continue;
        results.push_back({ scenario.name, Measure(scenario, nodesPerBlock, rounds) });
    }
    std::printf("\nBoost astar_search time / ours       live graph   frozen graph"
                "   (live: Boost / general solver, Boost / its graph calls alone)\n");
    double worstLive = 1e9, worstFrozen = 1e9;
    for (const auto& [name, figures] : results) {
        const double live = figures.live / figures.ours, frozen = figures.frozen / figures.oursFrozen;
        std::printf("  %-34s %6.2f %14.2f %14.2f %6.2f\n", name.c_str(), live, frozen, figures.live / figures.reference,
                    figures.live / figures.liveCalls);
        worstLive = std::min(worstLive, live);
        worstFrozen = std::min(worstFrozen, frozen);
    }
    std::printf("worst ratio: live graph %.2f, frozen graph %.2f (bar 1.2)\n", worstLive, worstFrozen);
    return 0;
}
