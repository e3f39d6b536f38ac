// The run's history through the real window: Step back, and the diagram
// window with its picture, its clicks and its files.
#include "KnownMachines.h"
#include "MachineFormat.h"
#include "RunWindow.h"
#include "SpaceTimeWindow.h"

#include "PictureExport.h"
#include "RunRecord.h"
#include "RussianNumbers.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

namespace {

void BusyBeaver(const RunWindow& w)
{
    w.SetCommands(kBusyBeaver3);
}

// What the window shows of the machine.
struct Shown {
    std::string Tape;
    int32_t Head;
    int TableCol, TableRow;
    QString StepPanel, RunPanel;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s)
{
    return os << s.Tape << " head " << s.Head << " at " << s.TableCol << "," << s.TableRow << " "
              << s.StepPanel.toStdString() << " / " << s.RunPanel.toStdString();
}

Shown Now(const RunWindow& w)
{
    std::string tape;
    for (int c = 0; c < 30; ++c) {
        const std::string& t = w.form->SGLenta->Cell(c, 1);
        tape += t.empty() ? '.' : t.front();
    }
    return {tape, w.form->Document.StartCell(), w.form->SGProg->Col(), w.form->SGProg->Row(), w.form->StatusPanelText(2),
            w.form->StatusPanelText(3)};
}

// The busy beaver's 14 steps made one by one with Trace, and what each showed.
std::vector<Shown> TraceBusyBeaver(const RunWindow& w)
{
    std::vector<Shown> steps;
    for (int i = 0; i < 14; ++i) {
        w.Click("TBTrace");
        steps.push_back(Now(w));
    }
    return steps;
}

size_t Done(const RunWindow& w)
{
    size_t n = 0;
    for (auto id : w.messages.Ids())
        n += id == MessageId::ProgramDone;
    return n;
}

TEST(HistoryTest, StepBackSitsBesideStepAndInTheMenu)
{
    RunWindow w;
    QAction* back = w.Item("TBStepBack");
    ASSERT_NE(back, nullptr);
    const QList<QAction*> bar = w.form->ToolBar1->actions();
    ASSERT_GT(bar.indexOf(back), 0);
    EXPECT_EQ(bar[bar.indexOf(back) - 1], w.Item("TBTrace"));
    EXPECT_TRUE(w.form->MOptions->actions().contains(back));
    EXPECT_EQ(back->text(), QStringLiteral("Шаг назад"));
    EXPECT_FALSE(back->icon().isNull());
    EXPECT_FALSE(back->shortcut().isEmpty());
    EXPECT_TRUE(w.form->MOptions->actions().contains(w.Item("TBSpaceTime")));
    EXPECT_NE(w.Button("TBSpaceTime"), nullptr);
    EXPECT_FALSE(back->isEnabled());
}

// The menu "Вид" holds both views of the machine, the run's diagram beside
// the state diagram; the run's also stays under "Выполнение".
TEST(HistoryTest, BothDiagramsAreInTheViewMenu)
{
    RunWindow w;
    auto* view = w.form->findChild<QMenu*>(QStringLiteral("MView"));
    ASSERT_NE(view, nullptr);
    QStringList items;
    for (QAction* a : view->actions())
        items << a->objectName();
    ASSERT_EQ(items, (QStringList{"MStateDiagram", "TBSpaceTime"}));
    view->actions()[1]->trigger();
    auto* window = w.form->findChild<SpaceTimeWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
}

TEST(HistoryTest, StepBackAfterARunAndRunAgainEndsTheSame)
{
    RunWindow w;
    BusyBeaver(w);
    w.Item("MFast")->trigger();

    // Step by step first, keeping what each step showed.
    const std::vector<Shown> steps = TraceBusyBeaver(w);
    w.Click("TBStop");
    w.Click("TBReturn");

    w.Click("TBRun");
    ASSERT_TRUE(w.PumpToTheEnd());
    ASSERT_EQ(Done(w), 2u);
    const Shown end = Now(w);
    EXPECT_EQ(end.Tape, "........111111................");

    QToolButton* back = w.Button("TBStepBack");
    ASSERT_TRUE(back->isEnabled());
    for (int k = 14; k >= 11; --k) {
        w.Click("TBStepBack");
        EXPECT_EQ(Now(w), steps[static_cast<size_t>(k - 1)]) << "back at step " << k;
    }
    // Suspended, with the controls of a suspended run.
    EXPECT_TRUE(w.Item("TBRun")->isEnabled());
    EXPECT_TRUE(w.Item("TBStop")->isEnabled());
    EXPECT_FALSE(w.Item("TBReturn")->isEnabled());
    EXPECT_FALSE(w.Item("TBNew")->isEnabled());

    // The shortcut goes on back.
    w.form->activateWindow();
    QTest::keyClick(w.form.get(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(Now(w), steps[9]);

    w.Click("TBRun");
    ASSERT_TRUE(w.PumpToTheEnd());
    EXPECT_EQ(Done(w), 3u);
    EXPECT_EQ(Now(w), end);

    // Return forgets the run.
    w.Click("TBReturn");
    EXPECT_FALSE(back->isEnabled());
}

TEST(HistoryTest, AnInstantRunIsSteppedBackAsADisplayedOne)
{
    RunWindow w;
    BusyBeaver(w);
    w.Item("MFast")->trigger();
    const std::vector<Shown> steps = TraceBusyBeaver(w);
    w.Click("TBStop");
    w.Click("TBReturn");

    w.Click("TBRunInstant");
    ASSERT_TRUE(w.PumpToTheEnd());
    ASSERT_FALSE(w.Runner().Running());
    const Shown end = Now(w);
    EXPECT_EQ(end.Tape, "........111111................");
    const RunRecord& record = w.form->Run->Engine.Record();
    EXPECT_EQ(record.FirstStep(), 1);
    EXPECT_EQ(record.LastStep(), 15);
    for (int k = 14; k >= 1; --k) {
        ASSERT_TRUE(w.Button("TBStepBack")->isEnabled()) << k;
        w.Click("TBStepBack");
        EXPECT_EQ(Now(w), steps[static_cast<size_t>(k - 1)]) << "back at step " << k;
    }
    EXPECT_FALSE(w.Button("TBStepBack")->isEnabled());
    // On at full speed from the first step: the same end.
    w.Click("TBRunInstant");
    ASSERT_TRUE(w.PumpToTheEnd());
    EXPECT_EQ(Now(w), end);
}

TEST(HistoryTest, TypingOnTheTapeAfterTheRunCutsTheRecord)
{
    RunWindow w;
    BusyBeaver(w);
    w.Item("MFast")->trigger();
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpToTheEnd());
    ASSERT_TRUE(w.Button("TBStepBack")->isEnabled());
    TypeOnTape(w.form->SGLenta, 20, '1');
    EXPECT_FALSE(w.Button("TBStepBack")->isEnabled());
}

QImage Expected(const char* name) { return QImage(QStringLiteral(TM_TEST_PICTURES "/%1").arg(QLatin1String(name))); }

// Pixels that differ by more than a little, as a share of all.
double Difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1;
    int64_t off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 48)
                ++off;
        }
    return static_cast<double>(off) / (a.width() * a.height());
}

