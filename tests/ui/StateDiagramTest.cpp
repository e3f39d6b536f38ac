// The state diagram's window through the real main window: opened from its
// tool button and menu, following the table, clicked into, run, exported,
// and its picture compared with a kept one.
#include "UiTestSupport.h"

#include "Command.h"
#include "MachineFormat.h"
#include "DiagramPicture.h"
#include "ProgramTable.h"
#include "StateDiagramWindow.h"
#include "StateTikz.h"
#include "Unit1Run.h"
#include "StateLayout.h"
#include "Unit4.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

class StateDiagram : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        window = form->findChild<StateDiagramWindow*>(QStringLiteral("StateDiagramWindow"));
        ASSERT_NE(window, nullptr);
    }

    void Open()
    {
        ClickButton("TBStateDiagram");
        ASSERT_TRUE(window->isVisible());
        ASSERT_TRUE(WaitForPicture());
    }

    // Lets the event loop run until the window shows the table as it is now.
    bool WaitForPicture()
    {
        for (int i = 0; i < 500; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (!window->LayoutPending() && !window->Layout().Nodes.empty())
                return true;
            QTest::qWait(5);
        }
        return false;
    }

    // Types a command into a cell as the user does, and confirms it with Enter.
    void TypeCommand(int col, int row, const QString& text)
    {
        ReactivateWindowOf(Table());
        ClickCell(Table(), col, row);
        for (QChar ch : text)
            Type(QApplication::focusWidget(), QString(ch));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Q1 writes 1 and moves right into Q2 on either symbol; Q2 goes back to
    // Q1 on 0 and names the missing Q7 on 1.
    void TypeKnownMachine()
    {
        TypeCommand(2, 1, QStringLiteral("1>2"));
        TypeCommand(2, 2, QStringLiteral("1>2"));
        TypeCommand(3, 1, QStringLiteral("0<1"));
        Table()->SetCell(3, 2, "1!7");  // as a file or a removed column leaves it
    }

    QPoint WidgetPoint(DiagramPoint p) const
    {
        return window->View->FromPicture(QPointF(p.X + kDiagramMargin, p.Y + kDiagramMargin)).toPoint();
    }
    int EdgeOf(int32_t from, int32_t to) const
    {
        const StateGraph& g = window->Graph();
        for (size_t i = 0; i < g.Edges.size(); ++i)
            if (g.Nodes[static_cast<size_t>(g.Edges[i].From)].State == from &&
                g.Nodes[static_cast<size_t>(g.Edges[i].To)].State == to)
                return static_cast<int>(i);
        return -1;
    }

    StateDiagramWindow* window = nullptr;
};

TEST_F(StateDiagram, OpensFromItsToolButtonAndItsMenuItem)
{
    QToolButton* button = Button("TBStateDiagram");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_FALSE(button->toolTip().isEmpty());
    EXPECT_FALSE(window->isVisible());

    Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Диаграмма состояний"));
    EXPECT_FALSE(window->isModal());
    // The new machine: Q0 to Q3, no commands, Q0 the end state.
    ASSERT_EQ(window->Graph().Nodes.size(), 4u);
    EXPECT_TRUE(window->Graph().Nodes[0].EndState);
    EXPECT_TRUE(window->Graph().Edges.empty());

    window->hide();
    Action("MStateDiagram")->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Action("MStateDiagram")->text(), QStringLiteral("Диаграмма состояний"));
}

TEST_F(StateDiagram, FollowsEditsColumnsPastesAndNew)
{
    Open();
    TypeKnownMachine();
    ASSERT_TRUE(WaitForPicture());
    const StateGraph& g = window->Graph();
    ASSERT_EQ(g.Nodes.size(), 5u);
    EXPECT_TRUE(g.Nodes[4].Missing);
    ASSERT_EQ(g.Edges.size(), 3u);
    ASSERT_EQ(g.Edges[0].Labels.size(), 2u) << "the two commands of Q1 share one arrow";
    EXPECT_EQ(g.Edges[0].Labels[0].Text, "0 → 1 >");
    EXPECT_EQ(g.Edges[0].Labels[1].Text, "1 → 1 >");
    EXPECT_TRUE(g.Edges[2].ToMissing);

    // Another move on the same arrow: the same picture, a new text.
    const DiagramPoint q2 = window->Layout().Nodes[2].Center;
    TypeCommand(2, 1, QStringLiteral("1<2"));
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(window->Graph().Edges[0].Labels[0].Text, "0 → 1 <");
    EXPECT_EQ(window->Layout().Nodes[2].Center.X, q2.X);
    EXPECT_EQ(window->Layout().Nodes[2].Center.Y, q2.Y);

    // A column added with Ctrl+A, and Q3's column filled by pasting Q1's.
    ReactivateWindowOf(Table());
    ClickCell(Table(), 2, 1);
    QTest::keyClick(Table(), Qt::Key_A, Qt::ControlModifier);
    ChooseFromTableMenu(2, 1, Action("CopyC"));
    ClickCell(Table(), 4, 1);
    ChooseFromTableMenu(4, 1, Action("PasteC"));
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(window->Graph().Nodes.size(), 6u);  // Q0..Q4 and the missing Q7
    EXPECT_GE(EdgeOf(3, 2), 0) << "the pasted column's arrow";

    // New: the default table again.
    Click(Action("TBNew"));
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(window->Graph().Nodes.size(), 4u);
    EXPECT_TRUE(window->Graph().Edges.empty());
}

