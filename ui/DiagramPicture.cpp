#include "DiagramPicture.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The table's colours: green for the executed cell, red for stop marks.
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kInk(0, 0, 0);
const QColor kLine(64, 64, 64);
const QColor kMissing(200, 0, 0);
// Black on this green reads at about 4:1; white at over 5:1.
const QColor kOnGreen(255, 255, 255);
const QColor kPaper(255, 255, 255);

constexpr double kNodePadding = 10;
constexpr double kMinNode = 30;
constexpr double kLabelPadding = 4;
// Above and below a label's lines: dot lays the arrow along the label's box,
// and the blank's "_" at the foot of a line would sit on the arrow.
constexpr double kLabelLead = 3;
constexpr double kArrowLength = 9;

QPointF At(const DiagramPoint& p) { return {p.X + kDiagramMargin, p.Y + kDiagramMargin}; }

QString Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QPainterPath CurvePath(const EdgePlace& e)
{
    QPainterPath path;
    if (e.Curve.empty())
        return path;
    path.moveTo(At(e.Curve[0]));
    for (size_t k = 1; k + 2 < e.Curve.size(); k += 3)
        path.cubicTo(At(e.Curve[k]), At(e.Curve[k + 1]), At(e.Curve[k + 2]));
    return path;
}

QRectF NodeRect(const NodePlace& n)
{
    const QPointF c = At(n.Center);
    return {c.x() - n.Size.Width / 2, c.y() - n.Size.Height / 2, n.Size.Width, n.Size.Height};
}

QRectF LabelRect(const EdgePlace& e)
{
    const QPointF c = At(e.LabelCenter);
    return {c.x() - e.LabelSize.Width / 2, c.y() - e.LabelSize.Height / 2, e.LabelSize.Width, e.LabelSize.Height};
}

// The rectangle of one line of a label's stack.
QRectF LineRect(const EdgePlace& e, size_t line, size_t lines)
{
    const QRectF all = LabelRect(e);
    const double h = (all.height() - 2 * kLabelLead) / static_cast<double>(std::max<size_t>(lines, 1));
    return {all.left(), all.top() + kLabelLead + h * static_cast<double>(line), all.width(), h};
}

void PaintNode(QPainter& p, const DiagramNode& node, const NodePlace& place, bool current, const QFont& font)
{
    const QRectF r = NodeRect(place);
    const QColor ink = node.Missing ? kMissing : kInk;
    QPen pen(ink, current ? 2 : 1.2);
    if (node.Missing)
        pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.setBrush(current ? kGreen : QColor(Qt::white));
    p.drawEllipse(r);
    if (node.EndState) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.adjusted(3, 3, -3, -3));
    }
    p.setFont(font);
    p.setPen(current ? kOnGreen : ink);
    p.drawText(r, Qt::AlignCenter, Text(node.Name));
}

// The point of the curve nearest to a point.
QPointF NearestOnCurve(const QPainterPath& path, QPointF to)
{
    constexpr int kSamples = 32;
    QPointF best = path.pointAtPercent(0);
    double bestDistance = QLineF(best, to).length();
    for (int k = 1; k <= kSamples; ++k) {
        const QPointF at = path.pointAtPercent(static_cast<double>(k) / kSamples);
        const double d = QLineF(at, to).length();
        if (d < bestDistance) {
            best = at;
            bestDistance = d;
        }
    }
    return best;
}

// The label's box tied to its arrow by a short line, so that a label lying
// nearer another arrow still reads as this one's.
void PaintLeader(QPainter& p, const QPainterPath& path, const QRectF& label, const QColor& colour)
{
    if (path.isEmpty() || label.isEmpty())
        return;
    const QPointF on = NearestOnCurve(path, label.center());
    const QPointF from(std::clamp(on.x(), label.left(), label.right()), std::clamp(on.y(), label.top(), label.bottom()));
    if (QLineF(from, on).length() < 2)
        return;
    p.setPen(QPen(colour, 0.8, Qt::DotLine));
    p.drawLine(from, on);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(on, 1.6, 1.6);
}

void PaintEdge(QPainter& p, const DiagramEdge& edge, const EdgePlace& place, int takenLabel)
{
    const bool taken = takenLabel >= 0;
    const QColor colour = taken ? kGreen : edge.ToMissing ? kMissing : kLine;
    const QPainterPath path = CurvePath(place);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, taken ? 2.2 : 1.1));
    p.drawPath(path);
    if (!place.Curve.empty()) {
        // The head: from the curve's end to the tip, or ending the curve.
        QPointF tip = At(place.Curve.back());
        QPointF base = At(place.Curve[place.Curve.size() >= 2 ? place.Curve.size() - 2 : 0]);
        if (place.HasTip) {
            base = tip;
            tip = At(place.Tip);
        }
        QLineF axis(tip, base);
        if (axis.length() > 0.01) {
            axis.setLength(kArrowLength);
            const QLineF normal = axis.normalVector();
            const QPointF side(normal.dx() * 0.4, normal.dy() * 0.4);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawPolygon(QPolygonF({tip, axis.p2() + side, axis.p2() - side}));
        }
    }

    PaintLeader(p, path, LabelRect(place), colour);
}

