// Displayed steps a second: each step does to the real window's grids what a
// step of a run does (write the tape cell, make the executed table cell
// current, scroll the tape to the carriage, write the status, repaint the
// table) and then lets the window paint before the next step.
#include "Application.h"
#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "ProgramTable.h"
#include "StatusPanel.h"
#include "Unit1.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct AllPaints : QObject {
    std::map<QString, int> count;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && getenv("RECTS")) { auto r = static_cast<QPaintEvent*>(e)->region().boundingRect(); std::printf("%s %d,%d %dx%d\n", qPrintable(o->objectName()+"/"+o->metaObject()->className()), r.x(), r.y(), r.width(), r.height()); }
        if (e->type() == QEvent::Paint)
            ++count[o->objectName() + "/" + o->metaObject()->className() + "/" + (o->parent() ? o->parent()->objectName() : "")];
        return false;
    }
};

struct Silent : MessageSink {
    void Show(MessageId, const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TuringApplication app(argc, argv);
    Silent silent;
    SetMessages(&silent);
    std::unique_ptr<TForm1> form(StartUp());
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return 1;

    GridWidget& tape = *form->SGLenta;
    GridWidget& table = *form->SGProg;
    // A program wide enough to need scrolling in the table too.
    AddStateColumns(table, 20);
    for (int col = 1; col < table.ColCount(); ++col) {
        table.SetCell(col, 1, "1>" + std::to_string(col % 20));
        table.SetCell(col, 2, "0<" + std::to_string((col + 3) % 20));
    }
    PaintCounter tapePaints;
    PaintCounter tablePaints;
    tape.viewport()->installEventFilter(&tapePaints);
    table.viewport()->installEventFilter(&tablePaints);

    auto run = [&](int steps) {
        MachineState& s = form->State;
        s.HeadCell = 100;
        s.StepCount = 0;
        for (int i = 0; i < steps; ++i) {
            // The pending command's symbol, written under the carriage.
            tape.SetCol(s.HeadCell);
            TapeKey(s.MainTape, i % 3 == 0 ? '1' : '0');
            s.HeadCell = 100 + (i % 700);
            const int col = 1 + (i % (table.ColCount() - 1));
            const int row = 1 + (i % 2);
            s.StateColumn = col;
            s.SymbolRow = row;
            table.SetCol(col);
            table.SetRow(row);
            if (!getenv("NO_TAPE")) form->ScrollTapeToHead();
            ++s.StepCount;
            if (!getenv("NO_STATUS")) form->UpdateStatusBar();
            table.Repaint();
            if (!getenv("NO_PAINT")) QCoreApplication::processEvents();
        }
    };

    AllPaints all;
    if (getenv("ALL")) qApp->installEventFilter(&all);
    if (const char* mode = getenv("MODE")) {
        QWidget* target = std::string(mode) == "tape" ? tape.viewport() : std::string(mode) == "table" ? table.viewport() : std::string(mode) == "panel" ? static_cast<QWidget*>(form->StatusPanels[0]) : form.get();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 2000; ++i) target->repaint();
        const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%s repaint: %.1f us\n", mode, 1e6 * sec / 2000);
        return 0;
    }
    run(500);  // warm up
    for (auto& [k, v] : all.count) std::printf("%s %d\n", qPrintable(k), v);
    tapePaints.paints = tablePaints.paints = 0;
    const int steps = 20000;
    const auto start = std::chrono::steady_clock::now();
    run(steps);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("grid painting, %d steps through the main window (offscreen)\n", steps);
    std::printf("  steps per second:   %.0f\n", steps / seconds);
    std::printf("  microseconds/step:  %.1f\n", 1e6 * seconds / steps);
    std::printf("  tape paints:        %d\n", tapePaints.paints);
    std::printf("  table paints:       %d\n", tablePaints.paints);
    std::printf("  target:             10000 steps per second\n");
    form.reset();
    SetMessages(nullptr);
    return 0;
}
