#include "MachineState.h"
#include "MemoryGrid.h"
#include "ProgramTable.h"
#include "ProgramValues.h"
#include "LayoutWorker.h"
#include "StateLayout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace {

double Distance(DiagramPoint a, DiagramPoint b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

class StateLayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        LayoutSingleStateTable(table, TapeAlphabet());
        AddStateColumns(table, 3);
        marks.FreeAll();
        // Q1 -> Q2 on both symbols, Q2 -> Q0 and -> Q7 (missing), Q3 loops.
        table.SetCell(2, 1, "1<2");
        table.SetCell(2, 2, "0>2");
        table.SetCell(3, 1, " >0");
        table.SetCell(3, 2, "1!7");
        table.SetCell(4, 1, "1>3");
    }

    LayoutRequest Request() const
    {
        LayoutRequest r;
        r.Graph = BuildStateGraph(table, marks, TapeAlphabet());
        r.NodeSizes.assign(r.Graph.Nodes.size(), {30, 30});
        for (const DiagramEdge& e : r.Graph.Edges)
            r.LabelSizes.push_back({50, 14.0 * static_cast<double>(e.Labels.size())});
        return r;
    }

    MemoryGrid table{2, 2, 1, 1};
    StopMarks marks;
};

TEST_F(StateLayoutTest, PlacesNodesApartAndJoinsThemByTheirArrows)
{
    const LayoutRequest request = Request();
    const StateLayout layout = LayoutStateGraph(request);
    ASSERT_TRUE(layout.Ok()) << layout.Error;
    ASSERT_EQ(layout.Nodes.size(), 5u);
    ASSERT_EQ(layout.Edges.size(), 4u);
    EXPECT_GT(layout.Size.Width, 0);
    EXPECT_GT(layout.Size.Height, 0);

    for (size_t i = 0; i < layout.Nodes.size(); ++i) {
        const NodePlace& n = layout.Nodes[i];
        EXPECT_DOUBLE_EQ(n.Size.Width, 30);
        EXPECT_GE(n.Center.X - 15, -0.5);
        EXPECT_LE(n.Center.X + 15, layout.Size.Width + 0.5);
        EXPECT_GE(n.Center.Y - 15, -0.5);
        EXPECT_LE(n.Center.Y + 15, layout.Size.Height + 0.5);
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE(Distance(n.Center, layout.Nodes[j].Center), 30) << i << " overlaps " << j;
    }

    for (size_t i = 0; i < layout.Edges.size(); ++i) {
        const EdgePlace& e = layout.Edges[i];
        const DiagramEdge& edge = request.Graph.Edges[i];
        ASSERT_GE(e.Curve.size(), 4u);
        EXPECT_EQ((e.Curve.size() - 1) % 3, 0u);
        ASSERT_TRUE(e.HasTip);
        // From the rim of its state to the rim of its next state.
        EXPECT_NEAR(Distance(e.Curve.front(), layout.Nodes[static_cast<size_t>(edge.From)].Center), 15, 2) << i;
        EXPECT_NEAR(Distance(e.Tip, layout.Nodes[static_cast<size_t>(edge.To)].Center), 15, 2) << i;
        // The label box lies beside the nodes, not on them.
        for (const NodePlace& n : layout.Nodes) {
            const bool apart = std::abs(e.LabelCenter.X - n.Center.X) >= e.LabelSize.Width / 2 + 15 - 1 ||
                               std::abs(e.LabelCenter.Y - n.Center.Y) >= e.LabelSize.Height / 2 + 15 - 1;
            EXPECT_TRUE(apart) << "label of edge " << i;
        }
    }
    // Left to right: Q1 before Q2, Q2 before its next states.
    EXPECT_LT(layout.Nodes[1].Center.X, layout.Nodes[2].Center.X);
    EXPECT_LT(layout.Nodes[2].Center.X, layout.Nodes[4].Center.X);
}

TEST_F(StateLayoutTest, SameRequestSamePicture)
{
    const StateLayout a = LayoutStateGraph(Request());
    const StateLayout b = LayoutStateGraph(Request());
    ASSERT_TRUE(a.Ok() && b.Ok());
    for (size_t i = 0; i < a.Nodes.size(); ++i) {
        EXPECT_DOUBLE_EQ(a.Nodes[i].Center.X, b.Nodes[i].Center.X);
        EXPECT_DOUBLE_EQ(a.Nodes[i].Center.Y, b.Nodes[i].Center.Y);
    }
}

