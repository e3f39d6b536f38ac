#include "SpaceTimeWindow.h"

#include "MachineFormat.h"
#include "PictureExport.h"
#include "RunRecord.h"
#include "RussianNumbers.h"

#include <QApplication>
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
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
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
    // A colour for every code the record's tapes may hold.
    std::array<QRgb, 256> colours;
    colours.fill(SpaceTime::OtherColor().rgb());
    colours[RunRecord::Empty] = SpaceTime::EmptyColor().rgb();
    for (int32_t i = 0; i < record.Alphabet.Size(); ++i)
        colours[static_cast<size_t>(i + 1)] = SpaceTime::SymbolColor(record.Alphabet, i).rgb();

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

// The body's rectangle in an area.
QRect BodyOf(const RunRecord& record, const QRect& area)
{
    const int left = SpaceTime::LeftAxis(record);
    return {area.left() + left, area.top() + SpaceTime::kTopAxis, std::max(0, area.width() - left),
            std::max(0, area.height() - SpaceTime::kTopAxis)};
}

// A symbol outside the alphabet somewhere on the visited cells: only the
// tape the run began with can hold one, which a file may bring.
bool HasOther(const RunRecord& record)
{
    if (record.IsEmpty())
        return false;
    RunRecord::Reader reader(record);
    for (int64_t step : {record.FirstStep(), record.Position()}) {
        if (!reader.Seek(step))
            continue;
        const auto& tape = reader.Tape();
        for (int32_t c = std::max(0, record.MinCell()); c <= record.MaxCell() && c < static_cast<int32_t>(tape.size());
             ++c)
            if (tape[static_cast<size_t>(c)] == record.OtherCode())
                return true;
    }
    return false;
}

constexpr int kSwatch = 10;
constexpr int kLegendGap = 12;
constexpr int kLegendLine = 15;

// A colour as the eye sees it (CIE L*a*b*), where distances are differences seen.
std::array<double, 3> Lab(QRgb rgb)
{
    auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double r = linear(qRed(rgb)), g = linear(qGreen(rgb)), b = linear(qBlue(rgb));
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    const double x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
    const double y = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
    const double z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
    return {116 * y - 16, 500 * (x - y), 200 * (y - z)};
}

double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The symbols' colours: 0's and 1's first, then each the colour of a 6-level
// cube farthest from those taken already, from the empty cell's white, the
// foreign symbol's orange, the grey outside the run and the states' clear
// hues. Any first few of them stand well apart, and all 100 can be told apart.
std::array<QRgb, TapeAlphabet::kMaxSymbols> SymbolPalette()
{
    std::vector<QRgb> candidates;
    for (int r = 0; r <= 255; r += 51)
        for (int g = 0; g <= 255; g += 51)
            for (int b = 0; b <= 255; b += 51)
                candidates.push_back(qRgb(r, g, b));
    std::vector<QRgb> taken{SpaceTime::EmptyColor().rgb(), SpaceTime::OtherColor().rgb(), kOutside};
    for (int32_t column = 1; column <= 12; ++column)
        taken.push_back(SpaceTime::StateColor(column).rgb());
    std::vector<double> nearest(candidates.size(), 1e9);
    auto take = [&](QRgb colour) {
        const auto lab = Lab(colour);
        for (size_t i = 0; i < candidates.size(); ++i)
            nearest[i] = std::min(nearest[i], Distance(Lab(candidates[i]), lab));
    };
    for (QRgb colour : taken)
        take(colour);
    std::array<QRgb, TapeAlphabet::kMaxSymbols> palette{};
    palette[0] = SpaceTime::ZeroColor().rgb();
    palette[1] = SpaceTime::OneColor().rgb();
    take(palette[0]);
    take(palette[1]);
    for (size_t k = 2; k < palette.size(); ++k) {
        const size_t best = static_cast<size_t>(std::max_element(nearest.begin(), nearest.end()) - nearest.begin());
        palette[k] = candidates[best];
        take(palette[k]);
        nearest[best] = -1;
    }
    return palette;
}

}  // namespace