TEST(HistoryTest, TheBusyBeaversDiagramIsTheKeptPicture)
{
    RunWindow w;
    BusyBeaver(w);
    w.Item("MFast")->trigger();
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpToTheEnd());
    const RunRecord& record = w.form->Run->Engine.Record();
    ASSERT_EQ(record.FirstStep(), 1);
    ASSERT_EQ(record.LastStep(), 15);

    const QSize size(140, 150);
    const QImage picture = SpaceTime::RenderBody(record, size, SpaceTime::Fit(record, size)).convertToFormat(QImage::Format_RGB32);
    if (std::getenv("TM_UPDATE_PICTURES"))
        picture.save(QStringLiteral(TM_TEST_PICTURES "/space_time_busy_beaver3.png"));
    const QImage expected = Expected("space_time_busy_beaver3.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull());
    EXPECT_LT(Difference(picture, expected), 0.01);
}

SpaceTimeWindow* OpenDiagram(const RunWindow& w)
{
    w.Click("TBSpaceTime");
    auto* window = w.form->findChild<SpaceTimeWindow*>(QStringLiteral("SpaceTimeWindow"));
    if (window)
        (void)QTest::qWaitForWindowExposed(window);
    return window;
}

TEST(HistoryTest, AClickOnARowTakesTheMachineToThatStep)
{
    RunWindow w;
    BusyBeaver(w);
    w.Item("MFast")->trigger();
    const std::vector<Shown> steps = TraceBusyBeaver(w);
    w.Click("TBTrace");  // the 15th step finds no command
    ASSERT_EQ(Done(w), 1u);

    SpaceTimeWindow* window = OpenDiagram(w);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Диаграмма выполнения"));
    EXPECT_FALSE(window->isModal());
    window->Refresh();
    const QString legend = window->findChild<QLabel*>(QStringLiteral("SpaceTimeLegend"))->text();
    for (const char* q : {"Q1", "Q2", "Q3"})
        EXPECT_TRUE(legend.contains(QLatin1String(q))) << q;

    QWidget* canvas = window->Canvas()->viewport();
    auto rowPoint = [&](int64_t step) {
        const SpaceTimeView view = window->View();
        return QPoint(SpaceTime::LeftAxis(window->Record()) + 5,
                      SpaceTime::kTopAxis + static_cast<int>((static_cast<double>(step - 1) + 0.5) * view.RowHeight));
    };
    QTest::mouseMove(canvas, rowPoint(5));
    EXPECT_TRUE(window->Hover().startsWith(QStringLiteral("Шаг 5: Q"))) << window->Hover().toStdString();

    for (int64_t step : {5, 2, 12}) {
        QTest::mouseClick(canvas, Qt::LeftButton, {}, rowPoint(step));
        EXPECT_EQ(Now(w), steps[static_cast<size_t>(step - 1)]) << "clicked step " << step;
        EXPECT_TRUE(w.Runner().Running());
    }
    // Step goes on from there.
    w.Click("TBTrace");
    EXPECT_EQ(Now(w), steps[12]);
}