TEST_F(StateDiagram, FollowsALoadedFileReplicationAndStopMarks)
{
    Open();
    TypeKnownMachine();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    form->State.FileName = dir.filePath(QStringLiteral("known.vx0")).toStdString();
    form->SaveMachineFile();
    Click(Action("TBNew"));
    ASSERT_TRUE(WaitForPicture());
    ASSERT_TRUE(window->Graph().Edges.empty());

    form->State.FileName = dir.filePath(QStringLiteral("known.vx0")).toStdString();
    ASSERT_TRUE(form->LoadMachineFile());
    ASSERT_TRUE(WaitForPicture());
    // Loading checks every cell: the command naming Q7 is reported and erased.
    EXPECT_EQ(window->Graph().Edges.size(), 2u);
    EXPECT_EQ(window->Graph().Nodes.size(), 4u);

    // "0>3" over all of Q1's column, through the replication dialog.
    ReactivateWindowOf(Table());
    ClickCell(Table(), 2, 1);
    form->N6->trigger();
    TForm4* dialog = form->findChild<TForm4*>();
    ASSERT_NE(dialog, nullptr);
    dialog->Edit1->setText(QStringLiteral("0>3"));
    QTest::mouseClick(dialog->BOK, Qt::LeftButton);
    ASSERT_TRUE(WaitForPicture());
    EXPECT_LT(EdgeOf(1, 2), 0);
    const int q1q3 = EdgeOf(1, 3);
    ASSERT_GE(q1q3, 0);
    EXPECT_EQ(window->Graph().Edges[static_cast<size_t>(q1q3)].Labels.size(), 2u);

    // A stop mark set on (Q1, 1) shows on its line at the next look.
    ReactivateWindowOf(Table());
    ClickCell(Table(), 2, 2);
    Click(Action("TBSetPause"));
    for (int i = 0; i < 100 && !window->Graph().Edges[static_cast<size_t>(q1q3)].Labels[1].StopMark; ++i)
        QTest::qWait(5);
    EXPECT_TRUE(window->Graph().Edges[static_cast<size_t>(q1q3)].Labels[1].StopMark);
    EXPECT_FALSE(window->Graph().Edges[static_cast<size_t>(q1q3)].Labels[0].StopMark);
}

// The document tells of a stop mark as of any edit: a window hidden meanwhile
// shows the mark as soon as it is shown again, with no look of its own.
TEST_F(StateDiagram, AMarkSetWhileHiddenShowsAtOnce)
{
    Open();
    TypeKnownMachine();
    ASSERT_TRUE(WaitForPicture());
    const int q1q2 = EdgeOf(1, 2);
    ASSERT_GE(q1q2, 0);
    window->hide();
    ReactivateWindowOf(Table());
    ClickCell(Table(), 2, 1);
    Click(Action("TBSetPause"));
    ASSERT_GE(form->Document.StopMarks().Find(2, 1), 0);
    window->show();
    const auto& labels = window->Graph().Edges[static_cast<size_t>(q1q2)].Labels;
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_TRUE(labels[0].StopMark);
    EXPECT_FALSE(labels[1].StopMark);
}

TEST_F(StateDiagram, ZoomsWithTheWheelAndPansByDragging)
{
    Open();
    StateDiagramView* view = window->View;
    const double zoom = view->Zoom();
    const QPoint at(view->width() / 3, view->height() / 3);
    const QPointF under = view->ToPicture(at);
    QWheelEvent wheel(at, view->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    EXPECT_GT(view->Zoom(), zoom);
    EXPECT_NEAR(view->ToPicture(at).x(), under.x(), 1e-6) << "the point under the pointer stays";

    const QPointF before = view->FromPicture(QPointF(0, 0));
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(view, QPoint(60, 50));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_NEAR(view->FromPicture(QPointF(0, 0)).x() - before.x(), 40, 1e-6);
    EXPECT_NEAR(view->FromPicture(QPointF(0, 0)).y() - before.y(), 30, 1e-6);

    QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("TBZoomOut")), Qt::LeftButton);
    EXPECT_LT(view->Zoom(), zoom * 1.25);
}