namespace SpaceTime {

QColor EmptyColor() { return QColor(255, 255, 255); }
QColor ZeroColor() { return QColor(176, 196, 222); }
QColor OneColor() { return QColor(0, 0, 128); }
QColor OtherColor() { return QColor(255, 200, 0); }

QColor SymbolColor(const TapeAlphabet& alphabet, int32_t index)
{
    if (alphabet.IsDefault() || index < 0 || index >= TapeAlphabet::kMaxSymbols)
        return index == 0 ? ZeroColor() : index == 1 ? OneColor() : OtherColor();
    static const std::array<QRgb, TapeAlphabet::kMaxSymbols> palette = SymbolPalette();
    return QColor::fromRgb(palette[static_cast<size_t>(index)]);
}

int LeftAxis(const RunRecord& record)
{
    // The widest step number, its gap and the band of the row's state.
    const int64_t widest = record.IsEmpty() ? 1 : std::max<int64_t>(record.LastStep(), 1);
    const QFontMetrics metrics(AxisFont());
    return std::max(64, metrics.horizontalAdvance(QString::number(widest)) + 16);
}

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

std::vector<AxisLabel> AxisLabels(const RunRecord& record, const QRect& area, const SpaceTimeView& view)
{
    std::vector<AxisLabel> labels;
    if (record.IsEmpty())
        return labels;
    const QRect body = BodyOf(record, area);
    const QFontMetricsF metrics(AxisFont());
    const double lineHeight = metrics.height();

    // Step numbers, right-aligned beside the rows' band.
    const double stepsRight = body.left() - 10;
    const int64_t every = NiceStep((lineHeight + 10) / view.RowHeight);
    const int64_t first = record.FirstStep();
    const auto top = static_cast<int64_t>(std::floor(view.Top / view.RowHeight));
    const auto bottom = static_cast<int64_t>(std::ceil((view.Top + body.height()) / view.RowHeight));
    for (int64_t s = (first + top + every - 1) / every * every; s <= std::min(record.LastStep(), first + bottom);
         s += every) {
        const double y = body.top() + (static_cast<double>(s - first) + 0.5) * view.RowHeight - view.Top;
        if (y < body.top() || y > body.bottom() + 1)
            continue;
        const QString text = QString::number(s);
        const double w = metrics.horizontalAdvance(text);
        // The first row's number stays below the cell numbers.
        const double labelTop = std::max(y - lineHeight / 2, static_cast<double>(body.top()));
        labels.push_back({QRectF(stepsRight - w, labelTop, w, lineHeight), text});
    }

    // Cell numbers (the user counts cells from 1), as far apart as the
    // widest of them needs; the first visited cell is named too where a
    // round number leaves it room.
    const double widest = metrics.horizontalAdvance(QString::number(record.MaxCell() + 1));
    const double gap = 8;
    const int64_t cellsEvery = NiceStep((widest + gap) / view.CellWidth);
    const int32_t minCell = record.MinCell();
    auto cellLabel = [&](int32_t c) {
        const QString text = QString::number(c + 1);
        const double w = metrics.horizontalAdvance(text);
        const double x = body.left() + (c - minCell + 0.5) * view.CellWidth - view.Left;
        // Kept inside the picture at its right edge.
        const double left = std::min(x - w / 2, area.right() + 1.0 - w);
        return AxisLabel{QRectF(left, area.top() + kTopAxis - 2 - lineHeight, w, lineHeight), text};
    };
    std::vector<AxisLabel> cells;
    for (int32_t c = minCell; c <= record.MaxCell(); ++c) {
        if ((c + 1) % cellsEvery != 0 && c != minCell)
            continue;
        AxisLabel label = cellLabel(c);
        if (label.Rect.right() < body.left() - 2 || label.Rect.left() > area.right())
            continue;
        if (!cells.empty() && label.Rect.left() < cells.back().Rect.right() + gap) {
            // Only the first cell's own label gives way to a round number.
            if (cells.size() == 1 && cells.front().Text == QString::number(minCell + 1))
                cells.pop_back();
            else
                continue;
        }
        cells.push_back(label);
    }
    labels.insert(labels.end(), cells.begin(), cells.end());
    return labels;
}

void Paint(QPainter& painter, const RunRecord& record, const QRect& area, const SpaceTimeView& view)
{
    const QRect body = BodyOf(record, area);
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
    for (const AxisLabel& label : AxisLabels(record, area, view))
        painter.drawText(label.Rect, Qt::AlignCenter, label.Text);
    // Steps squeezed into fewer rows say so in the corner: a row stands for
    // this many steps, and shows the first of them.
    if (!record.IsEmpty() && view.RowHeight < 1) {
        painter.setPen(QColor(200, 0, 0));
        painter.drawText(QRect(area.left(), area.top(), body.left() - area.left() - 2, kTopAxis), Qt::AlignCenter,
                         QStringLiteral("×%1").arg(std::ceil(1 / view.RowHeight), 0, 'f', 0));
    }
    painter.setPen(QColor(96, 96, 96));
    painter.drawLine(body.left() - 1, body.top(), body.left() - 1, body.bottom());
    painter.drawLine(body.left(), body.top() - 1, body.right(), body.top() - 1);
    painter.restore();
}

std::vector<LegendEntry> Legend(const RunRecord& record) { return Legend(record, record.Alphabet); }

std::vector<LegendEntry> Legend(const RunRecord& record, const TapeAlphabet& a)
{
    std::vector<LegendEntry> entries;
    for (int32_t column = 1; column <= record.MaxState(); ++column)
        entries.push_back({StateColor(column), QStringLiteral("Q%1").arg(column - 1)});
    entries.push_back({EmptyColor(), a.HasBlank() ? QStringLiteral("пусто (%1)").arg(QString::fromStdString(a.Text(a.Blank())))
                                                  : QStringLiteral("пусто")});
    // The blank stands on no tape: its cells are empty.
    for (int32_t i = 0; i < a.Size(); ++i)
        if (i != a.Blank())
            entries.push_back({SymbolColor(a, i), QString::fromStdString(a.Text(i))});
    if (HasOther(record))
        entries.push_back({OtherColor(), QStringLiteral("другой символ")});
    return entries;
}

namespace {

// Where each legend entry goes, line after line across a width.
template <typename Place>
int LayOutLegend(const std::vector<LegendEntry>& entries, int width, Place place)
{
    const QFontMetrics metrics(AxisFont());
    int x = 0;
    int line = 0;
    for (const LegendEntry& e : entries) {
        const int w = kSwatch + 4 + metrics.horizontalAdvance(e.Text);
        if (x > 0 && x + w > width) {
            x = 0;
            ++line;
        }
        place(e, QPoint(x, line * kLegendLine), w);
        x += w + kLegendGap;
    }
    return entries.empty() ? 0 : (line + 1) * kLegendLine + 4;
}

}  // namespace

int LegendHeight(const RunRecord& record, int width)
{
    return LayOutLegend(Legend(record), width - 8, [](const LegendEntry&, QPoint, int) {});
}

void PaintLegend(QPainter& painter, const RunRecord& record, const QRect& area)
{
    painter.save();
    painter.fillRect(area, Qt::white);
    painter.setFont(AxisFont());
    const QPoint origin = area.topLeft() + QPoint(4, 2);
    LayOutLegend(Legend(record), area.width() - 8, [&](const LegendEntry& e, QPoint at, int w) {
        // A line the area cannot hold whole is left out, not cut.
        if (at.y() + kLegendLine > area.height() - 2)
            return;
        const QRect swatch(origin + at + QPoint(0, (kLegendLine - kSwatch) / 2 - 1), QSize(kSwatch, kSwatch));
        painter.fillRect(swatch, e.Colour);
        painter.setPen(QColor(96, 96, 96));
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.drawText(QRect(origin + at + QPoint(kSwatch + 4, 0), QSize(w - kSwatch - 4, kLegendLine - 2)),
                         Qt::AlignLeft | Qt::AlignVCenter, e.Text);
    });
    painter.restore();
}

void PaintExport(QPainter& painter, const RunRecord& record, QSize size)
{
    // At most half the picture, in whole lines.
    const int half = std::max(0, (size.height() / 2 - 4) / kLegendLine) * kLegendLine + 4;
    const int legend = std::min(LegendHeight(record, size.width()), half);
    const QRect area(0, 0, size.width(), size.height() - legend);
    Paint(painter, record, area, Fit(record, BodyOf(record, area).size()));
    PaintLegend(painter, record, QRect(0, area.height(), size.width(), legend));
}

bool ExportPng(const RunRecord& record, const QString& path, QSize size)
{
    size = size.boundedTo(QSize(kMaxExportSide, kMaxExportSide));
    return SaveExport(path, [&](QIODevice& device) {
        QImage image(size, QImage::Format_RGB32);
        if (image.isNull())
            return false;
        {
            QPainter painter(&image);
            PaintExport(painter, record, size);
        }
        return image.save(&device, "PNG");
    });
}

bool ExportSvg(const RunRecord& record, const QString& path, QSize size)
{
    size = size.boundedTo(QSize(kMaxExportSide, kMaxExportSide));
    return SaveExport(path, [&](QIODevice& device) {
        QSvgGenerator generator;
        generator.setOutputDevice(&device);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(QStringLiteral("Диаграмма выполнения"));
        QPainter painter;
        if (!painter.begin(&generator))
            return false;
        PaintExport(painter, record, size);
        return painter.end();
    });
}

}  // namespace SpaceTime

