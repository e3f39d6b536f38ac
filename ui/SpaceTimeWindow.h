#pragma once

#include "TapeAlphabet.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;
class QLabel;
class QPainter;
class QToolButton;
class RunRecord;

// How the diagram maps the record onto pixels: the size of a cell and of a
// step, and how far the picture is scrolled.
struct SpaceTimeView {
    double CellWidth = 1;  // pixels per tape cell
    double RowHeight = 1;  // pixels per step; below 1 the steps are compressed
    double Left = 0;       // picture pixels scrolled off at the left
    double Top = 0;        // and at the top
};

// The pictures of a record, the same on screen and in the exported files.
namespace SpaceTime {
// Room for the cell numbers at the top; the step numbers at the left take
// what the run's biggest step number needs.
constexpr int kTopAxis = 18;
int LeftAxis(const RunRecord& record);

QColor EmptyColor();
QColor ZeroColor();
QColor OneColor();
// A tape symbol outside the alphabet, as a file may bring one.
QColor OtherColor();
// The colour of symbol `index` of an alphabet: for "0", "1" the two above.
QColor SymbolColor(const TapeAlphabet& alphabet, int32_t index);
// The colour of a state column (column 1 is Q0).
QColor StateColor(int32_t column);

// The whole run in a body of this size.
SpaceTimeView Fit(const RunRecord& record, QSize body);
// The run's rows and cells, as a body of the given size shows them: one row
// per step from top to bottom, one column per visited cell, the head's cell
// in the colour of the row's state, a mark at the left in that colour too.
QImage RenderBody(const RunRecord& record, QSize size, const SpaceTimeView& view);
// Body and axes (step and cell numbers) in an area.
void Paint(QPainter& painter, const RunRecord& record, const QRect& area, const SpaceTimeView& view);

// The numbers along the axes, where Paint writes them in an area.
struct AxisLabel {
    QRectF Rect;
    QString Text;
};
std::vector<AxisLabel> AxisLabels(const RunRecord& record, const QRect& area, const SpaceTimeView& view);

// What the colours stand for: every state of the run, the symbols, and a
// symbol outside the alphabet when the run's tape holds one.
struct LegendEntry {
    QColor Colour;
    QString Text;
};
std::vector<LegendEntry> Legend(const RunRecord& record);
// The same over another alphabet: the machine's, while there is no record.
std::vector<LegendEntry> Legend(const RunRecord& record, const TapeAlphabet& alphabet);
// The height the legend takes when written across a width, and the legend
// written into a rectangle.
int LegendHeight(const RunRecord& record, int width);
void PaintLegend(QPainter& painter, const RunRecord& record, const QRect& area);
// The step and cell at a body point; false outside the run.
bool At(const RunRecord& record, const SpaceTimeView& view, QPointF bodyPoint, int64_t* step, int32_t* cell);

// The whole run at a size chosen by the user, axes and legend included: the
// picture, and the files it goes into. A file that cannot be written is told
// to the user; the result is false then.
void PaintExport(QPainter& painter, const RunRecord& record, QSize size);
bool ExportPng(const RunRecord& record, const QString& path, QSize size);
bool ExportSvg(const RunRecord& record, const QString& path, QSize size);
}  // namespace SpaceTime

class MachineFormat;
class SpaceTimeCanvas;

// "Диаграмма выполнения": the run as a space-time diagram, drawn from the
// run's record on demand. It follows a live run on a timer, never per
// step, and a click on a row takes the machine to that step.
class SpaceTimeWindow : public QWidget {
    Q_OBJECT

public:
    enum class Zoom { Fit, Pixel, Larger };

    SpaceTimeWindow(const RunRecord& record, QWidget* parent = nullptr);

    // Takes the machine to a step; false when it cannot go there now.
    std::function<bool(int64_t step)> GoToStep;
    // A run without showing is under way: its steps come into the record
    // only when it stops.
    std::function<bool()> InstantRunning;
    // The machine's alphabet, which the legend names while no run is recorded.
    std::function<TapeAlphabet()> MachineAlphabet;

    const RunRecord& Record() const { return record_; }
    SpaceTimeCanvas* Canvas() const { return canvas_; }
    // Draws again when the record has changed since the last look.
    void Refresh();
    void SetZoom(Zoom zoom, int factor = 1);
    Zoom CurrentZoom() const { return zoom_; }
    int Factor() const { return factor_; }
    SpaceTimeView View() const;
    // "Шаг ..., Q..., ячейка ..." for the point under the mouse.
    QString Hover() const;

    // How often a live run is looked at.
    static constexpr int kRefreshMs = 100;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    friend class SpaceTimeCanvas;
    // Asks the picture's file and size, and writes it in the format.
    void Export(const MachineFormat& format);
    void UpdateLegend();
    void UpdateInfo();

    const RunRecord& record_;
    SpaceTimeCanvas* canvas_ = nullptr;
    QLabel* legend_ = nullptr;
    QLabel* info_ = nullptr;
    QLabel* hover_ = nullptr;
    QTimer timer_;
    Zoom zoom_ = Zoom::Fit;
    int factor_ = 1;
    uint64_t seen_ = ~uint64_t{0};
    bool seenInstant_ = false;
    bool follow_ = true;
};

// The scrolling picture of the window.
class SpaceTimeCanvas : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit SpaceTimeCanvas(SpaceTimeWindow& window);
    void UpdateScrollBars();
    QSize BodySize() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    SpaceTimeWindow& window_;
};