// The label's lines, each on the paper's white: a line of another arrow, or
// of its own, that runs through it would hide the blank's "_" and cross the
// letters. Drawn after every arrow.
void PaintEdgeLabel(QPainter& p, const DiagramEdge& edge, const EdgePlace& place, int takenLabel, const QFont& font)
{
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const size_t lines = edge.Labels.size();
    for (size_t i = 0; i < lines; ++i) {
        const DiagramLabel& label = edge.Labels[i];
        const QRectF r = LineRect(place, i, lines);
        const bool lit = static_cast<int>(i) == takenLabel;
        const QString text = Text(label.Text);
        if (lit || label.StopMark) {
            p.fillRect(r, lit ? kGreen : kRed);
        } else {
            const double width = std::min(r.width(), metrics.horizontalAdvance(text) + 2);
            p.fillRect(QRectF(r.center().x() - width / 2, r.top(), width, r.height()), kPaper);
        }
        p.setPen(lit ? kOnGreen : edge.ToMissing && !label.StopMark ? kMissing : kInk);
        p.drawText(r, Qt::AlignCenter, text);
    }
}

bool Meets(const QRectF& clip, const QRectF& r) { return clip.isEmpty() || clip.intersects(r); }

}  // namespace

QFont DiagramFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    // The same glyph shapes on the screen, in the files and in the tests.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

LayoutRequest MeasureDiagram(StateGraph graph, const QFont& font)
{
    const QFontMetricsF metrics(font);
    LayoutRequest request;
    request.NodeSizes.reserve(graph.Nodes.size());
    for (const DiagramNode& node : graph.Nodes) {
        const double d = std::max(kMinNode, std::ceil(metrics.horizontalAdvance(Text(node.Name)) + kNodePadding +
                                                      (node.EndState ? 6 : 0)));
        request.NodeSizes.push_back({d, d});
    }
    request.LabelSizes.reserve(graph.Edges.size());
    for (const DiagramEdge& edge : graph.Edges) {
        double width = 0;
        for (const DiagramLabel& label : edge.Labels)
            width = std::max(width, metrics.horizontalAdvance(Text(label.Text)));
        request.LabelSizes.push_back({std::ceil(width + 2 * kLabelPadding),
                                      std::ceil(metrics.height() * static_cast<double>(edge.Labels.size()) +
                                                2 * kLabelLead)});
    }
    request.Graph = std::move(graph);
    return request;
}

QSizeF DiagramExtent(const StateLayout& layout)
{
    return {layout.Size.Width + 2 * kDiagramMargin, layout.Size.Height + 2 * kDiagramMargin};
}

void PaintDiagram(QPainter& painter, const StateGraph& graph, const StateLayout& layout, const QFont& font,
                  const DiagramHighlight& highlight, const QRectF& clip)
{
    if (layout.Nodes.size() != graph.Nodes.size() || layout.Edges.size() != graph.Edges.size())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    std::vector<size_t> shown;
    for (size_t i = 0; i < graph.Edges.size(); ++i) {
        const EdgePlace& e = layout.Edges[i];
        if (!Meets(clip, CurvePath(e).boundingRect().adjusted(-kArrowLength, -kArrowLength, kArrowLength,
                                                              kArrowLength).united(LabelRect(e))))
            continue;
        PaintEdge(painter, graph.Edges[i], e, static_cast<int>(i) == highlight.Edge ? highlight.Label : -1);
        shown.push_back(i);
    }
    for (size_t i : shown)
        PaintEdgeLabel(painter, graph.Edges[i], layout.Edges[i], static_cast<int>(i) == highlight.Edge ? highlight.Label : -1,
                       font);
    for (size_t i = 0; i < graph.Nodes.size(); ++i)
        if (Meets(clip, NodeRect(layout.Nodes[i]).adjusted(-2, -2, 2, 2)))
            PaintNode(painter, graph.Nodes[i], layout.Nodes[i], static_cast<int>(i) == highlight.Node, font);
    painter.restore();
}

