#include "MessageTexts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Row {
    const char* Text;
    const char* Title;
    MessageIcon Icon;
};

// The one place that pins what every message says: the rest of the tests
// speak of message identifiers.
TEST(MessageTable, EveryMessageItsTextTitleAndIcon)
{
    const char* program = "Машина тьюринга";
    const char* command = "Машина тьюринга (анализ команды)";
    const char* run = "Машина тьюринга (выполнение программы)";
    const char* check = "Машина тьюринга (проверка по заданию)";
    using I = MessageIcon;
    const std::vector<Row> rows = {
        {"Символ '%c' отсутствует во внешнем алфавите!", program, I::Warning},
        {"Символ '%c' отсутствует во внешнем алфавите! Ввод НЕВОЗМОЖЕН", program, I::Error},
        {"Ошибка синтаксиса", command, I::Error},
        {"Заданное внутренее состояние НЕопределено", command, I::Error},
        {"Каретка вышла за пределы ленты", run, I::Error},
        {"Программа выполнена", program, I::Information},
        {"Неверный формат файла", program, I::Error},
        {"Не удалось записать файл %s", program, I::Error},
        {"Символ '%c' нельзя сохранить в файле машины (кодировка Windows-1251): он не введён", program, I::Warning},
        {"Очищено еще ячеек программы: %s", command, I::Error},
        {"Файл записан не полностью и испорчен: %s", program, I::Error},
        {"Сохранить изменения в машине «%s»?", program, I::Warning},
        {"Машина зациклилась: начиная с шага %d, состояние ленты и машины повторяется "
         "{2,plural,=1{на каждом шаге} one{каждые # шаг} few{каждые # шага} many{каждые # шагов}}",
         run, I::Information},
        {"Сделано шагов: %d, а программа не остановилась. Выполнение приостановлено", run, I::Information},
        {"Файл задания не прочитан: %s", check, I::Error},
        {"Рисунок не сохранён: %s. Граф DOT можно сохранить и сейчас", program, I::Warning},
        {"Машина не импортирована: %s", program, I::Error},
        {"Машина импортирована, но не всё перенесено: %s", program, I::Information},
        {"Машина не экспортирована: %s", program, I::Error},
        {"Машина экспортирована, но не всё записано: %s", program, I::Information},
        {"Машина над «0» и «1» сохраняется в кодировке Windows-1251, а в ней нет символа «%s» из условия "
         "задачи или комментариев: такие символы будут записаны в файл как «?». Сохранить?",
         program, I::Warning},
        {"%s: текст слишком длинный для окна (символов: %d), показаны первые %d. Изменить его в окне нельзя; "
         "машина хранит и сохраняет его целиком.",
         program, I::Information},
        {"Ссылка повреждена (обрезана или изменена): машины в ней не прочитать. На странице осталась прежняя машина",
         program, I::Error},
        {"Машина из ссылки не открыта: в ссылке больше %d МБ, а файл машины не бывает больше", program, I::Error},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const MessageEntry& entry = MessageEntryOf(static_cast<MessageId>(i));
        EXPECT_STREQ(entry.Text, rows[i].Text);
        EXPECT_STREQ(entry.Title, rows[i].Title);
        EXPECT_EQ(entry.Icon, rows[i].Icon);
    }
    // A message the table has and this test has not fails here.
    EXPECT_THROW(MessageEntryOf(static_cast<MessageId>(rows.size())), std::out_of_range);
}

struct Formatted {
    MessageId Id;
    MessageArgs Args;
    const char* Text;
};

class Formatting : public testing::TestWithParam<Formatted> {};

TEST_P(Formatting, ArgumentsGoInTheirPlaces)
{
    EXPECT_EQ(FormatMessage(GetParam().Id, GetParam().Args), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, Formatting,
    testing::Values(
        Formatted{MessageId::ProgramDone, {}, "Программа выполнена"},
        Formatted{MessageId::SymbolNotInAlphabet, "2", "Символ '2' отсутствует во внешнем алфавите!"},
        Formatted{MessageId::SaveChanges, "a %d.vx0", "Сохранить изменения в машине «a %d.vx0»?"},
        Formatted{MessageId::MachineLoops, {12, 4},
                  "Машина зациклилась: начиная с шага 12, состояние ленты и машины повторяется каждые 4 шага"},
        Formatted{MessageId::StepLimitReached, {10000000000LL},
                  "Сделано шагов: 10\u00A0000\u00A0000\u00A0000, а программа не остановилась. Выполнение приостановлено"},
        // A file's name is put in as it stands, "%d" and braces and all.
        Formatted{MessageId::FileWriteFailed, "/tmp/{2,plural,one{x}} %d.vx0",
                  "Не удалось записать файл /tmp/{2,plural,one{x}} %d.vx0"},
        // Loading counts the cells left without a box by reason: syntax errors, undefined states.
        Formatted{MessageId::CellsEmptiedSilently, {497, 500},
                  "Очищено еще ячеек программы: 997 (Ошибка синтаксиса — 497, "
                  "Заданное внутренее состояние НЕопределено — 500)"},
        Formatted{MessageId::CellsEmptiedSilently, {3, 0}, "Очищено еще ячеек программы: 3 (Ошибка синтаксиса — 3)"},
        Formatted{MessageId::CellsEmptiedSilently, {0, 2},
                  "Очищено еще ячеек программы: 2 (Заданное внутренее состояние НЕопределено — 2)"}));

struct Reason {
    int Error;
    const char* Russian;
};

class SystemReasons : public testing::TestWithParam<Reason> {};

// The English text, as Qt passes on the C library's, comes out in Russian.
TEST_P(SystemReasons, TheCommonOnesAreInRussian)
{
    EXPECT_EQ(RussianSystemReason(std::strerror(GetParam().Error)), GetParam().Russian);
}

INSTANTIATE_TEST_SUITE_P(Errors, SystemReasons,
                         testing::Values(Reason{EACCES, "Доступ запрещён"},
                                         Reason{ENOSPC, "Нет свободного места на устройстве"},
                                         Reason{ENOENT, "Файл или каталог не существует"},
                                         Reason{EROFS, "Файловая система доступна только для чтения"},
                                         Reason{EDQUOT, "Превышена дисковая квота"},
                                         Reason{EFBIG, "Файл слишком велик"},
                                         Reason{ENOMEM, "Невозможно выделить память"},
                                         Reason{ENXIO, "Нет такого устройства или адреса"}));

TEST(SystemReasons, WhatItDoesNotKnowStaysAsGiven)
{
    // Qt's own texts, already translated, and texts of no errno.
    EXPECT_EQ(RussianSystemReason("Доступ запрещён"), "Доступ запрещён");
    EXPECT_EQ(RussianSystemReason("Writing canceled by application"), "Writing canceled by application");
    EXPECT_EQ(RussianSystemReason(""), "");
    // Only the whole text: a reason that merely contains one is not replaced.
    EXPECT_EQ(RussianSystemReason("Permission denied, twice"), "Permission denied, twice");
}

}  // namespace
