#include "game/board/path/PathOpenList.h"
#include "game/board/path/PathSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

// A graph written out as lists: each state's neighbours in order, and an
// estimate per state towards whatever goal is asked (0 when not given).
class ListGraph : public pathgraph::Graph {
public:
    std::map<int32_t, std::vector<StateCost>> edges;
    std::map<int32_t, float> estimates;
    int listCalls = 0;

    float EstimateCost(int32_t from, int32_t) override
    {
        auto found = estimates.find(from);
        return found == estimates.end() ? 0.0f : found->second;
    }
    void ListNeighbours(int32_t state, std::vector<StateCost>& list) override
    {
        ++listCalls;
        EXPECT_TRUE(list.empty());
        auto found = edges.find(state);
        if (found != edges.end())
            list = found->second;
    }
    void DescribeState(int32_t) override {}
};

struct Outcome {
    PathResult result;
    std::vector<int32_t> path;
    float cost;
};

Outcome Solve(PathSolver& solver, int32_t start, int32_t goal)
{
    Outcome out{ PathNotFound, { -7 }, -1.0f };
    out.result = solver.Solve(start, goal, out.path, out.cost);
    return out;
}

TEST(PathSolver, StartAtGoalAndNoPathLeaveThePathAlone)
{
    ListGraph graph;
    graph.edges[0] = { { 1, 1.0f } };
    graph.edges[1] = { { 0, 1.0f } };
    PathSolver solver(&graph, 1);

    Outcome same = Solve(solver, 4, 4);
    EXPECT_EQ(same.result, PathStartIsGoal);
    EXPECT_EQ(same.path, std::vector<int32_t>{ -7 });
    EXPECT_EQ(same.cost, 0.0f);
    EXPECT_EQ(graph.listCalls, 0);

    Outcome none = Solve(solver, 0, 9);
    EXPECT_EQ(none.result, PathNotFound);
    EXPECT_EQ(none.path, std::vector<int32_t>{ -7 });
    EXPECT_EQ(none.cost, 0.0f);
    // The nodes of the failed search stay in the store and serve the next one.
    EXPECT_EQ(solver.Store().AllocatedCount(), 2u);
    Solve(solver, 1, 9);
    EXPECT_EQ(solver.Store().AllocatedCount(), 2u);
}

TEST(PathSolver, NeighbourOfTheStartGivesJustTheTwoEnds)
{
    ListGraph graph;
    graph.edges[5] = { { 6, 1.41f } };
    PathSolver solver(&graph, 1);
    Outcome out = Solve(solver, 5, 6);
    EXPECT_EQ(out.result, PathSolved);
    EXPECT_EQ(out.path, (std::vector<int32_t>{ 5, 6 }));
    EXPECT_EQ(out.cost, 1.41f);
}

// An entry that costs NoStepCost is never taken, though its node is made.
TEST(PathSolver, RefusedStepsMakeNodesButAreNotFollowed)
{
    ListGraph graph;
    graph.edges[0] = { { 3, NoStepCost }, { 1, 1.0f } };
    graph.edges[1] = { { 2, 1.0f } };
    graph.edges[2] = { { 3, 1.0f } };
    PathSolver solver(&graph, 1);
    Outcome out = Solve(solver, 0, 3);
    EXPECT_EQ(out.result, PathSolved);
    EXPECT_EQ(out.path, (std::vector<int32_t>{ 0, 1, 2, 3 }));
    EXPECT_EQ(out.cost, 3.0f);
    EXPECT_EQ(solver.Store().AllocatedCount(), 4u);
}

// Of two routes of equal total the one listed first is expanded first and
// keeps the goal: a later equal route does not replace a parent.
TEST(PathSolver, EqualRoutesGoToTheFirstListed)
{
    for (bool viaOneFirst : { true, false }) {
        ListGraph graph;
        graph.edges[0] = viaOneFirst ? std::vector<StateCost>{ { 1, 1.0f }, { 2, 1.0f } }
                                     : std::vector<StateCost>{ { 2, 1.0f }, { 1, 1.0f } };
        graph.edges[1] = { { 3, 1.0f } };
        graph.edges[2] = { { 3, 1.0f } };
        PathSolver solver(&graph, 1);
        Outcome out = Solve(solver, 0, 3);
        EXPECT_EQ(out.path, (std::vector<int32_t>{ 0, viaOneFirst ? 1 : 2, 3 }));
        EXPECT_EQ(out.cost, 2.0f);
    }
}

