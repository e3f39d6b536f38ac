#pragma once

#include "StateGraph.h"

#include <mutex>
#include <string>
#include <vector>

// Places a state graph with Graphviz's dot layout. Coordinates are in
// points, which the window paints as pixels at zoom 1: x to the right, y
// downwards, (0, 0) at the top-left corner of the picture.

struct DiagramPoint {
    double X = 0;
    double Y = 0;
};

struct DiagramSize {
    double Width = 0;
    double Height = 0;
};

struct NodePlace {
    DiagramPoint Center;
    DiagramSize Size;
};

struct EdgePlace {
    // A cubic Bézier curve: the start, then three points per segment.
    std::vector<DiagramPoint> Curve;
    // The arrowhead runs from the curve's end to this tip.
    bool HasTip = false;
    DiagramPoint Tip;
    DiagramPoint LabelCenter;
    DiagramSize LabelSize;
};

// What the layout needs besides the graph: the painted size of every node
// and of every arrow's stack of label lines. The window measures them with
// its font, so the picture and the layout agree.
struct LayoutRequest {
    StateGraph Graph;
    std::vector<DiagramSize> NodeSizes;   // one per node
    std::vector<DiagramSize> LabelSizes;  // one per edge
    // The rank (column of the left-to-right picture) each node had in the
    // picture before, or -1: nodes kept in their ranks keep the picture
    // steady across an edit. Empty for a fresh layout, which ranks the
    // nodes by their distance from the start state Q1.
    std::vector<int> Ranks;
    // Where across its rank each node stood in the picture before (its
    // coordinate there), for nodes kept in their ranks: they keep their order
    // in the rank. Empty, or as Ranks.
    std::vector<double> Orders;
};

struct StateLayout {
    DiagramSize Size;
    std::vector<NodePlace> Nodes;  // as the request's nodes
    std::vector<EdgePlace> Edges;  // as the request's edges
    std::vector<int> Ranks;        // each node's rank, for the next request
    std::string Error;             // empty when the layout succeeded

    bool Ok() const { return Error.empty(); }
};

// The biggest program laid out: past it dot takes from seconds to hours (a
// tangled program of 400 states and 800 arrows takes about two seconds here,
// one of 800 states about fourteen), so bigger ones are not attempted.
constexpr size_t kMaxLayoutNodes = 1000;
constexpr size_t kMaxLayoutEdges = 1000;
bool TooLargeToLayout(const StateGraph& graph);

// One layout at a time in the whole program: Graphviz keeps global state, so
// concurrent calls wait for each other. Safe to call from any thread. A graph
// too large to lay out comes back with an error at once.
StateLayout LayoutStateGraph(const LayoutRequest& request);

// Layouts running or waiting for their turn, on any thread.
int LayoutsUnderWay();

// Keeps every layout waiting for its turn while the lock is held: the tests
// hold layouts back with it to catch one under way.
std::unique_lock<std::mutex> HoldLayouts();
