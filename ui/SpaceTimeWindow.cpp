#include "SpaceTimeWindow.h"

#include "RunRecord.h"
#include "RussianNumbers.h"

#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

const QRgb kOutside = qRgb(236, 236, 236);

// A step number in the window's texts, grouped as Russian groups it.
QString Steps(int64_t step) { return QString::fromStdString(GroupDigits(step)); }

// 1, 2, 5, 10, 20, 50, ...: the first at least n.
int64_t NiceStep(double n)
{
    int64_t base = 1;
    while (true) {
        for (int64_t m : {1, 2, 5})
            if (static_cast<double>(base * m) >= n)
                return base * m;
        base *= 10;
    }
}

QFont AxisFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    return font;
}

int64_t Rows(const RunRecord& r) { return r.IsEmpty() ? 0 : r.LastStep() - r.FirstStep() + 1; }
int32_t Cols(const RunRecord& r) { return r.IsEmpty() ? 0 : r.MaxCell() - r.MinCell() + 1; }

// The body as RenderBody draws it, with the state of each of its rows.
QImage Body(const RunRecord& record, QSize size, const SpaceTimeView& view, std::vector<int32_t>* rowStates)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kOutside);
    if (rowStates)
        rowStates->assign(static_cast<size_t>(std::max(0, size.height())), -1);
    if (record.IsEmpty() || size.isEmpty())
        return image;

    const int w = size.width();
    const int32_t minCell = record.MinCell();
    const int32_t cols = Cols(record);
    std::vector<int32_t> cellOfX(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        const auto c = static_cast<int64_t>(std::floor((view.Left + x) / view.CellWidth));
        cellOfX[static_cast<size_t>(x)] = c >= 0 && c < cols ? static_cast<int32_t>(c) + minCell : -1;
    }
    const QRgb colours[4] = {SpaceTime::EmptyColor().rgb(), SpaceTime::ZeroColor().rgb(), SpaceTime::OneColor().rgb(),
                             qRgb(255, 200, 0)};

    RunRecord::Reader reader(record);
    int64_t shown = -1;
    for (int y = 0; y < size.height(); ++y) {
        const auto index = static_cast<int64_t>(std::floor((view.Top + y) / view.RowHeight));
        const int64_t step = record.FirstStep() + index;
        if (index < 0 || step > record.LastStep())
            continue;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (step == shown) {
            std::memcpy(line, image.scanLine(y - 1), sizeof(QRgb) * static_cast<size_t>(w));
            if (rowStates)
                (*rowStates)[static_cast<size_t>(y)] = (*rowStates)[static_cast<size_t>(y - 1)];
            continue;
        }
        reader.Seek(step);
        const auto& tape = reader.Tape();
        for (int x = 0; x < w; ++x) {
            const int32_t c = cellOfX[static_cast<size_t>(x)];
            line[x] = c < 0 ? kOutside : colours[tape[static_cast<size_t>(c)]];
        }
        // The head keeps at least a pixel, however narrow its cell.
        const double left = (reader.Head() - minCell) * view.CellWidth - view.Left;
        const int x0 = static_cast<int>(std::floor(left));
        const int x1 = std::max(x0 + 1, static_cast<int>(std::floor(left + view.CellWidth)));
        const QRgb head = SpaceTime::StateColor(reader.State()).rgb();
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
            line[x] = head;
        if (rowStates)
            (*rowStates)[static_cast<size_t>(y)] = reader.State();
        shown = step;
    }
    return image;
}

}  // namespace

