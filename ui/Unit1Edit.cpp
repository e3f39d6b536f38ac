// The main window's edit menu: Undo and Redo over the machine's document,
// and the edges of the user's edits, which make the actions of its history.
#include "Unit1Edit.h"

#include "Unit1.h"
#include "Unit1Run.h"

#include "AlphabetDialog.h"
#include "GridWidget.h"
#include "ProgramValues.h"
#include "TapeMemory.h"
#include "Unit2.h"
#include "WindowTexts.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// What a run left on the machine, once it is closed without Return.
const char* const kRunAction = EditNameText(EditName::Run);
// What the check of a cell on leaving it makes of the typing.
const char* const kTypingAction = EditNameText(EditName::Typing);

QString Named(const char* verb, const std::string& action)
{
    const QString v = QString::fromUtf8(verb);
    return action.empty() ? v : v + QStringLiteral(": ") + QString::fromStdString(action);
}

}  // namespace

void TForm1::BuildEditControls()
{
    // The memory window shows the tape's codes in the machine's alphabet.
    Document.Watch([](const DocumentChange& change) {
        if (change.What != DocumentChange::Alphabet)
            return;
        if (Form2 != nullptr)
            Form2->SGLenta->Repaint();
    });

    // The memos keep no history of their own: Ctrl+Z there is the machine's.
    for (QPlainTextEdit* memo : {MemoDano, MemoCom}) {
        memo->setUndoRedoEnabled(false);
        memo->installEventFilter(this);
        const auto which = memo == MemoDano ? DocumentText::Task : DocumentText::Comment;
        const EditName name = memo == MemoDano ? EditName::TaskTyping : EditName::CommentTyping;
        const int key = memo == MemoDano ? kTaskTyping : kCommentTyping;
        connect(memo->document(), &QTextDocument::contentsChanged, this, [this, memo, which, name, key] {
            // A memo that shows part of its text never gives it back.
            if (showingText_ || memoCut_[memo == MemoDano ? 0 : 1].Cut)
                return;
            EditScope edit(*this, name, key);
            Document.SetText(which, MemoBytes(memo));
        });
    }
    SGProg->SetBeforeEdit([this] { CloseEndedRun(); });
    Document.SetHistoryChanged([this] { QueueUndoUpdate(); });
    Document.SetPendingName(kTypingAction);
    // A run's steps change the document too; undo stays off meanwhile, and
    // the run's closing updates the items.
    Document.Watch([this](const DocumentChange& change) {
        if (change.What == DocumentChange::Buffer)
            ShowBufferButtons();
        if (!Document.RunOpen())
            QueueUndoUpdate();
    });
    UpdateUndoActions();
}

bool TForm1::UndoKeyFilter(QObject* watched, QEvent* e)
{
    if ((watched != MemoDano && watched != MemoCom) || e->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (!key->matches(QKeySequence::Undo) && !key->matches(QKeySequence::Redo))
        return false;
    // Not taken by the memo, so the window's items get the key.
    e->ignore();
    return true;
}

void TForm1::BeginEdit(bool withTyping)
{
    if (editDepth_++ > 0)
        return;
    CloseEndedRun();
    if (Document.RunOpen() || withTyping)
        return;
    // Typing into a cell not yet left is an action of its own.
    Document.Commit(kTypingAction);
}

void TForm1::CommitEdit(EditName name, int mergeKey)
{
    if (editDepth_ == 0 || --editDepth_ > 0)
        return;
    if (Document.RunOpen())
        return;
    Document.Commit(EditNameText(name), mergeKey);
    UpdateUndoActions();
}

void TForm1::CloseEndedRun()
{
    if (!Document.RunOpen() || State.Running || Run->Control.WorkerActive())
        return;
    Document.CloseRun(kRunAction);
    UpdateUndoActions();
}

void TForm1::OpenDocumentRun()
{
    if (!Document.RunOpen()) {
        Document.OpenRun();
        runOpenedAtSave_ = false;
    }
    UpdateUndoActions();
}

bool TForm1::ReturnIsAnEdit() const { return !Document.RunOpen() || runOpenedAtSave_; }

void TForm1::SettleDocumentRun()
{
    // Refused (a missing program) or over before it began: nothing to return to.
    if (Document.RunOpen() && !State.Running && !Run->Control.WorkerActive() && !TBReturn->isEnabled()) {
        Document.CloseRun(kRunAction);
    }
    UpdateUndoActions();
}

void TForm1::SetBufferButton(int which, bool enabled)
{
    QAction* buttons[] = {TBSaveLenta, TBRestoreLenta, TBShowLenta, TBClearLenta};
    if (State.Running) {
        buttons[which]->setEnabled(enabled);
        return;
    }
    auto states = Document.BufferButtons();
    states[static_cast<size_t>(which)] = enabled;
    Document.SetBufferButtons(states);
    // Also when the document had the state already: the control shows it.
    buttons[which]->setEnabled(enabled);
}

void TForm1::ShowBufferButtons()
{
    if (State.Running)
        return;
    const auto& states = Document.BufferButtons();
    QAction* buttons[] = {TBSaveLenta, TBRestoreLenta, TBShowLenta, TBClearLenta};
    for (size_t i = 0; i < states.size(); ++i)
        buttons[i]->setEnabled(states[i]);
}

void TForm1::StartNewHistory()
{
    Document.StartHistory();
    actionNames_.clear();
    unchangedMachine_ = CaptureMachine();
    UpdateUndoActions();
}

void TForm1::QueueUndoUpdate()
{
    if (undoUpdateQueued_)
        return;
    undoUpdateQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        undoUpdateQueued_ = false;
        UpdateUndoActions();
    });
}

