/*
 * Gives the interface's Russian words for menus, buttons and hints by their CommandWord. The words
 * sit in one constant table whose row number is the enumerator's number, so CommandWordText finds
 * a text by indexing, without a search. Two checks at compile time, of the table's length and of
 * its order, hold the table and the enumeration together; a new word therefore needs its
 * enumerator and its row in the same place.
 */
#include "CommandTexts.h"

#include <iterator>

namespace {

// A row of the table. The lookup reads Text alone; Word is there for InOrder, which compares it
// with the row's position.
struct CommandWordEntry {
    CommandWord Word;
    const char* Text;
};

constexpr CommandWordEntry kCommandWords[] = {
    {CommandWord::None, ""},
    {CommandWord::FileMenu, "Файл"},
    {CommandWord::EditMenu, "Правка"},
    {CommandWord::RunMenu, "Выполнение"},
    {CommandWord::CheckMenu, "Проверка"},
    {CommandWord::ViewMenu, "Вид"},
    {CommandWord::HelpMenu, "?"},
    {CommandWord::New, "Новый"},
    {CommandWord::NewMachine, "Новая машина"},
    {CommandWord::Open, "Открыть"},
    {CommandWord::SaveAs, "Сохранить как..."},
    {CommandWord::Save, "Сохранить"},
    {CommandWord::Import, "Импорт..."},
    {CommandWord::Export, "Экспорт..."},
    {CommandWord::Exit, "Выход"},
    {CommandWord::Undo, "Отменить"},
    {CommandWord::Redo, "Повторить"},
    {CommandWord::Alphabet, "Алфавит..."},
    {CommandWord::Fast, "Быстро"},
    {CommandWord::Middle, "Средне"},
    {CommandWord::Slow, "Медленно"},
    {CommandWord::Slowest, "Очень медленно"},
    {CommandWord::CheckExercise, "Проверить по заданию..."},
    {CommandWord::NewFromExercise, "Новая машина по заданию..."},
    {CommandWord::StateDiagram, "Диаграмма состояний"},
    {CommandWord::StateDiagramHint, "Показать программу диаграммой состояний"},
    {CommandWord::Help, "Справка"},
    {CommandWord::About, "О программе"},
    {CommandWord::SaveTape, "Запомнить ленту"},
    {CommandWord::RestoreTape, "Восстановить ленту"},
    {CommandWord::ClearTape, "Очистить ленту"},
    {CommandWord::ShowBuffer, "Посмотреть ленту в буфере"},
    {CommandWord::Run, "Выполнить"},
    {CommandWord::RunInstant, "Выполнить без показа"},
    {CommandWord::Step, "По шагам"},
    {CommandWord::StepBack, "Шаг назад"},
    {CommandWord::Pause, "Пауза"},
    {CommandWord::Stop, "Остановить"},
    {CommandWord::Return, "Вернуться к состоянию ленты до выполнения программы"},
    {CommandWord::SpaceTime, "Диаграмма выполнения"},
    {CommandWord::SetStart, "Указать стартовую ячейку на ленте"},
    {CommandWord::SetStopMark, "Поставить остановочную метку"},
    {CommandWord::Replicate, "Размножить команду"},
    {CommandWord::AddColumn, "Добавить столбец"},
    {CommandWord::DeleteColumn, "Удалить столбец"},
    {CommandWord::ClearTable, "Очистить таблицу"},
    {CommandWord::ClearColumn, "Очистить столбец"},
    {CommandWord::ClearRow, "Очистить строку"},
    {CommandWord::CopyColumn, "Копировать столбец"},
    {CommandWord::CopyRow, "Копировать строку"},
    {CommandWord::PasteColumn, "Вставить столбец"},
    {CommandWord::PasteRow, "Вставить строку"},
    {CommandWord::Share, "Поделиться"},
    {CommandWord::ShareHint, "Поделиться ссылкой"},
    {CommandWord::Speed, "Скорость"},
    {CommandWord::StateCount, "Состояний"},
    {CommandWord::StateCountHint, "Число состояний"},
    {CommandWord::NewShort, "Новая"},
    {CommandWord::RunInstantShort, "Без показа"},
    {CommandWord::ReturnShort, "Вернуть ленту"},
    {CommandWord::SetStartShort, "Стартовая ячейка"},
    {CommandWord::SetStopMarkShort, "Остановочная метка"},
    {CommandWord::AlphabetShort, "Алфавит"},
    {CommandWord::CheckExerciseShort, "Проверить по заданию"},
};
// The array takes its length from its rows, so a row missing or added without its enumerator stops
// the build here. This also keeps the bound used by InOrder and CommandWordText equal to the real
// length.
static_assert(std::size(kCommandWords) == kCommandWordCount);

constexpr bool InOrder()
{
    // Each row must hold the word whose number is its index. If the rows of Undo and Redo changed
    // places, the first of them would already differ from its index, and the build would stop
    // instead of the two commands showing each other's names.
    for (int i = 0; i < kCommandWordCount; ++i)
        if (static_cast<int>(kCommandWords[i].Word) != i)
            return false;
    return true;
}
static_assert(InOrder(), "the table is in the order of CommandWord");

}  // namespace

const char* CommandWordText(CommandWord word)
{
    const auto i = static_cast<int>(word);
    // A number outside the table, which a cast can put into an enum, gives "" just as None does,
    // so the caller gets a valid pointer in either case. The text is a literal and must not be
    // freed.
    return i >= 0 && i < kCommandWordCount ? kCommandWords[i].Text : "";
}