TEST(HistoryTest, TheDiagramFollowsALiveRunAndZooms)
{
    RunWindow w;
    w.NeverEnding();
    w.Item("MFast")->trigger();
    SpaceTimeWindow* window = OpenDiagram(w);
    ASSERT_NE(window, nullptr);
    w.Click("TBRun");
    const QLabel* info = window->findChild<QLabel*>(QStringLiteral("SpaceTimeInfo"));
    ASSERT_TRUE(w.PumpUntil([&] { return w.Runner().Steps() > 2000 && info->text().contains(QStringLiteral("Шаги 1–")); }));
    w.Click("TBPause");
    ASSERT_TRUE(w.PumpToTheEnd());
    window->Refresh();
    EXPECT_TRUE(info->text().contains(QStringLiteral("сжато"))) << info->text().toStdString();
    // "строка ≈ 3 шага", "≈ 21 шаг": the noun agrees with its number.
    const QRegularExpressionMatch rows = QRegularExpression(QStringLiteral("≈ (\\d+) (\\S+)$")).match(info->text());
    ASSERT_TRUE(rows.hasMatch()) << info->text().toStdString();
    EXPECT_EQ(rows.captured(2).toStdString(), kStepNoun.After(rows.captured(1).toLongLong()));

    QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("BPixel")), Qt::LeftButton);
    EXPECT_EQ(window->CurrentZoom(), SpaceTimeWindow::Zoom::Pixel);
    EXPECT_GT(window->Canvas()->verticalScrollBar()->maximum(), 0);
    QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("BZoomIn")), Qt::LeftButton);
    EXPECT_EQ(window->Factor(), 2);
    QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("BFit")), Qt::LeftButton);
    EXPECT_EQ(window->CurrentZoom(), SpaceTimeWindow::Zoom::Fit);
}

