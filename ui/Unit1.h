#pragma once

#include "MachineFile.h"
#include "MachineState.h"
#include "TableEditing.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class Form1Run;
class GridWidget;
class QAction;
class QActionGroup;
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
// Unit1Tape.cpp, Unit1Table.cpp, and the files of the run, the machine files
// and the tools around the machine.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The machine --------------------------------------------------------------
    MachineState State;
    // The program table's cell selected last; column -1 until the first move.
    CellAddress LastSelectedCell;

    void NewMachine();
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
    QAction* N4 = nullptr;
    QAction* MExit = nullptr;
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

    // The file dialogs while they run; each is made for one use (FileDialogs.h).
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;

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
    // Refuses, with a message, the characters that a machine file cannot hold
    // as they reach the two memos.
    void WatchMemoCharacters();
    // The machine as a file would hold it now.
    MachineFile CaptureMachine() const;

    // Unsaved changes (Unit1Changes.cpp) -----------------------------------------------
    // Whether the machine differs from what it was when last made new, loaded or saved.
    bool MachineChanged() const;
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

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Asks about a changed machine; an accepted close ends a run's worker
    // before anything else goes.
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildMenus();
    void BuildToolBar(QWidget* client);
    void BuildClient(QWidget* client);
    void BuildPopupMenu();
    void BuildHistoryControls();
    QFileDialog* MakeOpenDialog1();
    void RunDialog(QFileDialog* dialog, QFileDialog*& shown, void (TForm1::*canClose)(const QString&));
    QFileDialog* MakeSaveDialog1();
    void ConnectHandlers();
    void LayoutClient();

    QWidget* client_ = nullptr;
    bool centred_ = false;
    // The digits of the largest state number that the table's columns fit.
    int fittedDigits_ = 1;
    // The machine as last made new, loaded or saved, and how many saves succeeded.
    MachineFile unchangedMachine_;
    int successfulSaves_ = 0;
};

// The program's windows, set when each is created and valid until the end.
inline TForm1* Form1 = nullptr;