// With an overestimate, X is expanded on the dear route through A before B
// finds it cheaply. X takes B as parent but is not expanded again, so the goal
// keeps the cost it got through the dear route while the path runs through B.
TEST(PathSolver, ClosedNodeTakesCheaperParentWithoutReopening)
{
    enum { S, A, B, X, G };
    ListGraph graph;
    graph.edges[S] = { { A, 1.0f }, { B, 1.0f } };
    graph.edges[A] = { { X, 5.0f } };
    graph.edges[B] = { { X, 1.0f } };
    graph.edges[X] = { { G, 1.0f } };
    graph.estimates = { { B, 5.5f } };
    PathSolver solver(&graph, 1);
    Outcome out = Solve(solver, S, G);
    EXPECT_EQ(out.result, PathSolved);
    EXPECT_EQ(out.path, (std::vector<int32_t>{ S, B, X, G }));
    EXPECT_EQ(out.cost, 7.0f);
    EXPECT_EQ(graph.listCalls, 4) << "X must not be expanded twice";
}

// An open node reached more cheaply moves ahead of the nodes it now ties
// with: C, improved through B, is expanded before D and its route to the goal
// wins the tie, where a plain re-insertion would have let D's win.
TEST(PathSolver, ImprovedOpenNodeIsExpandedAheadOfItsTies)
{
    enum { S, A, B, C, D, E, G };
    ListGraph graph;
    graph.edges[S] = { { A, 1.0f }, { B, 1.0f } };
    graph.edges[A] = { { D, 1.0f }, { E, 2.0f }, { C, 2.0f } };
    graph.edges[B] = { { C, 1.0f } };
    graph.edges[C] = { { G, 1.0f } };
    graph.edges[D] = { { G, 1.0f } };
    graph.estimates = { { B, 0.5f }, { E, -0.5f } };
    PathSolver solver(&graph, 1);
    Outcome out = Solve(solver, S, G);
    EXPECT_EQ(out.path, (std::vector<int32_t>{ S, B, C, G }));
    EXPECT_EQ(out.cost, 3.0f);
}

// A second search on the same store starts every node afresh.
TEST(PathSolver, LaterSearchesForgetEarlierCosts)
{
    ListGraph graph;
    graph.edges[0] = { { 1, 1.0f }, { 2, 4.0f } };
    graph.edges[1] = { { 3, 1.0f } };
    graph.edges[2] = { { 3, 1.0f } };
    graph.edges[3] = { { 2, 1.0f } };
    PathSolver solver(&graph, 1);
    Outcome first = Solve(solver, 0, 2);
    EXPECT_EQ(first.path, (std::vector<int32_t>{ 0, 1, 3, 2 }));
    EXPECT_EQ(first.cost, 3.0f);
    // 3 was closed by the first search; here it must be expanded again.
    Outcome second = Solve(solver, 1, 2);
    EXPECT_EQ(second.path, (std::vector<int32_t>{ 1, 3, 2 }));
    EXPECT_EQ(second.cost, 2.0f);
    solver.Reset();
    EXPECT_EQ(solver.Store().AllocatedCount(), 0u);
    EXPECT_EQ(Solve(solver, 0, 2).path, first.path);
}

PathNode MakeNode(float total)
{
    PathNode node{};
    node.totalCost = total;
    return node;
}

std::vector<PathNode*> Drain(PathOpenList& list)
{
    std::vector<PathNode*> order;
    while (PathNode* node = list.Pop())
        order.push_back(node);
    return order;
}

TEST(PathOpenList, PopsCheapestThenOldest)
{
    PathNode a = MakeNode(1), b = MakeNode(1), c = MakeNode(0.5f), d = MakeNode(1), e = MakeNode(NoStepCost);
    PathOpenList list;
    EXPECT_EQ(list.Pop(), nullptr);
    for (PathNode* node : { &e, &a, &b, &c, &d })
        list.Push(node);
    EXPECT_TRUE(a.inOpen && e.inOpen);
    EXPECT_EQ(Drain(list), (std::vector<PathNode*>{ &c, &a, &b, &d, &e }));
}

