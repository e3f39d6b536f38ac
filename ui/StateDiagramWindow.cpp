// The state diagram's window: it watches the program table through the
// grid's change signal and the run through a probe read at the display rate.
#include "StateDiagramWindow.h"

#include "FileDialogs.h"
#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "Messages.h"
#include "MachineFormat.h"
#include "PictureExport.h"
#include "ShowOver.h"
#include "StateTikz.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgGenerator>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 8;
constexpr double kZoomStep = 1.25;
constexpr int kDragDistance = 4;
constexpr double kHitTolerance = 4;  // pixels on the screen

// An edit changes a few arrows; anything bigger (a loaded file, New, a
// whole table replicated) is a new picture, not the old one kept steady.
constexpr size_t kSmallChangeArrows = 4;
constexpr size_t kSmallChangeNodes = 2;

bool SameSizes(const LayoutRequest& a, const LayoutRequest& b)
{
    auto same = [](const std::vector<DiagramSize>& x, const std::vector<DiagramSize>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const DiagramSize& p, const DiagramSize& q) {
            return p.Width == q.Width && p.Height == q.Height;
        });
    };
    return same(a.NodeSizes, b.NodeSizes) && same(a.LabelSizes, b.LabelSizes);
}

std::set<std::pair<int32_t, int32_t>> ArrowsByState(const StateGraph& g)
{
    std::set<std::pair<int32_t, int32_t>> arrows;
    for (const DiagramEdge& e : g.Edges)
        arrows.insert({g.Nodes[static_cast<size_t>(e.From)].State, g.Nodes[static_cast<size_t>(e.To)].State});
    return arrows;
}

// The ranks of the shown picture for the new graph's nodes, matched by
// state; empty when the change is too big to keep the picture.
std::vector<int> KeptRanks(const StateGraph& shown, const StateLayout& layout, const StateGraph& next)
{
    if (layout.Ranks.size() != shown.Nodes.size() || shown.Nodes.empty())
        return {};
    const size_t nodeChange = shown.Nodes.size() > next.Nodes.size() ? shown.Nodes.size() - next.Nodes.size()
                                                                      : next.Nodes.size() - shown.Nodes.size();
    if (nodeChange > kSmallChangeNodes)
        return {};
    const auto before = ArrowsByState(shown);
    const auto after = ArrowsByState(next);
    std::vector<std::pair<int32_t, int32_t>> changed;
    std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                  std::back_inserter(changed));
    if (changed.size() > kSmallChangeArrows)
        return {};
    // A node without arrows stood wherever dot put it: it has no place to
    // keep, and an arrow it gets places it anew.
    std::vector<bool> joined(shown.Nodes.size(), false);
    for (const DiagramEdge& e : shown.Edges)
        joined[static_cast<size_t>(e.From)] = joined[static_cast<size_t>(e.To)] = true;
    std::map<int32_t, int> rankOf;
    for (size_t i = 0; i < shown.Nodes.size(); ++i)
        if (joined[i])
            rankOf[shown.Nodes[i].State] = layout.Ranks[i];
    std::vector<int> ranks;
    ranks.reserve(next.Nodes.size());
    for (const DiagramNode& node : next.Nodes) {
        const auto at = rankOf.find(node.State);
        ranks.push_back(at == rankOf.end() ? -1 : at->second);
    }
    return ranks;
}


// A layout quicker than this shows no word of waiting: edits would flicker.
constexpr int kNoticeMs = 300;

const QString kBuilding = QStringLiteral("Диаграмма строится…");

QString TooLargeText(const StateGraph& g)
{
    return QStringLiteral("Программа слишком велика для рисунка (состояний: %1, стрелок: %2; рисуются программы "
                          "до %3 состояний и %4 стрелок). Граф DOT сохраняется кнопкой «Сохранить как...».")
        .arg(g.Nodes.size())
        .arg(g.Edges.size())
        .arg(kMaxLayoutNodes)
        .arg(kMaxLayoutEdges);
}

}  // namespace