void PaintDiagramHighlight(QPainter& painter, const StateGraph& graph, const StateLayout& layout, const QFont& font,
                           const DiagramHighlight& highlight)
{
    if (layout.Nodes.size() != graph.Nodes.size() || layout.Edges.size() != graph.Edges.size())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (highlight.Edge >= 0 && static_cast<size_t>(highlight.Edge) < graph.Edges.size()) {
        const auto e = static_cast<size_t>(highlight.Edge);
        PaintEdge(painter, graph.Edges[e], layout.Edges[e], std::max(highlight.Label, 0));
        PaintEdgeLabel(painter, graph.Edges[e], layout.Edges[e], std::max(highlight.Label, 0), font);
        // Its ends stay drawn over it.
        for (int end : {graph.Edges[e].From, graph.Edges[e].To})
            if (end != highlight.Node)
                PaintNode(painter, graph.Nodes[static_cast<size_t>(end)], layout.Nodes[static_cast<size_t>(end)],
                          false, font);
    }
    if (highlight.Node >= 0 && static_cast<size_t>(highlight.Node) < graph.Nodes.size())
        PaintNode(painter, graph.Nodes[static_cast<size_t>(highlight.Node)],
                  layout.Nodes[static_cast<size_t>(highlight.Node)], true, font);
    painter.restore();
}

QRectF DiagramHighlightBounds(const StateGraph& graph, const StateLayout& layout, const DiagramHighlight& highlight)
{
    QRectF bounds;
    if (layout.Nodes.size() != graph.Nodes.size() || layout.Edges.size() != graph.Edges.size())
        return bounds;
    auto node = [&](int i) { bounds |= NodeRect(layout.Nodes[static_cast<size_t>(i)]).adjusted(-2, -2, 2, 2); };
    if (highlight.Edge >= 0 && static_cast<size_t>(highlight.Edge) < graph.Edges.size()) {
        const auto e = static_cast<size_t>(highlight.Edge);
        const EdgePlace& place = layout.Edges[e];
        bounds |= CurvePath(place).boundingRect().adjusted(-kArrowLength, -kArrowLength, kArrowLength, kArrowLength);
        if (place.HasTip)
            bounds |= QRectF(At(place.Tip), QSizeF(1, 1)).adjusted(-kArrowLength, -kArrowLength, kArrowLength,
                                                                   kArrowLength);
        bounds |= LabelRect(place).adjusted(-1, -1, 1, 1);
        node(graph.Edges[e].From);
        node(graph.Edges[e].To);
    }
    if (highlight.Node >= 0 && static_cast<size_t>(highlight.Node) < graph.Nodes.size())
        node(highlight.Node);
    return bounds;
}

QImage RenderDiagram(const StateGraph& graph, const StateLayout& layout, const QFont& font,
                     const DiagramHighlight& highlight, QSize size)
{
    const QSizeF extent = DiagramExtent(layout);
    if (size.isEmpty())
        size = extent.toSize();
    size = size.expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    const double scale = std::min(size.width() / extent.width(), size.height() / extent.height());
    painter.translate((size.width() - extent.width() * scale) / 2, (size.height() - extent.height() * scale) / 2);
    painter.scale(scale, scale);
    PaintDiagram(painter, graph, layout, font, highlight);
    return image;
}

QColor DiagramTextOnGreen() { return kOnGreen; }

DiagramHit HitDiagram(const StateGraph& graph, const StateLayout& layout, const QFont&, QPointF point,
                      double tolerance)
{
    DiagramHit hit;
    if (layout.Nodes.size() != graph.Nodes.size() || layout.Edges.size() != graph.Edges.size())
        return hit;
    for (size_t i = 0; i < layout.Nodes.size(); ++i) {
        const NodePlace& n = layout.Nodes[i];
        if (QLineF(At(n.Center), point).length() <= n.Size.Width / 2 + tolerance) {
            hit.Node = static_cast<int>(i);
            return hit;
        }
    }
    for (size_t i = 0; i < layout.Edges.size(); ++i) {
        const EdgePlace& e = layout.Edges[i];
        const size_t lines = graph.Edges[i].Labels.size();
        for (size_t l = 0; l < lines; ++l)
            if (LineRect(e, l, lines).contains(point)) {
                hit.Edge = static_cast<int>(i);
                hit.Label = static_cast<int>(l);
                return hit;
            }
    }
    // The nearest curve within the tolerance.
    double best = tolerance;
    for (size_t i = 0; i < layout.Edges.size(); ++i) {
        const QPainterPath path = CurvePath(layout.Edges[i]);
        if (path.isEmpty() || !path.boundingRect().adjusted(-best, -best, best, best).contains(point))
            continue;
        constexpr int kSamples = 48;
        for (int k = 0; k <= kSamples; ++k) {
            const double d = QLineF(path.pointAtPercent(static_cast<double>(k) / kSamples), point).length();
            if (d <= best) {
                best = d;
                hit.Edge = static_cast<int>(i);
            }
        }
    }
    return hit;
}
