// The window's actions, menus and tool bar, made from the command table
// (exec/Commands.h), and the handlers they call.
#include "Unit1.h"

#include "Commands.h"
#include "GridWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Where the window keeps a command's action and which of its slots the
// action calls; commands that other parts of the window connect have no slot here.
struct CommandBinding {
    const char* Name;
    QAction* TForm1::*Action;
    void (TForm1::*Handler)();
};

constexpr CommandBinding kBindings[] = {
    {"TBNew", &TForm1::TBNew, &TForm1::TBNewClick},
    {"TBOpen", &TForm1::TBOpen, &TForm1::TBOpenClick},
    {"TBSave", &TForm1::TBSave, &TForm1::TBSaveClick},
    {"MNew", &TForm1::MNew, &TForm1::MNewClick},
    {"MOpen", &TForm1::MOpen, &TForm1::MOpenClick},
    {"MSaveAs", &TForm1::MSaveAs, &TForm1::MSaveAsClick},
    {"MSave", &TForm1::MSave, &TForm1::MSaveClick},
    {"MImport", &TForm1::MImport, &TForm1::MImportClick},
    {"MExport", &TForm1::MExport, &TForm1::MExportClick},
    {"MExit", &TForm1::MExit, &TForm1::MExitClick},
    {"MUndo", &TForm1::MUndo, &TForm1::MUndoClick},
    {"MRedo", &TForm1::MRedo, &TForm1::MRedoClick},
    {"TBUndo", &TForm1::TBUndo, &TForm1::MUndoClick},
    {"TBRedo", &TForm1::TBRedo, &TForm1::MRedoClick},
    {"MAlphabet", &TForm1::MAlphabet, &TForm1::MAlphabetClick},
    {"TBSaveLenta", &TForm1::TBSaveLenta, &TForm1::TBSaveLentaClick},
    {"TBRestoreLenta", &TForm1::TBRestoreLenta, &TForm1::TBRestoreLentaClick},
    {"TBClearLenta", &TForm1::TBClearLenta, &TForm1::TBClearLentaClick},
    {"TBShowLenta", &TForm1::TBShowLenta, &TForm1::TBShowLentaClick},
    {"TBRun", &TForm1::TBRun, &TForm1::TBRunClick},
    {"TBRunInstant", &TForm1::TBRunInstant, &TForm1::TBRunInstantClick},
    {"TBTrace", &TForm1::TBTrace, &TForm1::TBTraceClick},
    {"TBStepBack", &TForm1::TBStepBack, &TForm1::TBStepBackClick},
    {"TBPause", &TForm1::TBPause, &TForm1::TBPauseClick},
    {"TBStop", &TForm1::TBStop, &TForm1::TBStopClick},
    {"TBReturn", &TForm1::TBReturn, &TForm1::TBReturnClick},
    {"TBSpaceTime", &TForm1::TBSpaceTime, &TForm1::TBSpaceTimeClick},
    {"MFast", &TForm1::MFast, &TForm1::MFastClick},
    {"MSeveral", &TForm1::MSeveral, &TForm1::MSeveralClick},
    {"MSlow", &TForm1::MSlow, &TForm1::MSlowClick},
    {"MSlowless", &TForm1::MSlowless, &TForm1::MSlowlessClick},
    {"TBSetStart", &TForm1::TBSetStart, &TForm1::TBSetStartClick},
    {"TBSetPause", &TForm1::TBSetPause, &TForm1::TBSetPauseClick},
    // The check's and the diagram's own objects connect these.
    {"MCheckExercise", nullptr, nullptr},
    {"MNewFromExercise", nullptr, nullptr},
    {"MStateDiagram", nullptr, nullptr},
    {"TBStateDiagram", nullptr, nullptr},
    {"N7", &TForm1::N7, &TForm1::N7Click},
    {"N2", &TForm1::N2, &TForm1::N2Click},
    {"N6", &TForm1::N6, &TForm1::N6Click},
    {"AddC", &TForm1::AddC, &TForm1::AddCClick},
    {"DelC", &TForm1::DelC, &TForm1::DelCClick},
    {"ClearTable", &TForm1::ClearTable, &TForm1::ClearTableClick},
    {"ClearC", &TForm1::ClearC, &TForm1::ClearCClick},
    {"ClearR", &TForm1::ClearR, &TForm1::ClearRClick},
    {"CopyC", &TForm1::CopyC, &TForm1::CopyCClick},
    {"CopyR", &TForm1::CopyR, &TForm1::CopyRClick},
    {"PasteC", &TForm1::PasteC, &TForm1::PasteCClick},
    {"PasteR", &TForm1::PasteR, &TForm1::PasteRClick},
};

struct MenuBinding {
    CommandPlace Place;
    QMenu* TForm1::*Menu;
};
constexpr MenuBinding kMenuBindings[] = {
    {CommandPlace::FileMenu, &TForm1::MFile},
    {CommandPlace::EditMenu, &TForm1::MEdit},
    {CommandPlace::RunMenu, &TForm1::MOptions},
    {CommandPlace::HelpMenu, &TForm1::N1},
};

