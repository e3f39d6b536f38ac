// Saving and loading through the real main window (offscreen): machines of
// 1,000 and 10,000 states with a full tape and a full buffer. Milliseconds
// per operation, the best of several runs; "load + paint" adds the events
// that follow, the repaint of the window among them.
#include "BenchTiming.h"
#include "Application.h"
#include "GridWidget.h"
#include "MessageBoxSink.h"
#include "MessageTexts.h"
#include "Messages.h"
#include "ProgramTable.h"
#include "TapeMemory.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

class CountingSink : public MessageSink {
public:
    void Show(MessageId id, const MessageArgs& args) override
    {
        if (shown++ == 0)
            std::printf("message %d: %s\n", static_cast<int>(id), FormatMessage(id, args).c_str());
    }
    int shown = 0;
};

void Measure(TForm1& form, const QString& path, int states)
{
    form.NewMachine();
    for (int c = 0; c < TapeLength; ++c) {
        form.SGLenta->SetCol(c);
        TapeKey(form.State.MainTape, c % 3 ? '1' : '0', form.State.Document.Alphabet());
    }
    SaveTapeToBuffer(form.Document, nullptr);
    AddStateColumns(*form.SGProg, states - StateColumnCount(*form.SGProg));
    for (int col = 1; col <= states; ++col) {
        form.SGProg->SetCell(col, 1, "1>" + std::to_string(col % states));
        form.SGProg->SetCell(col, 2, col % 2 ? " <" + std::to_string((col * 7) % states) : "0!0");
    }
    form.MemoDano->setPlainText(QString(500, QChar(0x0416)) + QStringLiteral("\nстрока"));
    form.State.FileName = path.toStdString();
    QApplication::processEvents();

    const double save = BestMs(5, [&] { form.SaveMachineFile(); });
    // Loading runs New, which forgets the name; Open gives it back each time.
    const double load = BestMs(5, [&] {
        form.State.FileName = path.toStdString();
        form.LoadMachineFile();
    });
    const double painted = BestMs(5, [&] {
        form.State.FileName = path.toStdString();
        form.LoadMachineFile();
        QApplication::processEvents();
    });
    const bool ok = form.SGProg->ColCount() == states + 1 && form.SGLenta->Cell(998, 1) == "1";
    std::printf("%6d states  %8lld bytes  save %8.2f ms  load %8.2f ms  load + paint %8.2f ms%s\n", states,
                static_cast<long long>(QFileInfo(path).size()), save, load, painted, ok ? "" : "  (wrong machine!)");
}

// One character typed at the end of a long Cyrillic memo (lines of 60), with the check for
// characters a file cannot hold that follows every edit.
void MeasureTyping(TForm1& form, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += i % 60 == 59 ? QChar(u'\n') : QChar(0x0416);
    form.MemoDano->setPlainText(text);
    QApplication::processEvents();
    form.MemoDano->setFocus();
    form.MemoDano->moveCursor(QTextCursor::End);
    const double typed = BestMs(20, [&] {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ж"));
        QApplication::sendEvent(form.MemoDano, &press);
        QApplication::processEvents();
    });
    std::printf("memo of %6d characters  a keystroke %8.3f ms\n", length, typed);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    auto* app = new TuringApplication(argc, argv);  // kept to the end, as Qt's statics want
    (void)app;
    CountingSink sink;
    SetMessages(&sink);
    std::unique_ptr<TForm1> form(StartUp());
    form->show();
    QApplication::processEvents();
    QTemporaryDir dir;
    std::printf("Machine files through the main window (offscreen), full tape and buffer:\n");
    for (int states : {1000, 10000})
        Measure(*form, dir.filePath(QStringLiteral("bench.vx0")), states);
    for (int length : {1000, 50000})
        MeasureTyping(*form, length);
    if (sink.shown != 0)
        std::printf("(%d messages were shown)\n", sink.shown);
    form.reset();
    SetMessages(nullptr);
    return 0;
}
