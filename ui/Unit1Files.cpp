// The main window's machine files: saving and loading, and the file commands
// New, Open, Save, Save As and Exit with their two dialogs.
#include "Unit1Files.h"

#include "Unit1.h"

#include "FileDialogs.h"
#include "FileText.h"
#include "GridWidget.h"
#include "InputFile.h"
#include "MachineFormat.h"
#include "ForeignMachine.h"
#include "TapeMemory.h"
#include "MachineFile.h"
#include "MessageTexts.h"
#include "MachineFileBridge.h"
#include "MessageBoxSink.h"
#include "QuestionBox.h"
#include "Messages.h"
#include "PictureExport.h"
#include "WindowTexts.h"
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

// A memo's text with its line breaks as LF. Taken raw, because
// toPlainText() turns a no-break space into a plain one.
QString MemoPlainText(const QPlainTextEdit* memo)
{
    QString text = memo->document()->toRawText();
    for (QChar& ch : text)
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = u'\n';
    return text;
}

// A memo's text as the document holds it: UTF-8; the writer makes every line
// break CR LF.
std::string MemoBytes(const QPlainTextEdit* memo) { return MemoPlainText(memo).toStdString(); }

// A text of the document or a file, any line breaks, as the memo shows it.
QString MemoText(const std::string& bytes)
{
    QString text = FromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Saving and loading -------------------------------------------------------------

MachineFile TForm1::CaptureMachine()
{
    // The document holds the whole machine.
    return CaptureMachineFile(Document);
}

const std::string& Form1Files::FileName() const { return state_.FileName; }

void Form1Files::SetFileName(std::string name)
{
    state_.FileName = std::move(name);
    views_.ShowFileName();
}

bool Form1Files::Save()
{
    MachineFile machine = CaptureMachineFile(document_);
    // A machine over "0" and "1" keeps the file of the first revision, whose
    // texts are Windows-1251: what that lacks is asked about before it is lost.
    const std::string lost = UnsavableCharacter(machine);
    if (!lost.empty() && Questions().Ask(MessageId::SaveLosesCharacters, lost) != SaveAnswer::Save)
        return false;
    const std::string bytes = WriteMachineFile(machine);

    // Written beside the old file and renamed over it only when complete
    // (or, in a folder that takes no new file, over it where it stands);
    // the temporary cannot outlive a save that is killed.
    if (!SaveBytes(QString::fromStdString(state_.FileName), bytes))
        return false;
    views_.MarkMachineUnchanged();
    ++successfulSaves_;
    return true;
}

bool Form1Files::SaveAs(const QString& path)
{
    const MachineFormat& own = OwnMachineFormat();
    std::string name = path.toStdString();
    if (!own.TakesName(name))
        name += "." + own.Extension();
    SetFileName(std::move(name));
    return Save();
}

void Form1Files::SaveOrAsk()
{
    if (state_.FileName.empty())
        views_.AskSavePath();
    else
        Save();
}

bool Form1Files::Reload() { return Open(QString::fromStdString(state_.FileName), OpenWay::Open); }

bool Form1Files::Open(const QString& path, OpenWay way)
{
    const std::string name = path.toStdString();
    // The whole file is read and checked before the machine is touched. Only
    // a regular file is read: a pipe chosen by mistake would hold the window
    // until something wrote to it, and a device would never end.
    const int64_t bound = way == OpenWay::Open ? kMaxMachineFileBytes : kMaxForeignFileBytes;
    const FileReading file = ReadRegularFile(std::filesystem::path(name), bound);
    if (!file.Bytes) {
        if (way == OpenWay::Open)
            Messages().Show(MessageId::BadFileFormat, {});
        else
            Messages().Show(MessageId::ImportFailed, std::string(BaseName(name)) + ": "
                                                         + FileProblemText(file.Problem, "машины", bound));
        return false;
    }
    // What the file brings is the start of a new history, not its first action.
    const MachineOpening opening =
        OpenMachine(name, *file.Bytes, document_, Messages(), way, [this] { views_.NewMachine(false); });
    if (!opening.Opened()) {
        ShowOpenFailure(opening, name, Messages());
        return false;
    }
    // Another simulator's machine is unnamed until saved: Save asks for a .vx0 of its own.
    SetFileName(opening.Format->Foreign() ? std::string() : name);
    views_.ShowOpenedMachine();
    if (!opening.Notes.empty()) {
        std::string notes;
        for (const std::string& n : opening.Notes)
            notes += (notes.empty() ? "" : "; ") + n;
        Messages().Show(MessageId::ImportNotes, notes);
    }
    return true;
}

void Form1Files::New()
{
    if (views_.QuerySaveChanges())
        views_.NewMachine(true);
}

void Form1Files::AskOpen()
{
    if (views_.QuerySaveChanges())
        views_.AskOpenPath();
}

// The window's side of the file commands.
class Form1FileViews final : public MachineFileViews {
public:
    explicit Form1FileViews(TForm1& form) : form_(form) {}

    void ShowFileName() override { form_.UpdateCaption(); }
    void ShowOpenedMachine() override
    {
        // The memory window shows the file's buffer, shown or hidden.
        if (Form2 != nullptr) {
            ShowBufferOnMemoryTape(form_.Document, Form2->MemoryTape);
            Form2->UpdateBufferStatus();
        }
        form_.ShowBufferButtons();
        form_.ShowDocument();
        form_.ScrollTapeToHead();
        form_.StartNewHistory();
        emit form_.MachineReplaced();
    }
    void NewMachine(bool newHistory) override { form_.NewMachine(newHistory); }
    bool QuerySaveChanges() override { return form_.QuerySaveChanges(); }
    void MarkMachineUnchanged() override { form_.MarkMachineUnchanged(); }
    void AskOpenPath() override
    {
        form_.RunDialog(form_.MakeOpenDialog1(), form_.OpenDialog1, &TForm1::OpenDialog1CanClose);
    }
    void AskSavePath() override { form_.MSaveAsClick(); }

private:
    TForm1& form_;
};

std::unique_ptr<MachineFileViews> TForm1::MakeFileViews() { return std::make_unique<Form1FileViews>(*this); }

bool TForm1::OpenMachinePath(const QString& path, OpenWay way) { return Files->Open(path, way); }

void TForm1::WatchMemoCharacters()
{
    memoWrap_ = MemoDano->wordWrapMode();
    for (QPlainTextEdit* memo : {MemoDano, MemoCom}) {
        auto edited = std::make_shared<EditedRange>();
        connect(memo->document(), &QTextDocument::contentsChange, memo,
                [this, memo, edited](int position, int removed, int added) {
                    // A long line pasted or typed wraps anywhere from now on.
                    if (added > 0) {
                        const int length = memo->document()->findBlock(position + added).length();
                        if (length > kMemoLongLine)
                            FitMemoWrap(memo, length);
                    }
                    // A range is kept only while its check is queued.
                    const bool queued = edited->End >= edited->Start;
                    if (!queued && (added == 0 || memoFromMachine_))
                        return;
                    edited->Add(position, removed, added);
                    if (!queued)
                        QTimer::singleShot(0, memo, [this, memo, edited] {
                            // The second revision's texts are UTF-8 and take any character.
                            if (Document.Alphabet().IsDefault())
                                RefuseUnencodable(memo, *edited);
                            else
                                *edited = EditedRange{};
                        });
                });
    }
}

namespace {

// The longest run of characters without a line break.
qsizetype LongestLine(const QString& text)
{
    qsizetype longest = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\n', from);
        longest = std::max(longest, (end < 0 ? text.size() : end) - from);
        if (end < 0)
            return longest;
        from = end + 1;
    }
}

}  // namespace

