#pragma once

#include "MemoryGrid.h"
#include "TextCodec.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>

#include <algorithm>
#include <cstdint>
#include <functional>

class QLineEdit;
class QMenu;
class QPainter;

// The string grid of the windows: the cells live in MemoryGrid, this widget
// paints them itself and repaints only what its notifications say changed,
// so a run can redraw the table and the tape at every step. Columns have one
// width and rows one height; the grid scrolls by whole cells, only as far as
// needed to show the current cell.
class GridWidget : public QAbstractScrollArea, public MemoryGrid {
    Q_OBJECT

public:
    // Called after the grid has drawn a cell in its usual way.
    using DrawCellHook = std::function<void(QPainter& painter, int col, int row, const QRect& rect)>;
    // A typed character, as the keyboard gave it.
    using KeyPressHook = std::function<void(const QString& text)>;
    // Any key, before the grid acts on it; also while a cell is edited in place.
    using KeyDownHook = std::function<void(int key, Qt::KeyboardModifiers modifiers)>;
    using FocusHook = std::function<void()>;
    // What the draw hook's picture of a cell depends on besides its text and
    // selection, as a number. With it, Repaint draws again only the cells
    // whose number changed; without it, Repaint draws the whole grid.
    using CellStateHook = std::function<int(int col, int row)>;
    // The text a cell shows, where it differs from what the cell holds; a
    // null text for the cell's own.
    using ShownTextHook = std::function<QString(int col, int row)>;
    // After the column or row count changed; the current cell may have been
    // pulled inside without a selection change.
    using ShapeHook = std::function<void()>;
    // After the user's typing in the cell editor wrote the current cell.
    using EditedHook = std::function<void()>;

    GridWidget(int cols, int rows, int fixedCols, int fixedRows, QWidget* parent = nullptr);
    ~GridWidget() override;

    void SetDefaultColWidth(int width);
    void SetDefaultRowHeight(int height);
    int DefaultColWidth() const { return colWidth_; }
    int DefaultRowHeight() const { return rowHeight_; }
    // In-place editing: the cell text follows every keystroke of the editor.
    void SetEditing(bool on) { editing_ = on; }
    bool Editing() const { return editing_; }
    // Tab and Shift+Tab move between cells instead of between controls.
    void SetTabs(bool on) { tabs_ = on; }
    void SetTextColor(const QColor& color);
    // The current cell stays highlighted while the grid has the focus too,
    // under the focus frame.
    void SetDrawFocusSelected(bool on);
    void SetPopupMenu(QMenu* menu) { popup_ = menu; }

    void SetDrawCell(DrawCellHook hook) { drawCell_ = std::move(hook); }
    void SetCellState(CellStateHook hook) { cellState_ = std::move(hook); }
    void SetShownText(ShownTextHook hook) { shownText_ = std::move(hook); }
    // What a cell's colour says besides its text, for screen readers; a null
    // text for nothing.
    using DescriptionHook = std::function<QString(int col, int row)>;
    void SetDescription(DescriptionHook hook) { description_ = std::move(hook); }
    QString Description(int col, int row) const { return description_ ? description_(col, row) : QString(); }
    // How the cells' bytes read as text and back; Windows-1251 unless given.
    // The program table holds UTF-8, the tapes their symbols' codes.
    using DecodeHook = std::function<QString(int col, int row, const std::string& bytes)>;
    using EncodeHook = std::function<std::string(const QString& text, QString* unencodable)>;
    void SetTextCodec(DecodeHook decode, EncodeHook encode)
    {
        decode_ = std::move(decode);
        encode_ = std::move(encode);
    }
    QString CellText(int col, int row) const
    {
        return decode_ ? decode_(col, row, Cell(col, row)) : FromCp1251(Cell(col, row));
    }
    // The text of the cell as drawn, for screen readers.
    QString ShownText(int col, int row) const;
    void SetKeyPress(KeyPressHook hook) { keyPress_ = std::move(hook); }
    void SetKeyDown(KeyDownHook hook) { keyDown_ = std::move(hook); }
    void SetEnter(FocusHook hook) { enter_ = std::move(hook); }
    void SetExit(FocusHook hook) { exit_ = std::move(hook); }
    void SetShapeChanged(ShapeHook hook) { shapeChanged_ = std::move(hook); }
    void SetEdited(EditedHook hook) { edited_ = std::move(hook); }
    // Before the user's typing in the cell editor writes the current cell.
    void SetBeforeEdit(FocusHook hook) { beforeEdit_ = std::move(hook); }