// The view ---------------------------------------------------------------------

StateDiagramView::StateDiagramView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DiagramView"));
    // A painted picture: a screen reader can at least say what it is.
    setAccessibleName(QStringLiteral("Диаграмма состояний"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 80);
}

void StateDiagramView::SetPicture(const StateGraph* graph, const StateLayout* layout, bool fit)
{
    graph_ = graph;
    layout_ = layout;
    if (fit && layout_ && !layout_->Nodes.empty())
        FitToView();
    PictureChanged();
}

void StateDiagramView::SetBanner(const QString& banner)
{
    if (banner == banner_)
        return;
    banner_ = banner;
    update();
}

void StateDiagramView::PictureChanged()
{
    baseValid_ = false;
    update();
}

void StateDiagramView::SetMessage(const QString& message)
{
    message_ = message;
    update();
}

void StateDiagramView::SetHighlight(const DiagramHighlight& highlight)
{
    if (highlight == highlight_)
        return;
    // Only where the old and the new highlight lie: a run changes it at the
    // display's rate, and a whole window sent to the screen each time costs
    // the run its steps.
    QRectF changed;
    if (graph_ && layout_)
        changed = DiagramHighlightBounds(*graph_, *layout_, highlight_) |
                  DiagramHighlightBounds(*graph_, *layout_, highlight);
    highlight_ = highlight;
    if (changed.isEmpty())
        return;
    update(QRectF(FromPicture(changed.topLeft()), FromPicture(changed.bottomRight())).toAlignedRect().adjusted(-2, -2, 2, 2));
}

QPointF StateDiagramView::ToPicture(QPointF point) const { return (point - offset_) / zoom_; }

QPointF StateDiagramView::FromPicture(QPointF point) const { return point * zoom_ + offset_; }

void StateDiagramView::ZoomBy(double factor, QPointF anchor)
{
    const QPointF at = ToPicture(anchor);
    zoom_ = std::clamp(zoom_ * factor, kMinZoom, kMaxZoom);
    offset_ = anchor - at * zoom_;
    PictureChanged();
}

void StateDiagramView::ZoomIn() { ZoomBy(kZoomStep, rect().center()); }

void StateDiagramView::ZoomOut() { ZoomBy(1 / kZoomStep, rect().center()); }

void StateDiagramView::FitToView()
{
    if (!layout_)
        return;
    const QSizeF picture = DiagramExtent(*layout_);
    if (picture.isEmpty() || width() <= 0 || height() <= 0)
        return;
    zoom_ = std::clamp(std::min({1.0, width() / picture.width(), height() / picture.height()}), kMinZoom, kMaxZoom);
    offset_ = QPointF((width() - picture.width() * zoom_) / 2, (height() - picture.height() * zoom_) / 2);
    PictureChanged();
}

void StateDiagramView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!graph_ || !layout_) {
        p.fillRect(rect(), Qt::white);
        p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, message_);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (!baseValid_ || base_.size() != size() * ratio) {
        base_ = QPixmap(size() * ratio);
        base_.setDevicePixelRatio(ratio);
        base_.fill(Qt::white);
        QPainter bp(&base_);
        bp.translate(offset_);
        bp.scale(zoom_, zoom_);
        const QRectF shown(ToPicture(QPointF(0, 0)), ToPicture(QPointF(width(), height())));
        PaintDiagram(bp, *graph_, *layout_, font_, {}, shown);
        baseValid_ = true;
    }
    p.drawPixmap(0, 0, base_);
    if (!banner_.isEmpty()) {
        const QRect band(0, 0, width(), fontMetrics().height() + 8);
        p.fillRect(band, QColor(255, 244, 200));
        p.setPen(Qt::black);
        p.drawText(band.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, banner_);
    }
    p.translate(offset_);
    p.scale(zoom_, zoom_);
    PaintDiagramHighlight(p, *graph_, *layout_, font_, highlight_);
}