TEST_F(StateDiagram, ShowsEveryExampleMachine)
{
    Open();
    const QStringList machines =
        QDir(QStringLiteral(TM_EXAMPLES_DIR)).entryList({QStringLiteral("*.vx0")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(machines.isEmpty());
    for (const QString& name : machines) {
        form->State.FileName = QDir(QStringLiteral(TM_EXAMPLES_DIR)).filePath(name).toStdString();
        ASSERT_TRUE(form->LoadMachineFile()) << name.toStdString();
        ASSERT_TRUE(WaitForPicture()) << name.toStdString();
        const StateGraph& g = window->Graph();
        EXPECT_EQ(static_cast<int>(g.Nodes.size()), StateColumnCount(*Table())) << name.toStdString();
        size_t lines = 0;
        for (const DiagramEdge& e : g.Edges)
            lines += e.Labels.size();
        size_t commands = 0;
        for (int col = 1; col < Table()->ColCount(); ++col)
            for (int row = 1; row < Table()->RowCount(); ++row)
                commands += ReadCommandCell(*Table(), col, row, form->State.Document.Alphabet()).has_value() ? 1 : 0;
        EXPECT_EQ(lines, commands) << name.toStdString();
        EXPECT_GT(commands, 0u) << name.toStdString();
        EXPECT_EQ(window->Layout().Edges.size(), g.Edges.size());
        for (const EdgePlace& e : window->Layout().Edges)
            EXPECT_GE(e.Curve.size(), 4u) << name.toStdString();
    }
    EXPECT_TRUE(sink.shown.empty());
}

// The blank "_" of a label stands on the paper, clear of every arrow's line,
// on the screen as in the PNG: the picture without the underscores shows
// what lies under and beside each of them.
TEST_F(StateDiagram, TheBlankOfALabelStandsClearOfTheLines)
{
    Open();
    for (const char* name : {"palindrome-model.vx0", "decimal-increment-model.vx0"}) {
        SCOPED_TRACE(name);
        form->State.FileName = QDir(QStringLiteral(TM_EXAMPLES_DIR)).filePath(QString::fromLatin1(name)).toStdString();
        ASSERT_TRUE(form->LoadMachineFile());
        ASSERT_TRUE(WaitForPicture());
        const StateGraph& graph = window->Graph();
        // An en space is as wide as the underscore: the rest of the label stays put.
        const std::string space = "\u2002";
        ASSERT_EQ(QFontMetricsF(DiagramFont()).horizontalAdvance(QString::fromStdString(space)),
                  QFontMetricsF(DiagramFont()).horizontalAdvance(QStringLiteral("_")));
        StateGraph blankless = graph;
        int blanks = 0;
        for (DiagramEdge& e : blankless.Edges)
            for (DiagramLabel& l : e.Labels) {
                std::string text;
                for (char c : l.Text) {
                    blanks += c == '_';
                    text += c == '_' ? space : std::string(1, c);
                }
                l.Text = text;
            }
        ASSERT_GT(blanks, 0);
        const QImage shown = RenderDiagram(graph, window->Layout(), DiagramFont()).convertToFormat(QImage::Format_RGB32);
        const QImage without =
            RenderDiagram(blankless, window->Layout(), DiagramFont()).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), without.size());
        auto ink = [](QRgb a, QRgb b) { return std::abs(qGray(a) - qGray(b)) > 40; };
        auto underscore = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < shown.width() && y < shown.height() && ink(shown.pixel(x, y), without.pixel(x, y));
        };
        int inked = 0;
        int touching = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                if (!underscore(x, y))
                    continue;
                ++inked;
                // Under the stroke and a pixel above and below it: paper.
                for (int dy : {-1, 0, 1}) {
                    const int ny = y + dy;
                    if (ny < 0 || ny >= shown.height() || (dy != 0 && underscore(x, ny)))
                        continue;
                    if (qGray(without.pixel(x, ny)) < 200)
                        ++touching;
                }
            }
        EXPECT_GT(inked, blanks * 3);
        EXPECT_EQ(touching, 0) << "of " << inked << " pixels of " << blanks << " underscores";
    }
}

TEST_F(StateDiagram, KeepsTheOldPictureUntilTheNewLayoutIsReady)
{
    Open();
    const StateGraph before = window->Graph();
    Table()->SetCell(2, 1, "1>2");
    EXPECT_TRUE(window->LayoutPending());
    EXPECT_EQ(window->Graph(), before);
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(window->Graph().Edges.size(), 1u);
}