void TForm1::UpdateUndoActions()
{
    if (!MUndo)
        return;
    const bool canUndo = editDepth_ == 0 && Document.CanUndo();
    const bool canRedo = editDepth_ == 0 && Document.CanRedo();
    const QString undo = Named("Отменить", canUndo ? Document.UndoText() : std::string());
    const QString redo = Named("Повторить", canRedo ? Document.RedoText() : std::string());
    // Only what differs: every change of an action redraws the bar and the menu.
    const auto show = [this](QAction* item, QAction* button, bool enabled, const QString& text) {
        if (item->isEnabled() != enabled) {
            item->setEnabled(enabled);
            button->setEnabled(enabled);
        }
        if (item->text() == text)
            return;
        item->setText(text);
        button->setToolTip(text);
        if (QToolButton* b = ButtonOf(button))
            b->setAccessibleName(text);
    };
    show(MUndo, TBUndo, canUndo, undo);
    show(MRedo, TBRedo, canRedo, redo);
}

void Form1Edits::Undo()
{
    MachineDocument& document = form_.Document;
    if (form_.editDepth_ > 0 || document.RunOpen())
        return;
    document.Commit(kTypingAction);
    const uint64_t serial = document.History().UndoSerial();
    document.Undo();
    form_.FollowActionName(serial, true);
    form_.ShowDocument();
}

void TForm1::MUndoClick() { Edits->Undo(); }

void TForm1::KeepFileNameOfAction(const std::string& before)
{
    if (const uint64_t serial = Document.History().UndoSerial())
        actionNames_[serial] = {before, State.FileName};
}

void TForm1::FollowActionName(uint64_t serial, bool undone)
{
    const auto names = actionNames_.find(serial);
    if (names == actionNames_.end())
        return;
    // The name now is what the action left, perhaps a name saved since.
    if (undone)
        names->second.After = State.FileName;
    State.FileName = undone ? names->second.Before : names->second.After;
    UpdateCaption();
}

void Form1Edits::Redo()
{
    MachineDocument& document = form_.Document;
    if (form_.editDepth_ > 0 || !document.CanRedo())
        return;
    const uint64_t serial = document.History().RedoSerial();
    document.Redo();
    form_.FollowActionName(serial, false);
    form_.ShowDocument();
}

void TForm1::MRedoClick() { Edits->Redo(); }

void TForm1::ShowDocument()
{
    // The buttons of the tape memory follow the document as it tells; a
    // shown memory window shows the memory as it now stands.
    if (Form2 != nullptr && Form2->isVisible()) {
        ShowBufferOnMemoryTape(Document, Form2->MemoryTape);
        Form2->UpdateBufferStatus();
    }

    // The written extent of the tape as it now stands.
    MeasureTape(Document, State.MainTape);

    showingText_ = true;
    for (QPlainTextEdit* memo : {MemoDano, MemoCom}) {
        const std::string& text = Document.Text(memo == MemoDano ? DocumentText::Task : DocumentText::Comment);
        if (!MemoShows(memo, text))
            ShowMemoText(memo, text, true);
    }
    showingText_ = false;

    SGLenta->Repaint();
    SGProg->Repaint();
    UpdateStatusBar();
    UpdateUndoActions();
}

void TForm1::MAlphabetClick()
{
    if (State.Running)
        return;
    if (DAlphabet == nullptr) {
        DAlphabet = new AlphabetDialog(this);
        // Asked while the dialog is open, so that "Нет" leaves what was typed there.
        DAlphabet->MayTake = [this](const TapeAlphabet& alphabet) { return RowsMayGo(alphabet); };
        connect(DAlphabet, &QDialog::accepted, this, [this] {
            if (DAlphabet->Taken())
                TakeAlphabet(*DAlphabet->Taken());
        });
    }
    DAlphabet->Start(Document.Alphabet());
}

bool TForm1::RowsMayGo(const TapeAlphabet& alphabet)
{
    const TapeAlphabet& now = Document.Alphabet();
    std::string going;
    for (int32_t i = 0; i < now.Size(); ++i)
        if (alphabet.IndexOfText(now.Text(i)) < 0 && Document.SymbolRowUsed(i))
            going += (going.empty() ? "«" : ", «") + now.Text(i) + "»";
    if (going.empty())
        return true;
    if (AskRowsGo)
        return AskRowsGo(going);
    QWidget* over = DAlphabet != nullptr && DAlphabet->isVisible() ? static_cast<QWidget*>(DAlphabet) : this;
    return QMessageBox::question(over, QStringLiteral("Машина тьюринга"), QString::fromStdString(RowsGoQuestion(going)))
           == QMessageBox::Yes;
}

bool TForm1::ApplyAlphabet(const TapeAlphabet& alphabet)
{
    if (!RowsMayGo(alphabet))
        return false;
    TakeAlphabet(alphabet);
    return true;
}

void TForm1::TakeAlphabet(const TapeAlphabet& alphabet)
{
    EditScope edit(*this, EditName::Alphabet);
    Document.SetAlphabet(alphabet);
    SGProg->Repaint();
    SGLenta->Repaint();
}
