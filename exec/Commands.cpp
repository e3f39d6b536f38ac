/*
 * Constant tables describe the commands, the menus and the entries of each place, and small
 * functions hand them out as spans. Places refer to commands by name: an item that is not a line
 * carries a name for FindCommand, so a command offered in several places, such as TBSpaceTime in
 * two menus and the tool bar, still has a single row. Separators may carry names too, but those
 * have no row. The tables are constexpr data of static duration, so spans and row pointers stay
 * valid throughout and can be read from several threads. CommandKeys alone builds new data,
 * splitting a row's key text into single keys.
 */
#include "Commands.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

using W = CommandWord;
using R = RunCommand;
using N = CommandNeed;
// Fills the Run column of a command that no RunCommand answers for, which leaves only Need to
// decide: MUndo waits for UndoAvailable, while MSaveAs has neither condition. The word columns use
// W::None for a missing text instead, which is a CommandWord value and not an empty optional.
constexpr auto kNone = std::nullopt;

// Columns: name, caption, hint, spoken name, picture, keys, the page's own
// keys, run command, need, front, flags, the page's caption.
constexpr CommandRow kCommands[] = {
    // The file commands, the buttons first: the first control of a run
    // command answers for it (RunHost::Enabled), and Save's button also
    // follows the memory window. The first three buttons show no hint; the
    // page's say what they do.
    {"TBNew", W::None, W::None, W::NewMachine, "00", nullptr, "Alt+N", R::NewMachine, N::Nothing, kBoth, 0,
     W::NewShort},
    {"TBOpen", W::None, W::None, W::Open, "01", nullptr, "Ctrl+O", R::OpenMachine, N::Nothing, kBoth, 0, W::Open},
    {"TBSave", W::None, W::None, W::Save, "02", nullptr, "Ctrl+S", R::SaveMachine, N::Nothing, kBoth, 0, W::Save},
    {"MNew", W::New, W::None, W::None, "00", nullptr, nullptr, R::NewMachine, N::Nothing, kWindow, 0},
    {"MOpen", W::Open, W::None, W::None, "01", nullptr, nullptr, R::OpenMachine, N::Nothing, kWindow, 0},
    {"MSaveAs", W::SaveAs, W::None, W::None, "02", nullptr, nullptr, kNone, N::Nothing, kWindow, 0},
    {"MSave", W::Save, W::None, W::None, "02", nullptr, nullptr, R::SaveMachine, N::Nothing, kWindow, 0},
    {"MImport", W::Import, W::None, W::None, nullptr, nullptr, nullptr, R::OpenMachine, N::Nothing, kWindow, 0},
    {"MExport", W::Export, W::None, W::None, nullptr, nullptr, nullptr, R::SaveMachine, N::Nothing, kWindow, 0},
    {"MExit", W::Exit, W::None, W::None, nullptr, nullptr, nullptr, kNone, N::Nothing, kWindow, 0},
    {"TBShare", W::Share, W::ShareHint, W::None, nullptr, nullptr, "Ctrl+Shift+L", kNone, N::RunClosed, kPage, 0},

    // Edits and their history.
    {"MUndo", W::Undo, W::None, W::None, "15", "Ctrl+Z", nullptr, kNone, N::UndoAvailable, kWindow, kOffAtStart},
    {"MRedo", W::Redo, W::None, W::None, "16", "Ctrl+Y;Ctrl+Shift+Z", nullptr, kNone, N::RedoAvailable, kWindow,
     kOffAtStart},
    {"TBUndo", W::Undo, W::Undo, W::None, "15", "Ctrl+Z", nullptr, kNone, N::UndoAvailable, kBoth,
     kOffAtStart | kMenuKeys},
    {"TBRedo", W::Redo, W::Redo, W::None, "16", "Ctrl+Y;Ctrl+Shift+Z", nullptr, kNone, N::RedoAvailable, kBoth,
     kOffAtStart | kMenuKeys},
    // A new alphabet remakes the table and the tape the run works on.
    {"MAlphabet", W::Alphabet, W::None, W::None, nullptr, nullptr, "Alt+A", R::NewMachine, N::Nothing, kBoth, 0,
     W::AlphabetShort},

    // The tape memory.
    {"TBSaveLenta", W::None, W::SaveTape, W::None, "03", nullptr, nullptr, R::SaveTape, N::BufferButton, kWindow,
     kOffAtStart},
    {"TBRestoreLenta", W::None, W::RestoreTape, W::None, "04", nullptr, nullptr, R::RestoreTape, N::BufferButton,
     kWindow, kOffAtStart},
    {"TBClearLenta", W::ClearTape, W::ClearTape, W::None, "05", nullptr, "Alt+C", R::ClearTape, N::BufferButton, kBoth,
     kOffAtStart},
    {"TBShowLenta", W::None, W::ShowBuffer, W::None, "06", nullptr, nullptr, R::ShowBuffer, N::BufferButton, kWindow,
     kOffAtStart},

    // The run.
    {"TBRun", W::Run, W::Run, W::None, "07", nullptr, "F9", R::Run, N::Nothing, kBoth, 0},
    {"TBRunInstant", W::RunInstant, W::RunInstant, W::None, "14", "Ctrl+R", nullptr, R::RunInstant, N::Nothing, kBoth,
     0, W::RunInstantShort},
    {"TBTrace", W::Step, W::Step, W::None, "08", nullptr, "F8", R::Step, N::Nothing, kBoth, 0},
    {"TBStepBack", W::StepBack, W::StepBack, W::None, "stepback", "Ctrl+Backspace", nullptr, R::StepBack, N::Nothing,
     kBoth, kOffAtStart},
    {"TBPause", W::Pause, W::Pause, W::None, "12", nullptr, "F6", R::Pause, N::Nothing, kBoth, kOffAtStart},
    {"TBStop", W::Stop, W::Stop, W::None, "11", nullptr, "Ctrl+F2", R::Stop, N::Nothing, kBoth, kOffAtStart},
    {"TBReturn", W::Return, W::Return, W::None, "13", nullptr, "Ctrl+F3", R::Return, N::Nothing, kBoth, kOffAtStart,
     W::ReturnShort},
    {"TBSpaceTime", W::SpaceTime, W::SpaceTime, W::None, "spacetime", nullptr, nullptr, kNone, N::Nothing, kWindow, 0},
    {"MFast", W::Fast, W::None, W::None, nullptr, nullptr, nullptr, kNone, N::Nothing, kBoth, kCheckable},
    {"MSeveral", W::Middle, W::None, W::None, nullptr, nullptr, nullptr, kNone, N::Nothing, kBoth,
     kCheckable | kCheckedAtStart},
    {"MSlow", W::Slow, W::None, W::None, nullptr, nullptr, nullptr, kNone, N::Nothing, kBoth, kCheckable},
    {"MSlowless", W::Slowest, W::None, W::None, nullptr, nullptr, nullptr, kNone, N::Nothing, kBoth, kCheckable},
    // The page chooses the speed in one field.
    {"SpeedGroup", W::Speed, W::Speed, W::None, nullptr, nullptr, "Alt+S", kNone, N::Nothing, kPage, 0},

    // The start cell and the stop marks act on the focused tape's or table's cell.
    {"TBSetStart", W::None, W::SetStart, W::None, "09", nullptr, "Alt+H", R::SetStart, N::TapeFocused, kBoth,
     kOffAtStart, W::SetStartShort},
    {"TBSetPause", W::None, W::SetStopMark, W::None, "10", nullptr, "Alt+M", R::SetStopMark, N::TableFocused, kBoth,
     kOffAtStart, W::SetStopMarkShort},
    {"StateCount", W::StateCount, W::StateCountHint, W::None, nullptr, nullptr, "Alt+Q", kNone, N::RunClosed, kPage, 0},

    // Exercises, views, help.
    {"MCheckExercise", W::CheckExercise, W::None, W::None, nullptr, nullptr, "Ctrl+E", kNone, N::Nothing,
     kBoth, 0, W::CheckExerciseShort},
    // A new machine from an exercise is a New: it is there when New is.
    {"MNewFromExercise", W::NewFromExercise, W::None, W::None, nullptr, nullptr, nullptr, R::NewMachine, N::Nothing,
     kWindow, 0},
    {"MStateDiagram", W::StateDiagram, W::None, W::None, "diagram", nullptr, nullptr, kNone, N::Nothing, kWindow, 0},
    {"TBStateDiagram", W::None, W::StateDiagramHint, W::None, "diagram", nullptr, nullptr, kNone, N::Nothing, kWindow,
     0},
    {"N7", W::Help, W::None, W::None, nullptr, nullptr, nullptr, kNone, N::Nothing, kWindow, 0},
    {"N2", W::About, W::None, W::None, nullptr, nullptr, nullptr, kNone, N::Nothing, kWindow, 0},

    // The table's menu; its keys only while the table has the focus.
    {"N6", W::Replicate, W::None, W::None, nullptr, nullptr, nullptr, kNone, N::Nothing, kWindow, 0},
    {"AddC", W::AddColumn, W::None, W::None, nullptr, "Ctrl+A", nullptr, kNone, N::Nothing, kWindow, kTableKeys},
    {"DelC", W::DeleteColumn, W::None, W::None, nullptr, "Ctrl+D", nullptr, kNone, N::Nothing, kWindow, kTableKeys},
    {"ClearTable", W::ClearTable, W::None, W::None, nullptr, nullptr, nullptr, kNone, N::Nothing, kWindow, 0},
    {"ClearC", W::ClearColumn, W::None, W::None, nullptr, nullptr, nullptr, kNone, N::Nothing, kWindow, 0},
    {"ClearR", W::ClearRow, W::None, W::None, nullptr, nullptr, nullptr, kNone, N::Nothing, kWindow, 0},
    {"CopyC", W::CopyColumn, W::None, W::None, nullptr, nullptr, nullptr, kNone, N::Nothing, kWindow, 0},
    {"CopyR", W::CopyRow, W::None, W::None, nullptr, nullptr, nullptr, kNone, N::Nothing, kWindow, 0},
    // Hidden until the first copy of their kind.
    {"PasteC", W::PasteColumn, W::None, W::None, nullptr, "Shift+Ins", nullptr, kNone, N::Nothing, kWindow,
     kTableKeys | kHiddenAtStart},
    {"PasteR", W::PasteRow, W::None, W::None, nullptr, "Shift+Ins", nullptr, kNone, N::Nothing, kWindow,
     kTableKeys | kHiddenAtStart},
};