TEST_F(StateDiagram, ClicksMakeTheTableCellCurrentThroughItsChecks)
{
    Open();
    TypeKnownMachine();
    ASSERT_TRUE(WaitForPicture());
    const StateLayout& layout = window->Layout();

    // A click on the second line of Q1's arrow: its cell (Q1, "1").
    const int q1q2 = EdgeOf(1, 2);
    ASSERT_GE(q1q2, 0);
    const EdgePlace& arrow = layout.Edges[static_cast<size_t>(q1q2)];
    const DiagramPoint secondLine{arrow.LabelCenter.X, arrow.LabelCenter.Y + arrow.LabelSize.Height / 4};
    QTest::mouseClick(window->View, Qt::LeftButton, {}, WidgetPoint(secondLine));
    EXPECT_EQ(Table()->Col(), 2);
    EXPECT_EQ(Table()->Row(), 2);

    // A click on Q2's node keeps the row and takes its column.
    QTest::mouseClick(window->View, Qt::LeftButton, {}, WidgetPoint(layout.Nodes[2].Center));
    EXPECT_EQ(Table()->Col(), 3);
    EXPECT_EQ(Table()->Row(), 2);

    // A missing state has no column to go to.
    QTest::mouseClick(window->View, Qt::LeftButton, {}, WidgetPoint(layout.Nodes[4].Center));
    EXPECT_EQ(Table()->Col(), 3);

    // Leaving a cell by a click on the diagram checks it as any move does.
    ReactivateWindowOf(Table());
    ClickCell(Table(), 4, 1);
    Type(Table(), QStringLiteral("2"));
    ASSERT_TRUE(WaitForPicture());
    sink.shown.clear();
    QTest::mouseClick(window->View, Qt::LeftButton, {}, WidgetPoint(layout.Nodes[1].Center));
    EXPECT_EQ(sink.Ids(), (std::vector<MessageId>{MessageId::SyntaxError}));
    EXPECT_EQ(Table()->Cell(4, 1), "");
    EXPECT_EQ(Table()->Col(), 2);
}

TEST_F(StateDiagram, ARunLightsTheCurrentStateAndTheArrowJustTaken)
{
    Open();
    TypeKnownMachine();
    ASSERT_TRUE(WaitForPicture());
    auto waitFor = [&](const DiagramHighlight& wanted) {
        for (int i = 0; i < 100 && !(window->Highlight() == wanted); ++i)
            QTest::qWait(5);
        return window->Highlight() == wanted;
    };
    EXPECT_TRUE(waitFor({}));

    // The first step reads (Q1, 0) and has taken no arrow yet.
    Click(Action("TBTrace"));
    EXPECT_TRUE(waitFor({1, -1, -1}));
    // The second carries out "1>2" from (Q1, 0): Q2 and the first line of Q1 -> Q2.
    Click(Action("TBTrace"));
    EXPECT_TRUE(waitFor({2, EdgeOf(1, 2), 0}));
    // Then "0<1" from (Q2, 0) back to Q1.
    Click(Action("TBTrace"));
    EXPECT_TRUE(waitFor({1, EdgeOf(2, 1), 0}));

    // The lit picture is green where the table is.
    const QImage lit = window->Render();
    const NodePlace& q1 = window->Layout().Nodes[1];
    const QColor fill = lit.pixelColor(QPointF(q1.Center.X + kDiagramMargin + q1.Size.Width / 2 - 5,
                                               q1.Center.Y + kDiagramMargin).toPoint());
    EXPECT_EQ(fill, QColor(0, 128, 0));

    Click(Action("TBStop"));
    EXPECT_TRUE(waitFor({}));
}

TEST_F(StateDiagram, AnInstantRunLightsNoArrowItDidNotTake)
{
    Open();
    // Q1 goes right into Q2; then Q2 and Q3 pass the head back and forth
    // for ever, whatever they read.
    for (int row : {1, 2}) {
        TypeCommand(2, row, QStringLiteral("1>2"));
        TypeCommand(3, row, QStringLiteral("1>3"));
        TypeCommand(4, row, QStringLiteral("1<2"));
    }
    ASSERT_TRUE(WaitForPicture());
    Click(Action("TBTrace"));

    // The run without showing takes Q1 -> Q2 and then goes round Q2 and Q3
    // until it finds the loop, the run still open: the arrow lit is the one
    // that led to the state it stands in, or none.
    Click(Action("TBRunInstant"));
    ASSERT_TRUE(PumpUntil([&] { return !form->Run->Control.WorkerActive(); }, 10000));
    ASSERT_TRUE(form->Run->Running());
    ASSERT_GT(form->Run->Steps(), 3);
    QTest::qWait(100);
    const int32_t state = form->Run->StateColumn() - 1;
    const DiagramHighlight lit = window->Highlight();
    EXPECT_EQ(lit.Node, window->Graph().NodeOf(state));
    EXPECT_TRUE(lit.Edge < 0 || lit.Edge == EdgeOf(state == 2 ? 3 : 2, state)) << "in Q" << state;

    // The next step lights the arrow it takes.
    Click(Action("TBTrace"));
    const int taken = EdgeOf(state, state == 2 ? 3 : 2);
    for (int i = 0; i < 100 && window->Highlight().Edge != taken; ++i)
        QTest::qWait(5);
    EXPECT_EQ(window->Highlight().Edge, taken);
    Click(Action("TBStop"));
}