namespace SpaceTime {

QColor EmptyColor() { return QColor(255, 255, 255); }
QColor ZeroColor() { return QColor(176, 196, 222); }
QColor OneColor() { return QColor(0, 0, 128); }

QColor StateColor(int32_t column)
{
    // Clear hues first, far from the symbols' white, light blue and navy.
    static const QColor fixed[] = {QColor(120, 120, 120), QColor(220, 30, 30), QColor(0, 160, 0),
                                   QColor(255, 140, 0),   QColor(200, 0, 200), QColor(0, 180, 200),
                                   QColor(150, 90, 30),   QColor(240, 210, 0), QColor(130, 60, 220),
                                   QColor(255, 105, 180), QColor(90, 140, 0),  QColor(0, 110, 110)};
    const int32_t q = column - 1;
    if (q >= 0 && q < static_cast<int32_t>(std::size(fixed)))
        return fixed[q];
    // Further states by the golden angle round the hue circle.
    const int hue = static_cast<int>(std::fmod(std::max(0, q) * 137.508, 360.0));
    return QColor::fromHsv(hue, 230, 210);
}

SpaceTimeView Fit(const RunRecord& record, QSize body)
{
    SpaceTimeView view;
    if (record.IsEmpty() || body.isEmpty())
        return view;
    view.CellWidth = static_cast<double>(body.width()) / Cols(record);
    view.RowHeight = static_cast<double>(body.height()) / static_cast<double>(Rows(record));
    return view;
}

QImage RenderBody(const RunRecord& record, QSize size, const SpaceTimeView& view)
{
    return Body(record, size, view, nullptr);
}

bool At(const RunRecord& record, const SpaceTimeView& view, QPointF p, int64_t* step, int32_t* cell)
{
    if (record.IsEmpty() || p.x() < 0 || p.y() < 0)
        return false;
    const auto index = static_cast<int64_t>(std::floor((view.Top + p.y()) / view.RowHeight));
    const auto c = static_cast<int64_t>(std::floor((view.Left + p.x()) / view.CellWidth));
    if (index >= Rows(record) || c >= Cols(record))
        return false;
    *step = record.FirstStep() + index;
    *cell = record.MinCell() + static_cast<int32_t>(c);
    return true;
}

void Paint(QPainter& painter, const RunRecord& record, const QRect& area, const SpaceTimeView& view)
{
    const QRect body(area.left() + kLeftAxis, area.top() + kTopAxis, std::max(0, area.width() - kLeftAxis),
                     std::max(0, area.height() - kTopAxis));
    painter.save();
    painter.fillRect(area, Qt::white);
    std::vector<int32_t> rowStates;
    painter.drawImage(body.topLeft(), Body(record, body.size(), view, &rowStates));

    // Each row's state once more, as a band beside the step numbers.
    for (int y = 0; y < body.height(); ++y)
        if (const int32_t s = rowStates[static_cast<size_t>(y)]; s >= 0)
            painter.fillRect(QRect(body.left() - 6, body.top() + y, 5, 1), StateColor(s));

    painter.setFont(AxisFont());
    painter.setPen(Qt::black);
    const QFontMetrics metrics(painter.font());
    if (!record.IsEmpty()) {
        painter.setClipRect(QRect(area.left(), body.top() - metrics.ascent(), kLeftAxis - 7,
                                  body.height() + 2 * metrics.ascent()));
        const int64_t every = NiceStep(24.0 / view.RowHeight);
        const int64_t first = record.FirstStep();
        const auto top = static_cast<int64_t>(std::floor(view.Top / view.RowHeight));
        const auto bottom = static_cast<int64_t>(std::ceil((view.Top + body.height()) / view.RowHeight));
        for (int64_t s = (first + top + every - 1) / every * every; s <= std::min(record.LastStep(), first + bottom);
             s += every) {
            const double y = body.top() + (static_cast<double>(s - first) + 0.5) * view.RowHeight - view.Top;
            painter.drawText(QRectF(area.left(), y - 6, kLeftAxis - 10, 12), Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(s));
        }
        painter.setClipRect(QRect(body.left() - 20, area.top(), body.width() + 40, kTopAxis));
        const int64_t cellsEvery = NiceStep(36.0 / view.CellWidth);
        const int32_t minCell = record.MinCell();
        for (int32_t c = minCell; c <= record.MaxCell(); ++c) {
            // The user numbers cells from 1; the first cell is named too,
            // unless a round number stands close beside it.
            const int64_t number = c + 1;
            const bool round = number % cellsEvery == 0;
            if (!round && (c != minCell || cellsEvery - number % cellsEvery < (cellsEvery + 1) / 2))
                continue;
            const double x = body.left() + (c - minCell + 0.5) * view.CellWidth - view.Left;
            painter.drawText(QRectF(x - 20, area.top(), 40, kTopAxis - 2), Qt::AlignHCenter | Qt::AlignBottom,
                             QString::number(number));
        }
        painter.setClipping(false);
    }
    // Steps squeezed into fewer rows say so in the corner: a row stands for
    // this many steps, and shows the first of them.
    if (!record.IsEmpty() && view.RowHeight < 1) {
        painter.setPen(QColor(200, 0, 0));
        painter.drawText(QRect(area.left(), area.top(), kLeftAxis - 2, kTopAxis), Qt::AlignCenter,
                         QStringLiteral("×%1").arg(std::ceil(1 / view.RowHeight), 0, 'f', 0));
    }
    painter.setPen(QColor(96, 96, 96));
    painter.drawLine(body.left() - 1, body.top(), body.left() - 1, body.bottom());
    painter.drawLine(body.left(), body.top() - 1, body.right(), body.top() - 1);
    painter.restore();
}

QString ExportPng(const RunRecord& record, const QString& path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        const QSize body(size.width() - kLeftAxis, size.height() - kTopAxis);
        Paint(painter, record, QRect(QPoint(0, 0), size), Fit(record, body));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (!image.save(&file, "PNG"))
        return file.errorString().isEmpty() ? QStringLiteral("PNG") : file.errorString();
    if (!file.commit())
        return file.errorString();
    return {};
}

QString ExportSvg(const RunRecord& record, const QString& path, QSize size)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(QStringLiteral("Диаграмма выполнения"));
        QPainter painter(&generator);
        const QSize body(size.width() - kLeftAxis, size.height() - kTopAxis);
        Paint(painter, record, QRect(QPoint(0, 0), size), Fit(record, body));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(buffer.data()) != buffer.size())
        return file.errorString();
    if (!file.commit())
        return file.errorString();
    return {};
}

}  // namespace SpaceTime

