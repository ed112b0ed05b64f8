// The board's own path search against Boost Graph's astar_search on the same
// maps, searches and estimate, on two kinds of graph:
// - live: the board's search asks the grid for the cells' facts at every
//   search, Boost for a cell's steps at every expansion, as the board's cells
//   change between searches;
// - frozen: Boost on its steps made beforehand as compressed rows. Ours has
//   nothing to make beforehand: the grid's answers already are tables, and
//   the board's search reads each cell it touches once per search, so its
//   own search object runs here exactly as the board runs it. Side by side,
//   only the two searches are compared.
// The general PathSolver over the graph interface, which the board's search
// must agree with, is timed beside them, and the time of its graph calls
// alone: Boost's time over that is the most any solver over the interface
// could reach.
//
// The two searches do not do the same work: ours never reopens a closed
// cell (callers rely on exactly its routes), while Boost's reopens one when
// it finds a cheaper way there, which the estimate (a fast square root that
// overestimates a little) makes it do. Boost therefore expands more cells
// and may find cheaper routes. Per scenario the program prints both sides'
// route costs and cell expansions, and compares the times per search and per
// expansion. The bar (1.2) holds on the live graph, the one the game runs,
// on every scenario, and the exit status is 2 when it does not; the frozen
// figures are printed for what they show (Boost at its best, with its steps
// made beforehand, against the board's search as it runs in the game) and
// have no bar, since ours keeps no frozen mode for the game to never use.

#include "bench/support/BenchArguments.h"
#include "tests/game/board/path/PathScenarios.h"

#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/iterator/counting_iterator.hpp>

#include <algorithm>
#include <cmath>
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
        lastGoal = size_t(grid.Index(goal));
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
    // The route cost to the goal of the last search that reached it.
    float RouteCost() const { return distances[lastGoal]; }
    size_t examined = 0;

private:
    size_t lastGoal = 0;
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
    // Cells taken off the open list over the scenario's searches.
    size_t oursExpanded;
    size_t boostExpanded;

    // Boost's time over ours, per search and per expanded cell.
    double LivePerSearch() const { return live / ours; }
    double FrozenPerSearch() const { return frozen / oursFrozen; }
    double LivePerExpansion() const { return LivePerSearch() * double(oursExpanded) / double(boostExpanded); }
    double FrozenPerExpansion() const { return FrozenPerSearch() * double(oursExpanded) / double(boostExpanded); }
};

// What each side found: the summed route costs of the searches both
// solved, and how many of those routes cost differently.
struct Routes {
    double oursCost = 0;
    double boostCost = 0;
    int differing = 0;
    int bothSolved = 0;
    int solvedDiffer = 0; // one side solved, the other did not

    void Add(bool oursSolved, float ours, bool boostSolved, float boost)
    {
        if (oursSolved != boostSolved) {
            solvedDiffer++;
            return;
        }
        if (!oursSolved)
            return;
        bothSolved++;
        oursCost += ours;
        boostCost += boost;
        if (std::fabs(ours - boost) > 1e-3f * std::max(1.0f, ours))
            differing++;
    }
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
    // Ours as the board runs it, twice, so that each side of the table
    // times a search object of its own.
    BoardPathSearch& search = grid.GetPathSearch();
    BoardPathSearch frozenSearch;
    // The general solver the board's search is held to, on the graph interface.
    PathSolver& reference = grid.GetPathSolver();
    std::vector<int32_t> states;
    float cost = 0;
    uint64_t checksum = k3test::kPathChecksumStart, referenceChecksum = k3test::kPathChecksumStart,
             frozenChecksum = k3test::kPathChecksumStart;
    size_t expanded = 0, solved = 0, liveSolved = 0;
    Routes routes;
    for (const auto& [start, goal] : scenario.searches) {
        states.clear();
        const PathResult result = search.Solve(grid, grid.Index(start), grid.Index(goal), states, cost);
        checksum = k3test::AddToPathChecksum(checksum, result, states);
        expanded += search.ExpandedCount();
        solved += result == PathSolved ? 1 : 0;
        const bool boostSolved = live.Run(start, goal);
        liveSolved += boostSolved ? 1 : 0;
        routes.Add(result == PathSolved, cost, boostSolved, boostSolved ? live.RouteCost() : 0.0f);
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
                           Median(liveCallTimes) * perSearch, Median(referenceTimes) * perSearch,
                           expanded,                          liveExamined };
    // Keeps the replayed estimates from being optimised away.
    if (replaySum < 0)
        std::printf("(negative estimates)\n");
    std::printf("%-25s %zu/%zu solved (Boost %zu)  live: ours %8.1f us Boost %8.1f us  frozen: ours %8.1f us "
                "Boost %8.1f us  general solver %8.1f us, its graph calls alone %8.1f us  expanded ours %6zu "
                "Boost %6zu  checksum %016llx\n",
                scenario.name.c_str(), solved, scenario.searches.size(), liveSolved, figures.ours, figures.live,
                figures.oursFrozen, figures.frozen, figures.reference, figures.liveCalls, expanded, liveExamined,
                (unsigned long long)checksum);
    std::printf("%-25s routes both found: %d, costs ours %.1f Boost %.1f, %d of them cost differently%s\n", "",
                routes.bothSolved, routes.oursCost, routes.boostCost, routes.differing,
                routes.solvedDiffer ? "; SOLVED BY ONE SIDE ONLY" : "");
    return figures;
}

constexpr double kBar = 1.2;

} // namespace

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "[nodes per block] [rounds (41)] [scenario-name filter]";
    if (argc > 4)
        k3bench::RefuseArgument(argv[0], "too many arguments", kUsage);
    const uint32_t nodesPerBlock =
        argc > 1 ? uint32_t(k3bench::CountArgument(argv[0], argv[1], 1, "the nodes per block", kUsage))
                 : PathSolver::kBoardNodesPerBlock;
    const int rounds = argc > 2 ? k3bench::CountArgument(argv[0], argv[2], 1, "the rounds", kUsage) : 41;
    const char* only = argc > 3 ? argv[3] : nullptr;
    std::printf("Median time per search, the store kept across searches; %u nodes per block\n", nodesPerBlock);
    std::vector<std::pair<std::string, Figures>> results;
    for (const PathScenario& scenario : k3test::MakePathScenarios()) {
        if (only && scenario.name.find(only) == std::string::npos)
            continue;
        results.push_back({ scenario.name, Measure(scenario, nodesPerBlock, rounds) });
    }
    std::printf("\nBoost astar_search time / ours   live graph          frozen graph"
                "        (live: Boost / general solver, Boost / its graph calls alone)\n");
    std::printf("  %-30s %9s %9s %9s %9s\n", "", "search", "expansion", "search", "expansion");
    if (results.empty())
        k3bench::RefuseArgument(argv[0], std::string("no scenario's name holds \"") + only + "\"", kUsage);
    double worst = 1e9;
    for (const auto& [name, figures] : results) {
        const double ratios[] = { figures.LivePerSearch(), figures.LivePerExpansion(), figures.FrozenPerSearch(),
                                  figures.FrozenPerExpansion() };
        std::printf("  %-30s %9.2f %9.2f %9.2f %9.2f      %6.2f %6.2f\n", name.c_str(), ratios[0], ratios[1], ratios[2],
                    ratios[3], figures.live / figures.reference, figures.live / figures.liveCalls);
        worst = std::min({ worst, ratios[0], ratios[1] });
    }
    std::printf("worst ratio on the live graph, per search and per expansion: %.2f (bar %.1f)\n", worst, kBar);
    return worst >= kBar ? 0 : 2;
}