TEST(PathOpenList, UpdateMovesAheadOfEqualTotalsOnlyWhenThePredecessorIsDearer)
{
    struct Case {
        float newTotal;
        std::vector<int> order; // the nodes of totals 1, 2, 2, 2.5, 3 after the last one's update
    } cases[] = {
        { 2.0f, { 0, 4, 1, 2, 3 } }, // ahead of both older 2s
        { 1.0f, { 4, 0, 1, 2, 3 } }, // ahead of the older 1 too
        { 0.5f, { 4, 0, 1, 2, 3 } },
        { 2.5f, { 0, 1, 2, 3, 4 } }, // the predecessor is not dearer: it stays
        { 3.0f, { 0, 1, 2, 3, 4 } },
    };
    for (const Case& test : cases) {
        PathNode nodes[] = { MakeNode(1), MakeNode(2), MakeNode(2), MakeNode(2.5f), MakeNode(3) };
        PathOpenList list;
        for (PathNode& node : nodes)
            list.Push(&node);
        nodes[4].totalCost = test.newTotal;
        list.Update(&nodes[4]);
        std::vector<PathNode*> expected;
        for (int i : test.order)
            expected.push_back(&nodes[i]);
        EXPECT_EQ(Drain(list), expected) << "new total " << test.newTotal;
    }
}

// The list as the rules word it: a vector walked from the front.
class PlainOpenList {
public:
    void Push(PathNode* node)
    {
        nodes.insert(std::find_if(nodes.begin(), nodes.end(), [&](PathNode* o) { return o->totalCost > node->totalCost; }),
                     node);
    }
    void Update(PathNode* node)
    {
        const float total = node->totalCost;
        auto at = size_t(std::find(nodes.begin(), nodes.end(), node) - nodes.begin());
        if (at > 0 && nodes[at - 1]->totalCost > total) {
            nodes.erase(nodes.begin() + std::ptrdiff_t(at));
            nodes.insert(nodes.begin(), node);
            at = 0;
        }
        if (at + 1 < nodes.size() && total > nodes[at + 1]->totalCost) {
            nodes.erase(nodes.begin() + std::ptrdiff_t(at));
            nodes.insert(std::find_if(nodes.begin() + std::ptrdiff_t(at) + 1, nodes.end(),
                                      [&](PathNode* o) { return o->totalCost >= total; }),
                         node);
        }
    }
    PathNode* Pop()
    {
        if (nodes.empty())
            return nullptr;
        PathNode* node = nodes.front();
        nodes.erase(nodes.begin());
        return node;
    }
    std::vector<PathNode*> nodes;
};

// Long random runs of pushes, drops and pops against the plain list. Totals
// come from a few hundred values (many ties) spread far beyond the list's
// bucket range on both sides of the first one, with runs of dearest pushes
// and drops onto totals already listed.
TEST(PathOpenList, RandomRunsKeepThePlainListsOrder)
{
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        const float first = float(random() % 500);
        std::vector<float> totals;
        for (int i = 0; i < 300; ++i)
            totals.push_back(first + float(int(random() % 2600) - 400) * (seed % 2 ? 0.5f : 0.41f));
        std::deque<PathNode> nodes;
        PathOpenList list;
        PlainOpenList plain;
        auto push = [&](float total) {
            PathNode& node = nodes.emplace_back(MakeNode(total));
            list.Push(&node);
            plain.Push(&node);
        };
        push(first);
        for (int step = 0; step < 6000; ++step) {
            const unsigned roll = random() % 10;
            if (roll < 4) {
                push(totals[random() % totals.size()]);
            } else if (roll < 5) {
                push(plain.nodes.empty() ? first : plain.nodes.back()->totalCost + float(random() % 3));
            } else if (roll < 8 && !plain.nodes.empty()) {
                PathNode* node = plain.nodes[random() % plain.nodes.size()];
                const float lower = roll < 7 ? totals[random() % totals.size()] : plain.nodes[random() % plain.nodes.size()]->totalCost;
                node->totalCost = std::min(node->totalCost, lower);
                list.Update(node);
                plain.Update(node);
            } else {
                ASSERT_EQ(list.Pop(), plain.Pop()) << "seed " << seed << " step " << step;
            }
        }
        std::vector<PathNode*> rest = Drain(list);
        ASSERT_EQ(rest, plain.nodes) << "seed " << seed;
        list.Clear();
        plain.nodes.clear();
        push(first + 900);
        EXPECT_EQ(Drain(list), (std::vector<PathNode*>{ &nodes.back() })) << "a cleared list starts afresh";
    }
}

} // namespace