// Runs a command that opens the export dialog and saves under the name; a
// PNG's size, when asked, is answered with pngSize (empty: as offered).
void ExportThroughTheDialog(StateDiagramWindow* window, const QString& path, QSize pngSize = {})
{
    QTimer timer;
    timer.setInterval(5);
    bool named = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QFileDialog* dialog = ShownFileDialog("ExportDialog");
        if (!named && dialog) {
            named = true;
            EnterFileName(dialog, path);
            return;
        }
        auto* sizes = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!named || !sizes || qobject_cast<QFileDialog*>(sizes))
            return;
        timer.stop();
        if (!pngSize.isEmpty()) {
            sizes->findChild<QSpinBox*>(QStringLiteral("ExportWidth"))->setValue(pngSize.width());
            sizes->findChild<QSpinBox*>(QStringLiteral("ExportHeight"))->setValue(pngSize.height());
        }
        auto* buttons = sizes->findChild<QDialogButtonBox*>(QStringLiteral("ExportButtons"));
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    timer.start();
    QToolButton* button = window->findChild<QToolButton*>(QStringLiteral("TBExport"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    if (QFileDialog* dialog = ShownFileDialog("ExportDialog"))
        dialog->reject();
}

// Each format of the diagram's dialog, chosen among its filters and given a
// name without an extension: the file takes the format's extension and is
// of its kind, written by the window's writer the registry names for it (a
// PNG after its size is asked).
TEST_F(StateDiagram, EachFormatChosenInItsDialogWritesItsOwnKindOfFile)
{
    Open();
    TypeKnownMachine();
    ASSERT_TRUE(WaitForPicture());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<const MachineFormat*> offered = FormatsOfferedIn(WritePlace::StateDiagram);
    ASSERT_EQ(offered.size(), 4u);
    for (size_t i = 0; i < offered.size(); ++i) {
        const MachineFormat& f = *offered[i];
        SCOPED_TRACE(f.Id());
        const QString bare = dir.filePath(QStringLiteral("diagram-%1").arg(i));
        bool named = false;
        bool sized = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (QFileDialog* dialog = ShownFileDialog("ExportDialog"); dialog && !named) {
                named = true;
                ChooseFilter(dialog, QString::fromStdString(f.Filter(WritePlace::StateDiagram)));
                EnterFileName(dialog, bare);
                return;
            }
            auto* sizes = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!named || !sizes || qobject_cast<QFileDialog*>(sizes))
                return;
            sized = true;
            QTest::mouseClick(sizes->findChild<QDialogButtonBox*>(QStringLiteral("ExportButtons"))->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
        timer.start();
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("TBExport")), Qt::LeftButton);
        timer.stop();
        if (QFileDialog* dialog = ShownFileDialog("ExportDialog"))
            dialog->reject();
        ASSERT_TRUE(named);
        EXPECT_EQ(sized, f.AsksSize());
        QFile file(bare + "." + QString::fromStdString(f.Extension()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (f.WritesMachine()) {
            EXPECT_EQ(bytes.toStdString(), f.WriteMachine(form->Document).Bytes);
        } else if (f.Picture()) {
            // A raster picture is a PNG, the other an SVG.
            EXPECT_EQ(bytes.startsWith("\x89PNG"), f.AsksSize()) << bytes.left(64).toStdString();
            EXPECT_EQ(bytes.contains("<svg"), !f.AsksSize());
        } else {
            EXPECT_EQ(bytes.toStdString(), StateGraphTikz(window->Graph(), window->Layout()));
        }
    }
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(StateDiagram, ExportsSvgPngAndDotFromItsDialog)
{
    Open();
    TypeKnownMachine();
    ASSERT_TRUE(WaitForPicture());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    ExportThroughTheDialog(window, dir.filePath(QStringLiteral("diagram.svg")));
    QFile svg(dir.filePath(QStringLiteral("diagram.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray svgText = svg.readAll();
    EXPECT_TRUE(svgText.contains("<svg"));
    EXPECT_TRUE(svgText.contains("Q7"));

    ExportThroughTheDialog(window, dir.filePath(QStringLiteral("diagram.png")));
    QImage png(dir.filePath(QStringLiteral("diagram.png")));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), window->Render().size());

    // At the size the user asks for: the picture fills it, scaled whole.
    ExportThroughTheDialog(window, dir.filePath(QStringLiteral("large.png")), QSize(1200, 900));
    QImage large(dir.filePath(QStringLiteral("large.png")));
    ASSERT_EQ(large.size(), QSize(1200, 900));
    const QSizeF extent = DiagramExtent(window->Layout());
    const double scale = std::min(1200 / extent.width(), 900 / extent.height());
    EXPECT_GT(scale, 2);
    // Q1's circle, scaled with the rest: its rim is dark where the scale puts it.
    const NodePlace& q1 = window->Layout().Nodes[1];
    const QPointF centre((1200 - extent.width() * scale) / 2 + (q1.Center.X + kDiagramMargin) * scale,
                         (900 - extent.height() * scale) / 2 + (q1.Center.Y + kDiagramMargin) * scale);
    EXPECT_EQ(large.pixelColor(centre.toPoint() + QPoint(0, static_cast<int>(q1.Size.Height * scale / 4))),
              QColor(Qt::white));
    int dark = 0;
    for (int dx = -3; dx <= 3; ++dx)
        dark += qGray(large.pixel(centre.toPoint() + QPoint(static_cast<int>(q1.Size.Width * scale / 2) + dx, 0))) < 128;
    EXPECT_GT(dark, 0) << "the rim of Q1 at the scaled place";

    ExportThroughTheDialog(window, dir.filePath(QStringLiteral("diagram.gv")));
    QFile dot(dir.filePath(QStringLiteral("diagram.gv")));
    ASSERT_TRUE(dot.open(QIODevice::ReadOnly));
    EXPECT_EQ(dot.readAll().toStdString(), StateGraphDot(window->Graph()));

    // For a paper: the states where the picture has them, in centimetres, y up.
    ExportThroughTheDialog(window, dir.filePath(QStringLiteral("diagram.tikz")));
    QFile tikz(dir.filePath(QStringLiteral("diagram.tikz")));
    ASSERT_TRUE(tikz.open(QIODevice::ReadOnly));
    const std::string tikzText = tikz.readAll().toStdString();
    EXPECT_EQ(tikzText, StateGraphTikz(window->Graph(), window->Layout()));
    char q1At[64];
    std::snprintf(q1At, sizeof q1At, "(q1) at (%.2f, %.2f)", q1.Center.X / 28.3465, -q1.Center.Y / 28.3465);
    EXPECT_NE(tikzText.find(q1At), std::string::npos) << tikzText;
    EXPECT_TRUE(sink.shown.empty());

    // A place that cannot be written is told, and nothing is left behind.
    EXPECT_FALSE(window->ExportTo(dir.filePath(QStringLiteral("no/such/dir/d.png"))));
    EXPECT_EQ(sink.Ids(), (std::vector<MessageId>{MessageId::FileWriteFailed}));
}

// The picture of the known machine, lit after two steps, against the kept
// one. Antialiased text may differ by a shade between builds of the font
// machinery, never by a shape.
TEST_F(StateDiagram, PaintsTheKnownMachineAsTheKeptPicture)
{
    Open();
    TypeKnownMachine();
    ASSERT_TRUE(WaitForPicture());
    Click(Action("TBTrace"));
    Click(Action("TBTrace"));
    for (int i = 0; i < 100 && window->Highlight().Edge < 0; ++i)
        QTest::qWait(5);
    const QImage actual = window->Render().convertToFormat(QImage::Format_RGB32);

    const QString kept = QStringLiteral(TM_TEST_DATA_DIR "/state_diagram.png");
    const QImage expected = QImage(kept).convertToFormat(QImage::Format_RGB32);
    if (expected.isNull() || std::getenv("TM_UPDATE_PICTURES")) {
        actual.save(QStringLiteral("state_diagram.actual.png"));
        FAIL() << "no kept picture at " << kept.toStdString() << "; the actual one is in the working directory";
    }
    ASSERT_EQ(actual.size(), expected.size());
    int differing = 0;
    double total = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            total += d;
            if (d > 48)
                ++differing;
        }
    const double pixels = static_cast<double>(actual.width()) * actual.height();
    if (differing > pixels / 1000 || total / pixels > 0.5)
        actual.save(QStringLiteral("state_diagram.actual.png"));
    EXPECT_LE(differing, pixels / 1000) << "pixels far off; see state_diagram.actual.png";
    EXPECT_LE(total / pixels, 0.5) << "mean difference";
    Click(Action("TBStop"));
}

// A machine of many states, each going on to the next on both symbols.
void FillChain(GridWidget* table, int states)
{
    AddStateColumns(*table, states - StateColumnCount(*table));
    for (int q = 1; q < states; ++q)
        for (int row = 1; row <= 2; ++row)
            table->SetCell(q + 1, row, "1>" + std::to_string(q + 1 < states ? q + 1 : 0));
}

TEST_F(StateDiagram, ATableTooLargeToDrawSaysSoAndStillSavesItsGraph)
{
    Open();
    TypeKnownMachine();
    ASSERT_TRUE(WaitForPicture());
    FillChain(Table(), static_cast<int>(kMaxLayoutNodes) + 200);
    ASSERT_TRUE(PumpUntil([&] { return !window->LayoutPending(); }, 10000));
    // No picture of the machine before, and a word why.
    EXPECT_TRUE(window->Graph().Nodes.empty());
    EXPECT_TRUE(window->View->Message().contains(QStringLiteral("слишком велика"))) << window->View->Message().toStdString();
    EXPECT_FALSE(window->PictureCurrent());

    QTemporaryDir dir;
    sink.shown.clear();
    EXPECT_FALSE(window->ExportTo(dir.filePath(QStringLiteral("big.svg"))));
    EXPECT_FALSE(window->ExportTo(dir.filePath(QStringLiteral("big.png"))));
    EXPECT_EQ(sink.Ids(), (std::vector<MessageId>{MessageId::DiagramNotDrawn, MessageId::DiagramNotDrawn}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("big.svg"))));
    // The graph needs no layout.
    ASSERT_TRUE(window->ExportTo(dir.filePath(QStringLiteral("big.gv"))));
    QFile dot(dir.filePath(QStringLiteral("big.gv")));
    ASSERT_TRUE(dot.open(QIODevice::ReadOnly));
    const QByteArray text = dot.readAll();
    EXPECT_TRUE(text.contains("Q1199")) << "the table as it is";
    EXPECT_EQ(text.toStdString(), StateGraphDot(BuildStateGraph(*Table(), form->Document.StopMarks(), form->Document.Alphabet())));

    // Back to a small machine: drawn again.
    Click(Action("TBNew"));
    ASSERT_TRUE(WaitForPicture());
    EXPECT_TRUE(window->PictureCurrent());
    EXPECT_TRUE(window->View->Message().isEmpty());
}

TEST_F(StateDiagram, APictureOfAnotherTableIsNeverExported)
{
    Open();
    TypeKnownMachine();
    ASSERT_TRUE(WaitForPicture());
    QTemporaryDir dir;
    // Another machine, not yet laid out: the picture shown is the old one's.
    for (int col : {2, 3})
        for (int row : {1, 2})
            Table()->SetCell(col, row, "");
    ASSERT_FALSE(window->PictureCurrent());
    sink.shown.clear();
    EXPECT_FALSE(window->ExportTo(dir.filePath(QStringLiteral("early.svg"))));
    EXPECT_EQ(sink.Ids(), (std::vector<MessageId>{MessageId::DiagramNotDrawn}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("early.svg"))));
    ASSERT_TRUE(window->ExportTo(dir.filePath(QStringLiteral("early.gv"))));
    QFile dot(dir.filePath(QStringLiteral("early.gv")));
    ASSERT_TRUE(dot.open(QIODevice::ReadOnly));
    EXPECT_FALSE(dot.readAll().contains("Q7")) << "the new machine's graph, not the old one's";

    ASSERT_TRUE(WaitForPicture());
    EXPECT_TRUE(window->PictureCurrent());
    EXPECT_TRUE(window->ExportTo(dir.filePath(QStringLiteral("late.svg"))));
}