    // The first normal column and row shown, or about to be shown once the
    // view follows the latest moves of the current cell.
    int LeftCol() const { return scrollPending_ ? targetLeft_ : leftCol_; }
    // Where the first shown column goes as the current cell moves through
    // columns one at a time, each move scrolling as little as it must, as
    // the current cell's moves do. Each move clamps the first column to
    // [col - shown + 1, col], and clamps one after another make one clamp,
    // whatever their number: its bounds are all that is kept.
    class ColumnFollower {
    public:
        explicit ColumnFollower(int shown) : shown_(shown) {}
        void Visit(int col)
        {
            // A move to the column just visited changes nothing.
            if (col == last_)
                return;
            last_ = col;
            low_ = std::clamp(low_, col - shown_ + 1, col);
            high_ = std::clamp(high_, col - shown_ + 1, col);
        }
        // The first shown column after the moves, from where it stood before them.
        int From(int leftCol) const { return std::clamp(leftCol, low_, high_); }

    private:
        static constexpr int kFar = 1 << 30;
        int shown_;
        int low_ = -kFar;
        int high_ = kFar;
        int last_ = -kFar;
    };
    ColumnFollower FollowColumns() const { return ColumnFollower(FullyVisibleCols()); }
    // Scrolls the view so that its first shown normal column is leftCol.
    void ShowFromCol(int leftCol);
    int TopRow() const { return scrollPending_ ? targetTop_ : topRow_; }
    // The cell's rectangle in the viewport; empty when it is not shown.
    QRect CellRect(int col, int row) const;
    // The cell under a viewport point, or (-1, -1).
    QPoint CellAt(const QPoint& pos) const;

    bool EditorShown() const;
    QLineEdit* Editor() const { return editor_; }
    void ShowEditor(bool selectAll = false);
    void HideEditor();

    // Draws a cell: filled with back, raised like a header if asked, and a
    // one-line text in ink and the painter's font, 2 pixels right of and
    // below its top-left corner, clipped to it. Each distinct picture is
    // drawn once and kept, so painting a cell again is one copy.
    void DrawCellPicture(QPainter& painter, const QRect& cell, const QColor& back, const QColor& ink,
                         const QString& text, bool raised = false);

    // The grid or its editor holds the focus of the window.
    bool FocusWithin() const { return focusWithin_; }