// Named separators of the menus, where the window keeps them.
struct LineBinding {
    const char* Name;
    QAction* TForm1::*Line;
};
constexpr LineBinding kLineBindings[] = {
    {"NForeign", &TForm1::NForeign}, {"N4", &TForm1::N4}, {"N9", &TForm1::N9},
    {"N3", &TForm1::N3},             {"N5", &TForm1::N5},
};

QString Words(CommandWord word) { return QString::fromUtf8(CommandWordText(word)); }

bool InAMenu(const char* name)
{
    for (const CommandItem& item : CommandItems())
        if (!item.Line && item.Place != CommandPlace::ToolBar && std::strcmp(item.Name, name) == 0)
            return true;
    return false;
}

}  // namespace

QAction* TForm1::Command(const char* name) const
{
    const auto found = commands_.find(name);
    return found == commands_.end() ? nullptr : found->second;
}

QMenu* TForm1::CommandMenu(CommandPlace place) const
{
    const auto found = commandMenus_.find(static_cast<int>(place));
    return found == commandMenus_.end() ? nullptr : found->second;
}

void TForm1::BuildCommands()
{
    for (const CommandRow& row : CommandRows()) {
        if ((row.Front & kWindow) == 0)
            continue;
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(row.Name));
        // A menu item shows its caption; a button only its picture and hint.
        if (InAMenu(row.Name))
            action->setText(Words(row.Text));
        if (row.Picture)
            action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(row.Picture))));
        QList<QKeySequence> keys;
        if (row.Keys && (row.Flags & kMenuKeys) == 0)
            for (const QString& key : QString::fromLatin1(row.Keys).split(QLatin1Char(';')))
                keys << QKeySequence::fromString(key, QKeySequence::PortableText);
        action->setShortcuts(keys);
        // Only while the table (or its cell editor) has the focus.
        if (row.Flags & kTableKeys)
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (row.Hint != CommandWord::None)
            action->setToolTip(keys.isEmpty() ? Words(row.Hint)
                                              : QStringLiteral("%1 (%2)").arg(Words(row.Hint),
                                                                              keys.front().toString(QKeySequence::NativeText)));
        action->setCheckable((row.Flags & kCheckable) != 0);
        action->setChecked((row.Flags & kCheckedAtStart) != 0);
        action->setEnabled((row.Flags & kOffAtStart) == 0);
        if (row.Flags & kHiddenAtStart)
            action->setVisible(false);
        commands_[row.Name] = action;
    }
    for (const CommandBinding& binding : kBindings) {
        QAction* action = Command(binding.Name);
        // A binding that names no command of the table is a slip of one of the two.
        if (action == nullptr)
            throw std::logic_error(std::string("no command ") + binding.Name);
        if (binding.Action)
            this->*binding.Action = action;
        if (binding.Handler)
            connect(action, &QAction::triggered, this, binding.Handler);
    }

    SpeedGroup = new QActionGroup(this);
    SpeedGroup->setObjectName(QStringLiteral("SpeedGroup"));
    SpeedGroup->setExclusive(true);
    for (QAction* speed : {MFast, MSeveral, MSlow, MSlowless})
        SpeedGroup->addAction(speed);

    Menus = menuBar();
    Menus->setObjectName(QStringLiteral("Menus"));
    for (const ::CommandMenu& row : CommandMenus()) {
        auto* menu = Menus->addMenu(Words(row.Title));
        menu->setObjectName(QString::fromLatin1(row.Name));
        menu->setFont(font());
        commandMenus_[static_cast<int>(row.Place)] = menu;
    }
    for (const MenuBinding& binding : kMenuBindings)
        this->*binding.Menu = CommandMenu(binding.Place);
    for (const CommandItem& item : CommandItems())
        if (QMenu* menu = CommandMenu(item.Place))
            AddCommandItem(menu, item);
}

void TForm1::AddCommandItem(QMenu* menu, const CommandItem& item)
{
    if (!item.Line) {
        menu->addAction(Command(item.Name));
        return;
    }
    QAction* line = menu->addSeparator();
    if (item.Name == nullptr)
        return;
    line->setObjectName(QString::fromLatin1(item.Name));
    for (const LineBinding& binding : kLineBindings)
        if (std::strcmp(binding.Name, item.Name) == 0)
            this->*binding.Line = line;
}

void TForm1::FillToolBar()
{
    for (const CommandItem& item : CommandItems()) {
        if (item.Place != CommandPlace::ToolBar)
            continue;
        if (item.Line) {
            auto* line = new QFrame(ToolBar1);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            line->setFixedSize(8, 22);
            ToolBar1->addWidget(line);
            continue;
        }
        QAction* action = Command(item.Name);
        ToolBar1->addAction(action);
        QToolButton* button = DressToolButton(action);
        // A screen reader says the hint without the keys; a button without a
        // hint still needs a name.
        const CommandRow* row = FindCommand(item.Name);
        if (button && row)
            button->setAccessibleName(Words(row->Spoken != CommandWord::None ? row->Spoken : row->Hint));
    }
}

void TForm1::FillTableMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setFont(font());
    for (const CommandItem& item : CommandItems()) {
        if (item.Place != CommandPlace::TableMenu)
            continue;
        AddCommandItem(PopupMenu1, item);
        // The table takes the items' keys while it has the focus.
        if (!item.Line)
            SGProg->addAction(Command(item.Name));
    }
    SGProg->SetPopupMenu(PopupMenu1);
}
