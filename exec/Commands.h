#pragma once

#include "CommandTexts.h"
#include "RunHost.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// Every command of the window and the page in one table: its name (the
// window control's objectName, the page's element id), its words, its
// picture, its keys and what decides whether it may be given now. The
// window's menus and tool bar and the page's buttons and keys are made
// from it. A new command is one more row here and, where it is offered,
// one more item of CommandItems.

// Where a command is offered. The menus are in the menu bar's order.
enum class CommandPlace { FileMenu, EditMenu, RunMenu, CheckMenu, ViewMenu, HelpMenu, ToolBar, TableMenu };

// What besides a run decides whether the command may be given.
enum class CommandNeed {
    Nothing,
    // The history has an action to undo, or a run has ended that would become one.
    UndoAvailable,
    RedoAvailable,
    // The tape memory's button as the document has it.
    BufferButton,
    // The tape or the table has the focus: the cell the command acts on.
    TapeFocused,
    TableFocused,
    // No run is open (the page's own controls that replace or reshape the machine).
    RunClosed,
};

const char* CommandNeedName(CommandNeed need);

// Who offers the command.
enum CommandFront : unsigned { kWindow = 1, kPage = 2, kBoth = kWindow | kPage };

// How the command starts.
enum CommandFlag : unsigned {
    kOffAtStart = 1,     // disabled until its time comes
    kHiddenAtStart = 2,  // not shown until its time comes
    kCheckable = 4,      // one of a group of choices (the speeds)
    kCheckedAtStart = 8,
    kTableKeys = 16,     // its keys work only while the table has the focus
    // Its keys are its menu item's in the window, which has one action to a
    // key; the page's button has them.
    kMenuKeys = 32,
};

struct CommandRow {
    const char* Name;
    // The caption of a menu item and of the page's button.
    CommandWord Text;
    // The tool tip; the keys follow it in brackets.
    CommandWord Hint;
    // What a screen reader says of a tool button that has no hint.
    CommandWord Spoken;
    // The picture's name in the window's resources (":/icons/NAME.svg"); nullptr for none.
    const char* Picture;
    // The keys in Qt's portable text, the first the one shown: "Ctrl+Y;Ctrl+Shift+Z".
    const char* Keys;
    // The page's further keys: it has no menu bar to reach the commands from the keyboard.
    const char* PageKeys;
    // What the run has to say about it (RunHost::Enabled), if anything.
    std::optional<RunCommand> Run;
    CommandNeed Need;
    unsigned Front;
    unsigned Flags;
    // The page's caption where its button shows a shorter one than Text.
    CommandWord PageText = CommandWord::None;
};

// Every command, in no order of its places.
std::span<const CommandRow> CommandRows();

// The keys of a row's Keys or PageKeys, one each ("Ctrl+Y;Ctrl+Shift+Z" gives two).
std::vector<std::string> CommandKeys(const char* keys);
// The row of the name; nullptr for none.
const CommandRow* FindCommand(const char* name);

// A menu of the window's menu bar: its objectName and title.
struct CommandMenu {
    CommandPlace Place;
    const char* Name;
    CommandWord Title;
};
std::span<const CommandMenu> CommandMenus();

// One entry of a place: a command by name, or a line between groups
// (Line; Name is then the separator's objectName, or nullptr for none).
struct CommandItem {
    CommandPlace Place;
    const char* Name;
    bool Line = false;
};
// Every place's entries, in order within each place.
std::span<const CommandItem> CommandItems();