void StateDiagramView::wheelEvent(QWheelEvent* e)
{
    const int delta = e->angleDelta().y();
    if (delta != 0)
        ZoomBy(delta > 0 ? kZoomStep : 1 / kZoomStep, e->position());
    e->accept();
}

void StateDiagramView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    pressAt_ = e->position().toPoint();
    pressOffset_ = offset_;
    dragging_ = false;
}

void StateDiagramView::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton))
        return;
    const QPoint moved = e->position().toPoint() - pressAt_;
    if (!dragging_ && moved.manhattanLength() < kDragDistance)
        return;
    dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
    offset_ = pressOffset_ + moved;
    PictureChanged();
}

void StateDiagramView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (dragging_) {
        dragging_ = false;
        unsetCursor();
        return;
    }
    if (!graph_ || !layout_)
        return;
    const DiagramHit hit = HitDiagram(*graph_, *layout_, font_, ToPicture(e->position()), kHitTolerance / zoom_);
    if (hit.Node >= 0)
        emit NodeClicked(hit.Node);
    else if (hit.Edge >= 0)
        emit EdgeClicked(hit.Edge, hit.Label);
}

void StateDiagramView::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: ZoomIn(); break;
    case Qt::Key_Minus: ZoomOut(); break;
    case Qt::Key_0: FitToView(); break;
    default: QWidget::keyPressEvent(e); return;
    }
}

void StateDiagramView::resizeEvent(QResizeEvent*) { baseValid_ = false; }

// The window -------------------------------------------------------------------

StateDiagramWindow::StateDiagramWindow(MachineDocument& document, GridWidget& table, RunProbe probe, QWidget* parent)
    : QWidget(parent, Qt::Window), document_(document), table_(table), probe_(std::move(probe))
{
    setObjectName(QStringLiteral("StateDiagramWindow"));
    setWindowTitle(QStringLiteral("Диаграмма состояний"));
    resize(640, 420);

    Tools = new QToolBar(this);
    Tools->setObjectName(QStringLiteral("DiagramTools"));
    Tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto tool = [this](const char* name, const QString& text, const QString& hint) {
        QAction* action = Tools->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        Tools->widgetForAction(action)->setObjectName(QString::fromLatin1(name));
        return action;
    };
    TBZoomIn = tool("TBZoomIn", QStringLiteral("+"), QStringLiteral("Крупнее"));
    TBZoomOut = tool("TBZoomOut", QStringLiteral("\u2212"), QStringLiteral("Мельче"));
    TBZoomFit = tool("TBZoomFit", QStringLiteral("Целиком"), QStringLiteral("Показать диаграмму целиком"));
    Tools->addSeparator();
    TBExport = tool("TBExport", QStringLiteral("Сохранить как..."),
                    QStringLiteral("Сохранить диаграмму рисунком SVG или PNG, или графом DOT"));

    View = new StateDiagramView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Tools);
    layout->addWidget(View, 1);

    connect(TBZoomIn, &QAction::triggered, View, &StateDiagramView::ZoomIn);
    connect(TBZoomOut, &QAction::triggered, View, &StateDiagramView::ZoomOut);
    connect(TBZoomFit, &QAction::triggered, View, &StateDiagramView::FitToView);
    connect(TBExport, &QAction::triggered, this, &StateDiagramWindow::ExportClick);
    connect(View, &StateDiagramView::NodeClicked, this, &StateDiagramWindow::NodeClicked);
    connect(View, &StateDiagramView::EdgeClicked, this, &StateDiagramWindow::EdgeClicked);
    // The program and its marks; a run's writes on the tape are no concern of the diagram.
    watch_ = document_.Watch([this](const DocumentChange& change) {
        if (change.What == DocumentChange::Cell || change.What == DocumentChange::States
            || change.What == DocumentChange::Marks || change.What == DocumentChange::Alphabet)
            TableChanged();
    });

    // A run's position is read at the display's rate, never at every step.
    ticker_ = new QTimer(this);
    const qreal rate = screen() ? screen()->refreshRate() : 60;
    ticker_->setInterval(std::max(16, static_cast<int>(std::lround(1000 / std::max<qreal>(rate, 1)))));
    connect(ticker_, &QTimer::timeout, this, &StateDiagramWindow::Tick);

    notice_ = new QTimer(this);
    notice_->setSingleShot(true);
    notice_->setInterval(kNoticeMs);
    connect(notice_, &QTimer::timeout, this, &StateDiagramWindow::ShowBuildingNotice);

    // The worker's results come back under its own mutex; Qt's queue only
    // carries the nudge to take one, a call of a slot by name.
    worker_ = std::make_unique<LayoutWorker>([this] {
        static const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("TakeLayout()"));
        slot.invoke(this, Qt::QueuedConnection);
    });
}

