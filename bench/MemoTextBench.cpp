// A machine whose task text is one long line, opened in the real main window:
// the time from Open to a painted window, a keystroke at the end of that text
// and the peak memory, against the same text over many lines. Each case runs
// in a process of its own, so its peak memory is its own; a case that takes
// longer than the bound is stopped and said so. Set QT_QPA_PLATFORM=xcb
// (under Xvfb, say) to measure what a display costs.
#include "Application.h"
#include "FileText.h"
#include "MachineFile.h"
#include "MessageBoxSink.h"
#include "MessageTexts.h"
#include "Messages.h"
#include "Unit1.h"
#include "Unit1Files.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Case {
    const char* Name;
    long long Bytes;
    int LineLength;  // characters between line breaks; 0 for one line
    bool Words;      // Russian words and spaces, or one word of digits with no space to wrap at
    bool PasteAfter = false;  // then pasted into the other memo
};

constexpr Case kCases[] = {
    {"1 MB, one word", 1'000'000, 0, false, true},
    {"4 MB, one word", 4'000'000, 0, false},
    {"62.9 MB, one word", 62'900'000, 0, false},
    {"1 MB, one line", 1'000'000, 0, true},
    {"4 MB, one line", 4'000'000, 0, true},
    {"62.9 MB, one line", 62'900'000, 0, true},
    {"4 MB, lines of 80", 4'000'000, 80, true},
};

constexpr int kBoundSeconds = 120;

// A task of Russian words (a byte each in the first revision's Windows-1251).
std::string TaskText(const Case& c)
{
    const std::string words =
        c.Words ? "Лента содержит слово из нулей и единиц, каретка стоит на первой клетке. " : "0110100111";
    std::string text;
    text.reserve(static_cast<size_t>(c.Bytes) * 2);
    long long characters = 0;
    int column = 0;
    for (size_t at = 0; characters < c.Bytes;) {
        if (c.LineLength > 0 && column == c.LineLength) {
            text += '\n';
            column = 0;
            characters += 2;  // CR LF in the file
            continue;
        }
        // One character of the words, whole (Cyrillic is two bytes of UTF-8).
        const size_t n = (static_cast<unsigned char>(words[at]) & 0x80) ? 2 : 1;
        text.append(words, at, n);
        at = (at + n) % words.size();
        ++characters;
        ++column;
    }
    return text;
}

// The machine's texts are UTF-8.
std::string InMachineText(std::string utf8) { return utf8; }

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class QuietSink : public MessageSink {
public:
    void Show(MessageId id, const MessageArgs& args) override
    {
        std::printf("  message: %s\n", FormatMessage(id, args).c_str());
    }
};

// The file of a case, written by the first process so that its cost is no
// part of a case's peak memory.
bool WriteCaseFile(const Case& c, const std::string& path)
{
    MachineFile file;
    file.TaskText = InMachineText(TaskText(c));
    file.CommentText = InMachineText("Комментарии:\n");
    file.Cells.assign(2, std::string());
    const std::string bytes = WriteMachineFile(file);
    QFile out(QString::fromStdString(path));
    return out.open(QIODevice::WriteOnly)
           && out.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

int RunCase(int argc, char** argv, const Case& c, const QString& path)
{
    auto* app = new TuringApplication(argc, argv);  // kept to the end, as Qt's statics want
    (void)app;
    QuietSink sink;
    SetMessages(&sink);
    std::printf("%-20s file %9lld bytes", c.Name, static_cast<long long>(QFile(path).size()));
    std::unique_ptr<TForm1> form(StartUp());
    form->show();
    QApplication::processEvents();
    const long before = PeakKilobytes();

    const double cpu = CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    form->Files->SetFileName(path.toStdString());
    form->Files->Reload();
    QApplication::processEvents();
    form->repaint();
    QApplication::processEvents();
    const double opened = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const double openedCpu = CpuSeconds() - cpu;

    form->MemoDano->setFocus();
    form->MemoDano->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    timer.restart();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ж"));
    QApplication::sendEvent(form->MemoDano, &press);
    QApplication::processEvents();
    form->repaint();
    const double typed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // The machine keeps the whole text, whatever the memo shows.
    const bool whole = static_cast<long long>(form->Document.Text(DocumentText::Task).size()) + 1000 >= c.Bytes;

    std::printf("  open + paint %8.2f s (CPU %7.2f s)  a keystroke %9.1f ms  peak %6ld MB (window alone %ld MB)%s\n",
                opened, openedCpu, typed, PeakKilobytes() / 1024, before / 1024, whole ? "" : "  (text not whole!)");
    if (c.PasteAfter) {
        // The same text pasted into the comments, as a user may bring it.
        const QString pasted = QString::fromStdString(TaskText(c));
        form->MemoCom->setFocus();
        timer.restart();
        form->MemoCom->insertPlainText(pasted);
        QApplication::processEvents();
        form->repaint();
        std::printf("%-20s pasted into the comments: %8.2f s, peak %6ld MB\n", "", static_cast<double>(timer.nsecsElapsed()) / 1e9,
                    PeakKilobytes() / 1024);
    }
    form.reset();
    SetMessages(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc >= 4 && std::strcmp(argv[1], "--case") == 0) {
        const int index = std::atoi(argv[2]);
        if (index < 0 || index >= static_cast<int>(std::size(kCases)))
            return 2;
        return RunCase(argc, argv, kCases[index], QString::fromLocal8Bit(argv[3]));
    }
    char folder[] = "/tmp/memo-text-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 3;
    const std::string path = std::string(folder) + "/long.vx0";
    std::printf("A task text in the main window (%s), Open to a painted window:\n", std::getenv("QT_QPA_PLATFORM"));
    // MEMO_TEXT_CASES="3 4" runs those cases alone.
    const char* chosen = std::getenv("MEMO_TEXT_CASES");
    for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i) {
        if (chosen && !std::strstr((std::string(" ") + chosen + " ").c_str(), (" " + std::to_string(i) + " ").c_str()))
            continue;
        if (!WriteCaseFile(kCases[i], path))
            return 3;
        const auto start = std::chrono::steady_clock::now();
        const std::string command = std::string("timeout -s KILL ") + std::to_string(kBoundSeconds) + " '" + argv[0]
                                    + "' --case " + std::to_string(i) + " '" + path + "'";
        const int status = std::system(command.c_str());
        if (status != 0) {
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            std::printf("\n%-20s stopped after %.0f s: not open and painted within %d s (status %d)\n", kCases[i].Name,
                        took.count(), kBoundSeconds, status);
        }
    }
    std::remove(path.c_str());
    rmdir(folder);
    return 0;
}