using P = CommandPlace;

// The rows follow the order of the first six CommandPlace values, which is the order of the menu
// bar, so a new menu belongs at the same position in both. ToolBar and TableMenu have no row
// because they are not menus of that bar. A menu is joined to its entries only by Place, so a row
// here without items in kItems describes an empty menu.
constexpr CommandMenu kMenus[] = {
    {P::FileMenu, "MFile", W::FileMenu},   {P::EditMenu, "MEdit", W::EditMenu}, {P::RunMenu, "MOptions", W::RunMenu},
    {P::CheckMenu, "MCheck", W::CheckMenu}, {P::ViewMenu, "MView", W::ViewMenu}, {P::HelpMenu, "N1", W::HelpMenu},
};

// The order of the rows within one place is the order in which they are offered; the places
// themselves need no order. Line must be tested before Name is used, since a separator's name may
// be nullptr, as in the edit menu, and FindCommand compares it with strcmp. Nothing checks the
// names at compile time: a misspelled one builds and shows itself only as nullptr from
// FindCommand.
constexpr CommandItem kItems[] = {
    {P::FileMenu, "MNew"},
    {P::FileMenu, "MOpen"},
    {P::FileMenu, "MSaveAs"},
    {P::FileMenu, "MSave"},
    {P::FileMenu, "NForeign", true},
    {P::FileMenu, "MImport"},
    {P::FileMenu, "MExport"},
    {P::FileMenu, "N4", true},
    {P::FileMenu, "MExit"},

    {P::EditMenu, "MUndo"},
    {P::EditMenu, "MRedo"},
    {P::EditMenu, nullptr, true},
    {P::EditMenu, "MAlphabet"},

    {P::RunMenu, "TBRunInstant"},
    {P::RunMenu, nullptr, true},
    {P::RunMenu, "MFast"},
    {P::RunMenu, "MSeveral"},
    {P::RunMenu, "MSlow"},
    {P::RunMenu, "MSlowless"},
    {P::RunMenu, nullptr, true},
    {P::RunMenu, "TBStepBack"},
    {P::RunMenu, "TBSpaceTime"},

    {P::CheckMenu, "MCheckExercise"},
    {P::CheckMenu, "MNewFromExercise"},

    // Both views of the machine in one menu; the run's also stays under "Выполнение".
    {P::ViewMenu, "MStateDiagram"},
    {P::ViewMenu, "TBSpaceTime"},

    {P::HelpMenu, "N7"},
    {P::HelpMenu, "N2"},

    // Undo and Redo beside the file buttons without a line of their own: the
    // bar keeps every button in view at the window's designed width.
    {P::ToolBar, "TBNew"},
    {P::ToolBar, "TBOpen"},
    {P::ToolBar, "TBSave"},
    {P::ToolBar, "TBUndo"},
    {P::ToolBar, "TBRedo"},
    {P::ToolBar, nullptr, true},
    {P::ToolBar, "TBSaveLenta"},
    {P::ToolBar, "TBRestoreLenta"},
    {P::ToolBar, "TBClearLenta"},
    {P::ToolBar, "TBShowLenta"},
    {P::ToolBar, nullptr, true},
    {P::ToolBar, "TBRun"},
    {P::ToolBar, "TBRunInstant"},
    {P::ToolBar, "TBTrace"},
    {P::ToolBar, "TBStepBack"},
    {P::ToolBar, "TBPause"},
    {P::ToolBar, "TBStop"},
    {P::ToolBar, "TBReturn"},
    {P::ToolBar, "TBSpaceTime"},
    {P::ToolBar, nullptr, true},
    {P::ToolBar, "TBSetStart"},
    {P::ToolBar, "TBSetPause"},
    {P::ToolBar, nullptr, true},
    {P::ToolBar, "TBStateDiagram"},

    {P::TableMenu, "N6"},
    {P::TableMenu, "AddC"},
    {P::TableMenu, "DelC"},
    {P::TableMenu, "N9", true},
    {P::TableMenu, "ClearTable"},
    {P::TableMenu, "ClearC"},
    {P::TableMenu, "ClearR"},
    {P::TableMenu, "N3", true},
    {P::TableMenu, "CopyC"},
    {P::TableMenu, "CopyR"},
    {P::TableMenu, "N5", true},
    {P::TableMenu, "PasteC"},
    {P::TableMenu, "PasteR"},
};

}  // namespace