StateDiagramWindow::~StateDiagramWindow()
{
    document_.Unwatch(watch_);
    // A layout under way is left to finish on its own, unwaited for; no
    // nudge comes after this, and one still queued goes with the window.
    worker_.reset();
}

void StateDiagramWindow::ShowDiagram()
{
    PlaceBesideMain(this, parentWidget());
    show();
    raise();
    activateWindow();
}

void StateDiagramWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ticker_->start();
    if (dirty_)
        Rebuild();
    UpdateHighlight();
}

void StateDiagramWindow::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    ticker_->stop();
}

void StateDiagramWindow::TableChanged()
{
    // Hidden, the window only notes that it has to look again when shown.
    dirty_ = true;
    if (!isVisible() || rebuildQueued_)
        return;
    // All the cells of one command (a paste, a load) make one rebuild.
    rebuildQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        if (rebuildQueued_)
            Rebuild();
    });
}

void StateDiagramWindow::Rebuild()
{
    rebuildQueued_ = false;
    dirty_ = false;
    LayoutRequest request = MeasureDiagram(BuildStateGraph(document_), font_);
    ++wanted_;
    tooLarge_ = TooLargeToLayout(request.Graph);
    if (tooLarge_) {
        // A result still on its way is of an older table, and is dropped.
        ClearPicture(TooLargeText(request.Graph));
        emit PictureShown();
        return;
    }
    if (layout_.Ok() && !layout_.Nodes.empty() && request.Graph.SameShape(shownRequest_.Graph) &&
        SameSizes(request, shownRequest_)) {
        // The same arrows with lines of the same size: the picture stands, with new texts.
        graph_ = request.Graph;
        shownRequest_ = std::move(request);
        shown_ = wanted_;
        notice_->stop();
        View->SetBanner({});
        View->PictureChanged();
        UpdateHighlight();
        emit PictureShown();
        return;
    }
    request.Ranks = KeptRanks(graph_, layout_, request.Graph);
    // A new machine is not shown as the old one's picture while it is laid
    // out; an edit keeps the picture steady until its layout is ready.
    if (request.Ranks.empty())
        ClearPicture({});
    notice_->start();
    worker_->Submit(wanted_, std::move(request));
}

void StateDiagramWindow::ClearPicture(const QString& why)
{
    graph_ = {};
    layout_ = {};
    shownRequest_ = {};
    notice_->stop();
    View->SetBanner({});
    View->SetPicture(nullptr, nullptr);
    View->SetMessage(why);
    UpdateHighlight();
}

void StateDiagramWindow::ShowBuildingNotice()
{
    if (PictureCurrent() || tooLarge_)
        return;
    if (layout_.Nodes.empty())
        View->SetMessage(kBuilding);
    else
        View->SetBanner(QStringLiteral("Диаграмма перестраивается: рисунок ещё прежний"));
}

