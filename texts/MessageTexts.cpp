/*
 * Turns a message's number and arguments into the Russian text to show, and puts the system's
 * error reasons into Russian. MessageEntryOf finds the template, title and icon by position in a
 * constant table; FormatMessage then copies the template from left to right, filling in numbers
 * and text and leaving the choice of a plural form to PluralBlock. One message has its text
 * argument built from counts by EmptiedCells, which borrows the wording of two other messages.
 * RussianSystemReason stands apart from the table: it recognises a reason by comparing it with
 * what the system itself says for each known error number.
 */
#include "MessageTexts.h"

#include "Numbers.h"
#include "RussianNumbers.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <iterator>
#include <optional>
#include <locale.h>
#include <stdexcept>
#include <string.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTitle = "Машина тьюринга";
constexpr const char* kTitleCommand = "Машина тьюринга (анализ команды)";
constexpr const char* kTitleRun = "Машина тьюринга (выполнение программы)";
constexpr const char* kTitleCheck = "Машина тьюринга (проверка по заданию)";

// A row's place must equal the number of its MessageId, because the lookup goes by position alone.
// The length is written out: a row more than 24 does not compile, but a row fewer does and leaves
// an empty entry at the end, so change the number along with the rows.
constexpr std::array<MessageEntry, 24> kMessages{{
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
    {"Машина зациклилась: начиная с шага %d, состояние ленты и машины повторяется "
     "{2,plural,=1{на каждом шаге} one{каждые # шаг} few{каждые # шага} many{каждые # шагов}}",
     kTitleRun, MessageIcon::Information},
    {"Сделано шагов: %d, а программа не остановилась. Выполнение приостановлено", kTitleRun,
     MessageIcon::Information},
    {"Файл задания не прочитан: %s", kTitleCheck, MessageIcon::Error},
    {"Рисунок не сохранён: %s. Граф DOT можно сохранить и сейчас", kTitle, MessageIcon::Warning},
    {"Машина не импортирована: %s", kTitle, MessageIcon::Error},
    {"Машина импортирована, но не всё перенесено: %s", kTitle, MessageIcon::Information},
    {"Машина не экспортирована: %s", kTitle, MessageIcon::Error},
    {"Машина экспортирована, но не всё записано: %s", kTitle, MessageIcon::Information},
    {"Машина над «0» и «1» сохраняется в кодировке Windows-1251, а в ней нет символа «%s» из условия "
     "задачи или комментариев: такие символы будут записаны в файл как «?». Сохранить?",
     kTitle, MessageIcon::Warning},
    {"%s: текст слишком длинный для окна (символов: %d), показаны первые %d. Изменить его в окне нельзя; "
     "машина хранит и сохраняет его целиком.",
     kTitle, MessageIcon::Information},
    {"Ссылка повреждена (обрезана или изменена): машины в ней не прочитать. На странице осталась прежняя машина",
     kTitle, MessageIcon::Error},
    {"Машина из ссылки не открыта: в ссылке больше %d МБ, а файл машины не бывает больше", kTitle,
     MessageIcon::Error},
}};

}  // namespace

const MessageEntry& MessageEntryOf(MessageId id)
{
    const auto index = static_cast<size_t>(id);
    // A negative number becomes a huge one when cast to size_t, so this single comparison covers
    // both ends of the table.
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
    // Numbers pairs with kinds by position, syntax errors first and undefined states second. A
    // shorter list counts as zeros for the rest, and numbers past the second are ignored.
    for (size_t k = 0; k < std::size(kinds) && k < args.Numbers.size(); ++k) {
        const long long count = args.Numbers[k];
        total += count;
        // A reason without cells is left out: counts 0 and 4 give a total of 4 and name the
        // undefined state alone.
        if (count == 0)
            continue;
        if (!reasons.empty())
            reasons += ", ";
        // The reason is the text of the other message itself, so rewording that row in the table
        // rewords it here too.
        reasons += MessageEntryOf(kinds[k]).Text + std::string(" — ") + GroupDigits(count);
    }
    return GroupDigits(total) + " (" + reasons + ")";
}

bool Selects(std::string_view selector, long long number)
{
    // "=1" fits the number 1 and no other, whereas "one" goes by the Russian rule and also fits
    // 21.
    if (!selector.empty() && selector.front() == '=')
        return selector.substr(1) == std::to_string(number);
    const std::string_view keyword = PluralKeyword(Language::Russian, number);
    // "other" is accepted where the rule says "many", so a block that ends in other{...} still has
    // a form for 5. The comparison is exact: a space between the selector and its brace would keep
    // it from fitting.
    return selector == keyword || (keyword == "many" && selector == "other");
}