// Gives the enumerator's identifier as a string literal, so the caller neither frees nor copies
// it. The texts are written by hand: renaming an enumerator leaves its string as it was until the
// case is changed as well.
const char* CommandNeedName(CommandNeed need)
{
    // There is no default case, so a compiler that checks switches over enumerations can point out
    // a new need that has no name yet.
    switch (need) {
    case CommandNeed::Nothing: return "Nothing";
    case CommandNeed::UndoAvailable: return "UndoAvailable";
    case CommandNeed::RedoAvailable: return "RedoAvailable";
    case CommandNeed::BufferButton: return "BufferButton";
    case CommandNeed::TapeFocused: return "TapeFocused";
    case CommandNeed::TableFocused: return "TableFocused";
    case CommandNeed::RunClosed: return "RunClosed";
    }
    // Reached only by a value without a case above, such as an integer cast to CommandNeed.
    // Without this return such a call would run off the end of the function, which is undefined.
    return "";
}

// The span refers to the table itself and takes its length from the array, so a new row is
// included without a count to update.
std::span<const CommandRow> CommandRows() { return kCommands; }

// Searches the rows from the first on and compares whole names with regard to case, so "TBSave"
// does not find "TBSaveLenta". The name must not be nullptr. Should two rows share a name, the
// earlier one hides the later. The pointer leads into the static table and is not owned by the
// caller.
const CommandRow* FindCommand(const char* name)
{
    // The row is bound by reference because its address is returned; a copy made by the loop would
    // be gone when the caller used the pointer.
    for (const CommandRow& row : kCommands)
        if (std::strcmp(row.Name, name) == 0)
            return &row;
    // A separator's name such as "N4" ends here too, so a caller that walks the items has to leave
    // out the lines first or test the result.
    return nullptr;
}

