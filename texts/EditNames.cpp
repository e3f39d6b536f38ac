/*
 * Holds two strings for each action of the edit history: a Russian name for people and a fixed key
 * for programs. Both public functions go through Entry, which indexes one constant table by the
 * enumerator's number, and compile-time checks keep the rows in step with EditName.
 */
#include "EditNames.h"

#include <iterator>

namespace {

// Key and Text serve different readers: Text can be reworded freely, while a changed Key has to be
// changed wherever a program compares it. Name is read by InOrder alone.
struct EditNameEntry {
    EditName Name;
    const char* Key;
    const char* Text;
};

constexpr EditNameEntry kEditNames[] = {
    {EditName::Typing, "typing", "ввод команды"},
    {EditName::TapeInput, "tape", "ввод на ленте"},
    {EditName::StartCell, "start", "выбор стартовой ячейки"},
    {EditName::StopMark, "mark", "остановочная метка"},
    {EditName::ClearTape, "clear", "очистка ленты"},
    {EditName::AddColumn, "addColumn", "добавление столбца"},
    {EditName::DeleteColumn, "deleteColumn", "удаление столбца"},
    {EditName::StateCount, "states", "число состояний"},
    {EditName::ClearTable, "clearTable", "очистка таблицы"},
    {EditName::ClearColumn, "clearColumn", "очистка столбца"},
    {EditName::ClearRow, "clearRow", "очистка строки"},
    {EditName::SaveTape, "saveTape", "запоминание ленты"},
    {EditName::RestoreTape, "restoreTape", "восстановление ленты"},
    {EditName::BufferEdit, "bufferEdit", "правка ленты в буфере"},
    {EditName::PasteColumn, "pasteColumn", "вставка столбца"},
    {EditName::PasteRow, "pasteRow", "вставка строки"},
    {EditName::Replicate, "replicate", "размножение команды"},
    {EditName::LoadCase, "loadCase", "загрузка случая на ленту"},
    {EditName::NewFromExercise, "newFromExercise", "новая машина по заданию"},
    {EditName::TaskTyping, "task", "ввод условия задачи"},
    {EditName::CommentTyping, "comment", "ввод комментария"},
    {EditName::Alphabet, "alphabet", "изменение алфавита"},
    {EditName::ReturnTape, "returnTape", "возврат ленты"},
    {EditName::Run, "run", "выполнение программы"},
};
// The count is taken from EditName::Run, so Run has to stay the last enumerator; a new action goes
// before it, with its row at the same place in the table.
static_assert(std::size(kEditNames) == kEditNameCount);

constexpr bool InOrder()
{
    for (int i = 0; i < kEditNameCount; ++i)
        if (static_cast<int>(kEditNames[i].Name) != i)
            return false;
    return true;
}
static_assert(InOrder(), "the table is in the order of EditName");

const EditNameEntry* Entry(EditName name)
{
    const auto i = static_cast<int>(name);
    // Null stands for a number outside the table, and both callers turn it into "", so they do not
    // return null.
    return i >= 0 && i < kEditNameCount ? &kEditNames[i] : nullptr;
}

}  // namespace

const char* EditNameText(EditName name)
{
    const EditNameEntry* e = Entry(name);
    return e ? e->Text : "";
}

const char* EditNameKey(EditName name)
{
    const EditNameEntry* e = Entry(name);
    return e ? e->Key : "";
}
