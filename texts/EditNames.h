#pragma once

// The names of the history's actions, as "Отменить: очистка таблицы" shows
// them: one table for the window's edits and the page's.
enum class EditName {
    Typing,          // what leaving a cell typed into makes of the typing
    TapeInput,
    StartCell,
    StopMark,
    ClearTape,
    AddColumn,
    DeleteColumn,
    StateCount,      // the page's field of the number of states
    ClearTable,
    ClearColumn,
    ClearRow,
    SaveTape,
    RestoreTape,
    BufferEdit,
    PasteColumn,
    PasteRow,
    Replicate,
    LoadCase,
    NewFromExercise,
    TaskTyping,
    CommentTyping,
    Alphabet,
    ReturnTape,
    Run,             // what a run left, once it is closed without Return
};
constexpr int kEditNameCount = static_cast<int>(EditName::Run) + 1;

// The action's name (UTF-8).
const char* EditNameText(EditName name);
// The name's key where a program speaks of it, as the page does ("clearTape").
const char* EditNameKey(EditName name);
