#include "StateLayout.h"

#include <gvc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

namespace {

// Graphviz is not safe for two layouts at once, whoever asks.
std::mutex& LayoutMutex()
{
    static std::mutex mutex;
    return mutex;
}

constexpr double kPointsPerInch = 72.0;

std::atomic<int> underWay{0};

struct Counted {
    Counted() { underWay.fetch_add(1); }
    ~Counted() { underWay.fetch_sub(1); }
};

// An empty box of the label's size: dot keeps room for it and we paint the
// lines ourselves.
std::string FixedLabel(const DiagramSize& size)
{
    const int w = std::max(1, static_cast<int>(std::ceil(size.Width)));
    const int h = std::max(1, static_cast<int>(std::ceil(size.Height)));
    return "<TABLE BORDER=\"0\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\"><TR><TD FIXEDSIZE=\"TRUE\" WIDTH=\"" +
           std::to_string(w) + "\" HEIGHT=\"" + std::to_string(h) + "\"></TD></TR></TABLE>";
}

// Each node's number of arrows from the start state Q1; -1 where none leads.
std::vector<int> StartDistances(const StateGraph& g)
{
    std::vector<int> distance(g.Nodes.size(), -1);
    const int start = g.NodeOf(1);
    if (start < 0)
        return distance;
    std::vector<std::vector<int>> out(g.Nodes.size());
    for (const DiagramEdge& e : g.Edges)
        out[static_cast<size_t>(e.From)].push_back(e.To);
    std::vector<int> queue{start};
    distance[static_cast<size_t>(start)] = 0;
    for (size_t q = 0; q < queue.size(); ++q)
        for (int next : out[static_cast<size_t>(queue[q])])
            if (distance[static_cast<size_t>(next)] < 0) {
                distance[static_cast<size_t>(next)] = distance[static_cast<size_t>(queue[q])] + 1;
                queue.push_back(next);
            }
    return distance;
}

char* Chars(const std::string& s) { return const_cast<char*>(s.c_str()); }

void Set(void* object, const char* name, const std::string& value)
{
    agsafeset(object, const_cast<char*>(name), Chars(value), const_cast<char*>(""));
}

// Frees what it made on every way out.
struct GraphvizSession {
    GVC_t* gvc = nullptr;
    Agraph_t* graph = nullptr;
    bool laidOut = false;

    ~GraphvizSession()
    {
        if (laidOut)
            gvFreeLayout(gvc, graph);
        if (graph)
            agclose(graph);
        if (gvc)
            gvFreeContext(gvc);
    }
};

}  // namespace

bool TooLargeToLayout(const StateGraph& graph)
{
    return graph.Nodes.size() > kMaxLayoutNodes || graph.Edges.size() > kMaxLayoutEdges;
}

int LayoutsUnderWay() { return underWay.load(); }

std::unique_lock<std::mutex> HoldLayouts() { return std::unique_lock(LayoutMutex()); }