// "{2,plural,=1{...} one{...} few{...} many{...}}" at text[at], with the
// numbers of the message: the text of the first form that fits number 2, #
// standing for the number. Nothing when the block is not one.
std::optional<std::pair<std::string, size_t>> PluralBlock(std::string_view text, size_t at,
                                                          const std::vector<long long>& numbers)
{
    const size_t comma = text.find(',', at);
    constexpr std::string_view kPlural = ",plural,";
    if (comma == std::string_view::npos || text.substr(comma, kPlural.size()) != kPlural)
        return std::nullopt;
    size_t index = 0;
    // Only digits may stand between the brace and the comma; anything else means an ordinary brace
    // in the text.
    for (size_t i = at + 1; i < comma; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        index = index * 10 + static_cast<size_t>(text[i] - '0');
    }
    // Numbers are counted from 1 in the template. A block with no digits leaves index at 0 and is
    // refused here, as is one that asks for a number the caller did not give.
    if (index < 1 || index > numbers.size())
        return std::nullopt;
    const long long number = numbers[index - 1];
    std::optional<std::string> chosen;
    size_t i = comma + kPlural.size();
    // Reads form after form up to the block's own closing brace. It goes on after a form is
    // chosen, since the caller needs to know where the block ends.
    for (;;) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size())
            return std::nullopt;
        if (text[i] == '}')
            break;
        const size_t open = text.find('{', i);
        // A form ends at the first closing brace, so its text cannot hold braces of its own.
        const size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos)
            return std::nullopt;
        // The first form that fits wins, so "=1" has to stand before "one": 1 fits both and gives
        // "на каждом шаге", while 21 passes "=1" by and gives "каждые 21 шаг".
        if (!chosen && Selects(text.substr(i, open - i), number)) {
            chosen.emplace();
            for (char ch : text.substr(open + 1, close - open - 1))
                *chosen += ch == '#' ? GroupDigits(number) : std::string(1, ch);
        }
        i = close + 1;
    }
    if (!chosen)
        return std::nullopt;
    // i is at the block's closing brace, so i + 1 is where copying resumes.
    return std::pair{*chosen, i + 1};
}

}  // namespace

std::string FormatMessage(MessageId id, const MessageArgs& args)
{
    // "%d" takes the next number, written as Russian writes it; a plural
    // block names its number and gives the forms that agree with it; "%c" or
    // "%s" takes the text. What is put in place is not read again: a file's
    // name may hold a "%d" of its own.
    const std::string_view text = MessageEntryOf(id).Text;
    // For this message the text argument is made from Numbers, and args.Text is not used.
    const std::string argument = id == MessageId::CellsEmptiedSilently ? EmptiedCells(args) : args.Text;
    std::string out;
    // Advanced by "%d" alone; a plural block names its number and takes none. With numbers 12 and
    // 3 the message about a loop reads "начиная с шага 12" and then "каждые 3 шага".
    size_t next = 0;
    for (size_t i = 0; i < text.size();) {
        const std::string_view two = text.substr(i, 2);
        // When the numbers run out, "%d" stays in the result as written. At the last byte two is
        // one character long and matches nothing.
        if (two == "%d" && next < args.Numbers.size()) {
            out += GroupDigits(args.Numbers[next++]);
            i += 2;
            continue;
        }
        // "%c" takes the whole text, not one byte, so a Cyrillic symbol of two bytes comes through
        // intact.
        if (two == "%c" || two == "%s") {
            out += argument;
            i += 2;
            continue;
        }
        if (text[i] == '{') {
            // A brace that opens no valid block is copied like any other character, and the text
            // after it is still read for "%d" and "%s".
            if (auto block = PluralBlock(text, i, args.Numbers)) {
                out += block->first;
                i = block->second;
                continue;
            }
        }
        // Copying byte by byte keeps UTF-8 whole, because the bytes of '%' and '{' do not occur
        // inside a longer character.
        out += text[i++];
    }
    return out;
}

namespace {

struct SystemReason {
    int Error;
    const char* Text;  // UTF-8
};

// The reasons a save meets in practice: rights, space, the path itself. The
// four that Qt's own translations know are worded as they are there.
constexpr std::array<SystemReason, 21> kSystemReasons{{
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
    {ENOMEM, "Невозможно выделить память"},
    {ENXIO, "Нет такого устройства или адреса"},
}};

}  // namespace

std::string RussianSystemReason(std::string_view reason)
{
    // The system's own text in the C locale, as Qt reports it, or in the
    // user's locale, which may be another language.
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", locale_t{});
    // The reason comes as text without its error number, so the number is found backwards: the
    // system is asked for its text of each known error until one is equal. "No space left on
    // device", for example, leads to ENOSPC and its Russian row.
    for (const SystemReason& known : kSystemReasons) {
        // newlocale gives a null handle on failure, and strerror_l must not be called with one;
        // the comparison in the current locale below still works then.
        if (plain != locale_t{} && reason == strerror_l(known.Error, plain))
            return known.Text;
        if (reason == std::strerror(known.Error))
            return known.Text;
    }
    // A reason not in the table, or one already in Russian from elsewhere, goes back unchanged, so
    // the user still sees some cause.
    return std::string(reason);
}