// The window ---------------------------------------------------------------------

namespace {

// The size and the file of an export.
class ExportDialog : public QDialog {
public:
    ExportDialog(bool svg, QSize size, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("ExportDialog"));
        setWindowTitle(svg ? QStringLiteral("Сохранить диаграмму как SVG") : QStringLiteral("Сохранить диаграмму как PNG"));
        Width = new QSpinBox(this);
        Width->setObjectName(QStringLiteral("ExportWidth"));
        Height = new QSpinBox(this);
        Height->setObjectName(QStringLiteral("ExportHeight"));
        for (QSpinBox* box : {Width, Height}) {
            box->setRange(SpaceTime::kLeftAxis + 16, 20000);
            box->setSuffix(QStringLiteral(" пикс."));
        }
        Width->setValue(size.width());
        Height->setValue(size.height());
        Path = new QLineEdit(this);
        Path->setObjectName(QStringLiteral("ExportPath"));
        auto* browse = new QPushButton(QStringLiteral("Обзор..."), this);
        browse->setObjectName(QStringLiteral("ExportBrowse"));
        const QString filter = svg ? QStringLiteral("Рисунок SVG (*.svg)") : QStringLiteral("Рисунок PNG (*.png)");
        connect(browse, &QPushButton::clicked, this, [this, filter] {
            const QString name = QFileDialog::getSaveFileName(this, windowTitle(), Path->text(), filter, nullptr,
                                                              QFileDialog::DontUseNativeDialog);
            if (!name.isEmpty())
                Path->setText(name);
        });
        auto* pathRow = new QHBoxLayout;
        pathRow->addWidget(Path, 1);
        pathRow->addWidget(browse);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->setObjectName(QStringLiteral("ExportButtons"));
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Сохранить"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            if (!Path->text().isEmpty())
                accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* form = new QFormLayout(this);
        form->addRow(QStringLiteral("Ширина:"), Width);
        form->addRow(QStringLiteral("Высота:"), Height);
        form->addRow(QStringLiteral("Файл:"), pathRow);
        form->addRow(buttons);
    }
    QSpinBox* Width;
    QSpinBox* Height;
    QLineEdit* Path;
};

QToolButton* Button(const char* name, const QString& text, const QString& hint, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

SpaceTimeWindow::SpaceTimeWindow(const RunRecord& record, QWidget* parent)
    : QWidget(parent, Qt::Window), record_(record)
{
    setObjectName(QStringLiteral("SpaceTimeWindow"));
    setWindowTitle(QStringLiteral("Диаграмма выполнения"));
    resize(520, 480);

    auto* fit = Button("BFit", QStringLiteral("Вписать"), QStringLiteral("Весь прогон в окне"), this);
    auto* pixel = Button("BPixel", QStringLiteral("1:1"), QStringLiteral("Одна точка на ячейку и шаг"), this);
    auto* larger = Button("BZoomIn", QStringLiteral("Крупнее"), QStringLiteral("Увеличить"), this);
    auto* smaller = Button("BZoomOut", QStringLiteral("Мельче"), QStringLiteral("Уменьшить"), this);
    auto* png = Button("BExportPng", QStringLiteral("PNG..."), QStringLiteral("Сохранить диаграмму как PNG"), this);
    auto* svg = Button("BExportSvg", QStringLiteral("SVG..."), QStringLiteral("Сохранить диаграмму как SVG"), this);
    connect(fit, &QToolButton::clicked, this, [this] { SetZoom(Zoom::Fit); });
    connect(pixel, &QToolButton::clicked, this, [this] { SetZoom(Zoom::Pixel); });
    connect(larger, &QToolButton::clicked, this, [this] {
        SetZoom(Zoom::Larger, zoom_ == Zoom::Fit ? 1 : std::min(32, factor_ * 2));
    });
    connect(smaller, &QToolButton::clicked, this, [this] {
        if (zoom_ == Zoom::Fit || factor_ <= 1)
            SetZoom(Zoom::Fit);
        else
            SetZoom(factor_ == 2 ? Zoom::Pixel : Zoom::Larger, factor_ / 2);
    });
    connect(png, &QToolButton::clicked, this, [this] { Export(false); });
    connect(svg, &QToolButton::clicked, this, [this] { Export(true); });

    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {fit, pixel, larger, smaller, png, svg})
        bar->addWidget(b);
    bar->addStretch(1);

    canvas_ = new SpaceTimeCanvas(*this);
    legend_ = new QLabel(this);
    legend_->setObjectName(QStringLiteral("SpaceTimeLegend"));
    legend_->setWordWrap(true);
    legend_->setTextFormat(Qt::RichText);
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("SpaceTimeInfo"));
    hover_ = new QLabel(this);
    hover_->setObjectName(QStringLiteral("SpaceTimeHover"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(canvas_, 1);
    layout->addWidget(legend_);
    layout->addWidget(info_);
    layout->addWidget(hover_);

    // A live run is looked at a few times a second, never per step.
    timer_.setInterval(kRefreshMs);
    connect(&timer_, &QTimer::timeout, this, &SpaceTimeWindow::Refresh);
}

void SpaceTimeWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    seen_ = ~uint64_t{0};
    Refresh();
    timer_.start();
}