TEST_F(StateLayoutTest, KeptRanksHoldNodesInTheirColumnsAcrossAnEdit)
{
    const StateLayout before = LayoutStateGraph(Request());
    ASSERT_TRUE(before.Ok());
    // A new arrow from Q3 to Q0, far to its right.
    table.SetCell(4, 2, "0<0");
    LayoutRequest request = Request();
    request.Ranks = before.Ranks;
    const StateLayout after = LayoutStateGraph(request);
    ASSERT_TRUE(after.Ok()) << after.Error;
    for (size_t i = 0; i < before.Nodes.size(); ++i)
        for (size_t j = 0; j < before.Nodes.size(); ++j) {
            if (before.Ranks[i] == before.Ranks[j]) {
                EXPECT_EQ(after.Ranks[i], after.Ranks[j]) << i << " and " << j << " were in one rank";
            }
        }
}

// One command of a busy beaver changed: every node keeps its rank and its
// place among the nodes of its rank, so the picture stays as the user knows it.
TEST_F(StateLayoutTest, AnEditKeepsTheNodesInTheirPlaces)
{
    struct Edit {
        int Col, Row;
        const char* Command;
    };
    const Edit edits[] = {{4, 1, "1<1"}, {4, 2, "1<3"}, {2, 1, "1>3"}, {3, 2, "1>1"}, {3, 1, "0<1"}};
    for (const Edit& edit : edits) {
        MemoryGrid bb{2, 2, 1, 1};
        LayoutSingleStateTable(bb, TapeAlphabet());
        AddStateColumns(bb, 3);
        const char* cells[] = {"1>2", "1>0", "0>3", "1>2", "1<2", "1<1"};
        for (int i = 0; i < 6; ++i)
            bb.SetCell(2 + i / 2, 1 + i % 2, cells[i]);
        auto request = [&] {
            LayoutRequest r;
            r.Graph = BuildStateGraph(bb, marks, TapeAlphabet());
            r.NodeSizes.assign(r.Graph.Nodes.size(), {30, 30});
            for (const DiagramEdge& e : r.Graph.Edges)
                r.LabelSizes.push_back({50, 14.0 * static_cast<double>(e.Labels.size())});
            return r;
        };
        const StateLayout before = LayoutStateGraph(request());
        ASSERT_TRUE(before.Ok());
        bb.SetCell(edit.Col, edit.Row, edit.Command);
        LayoutRequest edited = request();
        edited.Ranks = before.Ranks;
        for (const NodePlace& n : before.Nodes)
            edited.Orders.push_back(n.Center.Y);
        const StateLayout after = LayoutStateGraph(edited);
        ASSERT_TRUE(after.Ok());
        const std::string what = std::string("Q") + std::to_string(edit.Col - 1) + "/" + std::to_string(edit.Row - 1) +
                                 " = " + edit.Command;
        for (size_t a = 0; a < before.Nodes.size(); ++a)
            for (size_t b = 0; b < before.Nodes.size(); ++b) {
                if (a == b)
                    continue;
                EXPECT_EQ(before.Nodes[a].Center.X < before.Nodes[b].Center.X - 1,
                          after.Nodes[a].Center.X < after.Nodes[b].Center.X - 1)
                    << what << ": Q" << a << " and Q" << b << " changed columns";
                if (after.Ranks[a] != after.Ranks[b] || before.Ranks[a] != before.Ranks[b])
                    continue;
                EXPECT_EQ(before.Nodes[a].Center.Y < before.Nodes[b].Center.Y,
                          after.Nodes[a].Center.Y < after.Nodes[b].Center.Y)
                    << what << ": Q" << a << " and Q" << b << " changed places";
            }
    }
}

TEST_F(StateLayoutTest, AnArrowWithinAKeptRankIsLaidOutToo)
{
    const StateLayout before = LayoutStateGraph(Request());
    ASSERT_TRUE(before.Ok());
    ASSERT_EQ(before.Ranks[3], before.Ranks[1]) << "Q3, reached from nowhere, starts beside Q1";
    // Q3 -> Q1 would join two nodes of one rank.
    table.SetCell(4, 2, "0<1");
    LayoutRequest request = Request();
    request.Ranks = before.Ranks;
    const StateLayout after = LayoutStateGraph(request);
    ASSERT_TRUE(after.Ok()) << after.Error;
    ASSERT_EQ(after.Edges.size(), 5u);
    EXPECT_TRUE(after.Edges.back().HasTip);
}

