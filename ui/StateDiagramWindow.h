#pragma once

#include "DiagramPicture.h"
#include "LayoutWorker.h"
#include "MachineState.h"
#include "StateGraph.h"
#include "StateLayout.h"
#include "TableEditing.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class GridWidget;
class QAction;
class QFileDialog;
class QTimer;
class QToolBar;

// Where a run stands, as the diagram shows it: the current state's table
// column (-1 when no run is open) and the cell whose command was carried out last.
struct DiagramRunPosition {
    int32_t StateColumn = -1;
    CellAddress Taken;
};

// The picture of the diagram with zoom and pan; a click on a node or an
// arrow is passed on to the window.
class StateDiagramView : public QWidget {
    Q_OBJECT

public:
    explicit StateDiagramView(QWidget* parent = nullptr);

    // A new picture; fit puts all of it in the view, as for a new machine.
    void SetPicture(const StateGraph* graph, const StateLayout* layout, bool fit = false);
    void SetHighlight(const DiagramHighlight& highlight);
    // Shown instead of a picture while there is none, such as a failed layout.
    void SetMessage(const QString& message);
    const QString& Message() const { return message_; }
    // A line over the top of the picture: the picture shown is not the
    // table's as it is now.
    void SetBanner(const QString& banner);
    const QString& Banner() const { return banner_; }
    const DiagramHighlight& Highlight() const { return highlight_; }
    // The picture changed without a new layout (a label's text, a stop mark).
    void PictureChanged();

    double Zoom() const { return zoom_; }
    void ZoomBy(double factor, QPointF anchor);
    void ZoomIn();
    void ZoomOut();
    // The whole picture in the view, at most at zoom 1.
    void FitToView();
    // Widget point to picture point and back.
    QPointF ToPicture(QPointF point) const;
    QPointF FromPicture(QPointF point) const;

signals:
    void NodeClicked(int node);
    void EdgeClicked(int edge, int label);

protected:
    void paintEvent(QPaintEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    const StateGraph* graph_ = nullptr;
    const StateLayout* layout_ = nullptr;
    QFont font_ = DiagramFont();
    DiagramHighlight highlight_;
    QString message_;
    QString banner_;
    double zoom_ = 1;
    QPointF offset_;  // the picture's origin in the widget
    // The picture without highlights at the present zoom and pan; a run only
    // paints its highlight over a copy of it.
    QPixmap base_;
    bool baseValid_ = false;
    QPoint pressAt_;
    QPointF pressOffset_;
    bool dragging_ = false;
};

// The machine's program as a state diagram, beside the main window: it reads
// the document, follows its edits and stop marks as they are told, lays itself out on a worker thread and
// shows a run's state. An edit keeps the old picture until the new one is
// ready, a new machine clears it; a layout that takes long is said to be
// under way, and a table too large to draw says so.
class StateDiagramWindow : public QWidget {
    Q_OBJECT

public:
    using RunProbe = std::function<DiagramRunPosition()>;

    // The table is the window's, whose current cell a click on the diagram moves.
    StateDiagramWindow(MachineDocument& document, GridWidget& table, RunProbe probe, QWidget* parent = nullptr);
    ~StateDiagramWindow() override;

    // Shows the window and brings it to the front.
    void ShowDiagram();

    // The graph and layout shown now.
    const StateGraph& Graph() const { return graph_; }
    const StateLayout& Layout() const { return layout_; }
    // A layout is being made or waits to be.
    bool LayoutPending() const { return rebuildQueued_ || worker_->Pending(); }
    // The picture shown is of the table as it is now; false while a layout
    // is under way, when the table is too large to draw or its layout failed.
    bool PictureCurrent() const;
    const DiagramHighlight& Highlight() const { return View->Highlight(); }

    // Writes the diagram in the format of the registry offered here that the
    // file's extension names (the first, SVG, for a name that names none);
    // false, with the failure reported, when it could not be written. The DOT graph
    // is always of the table as it is now; a picture only while it is, and a
    // PNG at the size asked for (empty: the picture's own size).
    bool ExportTo(const QString& path, QSize pngSize = {});
    QImage Render(QSize size = {}) const;

    StateDiagramView* View = nullptr;
    QToolBar* Tools = nullptr;
    QAction* TBZoomIn = nullptr;
    QAction* TBZoomOut = nullptr;
    QAction* TBZoomFit = nullptr;
    QAction* TBExport = nullptr;
    QFileDialog* ExportDialog = nullptr;  // while it runs; made for each use

signals:
    // A new picture is shown: a layout finished or the texts changed.
    void PictureShown();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private slots:
    // The worker's nudge: a layout is ready to be taken.
    void TakeLayout();

private:
    // The window's writers of the registry's formats it offers.
    class Writer;
    // The picture is of the table as it is now; else says why not.
    bool PictureReady() const;
    void TableChanged();
    void Rebuild();
    void Tick();
    void UpdateHighlight();
    void NodeClicked(int node);
    void EdgeClicked(int edge, int label);
    void ExportClick();
    // No picture: the view says why.
    void ClearPicture(const QString& why);
    void ShowBuildingNotice();

    MachineDocument& document_;
    int watch_ = 0;
    GridWidget& table_;
    RunProbe probe_;
    QFont font_ = DiagramFont();
    QTimer* ticker_ = nullptr;
    StateGraph graph_;
    StateLayout layout_;
    bool tooLarge_ = false;
    // The table's version the shown picture is of.
    uint64_t shown_ = 0;
    // Says "under way" when a layout takes long enough to be seen waiting.
    QTimer* notice_ = nullptr;
    // The sizes the shown layout was made for: a graph of the same shape and
    // sizes needs no new layout.
    LayoutRequest shownRequest_;
    bool rebuildQueued_ = false;
    bool dirty_ = true;  // the table changed while the window was hidden
    // Counts the table's versions; a layout is shown only when it is of the latest.
    uint64_t wanted_ = 0;
    QString exportFilter_;  // the kind of file exported last
    // Layouts run there, one at a time, never on the UI thread.
    std::unique_ptr<LayoutWorker> worker_;
};