void SpaceTimeWindow::hideEvent(QHideEvent* e)
{
    timer_.stop();
    QWidget::hideEvent(e);
}

void SpaceTimeWindow::Refresh()
{
    if (record_.Revision() == seen_)
        return;
    seen_ = record_.Revision();
    QScrollBar* v = canvas_->verticalScrollBar();
    const bool atEnd = v->value() >= v->maximum();
    canvas_->UpdateScrollBars();
    if (follow_ && atEnd)
        v->setValue(v->maximum());
    canvas_->viewport()->update();
    UpdateLegend();
    UpdateInfo();
}

void SpaceTimeWindow::SetZoom(Zoom zoom, int factor)
{
    zoom_ = zoom;
    factor_ = zoom == Zoom::Fit ? 1 : std::max(1, factor);
    canvas_->UpdateScrollBars();
    canvas_->viewport()->update();
    UpdateInfo();
}

SpaceTimeView SpaceTimeWindow::View() const
{
    if (zoom_ == Zoom::Fit)
        return SpaceTime::Fit(record_, canvas_->BodySize());
    SpaceTimeView view;
    view.CellWidth = view.RowHeight = factor_;
    view.Left = canvas_->horizontalScrollBar()->value();
    view.Top = canvas_->verticalScrollBar()->value();
    return view;
}

void SpaceTimeWindow::UpdateLegend()
{
    const int32_t states = record_.MaxState();
    if (states == legendStates_)
        return;
    legendStates_ = states;
    QString html;
    constexpr int32_t kShown = 40;
    for (int32_t column = 1; column <= std::min(states, kShown); ++column)
        html += QStringLiteral("<span style=\"color:%1\">&#9632;</span>&nbsp;Q%2 ")
                    .arg(SpaceTime::StateColor(column).name())
                    .arg(column - 1);
    if (states > kShown)
        html += QStringLiteral("…");
    html += QStringLiteral(" &nbsp; <span style=\"background:%1\">&nbsp;&nbsp;</span>&nbsp;пусто "
                           "<span style=\"background:%2\">&nbsp;&nbsp;</span>&nbsp;0 "
                           "<span style=\"background:%3\">&nbsp;&nbsp;</span>&nbsp;1")
                .arg(SpaceTime::EmptyColor().name(), SpaceTime::ZeroColor().name(), SpaceTime::OneColor().name());
    legend_->setText(html);
}

void SpaceTimeWindow::UpdateInfo()
{
    if (record_.IsEmpty()) {
        info_->setText(QStringLiteral("Нет записи выполнения"));
        return;
    }
    QString text = QStringLiteral("Шаги %1–%2, текущий %3, ячейки %4–%5")
                       .arg(Steps(record_.FirstStep()), Steps(record_.LastStep()), Steps(record_.Position()))
                       .arg(record_.MinCell() + 1)
                       .arg(record_.MaxCell() + 1);
    const SpaceTimeView view = View();
    if (view.RowHeight < 1)
        text += QStringLiteral("; сжато: строка ≈ %1")
                    .arg(QString::fromStdString(CountOf(static_cast<int64_t>(std::ceil(1 / view.RowHeight)), kStepNoun)));
    info_->setText(text);
}