// Holds the titles and names of the menus only; their entries come from CommandItems by the same
// Place.
std::span<const CommandMenu> CommandMenus() { return kMenus; }

// The entries of all places lie in one span, so a caller picks out its own by Place and keeps
// their order. For EditMenu that gives MUndo, MRedo, a line and MAlphabet.
std::span<const CommandItem> CommandItems() { return kItems; }

// Cuts the text at each semicolon and keeps the order, so the first key stays the one to show. For
// "Ctrl+Y;Ctrl+Shift+Z", 19 characters long, the first pass takes 0 to 6 and the second 7 to 19;
// from then becomes 20 and the loop ends. Spaces are not trimmed, so they would become part of a
// key.
std::vector<std::string> CommandKeys(const char* keys)
{
    std::vector<std::string> list;
    // Many rows have no keys and hold nullptr. The test has to come before the string_view below,
    // whose construction from a null pointer is undefined.
    if (keys == nullptr)
        return list;
    // Only a view of the caller's text; each key is copied into its own string below, so the list
    // does not depend on that text afterwards.
    const std::string_view all = keys;
    size_t from = 0;
    // The start may equal the length, for an empty text or after a closing semicolon. That pass
    // finds an empty piece, adds nothing and moves the start beyond the end.
    while (from <= all.size()) {
        // After the last semicolon find returns npos, which is larger than any length; the minimum
        // turns it into the end of the text, so the last key needs no semicolon after it.
        const size_t end = std::min(all.find(';', from), all.size());
        // Empty pieces are dropped: in "F8;;F9" the second pass has both from and end at 3 and
        // adds nothing, so the list holds two keys.
        if (end > from)
            list.emplace_back(all.substr(from, end - from));
        // Steps over the semicolon. Starting again at end would find the same semicolon for ever.
        from = end + 1;
    }
    return list;
}