TEST_F(StateLayoutTest, SizesThatDoNotMatchTheGraphAreRefused)
{
    LayoutRequest request = Request();
    request.LabelSizes.pop_back();
    EXPECT_FALSE(LayoutStateGraph(request).Ok());
}

TEST_F(StateLayoutTest, LayoutsFromTwoThreadsWaitForEachOther)
{
    const LayoutRequest request = Request();
    StateLayout a;
    StateLayout b;
    std::thread other([&] { a = LayoutStateGraph(request); });
    b = LayoutStateGraph(request);
    other.join();
    ASSERT_TRUE(a.Ok() && b.Ok());
    EXPECT_DOUBLE_EQ(a.Nodes[3].Center.Y, b.Nodes[3].Center.Y);
}

}  // namespace

namespace {

TEST_F(StateLayoutTest, TheWorkerLaysOutTheLatestRequestOffTheCallersThread)
{
    std::mutex mutex;
    std::condition_variable ready;
    int nudges = 0;
    std::thread::id nudgedOn;
    LayoutWorker worker([&] {
        std::lock_guard lock(mutex);
        ++nudges;
        nudgedOn = std::this_thread::get_id();
        ready.notify_one();
    });
    EXPECT_FALSE(worker.Pending());
    // A burst: only the first (already running) and the last are laid out.
    for (uint64_t tag = 1; tag <= 5; ++tag)
        worker.Submit(tag, Request());
    EXPECT_TRUE(worker.Pending());
    std::optional<LayoutWorker::Result> last;
    while (!last || last->Tag != 5) {
        std::unique_lock lock(mutex);
        ready.wait_for(lock, std::chrono::milliseconds(50));
        lock.unlock();
        if (auto result = worker.Take())
            last = std::move(result);
    }
    EXPECT_TRUE(last->Layout.Ok());
    EXPECT_EQ(last->Layout.Nodes.size(), last->Request.Graph.Nodes.size());
    EXPECT_LE(nudges, 5);
    EXPECT_NE(nudgedOn, std::this_thread::get_id());
    EXPECT_FALSE(worker.Take().has_value()) << "a result is taken once";
    EXPECT_FALSE(worker.Pending());
}

TEST_F(StateLayoutTest, AWorkerGoesWhileALayoutRuns)
{
    // Shared with the nudge: a word that came after the test had gone would
    // still find it.
    auto nudges = std::make_shared<std::atomic<int>>(0);
    auto worker = std::make_unique<LayoutWorker>([nudges] { ++*nudges; });
    worker->Submit(1, Request());
    while (*nudges == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::optional<LayoutWorker::Result> first = worker->Take();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->Tag, 1u);
    ASSERT_TRUE(first->Layout.Ok());
    EXPECT_EQ(first->Layout.Nodes.size(), first->Request.Graph.Nodes.size());

    // A chain of 300 states takes a while: the worker goes in the middle of it.
    AddStateColumns(table, 300);
    for (int col = 2; col < table.ColCount(); ++col)
        table.SetCell(col, 1, "1>" + std::to_string(col));
    worker->Submit(2, Request());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    worker.reset();  // the second layout is dropped
    const int announced = *nudges;
    EXPECT_LE(announced, 2);
    // The chain's layout ends wherever it was left.
    while (LayoutsUnderWay() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(*nudges, announced) << "no word of a result after the worker has gone";
}

// A layout that Graphviz cannot give up: a worker that goes does not wait for
// it, and its result is told to no one.
TEST_F(StateLayoutTest, AWorkerThatGoesLeavesItsLayoutUnwaitedAndUntold)
{
    // Shared with the layout's thread, which outlives the worker.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool open = false;
        bool left = false;
        int nudges = 0;
    };
    auto gate = std::make_shared<Gate>();
    auto worker = std::make_unique<LayoutWorker>(
        [gate] {
            std::lock_guard lock(gate->mutex);
            ++gate->nudges;
        },
        [gate](const LayoutRequest& request) {
            {
                std::unique_lock lock(gate->mutex);
                gate->entered = true;
                gate->changed.notify_all();
                gate->changed.wait(lock, [&] { return gate->open; });
            }
            // Told only once the layout is over: the test must not end, and
            // the process exit, while this thread is still inside Graphviz.
            StateLayout placed = LayoutStateGraph(request);
            std::lock_guard lock(gate->mutex);
            gate->left = true;
            gate->changed.notify_all();
            return placed;
        });
    worker->Submit(1, Request());
    {
        std::unique_lock lock(gate->mutex);
        ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(30), [&] { return gate->entered; }));
    }
    // The worker goes on another thread, so that a worker that waited shows as
    // a failure here and not as a test that never ends.
    std::mutex goneMutex;
    std::condition_variable goneChanged;
    bool gone = false;
    std::thread going([&] {
        worker.reset();
        std::lock_guard lock(goneMutex);
        gone = true;
        goneChanged.notify_all();
    });
    bool wentAtOnce = false;
    {
        std::unique_lock lock(goneMutex);
        wentAtOnce = goneChanged.wait_for(lock, std::chrono::seconds(30), [&] { return gone; });
    }
    EXPECT_TRUE(wentAtOnce) << "the worker waited for a layout under way";
    {
        std::lock_guard lock(gate->mutex);
        EXPECT_FALSE(gate->left) << "the layout was still held when the worker went";
        gate->open = true;
        gate->changed.notify_all();
    }
    going.join();
    std::unique_lock lock(gate->mutex);
    ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(30), [&] { return gate->left; }));
    lock.unlock();
    // The layout has run to its end and given its result to no one.
    while (LayoutsUnderWay() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lock.lock();
    EXPECT_EQ(gate->nudges, 0);
}