QString SpaceTimeWindow::Hover() const { return hover_->text(); }

void SpaceTimeWindow::Export(bool svg)
{
    if (record_.IsEmpty())
        return;
    ExportDialog dialog(svg, QSize(800, 600), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QSize size(dialog.Width->value(), dialog.Height->value());
    const QString path = dialog.Path->text();
    const QString error =
        svg ? SpaceTime::ExportSvg(record_, path, size) : SpaceTime::ExportPng(record_, path, size);
    if (!error.isEmpty() && OnExportError)
        OnExportError(path, error);
}

// The canvas -----------------------------------------------------------------------

SpaceTimeCanvas::SpaceTimeCanvas(SpaceTimeWindow& window) : QAbstractScrollArea(&window), window_(window)
{
    setObjectName(QStringLiteral("SpaceTimeCanvas"));
    // A painted picture: a screen reader can at least say what it is.
    setAccessibleName(QStringLiteral("Диаграмма выполнения"));
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
}

QSize SpaceTimeCanvas::BodySize() const
{
    const QSize area = viewport()->size();
    return QSize(std::max(0, area.width() - SpaceTime::kLeftAxis), std::max(0, area.height() - SpaceTime::kTopAxis));
}

void SpaceTimeCanvas::UpdateScrollBars()
{
    const RunRecord& r = window_.record_;
    const QSize body = BodySize();
    if (window_.zoom_ == SpaceTimeWindow::Zoom::Fit || r.IsEmpty()) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
        return;
    }
    const int64_t f = window_.factor_;
    const int64_t width = Cols(r) * f;
    const int64_t height = std::min<int64_t>(Rows(r) * f, INT32_MAX / 2);
    horizontalScrollBar()->setRange(0, static_cast<int>(std::max<int64_t>(0, width - body.width())));
    verticalScrollBar()->setRange(0, static_cast<int>(std::max<int64_t>(0, height - body.height())));
    horizontalScrollBar()->setPageStep(body.width());
    verticalScrollBar()->setPageStep(body.height());
    verticalScrollBar()->setSingleStep(static_cast<int>(f) * 8);
}

void SpaceTimeCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const RunRecord& r = window_.record_;
    const SpaceTimeView view = window_.View();
    SpaceTime::Paint(painter, r, viewport()->rect(), view);
    if (r.IsEmpty())
        return;
    // The step the machine is at.
    const double y = SpaceTime::kTopAxis + (static_cast<double>(r.Position() - r.FirstStep()) + 0.5) * view.RowHeight -
                     view.Top;
    if (y >= SpaceTime::kTopAxis && y < viewport()->height()) {
        painter.setPen(QPen(QColor(220, 0, 0), 1, Qt::DashLine));
        painter.drawLine(QPointF(SpaceTime::kLeftAxis, y), QPointF(viewport()->width(), y));
        painter.setBrush(QColor(220, 0, 0));
        painter.setPen(Qt::NoPen);
        const QPointF tip(SpaceTime::kLeftAxis - 7, y);
        const QPointF arrow[] = {tip, tip + QPointF(-6, -4), tip + QPointF(-6, 4)};
        painter.drawPolygon(arrow, 3);
    }
}

void SpaceTimeCanvas::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBars();
    window_.UpdateInfo();
}

void SpaceTimeCanvas::mouseMoveEvent(QMouseEvent* e)
{
    int64_t step = 0;
    int32_t cell = 0;
    const QPointF p = e->position() - QPointF(SpaceTime::kLeftAxis, SpaceTime::kTopAxis);
    const RunRecord& r = window_.record_;
    if (!SpaceTime::At(r, window_.View(), p, &step, &cell)) {
        window_.hover_->clear();
        return;
    }
    RunRecord::Reader reader(r);
    reader.Seek(step);
    window_.hover_->setText(QStringLiteral("Шаг %1: Q%2, каретка в ячейке %3; ячейка %4")
                                .arg(Steps(step))
                                .arg(reader.State() - 1)
                                .arg(reader.Head() + 1)
                                .arg(cell + 1));
}

void SpaceTimeCanvas::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    int64_t step = 0;
    int32_t cell = 0;
    const QPointF p = e->position() - QPointF(SpaceTime::kLeftAxis, SpaceTime::kTopAxis);
    if (!SpaceTime::At(window_.record_, window_.View(), p, &step, &cell) || !window_.GoToStep)
        return;
    window_.GoToStep(step);
    window_.Refresh();
}

void SpaceTimeCanvas::leaveEvent(QEvent* e)
{
    QAbstractScrollArea::leaveEvent(e);
    window_.hover_->clear();
}
