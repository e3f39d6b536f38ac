#pragma once

#include "EditNames.h"
#include "MachineDocument.h"
#include "MachineFile.h"
#include "MachineFormat.h"
#include "MachineState.h"
#include "TableEditing.h"

#include <QMainWindow>
#include <QString>
#include <QTextOption>

#include <array>
#include <functional>
#include <map>
#include <memory>

class AlphabetDialog;
enum class CommandPlace;
struct CommandItem;
class Form1Run;
class Form1Tape;
class Form1Edits;
class Form1Changes;
class GridWidget;
class QAction;
class QActionGroup;
class QDragEnterEvent;
class QDropEvent;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QPainter;
class SpaceTimeWindow;
class QPlainTextEdit;
class QRect;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class StatusPanel;

// The main window: the one machine with its task statement, tape, program
// table and comments, under a tool bar and a menu, above a status bar.
// The handlers live in files by concern: Unit1Layout.cpp (construction),
// Unit1Commands.cpp (the actions and menus from the command table),
// Unit1Tape.cpp, Unit1Table.cpp, and the files of the run, the machine files
// and the tools around the machine.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The machine --------------------------------------------------------------
    // The machine as data with its history; the grids and the memos show it.
    MachineDocument Document;
    MachineState State{Document};
    // The program table's cell selected last; column -1 until the first move.
    CellAddress LastSelectedCell;

    // A new machine; with a new history unless it is an action of its own
    // ("Новая машина по заданию...").
    void NewMachine(bool newHistory = true);
    // Puts a text of the machine into a memo. Following an edit (an undo or a
    // redo), only what differs is replaced and the caret goes after it;
    // otherwise the memo starts anew at the text's beginning.
    // A text longer than kMemoShownCharacters (kMemoShownInLongLines with a
    // long line) is shown cut there, read-only, and the user is told; the
    // document keeps and saves it whole.
    void ShowMemoText(QPlainTextEdit* memo, const std::string& text, bool followEdit = false);
    // The action just committed put a machine without a file name in the
    // place of the one named so: its undo gives the name back.
    void KeepFileNameOfAction(const std::string& before);
    // Whether the memo shows this text of the document, whole or cut.
    bool MemoShows(const QPlainTextEdit* memo, const std::string& text) const;

    void UpdateStatusBar();
    void ScrollTapeToHead();
    // Paints now what has changed since the last painting, and nothing else:
    // how a run shows each step without waiting for the event loop.
    void PaintNow();
    // "Машина Тьюринга - " and the file name.
    void UpdateCaption();

    // Status panels 0 to 3.
    void SetStatusPanel(int index, const QString& text);
    QString StatusPanelText(int index) const;

    // Controls -----------------------------------------------------------------
    QToolBar* ToolBar1 = nullptr;
    QPlainTextEdit* MemoDano = nullptr;
    QLabel* Label2 = nullptr;
    GridWidget* SGLenta = nullptr;
    QWidget* Panel1 = nullptr;
    GridWidget* SGProg = nullptr;
    QSplitter* Splitter2 = nullptr;
    QPlainTextEdit* MemoCom = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    StatusPanel* StatusPanels[4] = {};

    // Tool buttons, as actions; each one's button carries the same name.
    QAction* TBNew = nullptr;
    QAction* TBOpen = nullptr;
    QAction* TBSave = nullptr;
    QAction* TBSaveLenta = nullptr;
    QAction* TBRestoreLenta = nullptr;
    QAction* TBClearLenta = nullptr;
    QAction* TBShowLenta = nullptr;
    QAction* TBRun = nullptr;
    // Also the first item of the menu "Выполнение".
    QAction* TBRunInstant = nullptr;
    QAction* TBTrace = nullptr;
    QAction* TBPause = nullptr;
    QAction* TBStop = nullptr;
    QAction* TBReturn = nullptr;
    QAction* TBSetStart = nullptr;
    QAction* TBSetPause = nullptr;
    // Undo and Redo on the tool bar, beside the menu items (Unit1Edit.cpp).
    QAction* TBUndo = nullptr;
    QAction* TBRedo = nullptr;
    // The run's history (Unit1History.cpp): Step back, also in the menu
    // "Выполнение", and the window of the diagram.
    QAction* TBStepBack = nullptr;
    QAction* TBSpaceTime = nullptr;
    SpaceTimeWindow* SpaceTime = nullptr;

    // Main menu.
    QMenuBar* Menus = nullptr;
    QMenu* MFile = nullptr;
    QAction* MNew = nullptr;
    QAction* MOpen = nullptr;
    QAction* MSaveAs = nullptr;
    QAction* MSave = nullptr;
    QAction* NForeign = nullptr;
    QAction* MImport = nullptr;
    QAction* MExport = nullptr;
    QAction* N4 = nullptr;
    QAction* MExit = nullptr;
    QMenu* MEdit = nullptr;
    QAction* MUndo = nullptr;
    QAction* MRedo = nullptr;
    QAction* MAlphabet = nullptr;
    AlphabetDialog* DAlphabet = nullptr;
    // The question before rows with commands go; true goes on. A real box
    // unless a test answers.
    std::function<bool(const std::string& symbols)> AskRowsGo;
    QMenu* MOptions = nullptr;
    QActionGroup* SpeedGroup = nullptr;
    QAction* MFast = nullptr;
    QAction* MSeveral = nullptr;
    QAction* MSlow = nullptr;
    QAction* MSlowless = nullptr;
    QMenu* N1 = nullptr;
    QAction* N7 = nullptr;
    QAction* N2 = nullptr;

    // Context menu of the program table.
    QMenu* PopupMenu1 = nullptr;
    QAction* N6 = nullptr;
    QAction* AddC = nullptr;
    QAction* DelC = nullptr;
    QAction* N9 = nullptr;
    QAction* ClearTable = nullptr;
    QAction* ClearC = nullptr;
    QAction* ClearR = nullptr;
    QAction* N3 = nullptr;
    QAction* CopyC = nullptr;
    QAction* CopyR = nullptr;
    QAction* N5 = nullptr;
    QAction* PasteC = nullptr;
    QAction* PasteR = nullptr;

    // The run's engine, run control and worker (Unit1Run.cpp). Declared after
    // the machine state, so it goes first when the window goes: the worker
    // is joined before anything it could reach is destroyed.
    std::unique_ptr<Form1Run> Run;
    // The tape's commands (Unit1Tape.cpp) and the history's (Unit1Edit.cpp).
    std::unique_ptr<Form1Tape> Tape;
    std::unique_ptr<Form1Edits> Edits;
    // Unsaved work (Unit1Changes.cpp).
    std::unique_ptr<Form1Changes> Changes;

    // The file dialogs while they run; each is made for one use (FileDialogs.h).
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    QFileDialog* ImportDialog = nullptr;
    QFileDialog* ExportDialog = nullptr;

    // The action of a command of the table (exec/Commands.h) by its name, and
    // a menu of the menu bar by its place; nullptr for none.
    QAction* Command(const char* name) const;
    QMenu* CommandMenu(CommandPlace place) const;

    // The tool button that shows an action of ToolBar1.
    QToolButton* ButtonOf(QAction* action) const;
    // Makes the button of an action on the tool bar one of the bar's own: the
    // action's name, its hint as what a screen reader says, the bar's size,
    // no focus.
    QToolButton* DressToolButton(QAction* action);

    // Machine files (Unit1Files.cpp) -----------------------------------------------------
    // Writes the machine to FileName; a failure is reported and leaves any old
    // file whole. True when the file was written.
    bool SaveMachineFile();
    // Reads FileName into the machine; false, with the message shown and the
    // machine untouched, when the file is rejected.
    bool LoadMachineFile();
    // Opens the file at path through the registry (OpenMachine): our file
    // named, another simulator's as a new, unnamed machine with its notes.
    // False, with the message shown and the machine untouched, when it does not open.
    bool OpenMachinePath(const QString& path, OpenWay way);
    // Refuses, with a message, the characters that a machine file cannot hold
    // as they reach the two memos.
    void WatchMemoCharacters();
    // The machine as a file would hold it now.
    MachineFile CaptureMachine();

    // Edits and their history (Unit1Edit.cpp) ------------------------------------------
    // Around every edit of the user: what changes between them is one action
    // of the history under the name (EditNames.h: "очистка таблицы"). Edits inside an
    // edit join it. A run that has ended and not been returned is closed
    // first: what it left on the tape becomes an action of its own.
    // An edit that checks the cell typed into takes the typing in; any other
    // edit leaves it as an action of its own before it.
    void BeginEdit(bool withTyping = false);
    void CommitEdit(EditName name, int mergeKey = 0);
    // The first change of a cell typed into: a run that has ended is closed.
    void CloseEndedRun();
    // A run begins (or is taken up by a step back) in the document.
    void OpenDocumentRun();
    // After a run command: a run that did not open is closed again.
    void SettleDocumentRun();
    // Return is an edit of its own: the run it returns was closed by an edit
    // or a save since.
    bool ReturnIsAnEdit() const;
    // The tape memory's buttons (save, restore, show, clear) are the
    // document's; while a run is open it holds the controls, and a button
    // switched meanwhile is the control's alone, the run giving back the
    // document's states when it ends.
    void SetBufferButton(int which, bool enabled);
    // The controls show the document's states, unless a run holds them.
    void ShowBufferButtons();
    void UpdateUndoActions();
    // Once the events of now are handled.
    void QueueUndoUpdate();
    // After New or loading: the machine as it stands is the unchanged one,
    // with a new history.
    void StartNewHistory();

    // Unsaved changes (Unit1Changes.cpp) -----------------------------------------------
    // Whether the machine differs from what it was when last made new, loaded or saved.
    bool MachineChanged();
    // The machine as it stands becomes the unchanged one.
    void MarkMachineUnchanged();
    // Before a command drops the machine: a changed one brings the question
    // whether to save it. True when the command may go on.
    bool QuerySaveChanges();

    // Tape (Unit1Tape.cpp) ---------------------------------------------------------
    void SGLentaKeyPress(const QString& text);
    void SGLentaEnter();
    void SGLentaExit();
    void SGLentaDrawCell(QPainter& painter, int col, int row, const QRect& rect);
    // What the drawing of a cell depends on beyond its text (the frame).
    int SGLentaCellState(int col, int row) const;

    // Program table (Unit1Table.cpp) -------------------------------------------------
    void SGProgKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void SGProgSelectCell(int col, int row);
    void SGProgDrawCell(QPainter& painter, int col, int row, const QRect& rect);
    // What the drawing of a cell depends on beyond its text (executed, marked).
    int SGProgCellState(int col, int row) const;
    // A command cell's text as the table draws it.
    QString SGProgShownText(int col, int row) const;
    // A command cell's stop mark, which only its red shows.
    QString SGProgDescription(int col, int row) const;
    void SGProgEnter();
    void SGProgExit();
    // After the table's shape changed (add, remove, New, loading).
    void SGProgShapeChanged();
    // After the user typed into the current cell.
    void SGProgEdited();