bool StateDiagramWindow::PictureCurrent() const
{
    return !tooLarge_ && shown_ == wanted_ && !rebuildQueued_ && layout_.Ok() && !layout_.Nodes.empty();
}

void StateDiagramWindow::TakeLayout()
{
    std::optional<LayoutWorker::Result> done = worker_->Take();
    // A newer picture is on its way, or the table went back to the one shown.
    if (!done || done->Tag != wanted_)
        return;
    notice_->stop();
    if (!done->Layout.Ok()) {
        // The picture before stays, marked as not the table's; without one the reason shows.
        const QString why = QStringLiteral("Диаграмму не удалось построить: %1")
                                .arg(QString::fromStdString(done->Layout.Error));
        if (layout_.Nodes.empty())
            View->SetMessage(why);
        else
            View->SetBanner(why);
        return;
    }
    const bool fresh = done->Request.Ranks.empty();
    graph_ = done->Request.Graph;
    layout_ = std::move(done->Layout);
    shownRequest_ = std::move(done->Request);
    shown_ = done->Tag;
    View->SetBanner({});
    View->SetMessage({});
    View->SetPicture(&graph_, &layout_, fresh);
    UpdateHighlight();
    emit PictureShown();
}

void StateDiagramWindow::Tick() { UpdateHighlight(); }

void StateDiagramWindow::UpdateHighlight()
{
    DiagramHighlight h;
    const DiagramRunPosition at = probe_ ? probe_() : DiagramRunPosition{};
    if (at.StateColumn >= 1 && !layout_.Nodes.empty()) {
        h.Node = graph_.NodeOf(at.StateColumn - 1);
        int edge = -1;
        int label = -1;
        if (h.Node >= 0 && at.Taken.Col >= 1 && graph_.FindCell(at.Taken.Col, at.Taken.Row, edge, label) &&
            graph_.Edges[static_cast<size_t>(edge)].To == h.Node) {
            h.Edge = edge;
            h.Label = label;
        }
    }
    View->SetHighlight(h);
}

void StateDiagramWindow::NodeClicked(int node)
{
    const DiagramNode& n = graph_.Nodes[static_cast<size_t>(node)];
    const int col = n.State + 1;
    // A run's steps own the table while they go; a missing state has no column.
    if (n.Missing || !table_.Enabled() || col > document_.StateCount())
        return;
    table_.Select(col, table_.Row());
}

void StateDiagramWindow::EdgeClicked(int edge, int label)
{
    const DiagramEdge& e = graph_.Edges[static_cast<size_t>(edge)];
    const DiagramLabel& line = e.Labels[static_cast<size_t>(std::max(label, 0))];
    if (!table_.Enabled() || line.Col > document_.StateCount() || line.Row > document_.SymbolCount())
        return;
    table_.Select(line.Col, line.Row);
}

QImage StateDiagramWindow::Render(QSize size) const
{
    return RenderDiagram(graph_, layout_, font_, Highlight(), size);
}

class StateDiagramWindow::Writer final : public ExportView {
public:
    Writer(StateDiagramWindow& window, QSize pngSize) : window_(window), pngSize_(pngSize) {}