// The window ---------------------------------------------------------------------

namespace {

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

namespace {

// An entry of the window's legend: its swatch and its text.
QString LegendEntryHtml(const SpaceTime::LegendEntry& e)
{
    return QStringLiteral("<span style=\"background:%1\">&nbsp;&nbsp;&nbsp;</span>&nbsp;%2 &nbsp; ")
        .arg(e.Colour.name(), e.Text.toHtmlEscaped());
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

    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {fit, pixel, larger, smaller})
        bar->addWidget(b);
    // A button for each picture the registry offers here ("BExportSvg").
    for (const MachineFormat* f : FormatsOfferedIn(WritePlace::SpaceTime)) {
        QString id = QString::fromStdString(f->Id());
        id[0] = id[0].toUpper();
        const QString name = QString::fromStdString(f->Name());
        auto* b = Button(("BExport" + id).toLatin1().constData(), name + QStringLiteral("..."),
                         QStringLiteral("Сохранить диаграмму как %1").arg(name), this);
        connect(b, &QToolButton::clicked, this, [this, f] { Export(*f); });
        bar->addWidget(b);
    }
    bar->addStretch(1);

    canvas_ = new SpaceTimeCanvas(*this);
    legend_ = new QLabel(this);
    legend_->setObjectName(QStringLiteral("SpaceTimeLegend"));
    legend_->setWordWrap(true);
    legend_->setTextFormat(Qt::RichText);
    legend_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Every state of the run is named; past three lines the legend scrolls,
    // and the canvas keeps its room.
    auto* legendArea = new QScrollArea(this);
    legendArea->setObjectName(QStringLiteral("SpaceTimeLegendArea"));
    legendArea->setWidget(legend_);
    legendArea->setWidgetResizable(true);
    legendArea->setFrameShape(QFrame::NoFrame);
    legendArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Three whole lines of entries as the label lays them out, no line cut
    // short at the foot; the wheel scrolls by lines.
    {
        QLabel measure;
        measure.setFont(legend_->font());
        measure.setTextFormat(Qt::RichText);
        measure.setWordWrap(true);
        const QString entry = LegendEntryHtml({Qt::white, QStringLiteral("Q0")});
        measure.setText(entry);
        const int one = measure.heightForWidth(1000);
        measure.setText(entry + QStringLiteral("<br>") + entry + QStringLiteral("<br>") + entry);
        const int three = measure.heightForWidth(1000);
        legendArea->setMaximumHeight(three);
        legendArea->verticalScrollBar()->setSingleStep(std::max(1, (three - one) / 2));
    }
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("SpaceTimeInfo"));
    hover_ = new QLabel(this);
    hover_->setObjectName(QStringLiteral("SpaceTimeHover"));
    // A long run's numbers wrap: a label that asked for their width would
    // widen the window under the user's hand.
    for (QLabel* line : {info_, hover_}) {
        line->setWordWrap(true);
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(canvas_, 1);
    layout->addWidget(legendArea);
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
    // With no record, the machine's alphabet may change with no change of the record.
    if (record_.IsEmpty())
        UpdateLegend();
    const bool instant = InstantRunning && InstantRunning();
    if (record_.Revision() == seen_ && instant == seenInstant_)
        return;
    seen_ = record_.Revision();
    seenInstant_ = instant;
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
    const std::vector<SpaceTime::LegendEntry> entries =
        record_.IsEmpty() && MachineAlphabet ? SpaceTime::Legend(record_, MachineAlphabet()) : SpaceTime::Legend(record_);
    QString html;
    for (const SpaceTime::LegendEntry& e : entries)
        html += LegendEntryHtml(e);
    if (html != legend_->text())
        legend_->setText(html);
}

void SpaceTimeWindow::UpdateInfo()
{
    if (InstantRunning && InstantRunning()) {
        // Its steps come when it stops.
        info_->setText(QStringLiteral("Идёт выполнение без показа: диаграмма появится, когда оно остановится"));
        return;
    }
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

namespace {

// The run's picture at the size asked, as the registry's picture formats write it.
class RunPictureExport final : public ExportView {
public:
    RunPictureExport(const RunRecord& record, QSize size) : record_(record), size_(size) {}
    bool SaveVectorPicture(const std::string& path) override
    {
        return SpaceTime::ExportSvg(record_, QString::fromStdString(path), size_);
    }
    bool SaveRasterPicture(const std::string& path) override
    {
        return SpaceTime::ExportPng(record_, QString::fromStdString(path), size_);
    }

private:
    const RunRecord& record_;
    QSize size_;
};

}  // namespace

void SpaceTimeWindow::Export(const MachineFormat& format)
{
    if (record_.IsEmpty())
        return;
    const QString name = QString::fromStdString(format.Name());
    PictureSizeDialog dialog(QStringLiteral("Сохранить диаграмму как %1").arg(name), QSize(800, 600), true,
                             QString::fromStdString(format.Filter(WritePlace::SpaceTime)), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunPictureExport view(record_, dialog.Size());
    const std::string path = dialog.Path().toStdString();
    format.SaveView(view, path);
    QApplication::restoreOverrideCursor();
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
    const int left = SpaceTime::LeftAxis(window_.record_);
    return QSize(std::max(0, area.width() - left), std::max(0, area.height() - SpaceTime::kTopAxis));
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
        const int left = SpaceTime::LeftAxis(r);
        painter.drawLine(QPointF(left, y), QPointF(viewport()->width(), y));
        painter.setBrush(QColor(220, 0, 0));
        painter.setPen(Qt::NoPen);
        const QPointF tip(left - 7, y);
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
    const QPointF p = e->position() - QPointF(SpaceTime::LeftAxis(window_.record_), SpaceTime::kTopAxis);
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
    const QPointF p = e->position() - QPointF(SpaceTime::LeftAxis(window_.record_), SpaceTime::kTopAxis);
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
