// The main window's construction: controls, menus, tool bar, layout, wiring.
#include "Unit1.h"

#include "StateDiagramWindow.h"
#include "Unit1Check.h"
#include "Unit1Run.h"
#include "Unit1Changes.h"
#include "Unit1Edit.h"
#include "Unit1Tape.h"

#include "FileDialogs.h"
#include "GridWidget.h"
#include "StatusPanel.h"
#include "WindowTexts.h"

#include <algorithm>

#include <QAction>
#include <QTextDocument>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

// The pictures live in this library's resources, which a static link drops
// unless something asks for them.
static void InitPictures()
{
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(diagram);
}

namespace {

// "MS Sans Serif" stands in as a sans font of the same pixel heights.
QFont SansFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString DefaultComments() { return QString::fromUtf8(CommentHeadingText()); }

// The client area's places, in pixels, as the window was designed at 499 wide.
constexpr int kClientWidth = 499;
constexpr int kClientHeight = 325;  // without menu and status bar
constexpr int kStatusHeight = 19;
constexpr int kToolBarHeight = 25;
constexpr int kMinOuterWidth = 450;
constexpr int kMinOuterHeight = 350;
constexpr int kOuterWidth = 507;
constexpr int kOuterHeight = 390;

QPlainTextEdit* Memo(const QString& name, QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTabChangesFocus(true);
    memo->document()->setDocumentMargin(2);
    return memo;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      Tape(std::make_unique<Form1Tape>(*this)),
      Edits(std::make_unique<Form1Edits>(*this)),
      Changes(std::make_unique<Form1Changes>(*this))
{
    Form1 = this;
    InitPictures();
    setObjectName(QStringLiteral("Form1"));
    setFont(SansFont(11));
    setBackgroundRole(QPalette::Button);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("Form1Client"));
    setCentralWidget(client_);
    BuildMenus();
    // A machine file or another simulator's dropped on the window opens.
    setAcceptDrops(true);
    BuildToolBar(client_);
    BuildClient(client_);
    BuildEditControls();
    BuildPopupMenu();
    ConnectHandlers();
    WatchMemoCharacters();

    // The window was designed 507 x 390 with its frame, never below 450 x 350;
    // here the sizes are of the client area, whose frame the system draws.
    const int menu = Menus->sizeHint().height();
    const int frameWidth = kOuterWidth - kClientWidth;
    const int frameHeight = kOuterHeight - (kClientHeight + kStatusHeight + 19);  // 19: the designed menu
    resize(kClientWidth, menu + kClientHeight + kStatusHeight);
    setMinimumSize(kMinOuterWidth - frameWidth, kMinOuterHeight - frameHeight - 19 + menu);
    // The window lays out its parts only when shown; the tape must know its
    // width already for New to scroll it to the start cell.
    client_->resize(kClientWidth, kClientHeight);
    LayoutClient();

    // The machine's fields start at 0 or false; the speed matches "Средне".
    State.SpeedLevel = 1;
    State.MainTape = BindTape(*SGLenta);
    NewMachine();
    Run = std::make_unique<Form1Run>(*this);
    new Form1Check(*this);  // the "Проверка" menu; a child of the window

    // No control has the focus at start, so neither marker button is enabled.
    client_->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
    // The document goes with the window's members, before the child widgets
    // that show it: they let go of it first.
    for (QPlainTextEdit* memo : {MemoDano, MemoCom})
        QObject::disconnect(memo->document(), nullptr, this, nullptr);
    SGProg->KeepOwnCells();
    SGLenta->KeepOwnCells();
    // The diagram watches the document: it goes while the document is there.
    delete findChild<StateDiagramWindow*>();
}

void TForm1::BuildMenus()
{
    BuildCommands();
}

void TForm1::BuildToolBar(QWidget* client)
{
    ToolBar1 = new QToolBar(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setSpacing(0);
    ToolBar1->setFocusPolicy(Qt::NoFocus);

    FillToolBar();
}

QToolButton* TForm1::ButtonOf(QAction* action) const
{
    return qobject_cast<QToolButton*>(ToolBar1->widgetForAction(action));
}

QToolButton* TForm1::DressToolButton(QAction* action)
{
    QToolButton* b = ButtonOf(action);
    if (b == nullptr)
        return nullptr;
    b->setObjectName(action->objectName());
    b->setAccessibleName(action->toolTip());
    b->setFixedSize(23, 22);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    return b;
}

void TForm1::BuildClient(QWidget* client)
{
    Label2 = new QLabel(QStringLiteral("Информационная лента:"), client);
    Label2->setObjectName(QStringLiteral("Label2"));

    SGLenta = new GridWidget(1, 2, 0, 1, client);
    SGLenta->setObjectName(QStringLiteral("SGLenta"));
    SGLenta->ShowCells(State.TapeCells);
    // Tape cells hold symbols' codes: they show the alphabet's characters.
    SGLenta->SetTextCodec([this](int, int row, const std::string& bytes) { return row == 1 ? TapeCellText(bytes, Document.Alphabet()) : FromCp1251(bytes); },
                          nullptr);
    SGLenta->setAccessibleName(QStringLiteral("Информационная лента"));
    SGLenta->SetDefaultColWidth(30);
    SGLenta->SetDefaultRowHeight(20);
    SGLenta->setFont(SansFont(13, true));
    SGLenta->SetTextColor(QColor(0, 0, 128));
    SGLenta->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGLenta->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Panel1 = new QFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));

