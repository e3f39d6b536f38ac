// Displayed steps a second: each step does to the real window's grids what a
// step of a run does (write the tape cell under the carriage, make the
// executed table cell current and green, scroll the tape to the carriage,
// write the status bar, repaint the table) and then lets the window paint
// before the next step.
#include "Application.h"
#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "ProgramTable.h"
#include "Unit1.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Silent : MessageSink {
    void Show(MessageId, const MessageArgs&) override {}
};

struct Figures {
    double stepsPerSecond = 0;
    double tapeCellsPerStep = 0;
    double tableCellsPerStep = 0;
};

// A machine walking right along the tape through `states` states, each step
// one cell, as a program that runs across its input does.
Figures Measure(TForm1& form, int states, int steps)
{
    GridWidget& tape = *form.SGLenta;
    GridWidget& table = *form.SGProg;
    form.NewMachine();
    RemoveStateColumns(table, 3);
    AddStateColumns(table, states - 1);
    for (int col = 1; col < table.ColCount(); ++col) {
        table.SetCell(col, 1, "1>" + std::to_string(col % states));
        table.SetCell(col, 2, "0>" + std::to_string((col + 1) % states));
    }

    // Count the cells drawn, through the window's own drawing hooks.
    long tapeCells = 0;
    long tableCells = 0;
    tape.SetDrawCell([&](QPainter& p, int col, int row, const QRect& rect) {
        ++tapeCells;
        form.SGLentaDrawCell(p, col, row, rect);
    });
    table.SetDrawCell([&](QPainter& p, int col, int row, const QRect& rect) {
        ++tableCells;
        form.SGProgDrawCell(p, col, row, rect);
    });

    MachineState& s = form.State;
    auto run = [&](int count) {
        s.Document.SetStartCell(100);
        s.StepCount = 0;
        for (int i = 0; i < count; ++i) {
            tape.SetCol(s.HeadCell());
            TapeKey(s.MainTape, i % 3 == 0 ? '1' : '0', TapeAlphabet());
            s.Document.SetStartCell(100 + (i % 800));
            s.StateColumn = 1 + (i % states);
            s.SymbolRow = 1 + (i % 2);
            table.SetCol(s.StateColumn);
            table.SetRow(s.SymbolRow);
            form.ScrollTapeToHead();
            ++s.StepCount;
            form.UpdateStatusBar();
            table.Repaint();
            form.PaintNow();
        }
    };
    run(500);  // warm up: texts laid out, caches filled
    QCoreApplication::processEvents();
    tapeCells = tableCells = 0;
    const auto start = std::chrono::steady_clock::now();
    run(steps);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    tape.SetDrawCell([&form](QPainter& p, int col, int row, const QRect& rect) { form.SGLentaDrawCell(p, col, row, rect); });
    table.SetDrawCell([&form](QPainter& p, int col, int row, const QRect& rect) { form.SGProgDrawCell(p, col, row, rect); });
    return {steps / seconds, double(tapeCells) / steps, double(tableCells) / steps};
}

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

    const int steps = 20000;
    std::printf("displayed steps through the main window (%s), %d steps each, best of 3\n",
                qPrintable(QGuiApplication::platformName()), steps);
    std::printf("%-40s %12s %12s %12s\n", "program", "steps/s", "tape cells", "table cells");
    struct Scenario {
        const char* name;
        int states;
    };
    for (const Scenario& scenario : {Scenario{"4 states (table in view)", 4}, Scenario{"24 states (table scrolls)", 24}}) {
        Figures best;
        for (int round = 0; round < 3; ++round) {
            const Figures f = Measure(*form, scenario.states, steps);
            if (f.stepsPerSecond > best.stepsPerSecond)
                best = f;
        }
        std::printf("%-40s %12.0f %12.1f %12.1f\n", scenario.name, best.stepsPerSecond, best.tapeCellsPerStep,
                    best.tableCellsPerStep);
    }
    std::printf("target: 10000 steps/s; cells are those drawn per step\n");
    form.reset();
    SetMessages(nullptr);
    return 0;
}