TEST_F(StateLayoutTest, AGraphTooLargeToLayOutIsRefusedAtOnce)
{
    MemoryGrid big{2, 2, 1, 1};
    LayoutSingleStateTable(big, TapeAlphabet());
    const int states = static_cast<int>(kMaxLayoutNodes) + 1;
    AddStateColumns(big, states - 1);
    for (int col = 1; col <= states; ++col)
        big.SetCell(col, 1, "1>" + std::to_string(col % states));
    LayoutRequest r;
    r.Graph = BuildStateGraph(big, marks, TapeAlphabet());
    r.NodeSizes.assign(r.Graph.Nodes.size(), {30, 30});
    r.LabelSizes.assign(r.Graph.Edges.size(), {40, 14});
    ASSERT_TRUE(TooLargeToLayout(r.Graph));
    const StateLayout layout = LayoutStateGraph(r);
    EXPECT_FALSE(layout.Ok());
    EXPECT_TRUE(layout.Nodes.empty());
    EXPECT_FALSE(TooLargeToLayout(Request().Graph));
}

}  // namespace

namespace {

// Fixed-seed random programs, each laid out fresh and again after one edit
// with the ranks before: every layout succeeds and places every arrow. Kept
// ranks can put both ends of a new arrow in one rank, which this Graphviz
// must never be asked to draw as a flat labelled edge.
TEST(StateLayoutRandom, FreshAndKeptLayoutsOfRandomProgramsSucceed)
{
    std::mt19937 rng(2026);
    StopMarks marks;
    marks.FreeAll();
    for (int round = 0; round < 100; ++round) {
        MemoryGrid table{2, 2, 1, 1};
        LayoutSingleStateTable(table, TapeAlphabet());
        const int states = 2 + static_cast<int>(rng() % 14);
        AddStateColumns(table, states - 1);
        auto command = [&] {
            if (rng() % 5 == 0)
                return std::string();
            const int next = static_cast<int>(rng() % static_cast<unsigned>(states + 2));  // some missing
            return std::string(1, "01"[rng() % 2]) + "<>!"[rng() % 3] + std::to_string(next);
        };
        for (int col = 1; col <= states; ++col)
            for (int row = 1; row < table.RowCount(); ++row)
                table.SetCell(col, row, command());
        auto request = [&] {
            LayoutRequest r;
            r.Graph = BuildStateGraph(table, marks, TapeAlphabet());
            r.NodeSizes.assign(r.Graph.Nodes.size(), {30, 30});
            for (const DiagramEdge& e : r.Graph.Edges)
                r.LabelSizes.push_back({44, 13.0 * static_cast<double>(e.Labels.size())});
            return r;
        };
        const StateLayout fresh = LayoutStateGraph(request());
        ASSERT_TRUE(fresh.Ok()) << round << ": " << fresh.Error;
        table.SetCell(1 + static_cast<int>(rng() % static_cast<unsigned>(states)), 1 + static_cast<int>(rng() % 2),
                      command());
        LayoutRequest edited = request();
        edited.Ranks = fresh.Ranks;
        edited.Ranks.resize(edited.Graph.Nodes.size(), -1);
        const StateLayout kept = LayoutStateGraph(edited);
        ASSERT_TRUE(kept.Ok()) << round << ": " << kept.Error;
        for (const EdgePlace& e : kept.Edges)
            ASSERT_GE(e.Curve.size(), 4u) << round;
    }
}

}  // namespace
