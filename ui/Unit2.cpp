#include "Unit2.h"

#include "GridWidget.h"
#include "MachineState.h"
#include "WindowTexts.h"
#include "Messages.h"
#include "MessageBoxSink.h"
#include "StatusPanel.h"
#include "TapeMemory.h"
#include "TextCodec.h"
#include "Unit1.h"
#include "WindowHints.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The memory holds the main window's machine's codes.
const TapeAlphabet& MachineAlphabet()
{
    static const TapeAlphabet none;
    return Form1 != nullptr ? Form1->Document.Alphabet() : none;
}

}  // namespace

TForm2* Form2 = nullptr;

namespace {

// What a window frame's title bar takes beside the caption: the icon, the
// buttons and the margins.
constexpr int kTitleFrameRoom = 100;

}  // namespace

// A title and a close box, no system menu, no minimise or maximise button.
TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    Form2 = this;  // reachable from its own construction on
    setObjectName("Form2");
    setWindowTitle("Информационная лента (память)");
    // 200 wide as designed, unless the frame's title needs more to show
    // whole beside its icon and buttons. Title bars mostly show the desktop's
    // font in bold; the window manager's own font is not known here.
    QFont title = QApplication::font();
    title.setBold(true);
    const int width = std::max(200, QFontMetrics(title).horizontalAdvance(windowTitle()) + kTitleFrameRoom);
    setGeometry(507, 150, width, 110);
    setMinimumSize(200, 110);
    setMaximumHeight(110);
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    SGLenta = new GridWidget(1, 2, 0, 1, this);
    SGLenta->setObjectName("SGLenta");
    // Tape cells hold symbols' codes: they show the alphabet's characters.
    SGLenta->SetTextCodec([](int, int row, const std::string& bytes) { return row == 1 ? TapeCellText(bytes, MachineAlphabet()) : FromCp1251(bytes); },
                          nullptr);
    SGLenta->setAccessibleName("Информационная лента (память)");
    SGLenta->SetDefaultColWidth(30);
    SGLenta->SetDefaultRowHeight(20);
    QFont tapeFont("MS Sans Serif");
    tapeFont.setPixelSize(13);
    tapeFont.setBold(true);
    SGLenta->setFont(tapeFont);
    SGLenta->SetTextColor(QColor(0, 0, 128));
    SGLenta->SetEditing(false);
    SGLenta->SetDrawFocusSelected(true);
    SGLenta->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGLenta->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SGLenta->SetKeyPress([this](const QString& text) { SGLentaKeyPress(text); });
    layout->addWidget(SGLenta, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setFixedHeight(19);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setStyleSheet("QStatusBar::item { border: none; }");
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new StatusPanel(StatusBar1);
        panels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
        // Set, not inherited: the bar's style sheet gives all but the first
        // panel the desktop's font otherwise.
        panels_[i]->setFont(font);
        if (i < 2) {
            panels_[i]->setFixedWidth(ExtentPanelWidth(font));
            StatusBar1->addWidget(panels_[i]);
        } else {
            StatusBar1->addWidget(panels_[i], 1);
        }
    }
    layout->addWidget(StatusBar1);

    // The header row is numbered by the first restore onto this tape.
    MemoryTape = BindTape(*SGLenta);
    AskForNoMinimiseButton(this);
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}

QString TForm2::PanelText(int panel) const { return panels_[panel]->text(); }

void TForm2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window brought back from the minimised desktop is no new showing.
    if (!event->spontaneous()) {
        KeepOnScreen();
        FormShow();
    }
}

void TForm2::KeepOnScreen()
{
    // The window's fixed place suits a screen of 1024 pixels or more; on a
    // smaller one, as at a scale of 200%, it moves in to stay whole. Before
    // the window is first mapped its frame is not known yet, so a margin
    // stands in for it.
    constexpr int kFrame = 8;
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (screen == nullptr)
        screen = this->screen();
    if (screen == nullptr)
        return;
    const QRect free = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const int margin = frame.width() > width() ? 0 : kFrame;
    const int x = std::max(free.left(), std::min(frame.left(), free.right() + 1 - frame.width() - margin));
    const int y = std::max(free.top(), std::min(frame.top(), free.bottom() + 1 - frame.height() - margin));
    if (x != frame.left() || y != frame.top())
        move(x, y);
}

void TForm2::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

void TForm2::FormShow()
{
    if (Form1 != nullptr)
        Form1->TBSave->setEnabled(false);
}

void TForm2::FormHide()
{
    // The memory is the machine's; with no main window there is none to store into.
    if (Form1 == nullptr)
        return;
    Form1->TBSave->setEnabled(true);
    // What was typed on the window's tape reaches the tape memory: an edit.
    EditScope edit(*Form1, EditName::BufferEdit);
    StoreMemoryTape(Form1->Document, MemoryTape);
}

void TForm2::SGLentaKeyPress(const QString& text)
{
    for (const uint code : text.toUcs4()) {
        const char32_t cp = code;
        const QString one = QString::fromUcs4(&cp, 1);
        const char ch = TypedSymbolCode(one, MachineAlphabet());
        // A character of no symbol reaches the tape's check as one that is none.
        MemoryTapeKey(MemoryTape, ch == '\0' ? '\x7f' : ch, MachineAlphabet(), ShownCharacter(one).toStdString(), Messages());
    }
    UpdateBufferStatus();
}

void TForm2::UpdateBufferStatus()
{
    const auto texts = ExtentTexts(MemoryTape);
    panels_[0]->setText(QString::fromStdString(texts[0]));
    panels_[1]->setText(QString::fromStdString(texts[1]));
}
