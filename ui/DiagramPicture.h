#pragma once

#include "StateGraph.h"
#include "StateLayout.h"

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;

// What a run shows on the diagram: the current state and the arrow (and its
// label line) of the command carried out last.
struct DiagramHighlight {
    int Node = -1;
    int Edge = -1;
    int Label = -1;

    friend bool operator==(const DiagramHighlight&, const DiagramHighlight&) = default;
};

// The picture's own font: fixed, so the layout, the screen and the exported
// files all measure alike.
QFont DiagramFont();

// The graph with the sizes its nodes and labels take in the font: what the
// layout needs.
LayoutRequest MeasureDiagram(StateGraph graph, const QFont& font);

// The margin around the laid-out picture, in points.
constexpr double kDiagramMargin = 8;

// The whole picture's size with its margin.
QSizeF DiagramExtent(const StateLayout& layout);

// Paints the diagram with the painter's transformation, the layout's point
// (0, 0) at the margin's corner. Only what meets clip (in picture points) is
// drawn when it is not empty.
void PaintDiagram(QPainter& painter, const StateGraph& graph, const StateLayout& layout, const QFont& font,
                  const DiagramHighlight& highlight, const QRectF& clip = {});
// Only the highlighted node and arrow, over a picture painted without them.
void PaintDiagramHighlight(QPainter& painter, const StateGraph& graph, const StateLayout& layout, const QFont& font,
                           const DiagramHighlight& highlight);

// Where PaintDiagramHighlight paints, in picture points: what a change of the
// highlight has to repaint.
QRectF DiagramHighlightBounds(const StateGraph& graph, const StateLayout& layout, const DiagramHighlight& highlight);

// The whole picture on white, for exports and tests: at zoom 1 when size is
// empty, else scaled to fit the size and centred in it.
QImage RenderDiagram(const StateGraph& graph, const StateLayout& layout, const QFont& font,
                     const DiagramHighlight& highlight = {}, QSize size = {});

// The ink of text written on the green of the executed command.
QColor DiagramTextOnGreen();

// What lies under a point of the picture (in picture points).
struct DiagramHit {
    int Node = -1;
    int Edge = -1;
    int Label = -1;  // the line of the edge's label, or -1 when the curve was hit
};
DiagramHit HitDiagram(const StateGraph& graph, const StateLayout& layout, const QFont& font, QPointF point,
                      double tolerance);