StateLayout LayoutStateGraph(const LayoutRequest& request)
{
    const Counted counted;
    const StateGraph& g = request.Graph;
    StateLayout result;
    if (request.NodeSizes.size() != g.Nodes.size() || request.LabelSizes.size() != g.Edges.size()) {
        result.Error = "sizes do not match the graph";
        return result;
    }
    if (TooLargeToLayout(g)) {
        result.Error = "the graph is too large to lay out";
        return result;
    }

    std::lock_guard lock(LayoutMutex());
    // Errors come back through the result, not on the terminal.
    agseterr(AGMAX);

    GraphvizSession s;
    // The plugins as the system's Graphviz lists them (its libgvc package
    // carries the dot layout and keeps the list up to date).
    s.gvc = gvContext();
    s.graph = agopen(const_cast<char*>("states"), Agdirected, nullptr);
    if (!s.gvc || !s.graph) {
        result.Error = "graphviz could not start";
        return result;
    }
    Set(s.graph, "rankdir", "LR");
    Set(s.graph, "nodesep", "0.25");
    Set(s.graph, "ranksep", "0.3");
    // Big graphs spend most of their time placing nodes across the ranks;
    // fewer rounds of it keep a 200-state program well under a second.
    if (g.Nodes.size() > 100) {
        Set(s.graph, "nslimit", "0.2");
        Set(s.graph, "nslimit1", "0.2");
    }

    std::vector<Agnode_t*> nodes;
    nodes.reserve(g.Nodes.size());
    for (size_t i = 0; i < g.Nodes.size(); ++i) {
        Agnode_t* n = agnode(s.graph, Chars("n" + std::to_string(i)), 1);
        Set(n, "shape", "circle");
        Set(n, "fixedsize", "true");
        Set(n, "label", "");
        const DiagramSize& size = request.NodeSizes[i];
        Set(n, "width", std::to_string(size.Width / kPointsPerInch));
        Set(n, "height", std::to_string(size.Height / kPointsPerInch));
        nodes.push_back(n);
    }

    // The ranks of the picture before, or the distance from the start
    // state, as groups that dot keeps together. Without them dot ranks a
    // tangled program slowly and reshuffles it at every edit.
    std::vector<int> ranks = request.Ranks.size() == g.Nodes.size() ? request.Ranks : StartDistances(g);
    {
        // An arrow inside one rank would be a flat edge with a label, which
        // this Graphviz handles badly (it can corrupt its memory): such an
        // arrow's head goes free of its old rank.
        for (bool changed = true; changed;) {
            changed = false;
            for (const DiagramEdge& edge : g.Edges) {
                int& to = ranks[static_cast<size_t>(edge.To)];
                if (edge.From != edge.To && to >= 0 && to == ranks[static_cast<size_t>(edge.From)]) {
                    to = -1;
                    changed = true;
                }
            }
        }
        std::map<int, Agraph_t*> groups;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const int rank = ranks[i];
            if (rank < 0)
                continue;
            Agraph_t*& group = groups[rank];
            if (!group) {
                group = agsubg(s.graph, Chars("rank" + std::to_string(rank)), 1);
                Set(group, "rank", "same");
            }
            agsubnode(group, nodes[i], 1);
        }
        // Groups only say which nodes share a column; the columns also keep
        // their order (the start state's first), along an unseen spine of one
        // point per column, heavy enough that a changed command moves none.
        // (Arrows freed of ranking with constraint=false would be quicker, but
        // this Graphviz frees memory twice on big tangled programs then.)
        if (groups.size() > 1) {
            // dot doubles the distances of a graph with labels, and gives back doubled ranks.
            const bool labelled = std::any_of(g.Edges.begin(), g.Edges.end(),
                                              [](const DiagramEdge& e) { return e.From != e.To; });
            Agnode_t* previous = nullptr;
            int previousRank = 0;
            for (const auto& [rank, group] : groups) {
                Agnode_t* spine = agnode(s.graph, Chars("spine" + std::to_string(rank)), 1);
                Set(spine, "shape", "point");
                Set(spine, "style", "invis");
                Set(spine, "width", "0.01");
                Set(spine, "height", "0.01");
                Set(spine, "label", "");
                agsubnode(group, spine, 1);
                if (previous) {
                    Agedge_t* e = agedge(s.graph, previous, spine, Chars("spine" + std::to_string(rank)), 1);
                    Set(e, "style", "invis");
                    Set(e, "weight", "100");
                    const int apart = rank - previousRank;
                    Set(e, "minlen", std::to_string(std::max(1, labelled ? apart / 2 : apart)));
                }
                previous = spine;
                previousRank = rank;
            }
        }
    }

    // An arrow back to an earlier column goes to dot the other way round,
    // drawn with its head at the start: given as it is, it would close a
    // circle with the spine, and dot might break the spine to open it.
    std::vector<bool> backward(g.Edges.size(), false);
    for (size_t i = 0; i < g.Edges.size(); ++i) {
        const int from = ranks[static_cast<size_t>(g.Edges[i].From)];
        const int to = ranks[static_cast<size_t>(g.Edges[i].To)];
        backward[i] = from >= 0 && to >= 0 && to < from;
    }
    std::vector<Agedge_t*> edges;
    edges.reserve(g.Edges.size());
    for (size_t i = 0; i < g.Edges.size(); ++i) {
        const DiagramEdge& edge = g.Edges[i];
        Agnode_t* tail = nodes[static_cast<size_t>(backward[i] ? edge.To : edge.From)];
        Agnode_t* head = nodes[static_cast<size_t>(backward[i] ? edge.From : edge.To)];
        Agedge_t* e = agedge(s.graph, tail, head, Chars("e" + std::to_string(i)), 1);
        if (backward[i])
            Set(e, "dir", "back");
        char* html = agstrdup_html(s.graph, Chars(FixedLabel(request.LabelSizes[i])));
        agsafeset(e, const_cast<char*>("label"), html, const_cast<char*>(""));
        agstrfree(s.graph, html);
        edges.push_back(e);
    }

    if (gvLayout(s.gvc, s.graph, "dot") != 0) {
        const char* message = aglasterr();
        result.Error = message ? message : "dot layout failed";
        return result;
    }
    s.laidOut = true;

    const boxf bb = GD_bb(s.graph);
    auto place = [&](pointf p) { return DiagramPoint{p.x - bb.LL.x, bb.UR.y - p.y}; };
    result.Size = {bb.UR.x - bb.LL.x, bb.UR.y - bb.LL.y};

    result.Nodes.reserve(nodes.size());
    result.Ranks.reserve(nodes.size());
    for (Agnode_t* n : nodes) {
        result.Nodes.push_back({place(ND_coord(n)), {ND_width(n) * kPointsPerInch, ND_height(n) * kPointsPerInch}});
        result.Ranks.push_back(ND_rank(n));
    }
    result.Edges.reserve(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        Agedge_t* e = edges[i];
        EdgePlace edge;
        if (const splines* spl = ED_spl(e); spl && spl->size > 0) {
            const bezier& bz = spl->list[0];
            for (int k = 0; k < bz.size; ++k)
                edge.Curve.push_back(place(bz.list[k]));
            // The arrowhead: at the head, or at the start of an arrow given
            // the other way round, whose curve then runs back.
            if (backward[i]) {
                std::reverse(edge.Curve.begin(), edge.Curve.end());
                if (bz.sflag) {
                    edge.HasTip = true;
                    edge.Tip = place(bz.sp);
                }
            } else if (bz.eflag) {
                edge.HasTip = true;
                edge.Tip = place(bz.ep);
            }
        }
        if (const textlabel_t* label = ED_label(e); label && label->set)
            edge.LabelCenter = place(label->pos);
        edge.LabelSize = request.LabelSizes[i];
        result.Edges.push_back(std::move(edge));
    }
    return result;
}
