#include "Messages.h"

#include <array>
#include <stdexcept>

namespace {

constexpr const char* kTitle = "Машина тьюринга";
constexpr const char* kTitleCommand = "Машина тьюринга (анализ команды)";
constexpr const char* kTitleRun = "Машина тьюринга (выполнение программы)";

constexpr std::array<MessageEntry, 11> kMessages{{
    {"Символ '%c' отсутствует во внешнем алфавите!", kTitle, MessageIcon::Warning},
    {"Символ '%c' отсутствует во внешнем алфавите! Ввод НЕВОЗМОЖЕН", kTitle, MessageIcon::Error},
    {"Ошибка синтаксиса", kTitleCommand, MessageIcon::Error},
    {"Заданное внутренее состояние НЕопределено", kTitleCommand, MessageIcon::Error},
    {"Каретка вышла за пределы ленты", kTitleRun, MessageIcon::Error},
    {"Программа выполнена", kTitle, MessageIcon::Information},
    {"Неверный формат файла", kTitle, MessageIcon::Error},
    {"Не удалось записать файл %s", kTitle, MessageIcon::Error},
    {"Символ '%c' нельзя сохранить в файле машины (кодировка Windows-1251): он не введён", kTitle,
     MessageIcon::Warning},
    {"Очищено еще ячеек программы: %s", kTitleCommand, MessageIcon::Error},
    {"Файл записан не полностью и испорчен: %s", kTitle, MessageIcon::Error},
}};

}  // namespace

const MessageEntry& MessageEntryOf(MessageId id)
{
    const auto index = static_cast<size_t>(id);
    if (index >= kMessages.size())
        throw std::out_of_range("unknown message");
    return kMessages[index];
}

std::string FormatMessage(MessageId id, std::string_view argument)
{
    std::string text = MessageEntryOf(id).Text;
    for (const char* placeholder : {"%c", "%s"}) {
        const auto at = text.find(placeholder);
        if (at != std::string::npos)
            text.replace(at, 2, argument);
    }
    return text;
}