    Splitter2 = new QSplitter(Qt::Horizontal, Panel1);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(11);
    Splitter2->setOpaqueResize(true);
    Splitter2->setChildrenCollapsible(false);

    SGProg = new GridWidget(2, 2, 1, 1, Splitter2);
    SGProg->setObjectName(QStringLiteral("SGProg"));
    // The grids show the document's table and tape; they keep no cells of their own.
    SGProg->ShowCells(State.TableCells);
    // Commands are UTF-8: a symbol may be any character.
    SGProg->SetTextCodec([](int, int, const std::string& bytes) { return FromUtf8(bytes); },
                         [](const QString& text, QString*) { return text.toStdString(); });
    SGProg->setAccessibleName(QStringLiteral("Программа"));
    SGProg->SetDefaultColWidth(45);
    SGProg->SetDefaultRowHeight(20);
    SGProg->setFont(SansFont(11));
    SGProg->SetTextColor(Qt::black);
    SGProg->SetEditing(true);
    SGProg->SetTabs(true);
    SGProg->setToolTip(QStringLiteral("Здесь вводится и отображается программа для машины Тьюринга"));
    SGProg->setMinimumWidth(150);

    MemoCom = Memo(QStringLiteral("MemoCom"), Splitter2);
    MemoCom->setMinimumWidth(60);

    // Made last of the focusable controls, so that from nothing focused, as
    // at start, the first Tab goes to the tape and the task comes last.
    MemoDano = Memo(QStringLiteral("MemoDano"), client);

    Splitter2->addWidget(SGProg);
    Splitter2->addWidget(MemoCom);
    // The table keeps its width when the window grows; the comments take the rest.
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    // 399 for the table as designed, unless the comments need more than the
    // rest to show their first text on one line in the stand-in font.
    const int comments = 2 * MemoCom->frameWidth() + 2 * static_cast<int>(MemoCom->document()->documentMargin())
                         + QFontMetrics(MemoCom->font()).horizontalAdvance(DefaultComments()) + 4;
    const int table = std::min(399, kClientWidth - 11 - comments);
    Splitter2->setSizes({table, kClientWidth - table - 11});
    Splitter2->handle(1)->setCursor(Qt::SplitHCursor);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(kStatusHeight);
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new StatusPanel(StatusBar1);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // Set, not inherited: the bar's style sheet gives all but the first
        // panel the desktop's font otherwise.
        StatusPanels[i]->setFont(font());
        if (i < 2)
            StatusPanels[i]->setFixedWidth(ExtentPanelWidth(font()));
        else if (i == 2)
            StatusPanels[i]->setFixedWidth(StepPanelWidth(font()));
        StatusBar1->addWidget(StatusPanels[i], i < 3 ? 0 : 1);
    }
    setStatusBar(StatusBar1);

    // The focus goes from the tape to the table and the comments, then the task.
    setTabOrder(SGLenta, SGProg);
    setTabOrder(SGProg, MemoCom);
    setTabOrder(MemoCom, MemoDano);

    client->installEventFilter(this);
}

void TForm1::LayoutClient()
{
    // The places of the design, stretched with the client area's size.
    const int w = client_->width();
    const int h = client_->height();
    ToolBar1->setGeometry(0, 0, w, kToolBarHeight);
    MemoDano->setGeometry(0, 24, w - 1, 49);
    Label2->move(8, 80);
    Label2->adjustSize();
    SGLenta->setGeometry(0, 96, w - 1, 65);
    Panel1->setGeometry(0, 169, w, std::max(0, h - 169));
    Splitter2->setGeometry(0, 0, Panel1->width(), Panel1->height());
}

void TForm1::BuildPopupMenu() { FillTableMenu(); }