// Fills the export dialog when it opens and saves. The dialog is wide enough
// for a window manager to draw its whole title, bold, beside the frame's icon
// and three buttons (openbox takes some 100 pixels for them).
void AnswerExport(const QString& path, int width, int height)
{
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QFont bold = dialog->font();
        bold.setBold(true);
        EXPECT_GE(dialog->width(), QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + 100)
            << dialog->windowTitle().toStdString();
        dialog->findChild<QSpinBox*>(QStringLiteral("ExportWidth"))->setValue(width);
        dialog->findChild<QSpinBox*>(QStringLiteral("ExportHeight"))->setValue(height);
        QLineEdit* edit = dialog->findChild<QLineEdit*>(QStringLiteral("ExportPath"));
        edit->setText(path);
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("ExportButtons"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
}

// A button for each picture the registry offers the run's diagram, in its
// order, each writing a file of its own kind at the size asked.
TEST(HistoryTest, EachPictureButtonWritesItsOwnKindOfFile)
{
    RunWindow w;
    BusyBeaver(w);
    w.Item("MFast")->trigger();
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpToTheEnd());
    SpaceTimeWindow* window = OpenDiagram(w);
    ASSERT_NE(window, nullptr);
    QTemporaryDir dir;
    const std::vector<const MachineFormat*> offered = FormatsOfferedIn(WritePlace::SpaceTime);
    ASSERT_EQ(offered.size(), 2u);
    QStringList buttons;
    for (QToolButton* b : window->findChildren<QToolButton*>())
        if (b->objectName().startsWith(QStringLiteral("BExport")))
            buttons << b->text();
    QStringList want;
    for (const MachineFormat* f : offered)
        want << QString::fromStdString(f->Name()) + QStringLiteral("...");
    EXPECT_EQ(buttons, want);
    for (const MachineFormat* f : offered) {
        SCOPED_TRACE(f->Id());
        QString id = QString::fromStdString(f->Id());
        id[0] = id[0].toUpper();
        auto* button = window->findChild<QToolButton*>(QStringLiteral("BExport") + id);
        ASSERT_NE(button, nullptr);
        const QString path = dir.filePath(QStringLiteral("run.") + QString::fromStdString(f->Extension()));
        AnswerExport(path, 320, 240);
        QTest::mouseClick(button, Qt::LeftButton);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (f->AsksSize()) {
            EXPECT_TRUE(bytes.startsWith("\x89PNG"));
            EXPECT_EQ(QImage(path).size(), QSize(320, 240));
        } else {
            EXPECT_TRUE(bytes.contains("viewBox=\"0 0 320 240\"")) << bytes.left(200).toStdString();
        }
    }
    EXPECT_EQ(w.messages.Ids().size(), 1u) << "no failure reported";
}

TEST(HistoryTest, ExportsPngAndSvgAtTheChosenSizeWithNumberedAxes)
{
    RunWindow w;
    BusyBeaver(w);
    w.Item("MFast")->trigger();
    w.Click("TBRun");
    ASSERT_TRUE(w.PumpToTheEnd());
    SpaceTimeWindow* window = OpenDiagram(w);
    ASSERT_NE(window, nullptr);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("run.png"));
    const QString svg = dir.filePath(QStringLiteral("run.svg"));

    AnswerExport(png, 420, 300);
    QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("BExportPng")), Qt::LeftButton);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(420, 300));
    // The body shows the run's "1" cells.
    bool ones = false;
    for (int y = SpaceTime::kTopAxis; y < 300 && !ones; ++y)
        for (int x = SpaceTime::LeftAxis(window->Record()); x < 420 && !ones; ++x)
            ones = image.pixel(x, y) == SpaceTime::OneColor().rgb();
    EXPECT_TRUE(ones);

    AnswerExport(svg, 640, 480);
    QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("BExportSvg")), Qt::LeftButton);
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    EXPECT_TRUE(text.contains("width=\"")) ;
    EXPECT_TRUE(text.contains("viewBox=\"0 0 640 480\""));
    // Step numbers down the side and cell numbers (from 1) along the top.
    EXPECT_TRUE(text.contains(">15<") || text.contains(">15\n")) << "the last step";
    EXPECT_TRUE(text.contains(">9<") || text.contains(">9\n")) << "the first cell visited, numbered from 1";
    EXPECT_TRUE(w.messages.Ids().size() == 1u) << "no failure reported";

    // A file that cannot be written is told.
    AnswerExport(dir.filePath(QStringLiteral("no/such/folder/run.png")), 200, 200);
    QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("BExportPng")), Qt::LeftButton);
    ASSERT_EQ(w.messages.Ids().back(), MessageId::FileWriteFailed);
}