TEST_F(StateDiagram, ANewMachineIsFittedIntoTheView)
{
    Open();
    FillChain(Table(), 50);
    ASSERT_TRUE(WaitForPicture());
    ASSERT_EQ(window->Graph().Nodes.size(), 50u);
    const QRect shown = window->View->rect();
    for (const NodePlace& n : window->Layout().Nodes) {
        const QPointF at = window->View->FromPicture(QPointF(n.Center.X + kDiagramMargin, n.Center.Y + kDiagramMargin));
        EXPECT_TRUE(shown.contains(at.toPoint())) << at.x() << "," << at.y();
    }
}

// The busy beaver typed in, then one command changed as a user does: the
// start state stands first, and no node changes its column or its place in it.
TEST_F(StateDiagram, OneChangedCommandMovesNoNode)
{
    Open();
    const char* cells[] = {"1>2", "1>0", "0>3", "1>2", "1<2", "1<1"};
    for (int i = 0; i < 6; ++i) {
        TypeCommand(2 + i / 2, 1 + i % 2, QString::fromLatin1(cells[i]));
    }
    ASSERT_TRUE(WaitForPicture());
    const std::vector<NodePlace> before = window->Layout().Nodes;
    const int q1 = window->Graph().NodeOf(1);
    for (size_t n = 0; n < before.size(); ++n)
        EXPECT_LE(before[static_cast<size_t>(q1)].Center.X, before[n].Center.X) << "Q1 stands first";

    TypeCommand(4, 1, QStringLiteral("1<1"));
    ASSERT_TRUE(WaitForPicture());
    ASSERT_EQ(window->Graph().Edges.size(), 5u) << "Q3's two commands share an arrow now";
    const std::vector<NodePlace>& after = window->Layout().Nodes;
    ASSERT_EQ(after.size(), before.size());
    for (size_t a = 0; a < before.size(); ++a)
        for (size_t b = 0; b < before.size(); ++b) {
            EXPECT_EQ(before[a].Center.X < before[b].Center.X - 1, after[a].Center.X < after[b].Center.X - 1)
                << "Q" << window->Graph().Nodes[a].State << " and Q" << window->Graph().Nodes[b].State;
            if (std::abs(before[a].Center.X - before[b].Center.X) < 1) {
                EXPECT_EQ(before[a].Center.Y < before[b].Center.Y, after[a].Center.Y < after[b].Center.Y);
            }
        }
}