void TForm1::FitMemoWrap(QPlainTextEdit* memo, qsizetype longestLine)
{
    // Looking for a word's end in a line of megabytes without a space costs
    // the square of its length (a megabyte, most of a minute): a line longer
    // than any paragraph wraps at the memo's edge wherever it falls.
    const auto mode = longestLine > kMemoLongLine ? QTextOption::WrapAnywhere : memoWrap_;
    if (memo->wordWrapMode() != mode)
        memo->setWordWrapMode(mode);
}

// A long line coming wraps anywhere before it is laid out; the ordinary
// wrapping comes back only once the long line has gone (FitMemoWrap after).
void TForm1::FitMemoWrapBefore(QPlainTextEdit* memo, qsizetype longestLine)
{
    if (longestLine > kMemoLongLine)
        FitMemoWrap(memo, longestLine);
}

bool TForm1::MemoShows(const QPlainTextEdit* memo, const std::string& text) const
{
    const MemoCut& cut = memoCut_[memo == MemoDano ? 0 : 1];
    return cut.Cut ? cut.Size == text.size() && cut.Hash == std::hash<std::string>{}(text) : MemoBytes(memo) == text;
}

namespace {

// The bytes of a well-formed UTF-8 text that make its first `count`
// characters as a memo counts them (UTF-16 units, CR LF as one), or
// std::string::npos when the text is no longer than that.
size_t BytesOfCharacters(std::string_view bytes, qsizetype count)
{
    qsizetype seen = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if ((c & 0xC0) == 0x80 || (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n'))
            continue;
        const qsizetype units = c >= 0xF0 ? 2 : 1;
        if (seen + units > count)
            return at > 0 && bytes[at - 1] == '\r' && bytes[at] == '\n' ? at - 1 : at;
        seen += units;
    }
    return std::string::npos;
}

// The longest line of a UTF-8 text in characters.
qsizetype LongestLineOf(std::string_view bytes)
{
    qsizetype longest = 0;
    qsizetype line = 0;
    for (const char c : bytes) {
        if (c == '\n' || c == '\r')
            line = 0;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            longest = std::max(longest, ++line);
    }
    return longest;
}

}  // namespace

void TForm1::ShowMemoText(QPlainTextEdit* memo, const std::string& bytes, bool followEdit)
{
    MemoCut& cut = memoCut_[memo == MemoDano ? 0 : 1];
    const qsizetype bound = LongestLineOf(bytes) > kMemoLongLine ? kMemoShownInLongLines : kMemoShownCharacters;
    const size_t shownBytes = BytesOfCharacters(bytes, bound);
    const bool wasCut = cut.Cut;
    cut.Cut = shownBytes != std::string::npos;
    if (cut.Cut || wasCut) {
        // A memo that shows part of its text cannot give the whole back: the
        // document takes the text from here, and the memo only shows it. Only
        // the part shown is made a text of the window.
        const QString text = MemoText(cut.Cut ? bytes.substr(0, shownBytes) : bytes);
        std::string whole = cut.Cut ? WithLineFeeds(bytes) : std::string();
        cut.Size = whole.size();
        cut.Hash = std::hash<std::string>{}(whole);
        memo->setReadOnly(cut.Cut);
        const bool showing = showingText_;
        showingText_ = true;
        const qsizetype longest = LongestLine(text);
        FitMemoWrapBefore(memo, longest);
        memoFromMachine_ = true;
        memo->setPlainText(text);
        memoFromMachine_ = false;
        FitMemoWrap(memo, longest);
        showingText_ = showing;
        const auto which = memo == MemoDano ? DocumentText::Task : DocumentText::Comment;
        if (!showingText_) {
            EditScope edit(*this, memo == MemoDano ? EditName::TaskTyping : EditName::CommentTyping,
                           memo == MemoDano ? kTaskTyping : kCommentTyping);
            Document.SetText(which, cut.Cut ? std::move(whole) : MemoBytes(memo));
        }
        if (cut.Cut) {
            // Its length as the memo would count it.
            qsizetype characters = bound;
            for (size_t at = shownBytes; at < bytes.size(); ++at) {
                const auto c = static_cast<unsigned char>(bytes[at]);
                if ((c & 0xC0) != 0x80 && !(c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n'))
                    characters += c >= 0xF0 ? 2 : 1;
            }
            MessageArgs args(MemoNameText(memo == MemoDano));
            args.Numbers = {static_cast<long long>(characters), static_cast<long long>(text.size())};
            Messages().Show(MessageId::MemoTextCut, args);
        }
        return;
    }
    const QString text = MemoText(bytes);
    const qsizetype longest = LongestLine(text);
    FitMemoWrapBefore(memo, longest);
    if (!followEdit) {
        memoFromMachine_ = true;
        memo->setPlainText(text);
        memoFromMachine_ = false;
        FitMemoWrap(memo, longest);
        return;
    }
    const QString now = MemoPlainText(memo);
    if (now == text)
        return;
    // Only the part that differs is replaced, and the caret stays after it:
    // an undo while typing leaves the caret where the typing goes on.
    qsizetype head = 0;
    const qsizetype shorter = std::min(now.size(), text.size());
    while (head < shorter && now[head] == text[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && now[now.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    // Never between the halves of a surrogate pair.
    if (head > 0 && text[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && text[text.size() - tail].isLowSurrogate())
        --tail;
    memoFromMachine_ = true;
    QTextCursor cursor(memo->document());
    cursor.setPosition(static_cast<int>(head));
    cursor.setPosition(static_cast<int>(now.size() - tail), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(head, text.size() - tail - head));
    memoFromMachine_ = false;
    FitMemoWrap(memo, longest);
    memo->setTextCursor(cursor);
}

// The dialogs' close queries ---------------------------------------------------------

void TForm1::OpenDialog1CanClose(const QString& path)
{
    if (!Files->Open(path, OpenWay::Open))
        UpdateCaption();
}

void TForm1::SaveDialog1CanClose(const QString& path) { Files->SaveAs(path); }

// The commands -----------------------------------------------------------------------

void TForm1::TBNewClick() { Files->New(); }
void TForm1::MNewClick() { TBNewClick(); }

void TForm1::TBOpenClick() { Files->AskOpen(); }
void TForm1::MOpenClick() { TBOpenClick(); }

void TForm1::MSaveAsClick() { RunDialog(MakeSaveDialog1(), SaveDialog1, &TForm1::SaveDialog1CanClose); }

// Runs a file dialog; its close query is the dialog's fileSelected, which
// Qt's own dialog emits before it closes, so the query's message boxes show
// over the dialog. The native dialogs give no such moment.
void TForm1::RunDialog(QFileDialog* dialog, QFileDialog*& shown, void (TForm1::*canClose)(const QString&))
{
    RunFileDialog(dialog, shown, [this, canClose](const QString& path) { (this->*canClose)(path); });
}

void TForm1::TBSaveClick() { Files->SaveOrAsk(); }
void TForm1::MSaveClick() { TBSaveClick(); }

void TForm1::MExitClick() { close(); }