// A record of steps from firstStep, the head walking right from cell
// fromCell over cells cells, in states up to the column topState.
void Walk(RunRecord& record, int64_t firstStep, int32_t fromCell, int32_t cells, int32_t topState,
          uint8_t startSymbol = RunRecord::Empty)
{
    RunRecord::TapeBytes tape{};
    tape[static_cast<size_t>(fromCell)] = startSymbol;
    record.Begin(tape, fromCell, topState, firstStep);
    for (int32_t i = 0; i + 1 < cells; ++i)
        record.Append(fromCell + i, tape[static_cast<size_t>(fromCell + i)], RunRecord::One, 1, i == 0 ? topState : 2, 2);
}

// The numbers along both axes, for runs counted from 1 to past three
// billion and views from squeezed to large cells: each is whole, inside the
// picture and clear of its neighbours.
TEST(HistoryTest, AxisNumbersAreWholeInsideThePictureAndApart)
{
    App();
    struct Case {
        int64_t FirstStep;
        int32_t FromCell, Cells;
        double CellWidth, RowHeight;  // 0: the whole run fitted
        QSize Area;
    };
    const Case cases[] = {
        {1, 8, 14, 0, 0, {420, 300}},
        {1'000'000'000, 100, 40, 0, 0, {420, 300}},
        {3'000'000'000, 0, 999, 0, 0, {800, 600}},
        {999'999'990, 970, 29, 18, 18, {640, 480}},  // cells 971 and 972 side by side
        {9'999'999'000, 970, 29, 1, 1, {640, 480}},
        {1, 970, 29, 7, 7, {300, 200}},
    };
    for (const Case& c : cases) {
        RunRecord record;
        Walk(record, c.FirstStep, c.FromCell, c.Cells, 3);
        const QRect area(QPoint(0, 0), c.Area);
        const QSize body(c.Area.width() - SpaceTime::LeftAxis(record), c.Area.height() - SpaceTime::kTopAxis);
        SpaceTimeView view = SpaceTime::Fit(record, body);
        if (c.CellWidth > 0) {
            view.CellWidth = c.CellWidth;
            view.RowHeight = c.RowHeight;
        }
        const std::vector<SpaceTime::AxisLabel> labels = SpaceTime::AxisLabels(record, area, view);
        ASSERT_FALSE(labels.empty()) << c.FirstStep;
        const QFontMetricsF metrics(QFont(QStringLiteral("DejaVu Sans")));
        bool last = false;
        for (size_t i = 0; i < labels.size(); ++i) {
            const SpaceTime::AxisLabel& l = labels[i];
            const std::string what = std::to_string(c.FirstStep) + ": " + l.Text.toStdString();
            EXPECT_TRUE(QRectF(area).contains(l.Rect)) << what;
            last = last || l.Text == QString::number(record.LastStep()) ||
                   l.Text.size() == QString::number(record.LastStep()).size();
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(l.Rect.adjusted(-2, 0, 2, 0).intersects(labels[j].Rect))
                    << what << " runs into " << labels[j].Text.toStdString();
        }
        EXPECT_TRUE(last) << "step numbers of the run's width are shown whole: " << c.FirstStep;
    }
}

// Every state of a 200-state run and a symbol outside the alphabet, in the
// window's legend and in both files.
TEST(HistoryTest, TheLegendNamesEveryStateAndSymbolOnScreenAndInTheFiles)
{
    App();
    RecordingSink messages;
    SetMessages(&messages);
    RunRecord record;
    Walk(record, 1, 100, 30, 200, RunRecord::Other);
    const std::vector<SpaceTime::LegendEntry> legend = SpaceTime::Legend(record);
    ASSERT_EQ(legend.size(), 200u + 4u);
    EXPECT_EQ(legend[199].Text, QStringLiteral("Q199"));
    EXPECT_EQ(legend.back().Colour, SpaceTime::OtherColor());

    SpaceTimeWindow window(record);
    window.show();
    window.Refresh();
    const QString shown = window.findChild<QLabel*>(QStringLiteral("SpaceTimeLegend"))->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("Q199")));
    EXPECT_TRUE(shown.contains(SpaceTime::OtherColor().name()));
    EXPECT_LT(window.findChild<QWidget*>(QStringLiteral("SpaceTimeLegendArea"))->height(), 80)
        << "a long legend scrolls and leaves the picture its room";

    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("run.svg"));
    ASSERT_TRUE(SpaceTime::ExportSvg(record, svg, QSize(800, 600)));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const char* word : {"Q0", "Q199", "пусто", "другой символ"})
        EXPECT_TRUE(text.contains(word)) << word;

    const QString png = dir.filePath(QStringLiteral("run.png"));
    ASSERT_TRUE(SpaceTime::ExportPng(record, png, QSize(800, 600)));
    const QImage image(png);
    const int legendTop = 600 - SpaceTime::LegendHeight(record, 800);
    ASSERT_LT(legendTop, 600);
    auto inLegend = [&](QColor colour) {
        for (int y = legendTop; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (image.pixel(x, y) == colour.rgb())
                    return true;
        return false;
    };
    EXPECT_TRUE(inLegend(SpaceTime::StateColor(200))) << "Q199's swatch";
    EXPECT_TRUE(inLegend(SpaceTime::OtherColor()));
    EXPECT_TRUE(messages.shown.empty());
    SetMessages(nullptr);
}