// Qt's own dialogs: the close queries run before they close (see
// RunFileDialog). Each is made when it is run.
QFileDialog* TForm1::MakeOpenDialog1()
{
    QFileDialog* dialog = MakeFileDialog(this, QStringLiteral("OpenDialog1"), QFileDialog::AcceptOpen,
                                         QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(QString::fromStdString(OwnMachineFormat().Extension()));
    dialog->setNameFilter(QString::fromStdString(OwnMachineFormat().Filter()));
    dialog->setOption(QFileDialog::ReadOnly, false);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

QFileDialog* TForm1::MakeSaveDialog1()
{
    QFileDialog* dialog =
        MakeFileDialog(this, QStringLiteral("SaveDialog1"), QFileDialog::AcceptSave, QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QString::fromStdString(OwnMachineFormat().Extension()));
    dialog->setNameFilter(QString::fromStdString(OwnMachineFormat().Filter()));
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

void TForm1::ConnectHandlers()
{
    SGLenta->SetKeyPress([this](const QString& text) { SGLentaKeyPress(text); });
    SGLenta->SetEnter([this] { SGLentaEnter(); });
    SGLenta->SetExit([this] { SGLentaExit(); });
    SGLenta->SetDrawCell([this](QPainter& p, int col, int row, const QRect& rect) { SGLentaDrawCell(p, col, row, rect); });
    SGLenta->SetCellState([this](int col, int row) { return SGLentaCellState(col, row); });

    SGProg->SetKeyDown([this](int key, Qt::KeyboardModifiers modifiers) { SGProgKeyDown(key, modifiers); });
    SGProg->SetBeforeMove([this](int col, int row) { SGProgSelectCell(col, row); });
    SGProg->SetDrawCell([this](QPainter& p, int col, int row, const QRect& rect) { SGProgDrawCell(p, col, row, rect); });
    SGProg->SetCellState([this](int col, int row) { return SGProgCellState(col, row); });
    SGProg->SetShownText([this](int col, int row) { return SGProgShownText(col, row); });
    SGProg->SetDescription([this](int col, int row) { return SGProgDescription(col, row); });
    SGProg->SetEnter([this] { SGProgEnter(); });
    SGProg->SetExit([this] { SGProgExit(); });
    SGProg->SetShapeChanged([this] { SGProgShapeChanged(); });
    SGProg->SetEdited([this] { SGProgEdited(); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    if (UndoKeyFilter(watched, e))
        return true;
    if (watched == client_ && e->type() == QEvent::Resize)
        LayoutClient();
    return QMainWindow::eventFilter(watched, e);
}

void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (centred_)
        return;
    centred_ = true;
    // Centred on the desktop when first shown.
    if (QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// The machine and its status bar ------------------------------------------------

void TForm1::NewMachine(bool newHistory)
{
    if (Run)
        Run->Engine.ClearRecord();
    // The grids are the document's views: its rows follow the alphabet of a new machine first.
    Document.SetAlphabet(TapeAlphabet());
    ::NewMachine(State, *SGLenta, *SGProg);
    ShowMemoText(MemoDano, TaskHeadingText());
    ShowMemoText(MemoCom, DefaultComments().toStdString());
    UpdateCaption();
    TBRun->setEnabled(true);
    TBRunInstant->setEnabled(true);
    TBTrace->setEnabled(true);
    for (QAction* off : {TBPause, TBStop, TBReturn})
        off->setEnabled(false);
    // The tape memory's buttons are off with the new machine's empty memory.
    ShowBufferButtons();
    UpdateStatusBar();
    if (newHistory)
        StartNewHistory();
    emit MachineReplaced();
}

void TForm1::UpdateCaption()
{
    const QString name = State.FileName.empty() ? QString::fromUtf8(UnnamedMachineText())
                                                : QString::fromStdString(State.FileName);
    setWindowTitle(QStringLiteral("Машина Тьюринга - %1").arg(name));
}

void TForm1::UpdateStatusBar()
{
    const auto texts = StatusBarTexts(State);
    for (int i = 0; i < 3; ++i)
        StatusPanels[i]->setText(QString::fromStdString(texts[static_cast<size_t>(i)]));
}

void TForm1::SetStatusPanel(int index, const QString& text) { StatusPanels[index]->setText(text); }

QString TForm1::StatusPanelText(int index) const { return StatusPanels[index]->text(); }

void TForm1::ScrollTapeToHead() { ::ScrollTapeToHead(*SGLenta, State.HeadCell()); }

void TForm1::PaintNow()
{
    // Only the window's pending update request: its dirty cells, bars and panels.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}