signals:
    // NewMachine has put a new machine in the place of the old one: New,
    // Open, a new machine from an exercise. What was shown of the old goes.
    void MachineReplaced();

public slots:
    void TBSetStartClick();
    void TBClearLentaClick();

    void TBSetPauseClick();
    void AddCClick();
    void DelCClick();
    void ClearTableClick();
    void ClearCClick();
    void ClearRClick();

    // Running (Unit1Run.cpp) ---------------------------------------------------------
    void TBRunClick();
    void TBRunInstantClick();
    void TBTraceClick();
    void TBPauseClick();
    void TBStopClick();
    void TBReturnClick();
    void MFastClick();
    void MSeveralClick();
    void MSlowClick();
    void MSlowlessClick();
    void TBStepBackClick();
    void TBSpaceTimeClick();

    // Machine files (Unit1Files.cpp) ---------------------------------------------------
    void OpenDialog1CanClose(const QString& path);
    void SaveDialog1CanClose(const QString& path);
    void TBNewClick();
    void TBOpenClick();
    void TBSaveClick();
    void MNewClick();
    void MOpenClick();
    void MSaveAsClick();
    void MSaveClick();
    void MExitClick();

    // Other simulators' machines and the machine for a paper (Unit1Foreign.cpp) -------
    void MImportClick();
    void MExportClick();
    // A JFLAP, turingmachine.io or morphett.info file as a new unnamed
    // machine; false, with the reason told, when it gives none.
    bool ImportMachineFile(const QString& path);
    // In the format Export offers for the name's extension (the registry's:
    // other simulators', the tables for a paper, the state diagram in
    // TikZ), the first when it names none.
    bool ExportMachineFile(const QString& path);

    // Tape memory, table clipboard, replication, help (the tools' files) ---------------
    void TBSaveLentaClick();
    void TBRestoreLentaClick();
    void TBShowLentaClick();
    void N6Click();
    void CopyCClick();
    void CopyRClick();
    void PasteCClick();
    void PasteRClick();
    void N7Click();
    void N2Click();

    // Edit menu (Unit1Edit.cpp) ----------------------------------------------------------
    void MUndoClick();
    void MRedoClick();
    void MAlphabetClick();
    // The machine takes the alphabet, as one action; false when the user
    // keeps the rows that would go.
    bool ApplyAlphabet(const TapeAlphabet& alphabet);
    // Whether the rows with commands that the alphabet takes away may go:
    // true when there are none, else the user's answer.
    bool RowsMayGo(const TapeAlphabet& alphabet);
    // The machine takes the alphabet, as one action, without a question.
    void TakeAlphabet(const TapeAlphabet& alphabet);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Asks about a changed machine; an accepted close ends a run's worker
    // before anything else goes.
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // Undo and Redo reach the edits open and the window's following of the
    // document; the unsaved work the record of the unchanged machine.
    friend class Form1Edits;
    friend class Form1Changes;

    void BuildMenus();
    void BuildToolBar(QWidget* client);
    void BuildClient(QWidget* client);
    void BuildPopupMenu();
    void BuildEditControls();
    // The window follows the document after an undo or a redo.
    void ShowDocument();
    // Lets Ctrl+Z and the redo keys past the memos to the edit menu.
    bool UndoKeyFilter(QObject* watched, QEvent* e);
    QFileDialog* MakeOpenDialog1();
    void RunDialog(QFileDialog* dialog, QFileDialog*& shown, void (TForm1::*canClose)(const QString&));
    QFileDialog* MakeSaveDialog1();
    void ConnectHandlers();
    // The actions and the menus of the command table (Unit1Commands.cpp).
    void BuildCommands();
    void AddCommandItem(QMenu* menu, const CommandItem& item);
    void FillToolBar();
    void FillTableMenu();
    std::map<std::string, QAction*, std::less<>> commands_;
    std::map<int, QMenu*> commandMenus_;
    void LayoutClient();

    QWidget* client_ = nullptr;
    bool centred_ = false;
    // The digits of the largest state number that the table's columns fit.
    int fittedDigits_ = 1;
    // The machine as last made new, loaded or saved, and how many saves succeeded.
    MachineFile unchangedMachine_;
    int successfulSaves_ = 0;
    // Edits open now (BeginEdit without its CommitEdit yet).
    int editDepth_ = 0;
    // The window writes a memo from the document.
    bool showingText_ = false;
    // A memo's text comes from the machine, not from typing: nothing in it is refused.
    bool memoFromMachine_ = false;
    // A memo showing part of a long text, task first, and which text it is.
    struct MemoCut {
        bool Cut = false;
        size_t Size = 0;
        size_t Hash = 0;
    };
    std::array<MemoCut, 2> memoCut_;
    // The file names around the actions that changed the name, by the action's serial.
    struct ActionNames {
        std::string Before;
        std::string After;
    };
    std::map<uint64_t, ActionNames> actionNames_;
    void FollowActionName(uint64_t serial, bool undone);
    // How the memos wrap a line of ordinary length.
    QTextOption::WrapMode memoWrap_ = QTextOption::WrapAtWordBoundaryOrAnywhere;
    void FitMemoWrap(QPlainTextEdit* memo, qsizetype longestLine);
    void FitMemoWrapBefore(QPlainTextEdit* memo, qsizetype longestLine);
    bool undoUpdateQueued_ = false;
    // The open run was saved while it went on: what it did before the save
    // is an action already, and Return is an edit of its own.
    bool runOpenedAtSave_ = false;
};

