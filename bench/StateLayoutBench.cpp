// Laying out state diagrams of 50 to 400 states: the graph built from the
// table, then dot's layout, fresh and with the ranks of the picture before
// (as after an edit). Two kinds of program: a chain whose states mostly lead
// to the next ones, as hand-written machines do, and random next states,
// which give dot the most crossings to untangle. Milliseconds, best of runs.
#include "BenchTiming.h"
#include "MachineState.h"
#include "MemoryGrid.h"
#include "ProgramTable.h"
#include "ProgramValues.h"
#include "StateLayout.h"

#include <cstdio>
#include <random>
#include <string>

namespace {

void FillTable(MemoryGrid& table, int states, bool random)
{
    LayoutSingleStateTable(table, TapeAlphabet());
    AddStateColumns(table, states - 1);
    std::mt19937 rng(14);
    std::uniform_int_distribution<int> any(0, states - 1);
    std::uniform_int_distribution<int> near(-3, 3);
    const char moves[] = "<>!";
    for (int col = 1; col <= states; ++col)
        for (int row = 1; row < table.RowCount(); ++row) {
            int next = random ? any(rng) : std::clamp(col - 1 + (row == 1 ? 1 : near(rng)), 0, states - 1);
            table.SetCell(col, row, std::string(1, "01"[rng() % 2]) + moves[rng() % 3] + std::to_string(next));
        }
}

LayoutRequest RequestOf(const MemoryGrid& table, const StopMarks& marks)
{
    LayoutRequest r;
    r.Graph = BuildStateGraph(table, marks, TapeAlphabet());
    // About the sizes the window measures with its font.
    r.NodeSizes.assign(r.Graph.Nodes.size(), {34, 34});
    for (const DiagramEdge& e : r.Graph.Edges)
        r.LabelSizes.push_back({48, 13.0 * static_cast<double>(e.Labels.size())});
    return r;
}

}  // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    StopMarks marks;
    marks.FreeAll();
    std::printf("%-8s %7s %7s %10s %12s %14s\n", "program", "states", "arrows", "graph ms", "layout ms",
                "kept ranks ms");
    for (bool random : {false, true})
        for (int states : {50, 100, 200, 400}) {
            MemoryGrid table{2, 2, 1, 1};
            FillTable(table, states, random);
            LayoutRequest request;
            const double graphMs = BestMs(5, [&] { request = RequestOf(table, marks); });
            StateLayout layout;
            const double layoutMs = BestMs(3, [&] { layout = LayoutStateGraph(request); });
            if (!layout.Ok()) {
                std::printf("layout failed: %s\n", layout.Error.c_str());
                return 1;
            }
            // One command changed, the ranks of the picture before kept.
            table.SetCell(states / 2, 1, "1>0");
            LayoutRequest edited = RequestOf(table, marks);
            edited.Ranks = layout.Ranks;
            const double keptMs = BestMs(3, [&] { (void)LayoutStateGraph(edited); });
            std::printf("%-8s %7d %7zu %10.2f %12.1f %14.1f\n", random ? "random" : "chain", states,
                        request.Graph.Edges.size(), graphMs, layoutMs, keptMs);
        }
    return 0;
}