    bool SaveMachine(const MachineFormat& format, const std::string& path) override
    {
        // The graph needs no layout: always the table as it is now, also
        // before the window has looked at an edit.
        const ForeignWriting written = format.WriteMachine(window_.document_);
        return SaveBytes(QString::fromStdString(path), written.Bytes);
    }
    bool SaveTikz(const std::string& path) override
    {
        if (!window_.PictureReady())
            return false;
        // For a paper: the states where the picture has them.
        const TapeAlphabet& alphabet = window_.document_.Alphabet();
        const std::string tikz = StateGraphTikz(window_.graph_, window_.layout_,
                                                alphabet.HasBlank() ? alphabet.Text(alphabet.Blank()) : std::string());
        return SaveBytes(QString::fromStdString(path), tikz);
    }
    bool SaveRasterPicture(const std::string& path) override
    {
        if (!window_.PictureReady())
            return false;
        const QImage image = window_.Render(pngSize_.boundedTo(QSize(kMaxExportSide, kMaxExportSide)));
        return SaveExport(QString::fromStdString(path), [&](QIODevice& file) { return image.save(&file, "PNG"); });
    }
    bool SaveVectorPicture(const std::string& path) override
    {
        if (!window_.PictureReady())
            return false;
        const StateDiagramWindow& w = window_;
        return SaveExport(QString::fromStdString(path), [&](QIODevice& file) {
            const QSizeF size = DiagramExtent(w.layout_);
            QSvgGenerator svg;
            svg.setOutputDevice(&file);
            svg.setSize(size.toSize());
            svg.setViewBox(QRectF(QPointF(0, 0), size));
            svg.setResolution(72);
            svg.setTitle(w.windowTitle());
            QPainter painter;
            if (!painter.begin(&svg))
                return false;
            painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
            PaintDiagram(painter, w.graph_, w.layout_, w.font_, w.Highlight());
            return painter.end();
        });
    }

private:
    StateDiagramWindow& window_;
    QSize pngSize_;
};

bool StateDiagramWindow::PictureReady() const
{
    if (PictureCurrent())
        return true;
    const QString why = tooLarge_ ? QStringLiteral("программа слишком велика для рисунка")
                                  : QStringLiteral("рисунок диаграммы ещё не построен");
    Messages().Show(MessageId::DiagramNotDrawn, why.toStdString());
    return false;
}

bool StateDiagramWindow::ExportTo(const QString& path, QSize pngSize)
{
    Writer writer(*this, pngSize);
    const std::string name = path.toStdString();
    return WriteFormatOf(WritePlace::StateDiagram, name).SaveView(writer, name);
}

// The dialog is made for each use (FileDialogs.h); the kind of file chosen
// last is offered again.
void StateDiagramWindow::ExportClick()
{
    QFileDialog* dialog =
        MakeFileDialog(this, QStringLiteral("ExportDialog"), QFileDialog::AcceptSave, QFileDialog::AnyFile);
    dialog->setWindowTitle(QStringLiteral("Сохранить диаграмму"));
    QStringList filters;
    QStringList suffixes;
    for (const MachineFormat* f : FormatsOfferedIn(WritePlace::StateDiagram)) {
        filters << QString::fromStdString(f->Filter(WritePlace::StateDiagram));
        suffixes << QString::fromStdString(f->Extension());
    }
    dialog->setNameFilters(filters);
    const auto choose = [this, dialog, filters, suffixes](const QString& filter) {
        const auto at = std::max<qsizetype>(filters.indexOf(filter), 0);
        dialog->setDefaultSuffix(suffixes[at]);
        exportFilter_ = filters[at];
    };
    connect(dialog, &QFileDialog::filterSelected, dialog, choose);
    dialog->selectNameFilter(exportFilter_.isEmpty() ? filters.first() : exportFilter_);
    choose(dialog->selectedNameFilter());
    const QStringList files = RunFileDialog(dialog, ExportDialog);
    if (files.isEmpty())
        return;
    const QString path = files.constFirst();
    QSize size;
    const MachineFormat& format = WriteFormatOf(WritePlace::StateDiagram, path.toStdString());
    if (format.AsksSize() && PictureCurrent()) {
        // As large as the view shows it, at the least the picture's own size.
        const QSizeF extent = DiagramExtent(layout_) * std::max(1.0, View->Zoom());
        PictureSizeDialog sizeDialog(QStringLiteral("Размер рисунка %1").arg(QString::fromStdString(format.Name())), extent.toSize(), false, {}, this);
        if (sizeDialog.exec() != QDialog::Accepted)
            return;
        size = sizeDialog.Size();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExportTo(path, size);
    QApplication::restoreOverrideCursor();
}