// A line longer than this wraps anywhere, not at a word's end.
constexpr qsizetype kMemoLongLine = 10000;
// The most characters a memo shows: the layout of a text costs tens of bytes
// a character, and a file may bring 64 MB. A line longer than kMemoLongLine
// is laid out whole at once (lines of ordinary length only as they come into
// view), so a text that holds one is shown to a quarter of that.
constexpr qsizetype kMemoShownCharacters = 4 * 1024 * 1024;
constexpr qsizetype kMemoShownInLongLines = 1024 * 1024;

// Commits with these keys in a row join into one action, as typing does.
constexpr int kTaskTyping = 1;
constexpr int kCommentTyping = 2;

// One edit of the user from its start to its end (BeginEdit, CommitEdit).
class EditScope {
public:
    EditScope(TForm1& form, EditName name, int mergeKey = 0, bool withTyping = false)
        : form_(form), name_(name), mergeKey_(mergeKey)
    {
        form_.BeginEdit(withTyping);
    }
    ~EditScope() { form_.CommitEdit(name_, mergeKey_); }
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

private:
    TForm1& form_;
    EditName name_;
    int mergeKey_;
};

// A memo's text as the document holds it: UTF-8, line breaks as LF; and a
// text of the document or a file as the memo shows it.
std::string MemoBytes(const QPlainTextEdit* memo);
QString MemoText(const std::string& bytes);

// The program's windows, set when each is created and valid until the end.
inline TForm1* Form1 = nullptr;