TEST_F(StateDiagram, TextOnTheGreenOfARunReadsClearly)
{
    Open();
    TypeKnownMachine();
    ASSERT_TRUE(WaitForPicture());
    Click(Action("TBTrace"));
    Click(Action("TBTrace"));
    ASSERT_TRUE(PumpUntil([&] { return window->Highlight().Edge >= 0; }, 2000));
    const QImage lit = window->Render().convertToFormat(QImage::Format_RGB32);
    // Relative luminance and contrast as the accessibility guidelines count them.
    auto luminance = [](QColor c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    auto contrast = [&](QColor a, QColor b) {
        const double x = luminance(a), y = luminance(b);
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    };
    const QColor green(0, 128, 0);
    // The lit node's name: the text pixels furthest from the green.
    const NodePlace& node = window->Layout().Nodes[static_cast<size_t>(window->Highlight().Node)];
    const QRect box(static_cast<int>(node.Center.X + kDiagramMargin - 8), static_cast<int>(node.Center.Y + kDiagramMargin - 5),
                    16, 10);
    double best = 1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            best = std::max(best, contrast(lit.pixelColor(x, y), green));
    EXPECT_GE(best, 4.5) << "the state's name on green";
    Click(Action("TBStop"));
}

// Run in a program of its own by the test below: the diagram lays out a
// tangled table that dot takes seconds over, and the main window is closed
// meanwhile, as Alt+F4 does. The layout is held back until the window has
// gone, so that it is under way then however slow the machine; it runs on
// as the program ends.
TEST_F(StateDiagram, ClosedDuringALayout)
{
    if (!qEnvironmentVariableIsSet("TM_CLOSE_DURING_LAYOUT"))
        GTEST_SKIP() << "run in a program of its own by ClosingDuringALayoutEndsTheProgramAtOnce";
    Open();
    std::unique_lock<std::mutex> held = HoldLayouts();
    std::mt19937 rng(7);
    const int states = 450;
    AddStateColumns(*Table(), states - StateColumnCount(*Table()));
    for (int q = 1; q < states; ++q)
        for (int row = 1; row <= 2; ++row)
            Table()->SetCell(q + 1, row, std::string("1>") + std::to_string(rng() % states));
    ASSERT_TRUE(PumpUntil([] { return LayoutsUnderWay() > 0; }, 10000));
    // A window that waited for its layout would wait here for ever.
    form->close();
    form.reset();
    EXPECT_GT(LayoutsUnderWay(), 0);
    held.unlock();
}

TEST(StateDiagramClosing, ClosingDuringALayoutEndsTheProgramAtOnce)
{
    App();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TM_CLOSE_DURING_LAYOUT"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer took;
    took.start();
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=StateDiagram.ClosedDuringALayout")});
    // One that waited for its layout never ends.
    ASSERT_TRUE(program.waitForFinished(60000));
    const QByteArray output = program.readAll();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    std::printf("the program closed during a layout ended after %lld ms\n", static_cast<long long>(took.elapsed()));
}

}  // namespace
