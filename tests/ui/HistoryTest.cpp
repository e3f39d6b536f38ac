// The run's history through the real window: Step back, and the diagram
// window with its picture, its clicks and its files.
#include "KnownMachines.h"
#include "RunWindow.h"
#include "SpaceTimeWindow.h"

#include "RunRecord.h"
#include "RussianNumbers.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>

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
    return {tape, w.State().HeadCell, w.form->SGProg->Col(), w.form->SGProg->Row(), w.form->StatusPanelText(2),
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
    ASSERT_FALSE(w.State().Running);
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
        return QPoint(SpaceTime::kLeftAxis + 5,
                      SpaceTime::kTopAxis + static_cast<int>((static_cast<double>(step - 1) + 0.5) * view.RowHeight));
    };
    QTest::mouseMove(canvas, rowPoint(5));
    EXPECT_TRUE(window->Hover().startsWith(QStringLiteral("Шаг 5: Q"))) << window->Hover().toStdString();

    for (int64_t step : {5, 2, 12}) {
        QTest::mouseClick(canvas, Qt::LeftButton, {}, rowPoint(step));
        EXPECT_EQ(Now(w), steps[static_cast<size_t>(step - 1)]) << "clicked step " << step;
        EXPECT_TRUE(w.State().Running);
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
    ASSERT_TRUE(w.PumpUntil([&] { return w.State().StepCount > 2000 && info->text().contains(QStringLiteral("Шаги 1–")); }));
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

// Fills the export dialog when it opens and saves.
void AnswerExport(const QString& path, int width, int height)
{
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QSpinBox*>(QStringLiteral("ExportWidth"))->setValue(width);
        dialog->findChild<QSpinBox*>(QStringLiteral("ExportHeight"))->setValue(height);
        QLineEdit* edit = dialog->findChild<QLineEdit*>(QStringLiteral("ExportPath"));
        edit->setText(path);
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("ExportButtons"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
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
        for (int x = SpaceTime::kLeftAxis; x < 420 && !ones; ++x)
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

}  // namespace
