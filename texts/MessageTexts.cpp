#include "MessageTexts.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <iterator>
#include <locale.h>
#include <stdexcept>
#include <string.h>

namespace {

constexpr const char* kTitle = "Машина тьюринга";
constexpr const char* kTitleCommand = "Машина тьюринга (анализ команды)";
constexpr const char* kTitleRun = "Машина тьюринга (выполнение программы)";
constexpr const char* kTitleCheck = "Машина тьюринга (проверка по заданию)";

constexpr std::array<MessageEntry, 15> kMessages{{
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
    {"Сохранить изменения в машине «%s»?", kTitle, MessageIcon::Warning},
    {"Машина зациклилась: начиная с шага %d, состояние ленты и машины повторяется каждые %d шагов", kTitleRun,
     MessageIcon::Information},
    {"Сделано шагов: %d, а программа не остановилась. Выполнение приостановлено", kTitleRun,
     MessageIcon::Information},
    {"Файл задания не прочитан: %s", kTitleCheck, MessageIcon::Error},
}};

}  // namespace

const MessageEntry& MessageEntryOf(MessageId id)
{
    const auto index = static_cast<size_t>(id);
    if (index >= kMessages.size())
        throw std::out_of_range("unknown message");
    return kMessages[index];
}

namespace {

// Loading counts the cells it emptied without a box of their own by reason:
// the numbers are those of "Ошибка синтаксиса" and of the undefined state.
std::string EmptiedCells(const MessageArgs& args)
{
    long long total = 0;
    std::string reasons;
    const MessageId kinds[] = {MessageId::SyntaxError, MessageId::UndefinedState};
    for (size_t k = 0; k < std::size(kinds) && k < args.Numbers.size(); ++k) {
        const long long count = args.Numbers[k];
        total += count;
        if (count == 0)
            continue;
        if (!reasons.empty())
            reasons += ", ";
        reasons += MessageEntryOf(kinds[k]).Text + std::string(" — ") + std::to_string(count);
    }
    return std::to_string(total) + " (" + reasons + ")";
}

}  // namespace

std::string FormatMessage(MessageId id, const MessageArgs& args)
{
    std::string text = MessageEntryOf(id).Text;
    // The numbers first: a text put in place (a file's name) may itself hold "%d".
    size_t from = 0;
    for (long long number : args.Numbers) {
        const auto at = text.find("%d", from);
        if (at == std::string::npos)
            break;
        const std::string digits = std::to_string(number);
        text.replace(at, 2, digits);
        from = at + digits.size();
    }
    const std::string argument = id == MessageId::CellsEmptiedSilently ? EmptiedCells(args) : args.Text;
    for (const char* placeholder : {"%c", "%s"}) {
        const auto at = text.find(placeholder);
        if (at != std::string::npos)
            text.replace(at, 2, argument);
    }
    return text;
}

namespace {

struct SystemReason {
    int Error;
    const char* Text;  // UTF-8
};

// The reasons a save meets in practice: rights, space, the path itself. The
// four that Qt's own translations know are worded as they are there.
constexpr std::array<SystemReason, 19> kSystemReasons{{
    {EACCES, "Доступ запрещён"},
    {EPERM, "Операция не разрешена"},
    {ENOSPC, "Нет свободного места на устройстве"},
    {EDQUOT, "Превышена дисковая квота"},
    {EROFS, "Файловая система доступна только для чтения"},
    {ENOENT, "Файл или каталог не существует"},
    {ENOTDIR, "Не является каталогом"},
    {EISDIR, "Является каталогом"},
    {EEXIST, "Файл уже существует"},
    {ENAMETOOLONG, "Слишком длинное имя файла"},
    {ELOOP, "Слишком много уровней символических ссылок"},
    {EFBIG, "Файл слишком велик"},
    {EIO, "Ошибка ввода-вывода"},
    {EMFILE, "Слишком много открытых файлов"},
    {ENFILE, "Слишком много открытых файлов в системе"},
    {EBUSY, "Устройство или ресурс заняты"},
    {ETXTBSY, "Текстовый файл занят"},
    {EXDEV, "Ссылка между разными устройствами недопустима"},
    {EINVAL, "Недопустимый аргумент"},
}};

}  // namespace

std::string RussianSystemReason(std::string_view reason)
{
    // The system's own text in the C locale, as Qt reports it, or in the
    // user's locale, which may be another language.
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", locale_t{});
    for (const SystemReason& known : kSystemReasons) {
        if (plain != locale_t{} && reason == strerror_l(known.Error, plain))
            return known.Text;
        if (reason == std::strerror(known.Error))
            return known.Text;
    }
    return std::string(reason);
}