// A picture too small for the legend of a hundred symbols shows whole lines
// of it: each swatch it draws is whole.
TEST(HistoryTest, AnExportsLegendKeepsToWholeLines)
{
    App();
    std::vector<std::string> symbols;
    for (int i = 0; i < TapeAlphabet::kMaxSymbols; ++i)
        symbols.push_back(std::string(1, static_cast<char>(i < 26 ? 'a' + i : i < 52 ? 'A' + i - 26 : i < 62 ? '0' + i - 52 : 0)));
    const QString more = QStringLiteral("абвгдежзийклмнопрстуфхцчшщъыьэюя!#$%&*");
    for (int i = 62; i < TapeAlphabet::kMaxSymbols; ++i)
        symbols[static_cast<size_t>(i)] = more.mid(i - 62, 1).toStdString();
    const auto alphabet = TapeAlphabet::Make(symbols);
    ASSERT_TRUE(alphabet);
    RunRecord record;
    record.Alphabet = *alphabet;
    Walk(record, 1, 100, 30, 3);
    for (int height = 100; height <= 260; height += 3) {
        SCOPED_TRACE(height);
        QImage image(QSize(300, height), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        SpaceTime::PaintExport(painter, record, image.size());
        painter.end();
        // Rows of each symbol's swatch colour in the lower half, where the
        // legend is; black, the ink, and the 1s the run wrote left out.
        std::map<QRgb, int> rows;
        for (int32_t i = 0; i < alphabet->Size(); ++i)
            rows[SpaceTime::SymbolColor(*alphabet, i).rgb()] = 0;
        rows.erase(qRgb(0, 0, 0));
        rows.erase(SpaceTime::SymbolColor(*alphabet, 1).rgb());
        for (int y = height / 2; y < height; ++y) {
            std::set<QRgb> seen;
            for (int x = 0; x < image.width(); ++x)
                if (rows.count(image.pixel(x, y)))
                    seen.insert(image.pixel(x, y));
            for (QRgb colour : seen)
                ++rows[colour];
        }
        std::map<int, int> counts;
        for (const auto& [colour, count] : rows)
            if (count > 0)
                ++counts[count];
        ASSERT_FALSE(counts.empty());
        const auto whole = std::max_element(counts.begin(), counts.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_GT(whole->second, 5) << "swatches drawn";
        for (const auto& [colour, count] : rows)
            EXPECT_TRUE(count == 0 || count == whole->first)
                << QColor(colour).name().toStdString() << ": " << count << " rows of " << whole->first;
    }
}

TEST(HistoryTest, AnExportIsBoundedInSize)
{
    App();
    RunRecord record;
    Walk(record, 1, 100, 30, 3);
    PictureSizeDialog dialog(QStringLiteral("PNG"), QSize(800, 600), true, {}, nullptr);
    dialog.Width->setValue(20000);
    dialog.Height->setValue(20000);
    EXPECT_EQ(dialog.Size(), QSize(kMaxExportSide, kMaxExportSide));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(SpaceTime::ExportPng(record, png, QSize(20000, 40)));
    EXPECT_EQ(QImage(png).size(), QSize(kMaxExportSide, 40));
}

// A counter that never repeats (as the instant run's tests use).
void Counter(const RunWindow& w)
{
    w.form->AddCClick();
    for (auto [q, row, text] : {std::tuple{1, 2, "0<2"}, {1, 1, "1>3"}, {2, 2, "1<1"}, {2, 1, "1<1"}, {3, 2, "1>4"},
                                {3, 1, "0<1"}, {4, 1, "0>3"}, {4, 2, "1>3"}})
        w.SetCommand(q, row, text);
    w.form->Document.SetStartCell(900);
}

TEST(HistoryTest, TheDiagramSaysAnInstantRunIsUnderWay)
{
    RunWindow w;
    Counter(w);
    SpaceTimeWindow* window = OpenDiagram(w);
    ASSERT_NE(window, nullptr);
    const QLabel* info = window->findChild<QLabel*>(QStringLiteral("SpaceTimeInfo"));
    w.Click("TBRunInstant");
    ASSERT_TRUE(w.Control().InstantActive());
    ASSERT_TRUE(w.PumpUntil([&] { return info->text().contains(QStringLiteral("без показа")); }, 5000))
        << info->text().toStdString();
    EXPECT_FALSE(info->text().contains(QStringLiteral("Нет записи")));
    w.Click("TBPause");
    ASSERT_TRUE(w.PumpToTheEnd());
    ASSERT_TRUE(w.PumpUntil([&] { return info->text().startsWith(QStringLiteral("Шаги")); }, 5000))
        << info->text().toStdString();
    w.Click("TBStop");
}

// A long run's numbers in the lines under the picture do not widen the
// window: it keeps the size the user gave it, and all of it is painted.
TEST(HistoryTest, ALongRunDoesNotWidenTheWindow)
{
    App();
    RunRecord record;
    Walk(record, 3'000'000'000, 0, 999, 200, RunRecord::Other);
    RunRecord shown;
    SpaceTimeWindow window(shown);
    window.resize(420, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QSize before = window.size();
    shown.Swap(record);
    window.Refresh();
    QTest::qWait(50);
    EXPECT_EQ(window.size(), before);
    EXPECT_LE(window.minimumSizeHint().width(), before.width());
    const QImage painted = window.Canvas()->viewport()->grab().toImage();
    EXPECT_EQ(painted.pixelColor(painted.width() - 2, SpaceTime::kTopAxis / 2), QColor(Qt::white)) << "the right edge is painted";
}

}  // namespace