    // Closes the editor first: its text is already in the cell.
    void Select(int col, int row) override;

signals:
    // The grid's own enabled state (SetEnabled) has changed, as a run
    // switches it off and on around its steps.
    void EnabledSwitched(bool enabled);
    // A cell's text or the grid's shape has changed: for views of the grid's
    // content, such as the state diagram.
    void ContentsChanged();

protected:
    void CellChanged(int col, int row) override;
    void ShapeChanged() override;
    void CurrentChanged(int oldCol, int oldRow) override;
    void RepaintRequested() override;
    void EnabledChanged() override;

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    QSize viewportSizeHint() const override;

private:
    int ColStride() const { return colWidth_ + lineWidth_; }
    int RowStride() const { return rowHeight_ + lineWidth_; }
    int FixedWidth() const { return FixedCols() * ColStride(); }
    int FixedHeight() const { return FixedRows() * RowStride(); }
    QSize ViewportSize() const;
    // The column (row) shown i-th from the left (top): the fixed ones, then
    // the normal ones from the first shown.
    int ShownCol(int i) const { return i < FixedCols() ? i : leftCol_ + (i - FixedCols()); }
    int ShownRow(int i) const { return i < FixedRows() ? i : topRow_ + (i - FixedRows()); }
    // How many columns (rows) a viewport this wide (high) shows, wholly or in part.
    int ShownCols(int width) const
    {
        return std::min((width + ColStride() - 1) / ColStride(), FixedCols() + std::max(0, ColCount() - leftCol_));
    }
    int ShownRows(int height) const
    {
        return std::min((height + RowStride() - 1) / RowStride(), FixedRows() + std::max(0, RowCount() - topRow_));
    }
    // Normal columns (rows) that fit wholly beside the fixed ones; at least one.
    int FullyVisibleCols() const;
    int FullyVisibleRows() const;
    void UpdateScrollBars();
    void SetLeftTop(int leftCol, int topRow);
    void ScrollToCurrent();
    // Brings the view to the position the moves so far asked for.
    void SyncScroll();
    void UpdateCell(int col, int row);
    void DrawCell(QPainter& p, int col, int row, const QRect& rect);
    // Moves by a key; true when the key was a move key.
    bool MoveByKey(int key, Qt::KeyboardModifiers modifiers);
    void MoveByTab(bool forward);
    void PlaceEditor();
    void EditorTextEdited(const QString& text);
    void UpdateFocusWithin();
    bool WantsShortcut(QKeyEvent* e) const;
    // The key is the shortcut of one of the grid's menu items, shown or not.
    bool IsMenuKey(QKeyEvent* e) const;
    static int64_t Key(int col, int row) { return (static_cast<int64_t>(col) << 32) | static_cast<uint32_t>(row); }

    int colWidth_ = 64;
    int rowHeight_ = 24;
    static constexpr int lineWidth_ = 1;
    int leftCol_;
    int topRow_;
    // Where the moves of the current run have taken the view, not yet shown.
    bool scrollPending_ = false;
    bool syncQueued_ = false;  // a SyncScroll is posted and has not run yet
    int targetLeft_ = 0;
    int targetTop_ = 0;
    bool editing_ = false;
    bool tabs_ = false;
    bool drawFocusSelected_ = false;
    bool focusWithin_ = false;
    Qt::FocusPolicy enabledFocusPolicy_ = Qt::StrongFocus;
    bool syncingEditor_ = false;
    bool forwarding_ = false;  // the key that opened the editor goes on to it
    QColor textColor_ = Qt::black;
    QMenu* popup_ = nullptr;
    QLineEdit* editor_ = nullptr;
    std::string editStartText_;
    DrawCellHook drawCell_;
    KeyPressHook keyPress_;
    KeyDownHook keyDown_;
    FocusHook enter_;
    FocusHook exit_;
    CellStateHook cellState_;
    ShownTextHook shownText_;
    DescriptionHook description_;
    DecodeHook decode_;
    EncodeHook encode_;
    ShapeHook shapeChanged_;
    EditedHook edited_;
    FocusHook beforeEdit_;
    // The state number each cell had when it was last drawn.
    QHash<int64_t, int> drawnState_;
    // The pictures of cells drawn so far, for the font below; cleared when
    // it grows large.
    struct PictureKey {
        QString text;
        QRgb back;
        QRgb ink;
        int width;
        int height;
        bool raised;
        bool operator==(const PictureKey&) const = default;
        friend size_t qHash(const PictureKey& k, size_t seed = 0)
        {
            return qHashMulti(seed, k.text, k.back, k.ink, k.width, k.height, k.raised);
        }
    };
    QHash<PictureKey, QPixmap> pictures_;
    QFont cachedFont_;
    QMetaObject::Connection focusFollower_;
};
