#include "Accessibility.h"

#include "GridWidget.h"
#include "StatusPanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

class GridAccessible;

// One cell of a grid, header cells included. It stands for an address, not
// for a text: whatever the cell holds when asked is what it says.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCellAccessible(GridWidget* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}

    bool isValid() const override { return grid_ && grid_->Contains(col_, row_); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Description)
            return grid_->Description(col_, row_);
        return t == QAccessible::Name ? grid_->ShownText(col_, row_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = grid_->CellRect(col_, row_);
        if (cell.isEmpty())
            return {};
        return QRect(grid_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    QAccessible::Role role() const override
    {
        if (!isValid() || Normal())
            return QAccessible::Cell;
        return row_ < grid_->FixedRows() ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (grid_->CellRect(col_, row_).isEmpty()) {
            s.invisible = true;
            s.offscreen = true;
        }
        if (!grid_->Enabled() || !grid_->isEnabled())
            s.disabled = true;
        if (Normal()) {
            s.selectable = true;
            s.focusable = true;
            s.editable = grid_->Editing();
            if (Current()) {
                s.selected = true;
                s.focused = grid_->FocusWithin() && !grid_->EditorShown();
            }
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface && isValid() && Normal())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // The table cell: its place among the normal cells and its headers.
    bool isSelected() const override { return isValid() && Current(); }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override { return grid_ ? col_ - grid_->FixedCols() : -1; }
    int rowIndex() const override { return grid_ ? row_ - grid_->FixedRows() : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    int Col() const { return col_; }
    int Row() const { return row_; }

private:
    bool Normal() const { return col_ >= grid_->FixedCols() && row_ >= grid_->FixedRows(); }
    bool Current() const { return col_ == grid_->Col() && row_ == grid_->Row(); }

    QPointer<GridWidget> grid_;
    int col_;
    int row_;
};

// The grid as a table. Its children are all its cells, row by row with the
// header row and column among them, and then the cell editor while it is open.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(GridWidget* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    ~GridAccessible() override
    {
        for (QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
    }

    GridWidget* Grid() const { return static_cast<GridWidget*>(object()); }

    // The interface of a cell, made once and kept while the cell exists.
    QAccessibleInterface* Cell(int col, int row) const
    {
        GridWidget* grid = Grid();
        if (!grid->Contains(col, row))
            return nullptr;
        const qint64 key = (static_cast<qint64>(col) << 32) | static_cast<quint32>(row);
        const auto found = cells_.constFind(key);
        if (found != cells_.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* cell = new GridCellAccessible(grid, col, row);
        cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    // Lets go of the cells a smaller grid no longer has.
    void DropMissingCells()
    {
        GridWidget* grid = Grid();
        for (auto it = cells_.begin(); it != cells_.end();) {
            const int col = static_cast<int>(it.key() >> 32);
            const int row = static_cast<int>(static_cast<quint32>(it.key()));
            if (grid->Contains(col, row)) {
                ++it;
                continue;
            }
            QAccessible::deleteAccessibleInterface(*it);
            it = cells_.erase(it);
        }
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int CellCount() const { return Grid()->ColCount() * Grid()->RowCount(); }
    QLineEdit* OpenEditor() const { return Grid()->EditorShown() ? Grid()->Editor() : nullptr; }

    int childCount() const override { return CellCount() + (OpenEditor() ? 1 : 0); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0)
            return nullptr;
        if (index < CellCount())
            return Cell(index % Grid()->ColCount(), index / Grid()->ColCount());
        if (index == CellCount() && OpenEditor())
            return QAccessible::queryAccessibleInterface(OpenEditor());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() != nullptr)
            return child->object() == OpenEditor() ? CellCount() : -1;
        for (auto it = cells_.constBegin(); it != cells_.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(*it) == child) {
                const int col = static_cast<int>(it.key() >> 32);
                const int row = static_cast<int>(static_cast<quint32>(it.key()));
                return row * Grid()->ColCount() + col;
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        GridWidget* grid = Grid();
        if (QLineEdit* editor = OpenEditor(); editor && editor->rect().contains(editor->mapFromGlobal(QPoint(x, y))))
            return QAccessible::queryAccessibleInterface(editor);
        const QPoint cell = grid->CellAt(grid->viewport()->mapFromGlobal(QPoint(x, y)));
        return cell.x() < 0 ? nullptr : Cell(cell.x(), cell.y());
    }

    QAccessibleInterface* focusChild() const override
    {
        GridWidget* grid = Grid();
        if (!grid->FocusWithin())
            return nullptr;
        if (QLineEdit* editor = OpenEditor())
            return QAccessible::queryAccessibleInterface(editor);
        return Cell(grid->Col(), grid->Row());
    }

    // The table: the normal cells, addressed from the first of them.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0)
            return nullptr;
        return Cell(column + Grid()->FixedCols(), row + Grid()->FixedRows());
    }
    int selectedCellCount() const override { return 1; }
    QList<QAccessibleInterface*> selectedCells() const override { return {Cell(Grid()->Col(), Grid()->Row())}; }
    QString columnDescription(int column) const override
    {
        return Grid()->FixedRows() > 0 ? Grid()->ShownText(column + Grid()->FixedCols(), 0) : QString();
    }
    QString rowDescription(int row) const override
    {
        return Grid()->FixedCols() > 0 ? Grid()->ShownText(0, row + Grid()->FixedRows()) : QString();
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Grid()->ColCount() - Grid()->FixedCols(); }
    int rowCount() const override { return Grid()->RowCount() - Grid()->FixedRows(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // One cell is selected at a time; whole rows and columns never are.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override { DropMissingCells(); }

private:
    mutable QHash<qint64, QAccessible::Id> cells_;
};

QList<QAccessibleInterface*> GridCellAccessible::columnHeaderCells() const
{
    QList<QAccessibleInterface*> headers;
    if (auto* table = dynamic_cast<GridAccessible*>(parent()))
        for (int row = 0; row < grid_->FixedRows(); ++row)
            headers.append(table->Cell(col_, row));
    return headers;
}

QList<QAccessibleInterface*> GridCellAccessible::rowHeaderCells() const
{
    QList<QAccessibleInterface*> headers;
    if (auto* table = dynamic_cast<GridAccessible*>(parent()))
        for (int col = 0; col < grid_->FixedCols(); ++col)
            headers.append(table->Cell(col, row_));
    return headers;
}

// A status panel: a line of text that the program rewrites.
class StatusPanelAccessible : public QAccessibleWidget {
public:
    explicit StatusPanelAccessible(StatusPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<StatusPanel*>(object())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("GridWidget"))
        return new GridAccessible(static_cast<GridWidget*>(object));
    if (className == QLatin1String("StatusPanel"))
        return new StatusPanelAccessible(static_cast<StatusPanel*>(object));
    return nullptr;
}

GridAccessible* AccessibleOf(GridWidget* grid)
{
    return dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(grid));
}

void Send(QAccessibleInterface* iface, QAccessible::Event type)
{
    if (!iface)
        return;
    QAccessibleEvent event(iface, type);
    QAccessible::updateAccessibility(&event);
}

void SendCellFocus(GridWidget* grid)
{
    if (!grid->FocusWithin() || grid->EditorShown())
        return;
    if (GridAccessible* table = AccessibleOf(grid))
        Send(table->Cell(grid->Col(), grid->Row()), QAccessible::Focus);
}

// The news of a frame. The events wait for the display's next frame and go
// out together, each cell, each grid's current cell and each panel told once
// as it stands then: a run at full speed changes them thousands of times a
// second, and a screen reader's bus would drown in an event for each (the
// program then stops answering the desktop's questions in time).
class News : public QObject {
public:
    static News& Get()
    {
        static QPointer<News> news;
        if (!news)
            news = new News(QCoreApplication::instance());
        return *news;
    }

    void Cell(GridWidget* grid, int col, int row)
    {
        Of(grid).Cell(col, row);
        Schedule();
    }
    void Current(GridWidget* grid, int oldCol, int oldRow)
    {
        GridNews& g = Of(grid);
        if (!g.Current) {
            g.Current = true;
            g.OldCol = oldCol;
            g.OldRow = oldRow;
        }
        Schedule();
    }
    void Shape(GridWidget* grid)
    {
        Of(grid).Shape = true;
        Schedule();
    }
    void Focus(GridWidget* grid)
    {
        Of(grid).Focus = true;
        Schedule();
    }
    void Panel(StatusPanel* panel)
    {
        if (std::find(panels_.begin(), panels_.end(), panel) == panels_.end())
            panels_.emplace_back(panel);
        Schedule();
    }

private:
    // More changed cells than this in a frame are told as a new table.
    static constexpr qsizetype kCellsAFrame = 256;

    struct GridNews {
        QPointer<GridWidget> Grid;
        std::vector<std::pair<int, int>> Cells;
        QSet<qint64> Seen;
        bool Shape = false;
        bool Current = false;
        int OldCol = 0, OldRow = 0;  // the current cell when the frame's first move came
        bool Focus = false;

        void Cell(int col, int row)
        {
            const qint64 key = (static_cast<qint64>(col) << 32) | static_cast<quint32>(row);
            if (Shape || Seen.contains(key))
                return;
            Seen.insert(key);
            Cells.emplace_back(col, row);
            if (static_cast<qsizetype>(Cells.size()) > kCellsAFrame) {
                Shape = true;
                Cells.clear();
                Seen.clear();
            }
        }
    };

    explicit News(QObject* parent) : QObject(parent)
    {
        timer_.setSingleShot(true);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal rate = screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60;
        timer_.setInterval(std::max(16, static_cast<int>(std::lround(1000 / rate))));
        connect(&timer_, &QTimer::timeout, this, &News::Flush);
    }

    GridNews& Of(GridWidget* grid)
    {
        for (GridNews& g : grids_)
            if (g.Grid == grid)
                return g;
        grids_.push_back({});
        grids_.back().Grid = grid;
        return grids_.back();
    }

    void Schedule()
    {
        if (!timer_.isActive())
            timer_.start();
    }

    void Flush()
    {
        std::vector<GridNews> grids = std::exchange(grids_, {});
        std::vector<QPointer<StatusPanel>> panels = std::exchange(panels_, {});
        if (!QAccessible::isActive())
            return;
        for (const GridNews& g : grids) {
            GridWidget* grid = g.Grid;
            GridAccessible* table = grid ? AccessibleOf(grid) : nullptr;
            if (!table)
                continue;
            if (g.Shape) {
                QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::ModelReset);
                QAccessible::updateAccessibility(&event);
            }
            for (const auto& [col, row] : g.Cells)
                if (grid->Contains(col, row))
                    Send(table->Cell(col, row), QAccessible::NameChanged);
            if (g.Current) {
                if ((g.OldCol != grid->Col() || g.OldRow != grid->Row()) && grid->Contains(g.OldCol, g.OldRow))
                    Send(table->Cell(g.OldCol, g.OldRow), QAccessible::Selection);
                Send(table->Cell(grid->Col(), grid->Row()), QAccessible::Selection);
            }
            if (g.Current || g.Focus)
                SendCellFocus(grid);
        }
        for (StatusPanel* panel : panels)
            if (panel) {
                QAccessibleEvent event(panel, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&event);
            }
    }

    QTimer timer_;
    std::vector<GridNews> grids_;
    std::vector<QPointer<StatusPanel>> panels_;
};

}  // namespace

void InstallAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

namespace GridAccessibility {

void CellChanged(GridWidget* grid, int col, int row)
{
    if (QAccessible::isActive())
        News::Get().Cell(grid, col, row);
}

void CurrentChanged(GridWidget* grid, int oldCol, int oldRow)
{
    if (QAccessible::isActive())
        News::Get().Current(grid, oldCol, oldRow);
}

void ShapeChanged(GridWidget* grid)
{
    if (QAccessible::isActive())
        News::Get().Shape(grid);
}

// Told with the frame, after the grid's own focus event, which Qt sends
// once the focus has moved: the cell is what has the focus.
void FocusChanged(GridWidget* grid)
{
    if (QAccessible::isActive())
        News::Get().Focus(grid);
}

void DescriptionChanged(GridWidget* grid, int col, int row)
{
    if (!QAccessible::isActive() || !grid->Contains(col, row))
        return;
    if (GridAccessible* table = AccessibleOf(grid))
        Send(table->Cell(col, row), QAccessible::DescriptionChanged);
}

}  // namespace GridAccessibility

void StatusPanelTextChanged(StatusPanel* panel)
{
    if (QAccessible::isActive())
        News::Get().Panel(panel);
}
