// The main window's machine files: saving and loading, and the file commands
// New, Open, Save, Save As and Exit with their two dialogs.
#include "Unit1.h"

#include "FileDialogs.h"
#include "GridWidget.h"
#include "InputFile.h"
#include "MachineFile.h"
#include "MessageTexts.h"
#include "MachineFileBridge.h"
#include "MessageBoxSink.h"
#include "Messages.h"
#include "SaveFile.h"
#include "TextCodec.h"
#include "Unit2.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace {

// The system's reason in the program's language where it is a common one.
QString InRussian(const QString& reason) { return QString::fromStdString(RussianSystemReason(reason.toStdString())); }

// Writes the bytes from where the device stands; false when any is not written.
bool WriteWhole(QIODevice& device, std::string_view bytes)
{
    qint64 done = 0;
    const auto total = static_cast<qint64>(bytes.size());
    while (done < total) {
        const qint64 written = device.write(bytes.data() + done, total - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// Writes the file where it stands, for a folder where no file can be put
// beside it. The file first grows to the new length, so a full disk or a
// size limit stops the save before an old byte is touched; a failure after
// that leaves the file cut, and the message says so.
bool WriteInPlace(const QString& path, const std::string& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        ShowWriteFailure(path, file.errorString());
        return false;
    }
    const qint64 old = file.size();
    const auto total = static_cast<qint64>(bytes.size());
    const std::string_view all(bytes);
    QString reason;
    // Writes, then puts it on the disk; on failure keeps the system's reason.
    const auto put = [&](qint64 at, std::string_view part) {
        if (!file.seek(at) || !WriteWhole(file, part)) {
            reason = file.errorString();
            return false;
        }
        if (::fsync(file.handle()) != 0) {
            reason = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        return true;
    };
    if (total > old && !put(old, all.substr(static_cast<size_t>(old)))) {
        file.resize(old);
        ShowWriteFailure(path, reason);
        return false;
    }
    bool whole = put(0, all.substr(0, static_cast<size_t>(std::min(old, total))));
    if (whole && total < old && !file.resize(total)) {
        reason = file.errorString();
        whole = false;
    }
    if (whole)
        return true;
    const QString argument = QStringLiteral("%1: %2").arg(path, InRussian(reason));
    Messages().Show(MessageId::FileWriteIncomplete, argument.toStdString());
    return false;
}

// Whether a character (one code point) can go into a machine file.
bool Encodable(const QString& character)
{
    QString bad;
    ToCp1251(character, &bad);
    return bad.isEmpty();
}

// The part of a memo that edits have touched since it was last checked.
struct EditedRange {
    int Start = 0;
    int End = -1;  // empty while End < Start

    // Follows one change of the document: the range moves with the text
    // after it and takes in what was added.
    void Add(int position, int removed, int added)
    {
        if (End < Start) {
            Start = position;
            End = position + added;
            return;
        }
        if (End >= position + removed)
            End += added - removed;
        else if (End > position)
            End = position;
        Start = std::min(Start, position);
        End = std::max(End, position + added);
    }
};

// Takes out of a memo's edited range every character that Windows-1251
// cannot hold and tells the user about the first one. Runs after the edit
// that brought them, never inside the document's own change.
void RefuseUnencodable(QPlainTextEdit* memo, EditedRange& edited)
{
    QTextDocument* document = memo->document();
    const int length = document->characterCount() - 1;  // without the closing paragraph mark
    const int from = std::clamp(edited.Start, 0, length);
    const int to = std::clamp(edited.End, from, length);
    edited = EditedRange{};
    if (from == to)
        return;
    // One character before the range too: a surrogate pair may straddle its start.
    const int scanFrom = std::max(from - 1, 0);
    QTextCursor cursor(document);
    cursor.setPosition(scanFrom);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    const QString text = cursor.selectedText();
    // A low surrogate in front closes a pair checked before.
    const qsizetype lowest = scanFrom < from && !text.isEmpty() && text[0].isLowSurrogate() ? 1 : 0;
    QString first;
    cursor.beginEditBlock();
    // From the end, so earlier positions stay where they are.
    for (qsizetype i = text.size(); i > lowest;) {
        qsizetype start = i - 1;
        if (start > lowest && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate())
            --start;
        const QString character = text.mid(start, i - start);
        // selectedText() shows a paragraph break as U+2029; Shift+Enter puts
        // in a line break U+2028. The file holds both as CR LF.
        if (character != QChar(QChar::ParagraphSeparator) && character != QChar(QChar::LineSeparator)
            && !Encodable(character)) {
            cursor.setPosition(scanFrom + static_cast<int>(start));
            cursor.setPosition(scanFrom + static_cast<int>(i), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            first = character;
        }
        i = start;
    }
    cursor.endEditBlock();
    if (!first.isEmpty())
        Messages().Show(MessageId::CharacterNotEncodable, first.toStdString());
}

}  // namespace

// A memo's text as a file holds it: Windows-1251 bytes; the writer makes
// every line break CR LF. Taken raw, because toPlainText() turns a no-break
// space (0xA0 in Windows-1251) into a plain one.
std::string MemoBytes(const QPlainTextEdit* memo)
{
    QString text = memo->document()->toRawText();
    for (QChar& ch : text)
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = u'\n';
    return ToCp1251(text);
}

// A memo text of a file, CR LF line breaks, as the memo shows it.
QString MemoText(const std::string& bytes)
{
    QString text = FromCp1251(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Saving and loading -------------------------------------------------------------

MachineFile TForm1::CaptureMachine()
{
    // The document holds the whole machine.
    return CaptureMachineFile(Document);
}

bool TForm1::SaveMachineFile()
{
    MachineFile machine = CaptureMachine();
    const std::string bytes = WriteMachineFile(machine);

    const QString path = QString::fromStdString(State.FileName);
    // A file the user has made read-only is not replaced behind its back.
    const QFileInfo info(path);
    if (info.exists() && info.isFile() && !info.isWritable()) {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadWrite)) {
            ShowWriteFailure(path, probe.errorString());
            return false;
        }
    }
    // Written beside the old file and renamed over it only when complete;
    // the temporary cannot outlive a save that is killed.
    const SaveOutcome saved = ReplaceFile(State.FileName, bytes);
    if (saved.Error != 0) {
        // A folder that lets the file be changed but nothing be added
        // beside it, such as a class folder of students' files.
        if (!saved.Began && info.isFile() && !QFileInfo(info.absolutePath()).isWritable()) {
            if (!WriteInPlace(path, bytes))
                return false;
            MarkMachineUnchanged();
            ++successfulSaves_;
            return true;
        }
        ShowWriteFailure(path, QString::fromLocal8Bit(std::strerror(saved.Error)));
        return false;
    }
    MarkMachineUnchanged();
    ++successfulSaves_;
    return true;
}

bool TForm1::LoadMachineFile()
{
    // The whole file is read and checked before the machine is touched. Only
    // a regular file is read: a pipe chosen by mistake would hold the window
    // until something wrote to it, and a device would never end.
    const FileReading file = ReadRegularFile(std::filesystem::path(State.FileName), kMaxMachineFileBytes);
    std::optional<MachineFile> machine;
    if (file.Bytes)
        machine = ReadMachineFile(*file.Bytes).File;
    if (!machine) {
        Messages().Show(MessageId::BadFileFormat, {});
        return false;
    }

    MachineWindowParts parts;
    parts.NewMachine = [this] {
        NewMachine();
        // What the file brings is the start of the new history, not its first action.
        Document.BeginLoad();
    };
    parts.SetAlphabet = [this](const TapeAlphabet& alphabet) { Document.SetAlphabet(alphabet); };
    parts.SetTaskText = [this](const std::string& text) { MemoDano->setPlainText(MemoText(text)); };
    parts.SetCommentText = [this](const std::string& text) { MemoCom->setPlainText(MemoText(text)); };
    // The memory window shows the file's buffer, shown or hidden.
    parts.MemoryTape = Form2 != nullptr ? &Form2->MemoryTape : nullptr;
    parts.UpdateBufferStatus = [] {
        if (Form2 != nullptr)
            Form2->UpdateBufferStatus();
    };
    parts.UpdateStatusBar = [this] {
        UpdateStatusBar();
        SGLenta->Repaint();
        SGProg->Repaint();
        update();
    };
    ApplyMachineFile(*machine, State, *SGLenta, *SGProg, Messages(), parts);
    StartNewHistory();
    return true;
}

void TForm1::WatchMemoCharacters()
{
    for (QPlainTextEdit* memo : {MemoDano, MemoCom}) {
        auto edited = std::make_shared<EditedRange>();
        connect(memo->document(), &QTextDocument::contentsChange, memo,
                [memo, edited](int position, int removed, int added) {
                    // A range is kept only while its check is queued.
                    const bool queued = edited->End >= edited->Start;
                    if (!queued && added == 0)
                        return;
                    edited->Add(position, removed, added);
                    if (!queued)
                        QTimer::singleShot(0, memo, [memo, edited] { RefuseUnencodable(memo, *edited); });
                });
    }
}

// The dialogs' close queries ---------------------------------------------------------

void TForm1::OpenDialog1CanClose(const QString& path)
{
    const std::string previous = State.FileName;
    State.FileName = path.toStdString();
    const bool loaded = LoadMachineFile();
    State.FileName = loaded ? path.toStdString() : previous;
    UpdateCaption();
}

void TForm1::SaveDialog1CanClose(const QString& path)
{
    if (path.endsWith(QStringLiteral(".vx0"), Qt::CaseInsensitive))
        State.FileName = path.toStdString();
    else
        State.FileName = QStringLiteral("%1.vx0").arg(path).toStdString();
    UpdateCaption();
    SaveMachineFile();
}

// The commands -----------------------------------------------------------------------

// New and Open ask about a changed machine before they drop it.
void TForm1::TBNewClick()
{
    if (QuerySaveChanges())
        NewMachine();
}
void TForm1::MNewClick() { TBNewClick(); }

void TForm1::TBOpenClick()
{
    if (QuerySaveChanges())
        RunDialog(MakeOpenDialog1(), OpenDialog1, &TForm1::OpenDialog1CanClose);
}
void TForm1::MOpenClick() { TBOpenClick(); }

void TForm1::MSaveAsClick() { RunDialog(MakeSaveDialog1(), SaveDialog1, &TForm1::SaveDialog1CanClose); }

// Runs a file dialog; its close query is the dialog's fileSelected, which
// Qt's own dialog emits before it closes, so the query's message boxes show
// over the dialog. The native dialogs give no such moment.
void TForm1::RunDialog(QFileDialog* dialog, QFileDialog*& shown, void (TForm1::*canClose)(const QString&))
{
    RunFileDialog(dialog, shown, [this, canClose](const QString& path) { (this->*canClose)(path); });
}

void TForm1::TBSaveClick()
{
    if (State.FileName.empty())
        MSaveAsClick();
    else
        SaveMachineFile();
}
void TForm1::MSaveClick() { TBSaveClick(); }

void TForm1::MExitClick() { close(); }
