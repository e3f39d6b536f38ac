#include "MachineState.h"
#include "MemoryGrid.h"
#include "ProgramTable.h"
#include "ProgramValues.h"
#include "StateGraph.h"

#include <gtest/gtest.h>

namespace {

// Q0 empty; Q1 goes to Q2 on either symbol; Q2 ends in Q0 (move-only) or
// names the missing Q7; Q3 loops on "0" under a stop mark and holds a text
// that is no command on "1".
class StateGraphTest : public testing::Test {
protected:
    void SetUp() override
    {
        LayoutSingleStateTable(table, TapeAlphabet());
        AddStateColumns(table, 3);
        marks.FreeAll();
        table.SetCell(2, 1, "1<2");
        table.SetCell(2, 2, "0>2");
        table.SetCell(3, 1, " >0");
        table.SetCell(3, 2, "1!7");
        table.SetCell(4, 1, "1>3");
        table.SetCell(4, 2, "2>1");
        marks.Toggle(4, 1);
    }

    StateGraph Build() const { return BuildStateGraph(table, marks, TapeAlphabet()); }

    MemoryGrid table{2, 2, 1, 1};
    StopMarks marks;
};

TEST_F(StateGraphTest, NodesArrowsAndLabelsOfAKnownMachine)
{
    const StateGraph g = Build();
    const std::vector<DiagramNode> nodes{
        {0, false, true, "Q0"}, {1, false, false, "Q1"}, {2, false, false, "Q2"},
        {3, false, false, "Q3"}, {7, true, false, "Q7"},
    };
    EXPECT_EQ(g.Nodes, nodes);

    const std::vector<DiagramEdge> edges{
        {1, 2, false, {{2, 1, "0 → 1 <", false}, {2, 2, "1 → 0 >", false}}},  // merged, stacked in row order
        {2, 0, false, {{3, 1, "0 → ␣ >", false}}},
        {2, 4, true, {{3, 2, "1 → 1 !", false}}},
        {3, 3, false, {{4, 1, "0 → 1 >", true}}},
    };
    EXPECT_EQ(g.Edges, edges);

    int edge = -1;
    int label = -1;
    ASSERT_TRUE(g.FindCell(2, 2, edge, label));
    EXPECT_EQ(edge, 0);
    EXPECT_EQ(label, 1);
    EXPECT_FALSE(g.FindCell(4, 2, edge, label)) << "a text that is no command has no arrow";
    EXPECT_FALSE(g.FindCell(1, 1, edge, label));
    EXPECT_EQ(g.NodeOf(7), 4);
    EXPECT_EQ(g.NodeOf(5), -1);
}

TEST_F(StateGraphTest, Q0IsTheEndStateOnlyWithoutCommands)
{
    table.SetCell(1, 2, "1>1");
    const StateGraph g = Build();
    EXPECT_FALSE(g.Nodes[0].EndState);
    // Column by column: Q0's arrow comes first.
    EXPECT_EQ(g.Edges.front().From, 0);
    EXPECT_EQ(g.Edges.front().To, 1);
}

TEST_F(StateGraphTest, ShapeFollowsTargetsNotTexts)
{
    const StateGraph before = Build();
    struct Case {
        const char* text;
        bool sameShape;
    } cases[] = {
        {"1>2", true},   // another move, the same arrow
        {"0<2", true},
        {"1<3", false},  // a new arrow
        {"1<9", false},  // a new missing node
        {"", false},     // a line fewer on the merged arrow
    };
    for (const Case& c : cases) {
        table.SetCell(2, 1, c.text);
        EXPECT_EQ(Build().SameShape(before), c.sameShape) << c.text;
    }
}

TEST_F(StateGraphTest, RemovedColumnsTurnIntoMissingNodes)
{
    RemoveStateColumns(table, 2);  // Q2 and Q3 go; Q1's commands still name Q2
    const StateGraph g = Build();
    ASSERT_EQ(g.Nodes.size(), 3u);
    EXPECT_TRUE(g.Nodes[2].Missing);
    EXPECT_EQ(g.Nodes[2].Name, "Q2");
    ASSERT_EQ(g.Edges.size(), 1u);
    EXPECT_TRUE(g.Edges[0].ToMissing);
    EXPECT_EQ(g.Edges[0].Labels.size(), 2u);
}

TEST_F(StateGraphTest, DotTextNamesEveryNodeAndArrow)
{
    EXPECT_EQ(StateGraphDot(Build()),
              "digraph \"states\" {\n"
              "  rankdir=LR;\n"
              "  node [shape=circle];\n"
              "  \"Q0\" [shape=doublecircle];\n"
              "  \"Q1\";\n"
              "  \"Q2\";\n"
              "  \"Q3\";\n"
              "  \"Q7\" [style=dashed, color=red, fontcolor=red];\n"
              "  \"Q1\" -> \"Q2\" [label=\"0 → 1 <\\n1 → 0 >\"];\n"
              "  \"Q2\" -> \"Q0\" [label=\"0 → ␣ >\"];\n"
              "  \"Q2\" -> \"Q7\" [label=\"1 → 1 !\", color=red, fontcolor=red];\n"
              "  \"Q3\" -> \"Q3\" [label=\"0 → 1 > ●\"];\n"
              "}\n");
}

}  // namespace
