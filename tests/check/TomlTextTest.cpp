// What is checked of an exercise's text before the TOML library reads it,
// and how the library's findings are told.
#include "Exercise.h"
#include "ProgramValues.h"
#include "ShownName.h"
#include "TomlText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& piece, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

std::string Dotted(int parts)
{
    std::string out = "a";
    for (int i = 1; i < parts; ++i)
        out += ".a";
    return out;
}

TEST(TomlDepth, KeysUpToTheLimitPassAndDeeperOnesAreFound)
{
    const int n = kMaxTomlDepth;
    const struct {
        std::string text;
        int line;  // of the place found, 0 for none
        int column;
    } texts[] = {
        {Dotted(n) + " = 1\n", 0, 0},
        {Dotted(n + 1) + " = 1\n", 1, 2 * n + 1},  // where the part too many starts
        {"x = 1\n[" + Dotted(n - 1) + "]\n", 0, 0},  // the brackets count too
        {"x = 1\n[" + Dotted(n) + "]\n", 2, 2 * n},
        {"[[" + Dotted(n - 2) + "]]\n", 0, 0},
        {"[[" + Dotted(n - 1) + "]]\n", 1, 2 * n - 1},
        {"\"a\" . 'b' . \"c\" = 1\n", 0, 0},
        {Repeat("\"a\".", n) + "b = 1\n", 1, 4 * n + 1},  // quoted parts count as bare ones
        // Brackets and the keys before them add up: 1 + 7 × (8 + 1) levels, then 1 + 8 × 9.
        {"x = " + Repeat("{" + Dotted(8) + " = ", 7) + "1" + Repeat("}", 7) + "\n", 0, 0},
        {"x = " + Repeat("{" + Dotted(8) + " = ", 8) + "1" + Repeat("}", 8) + "\n", 1, 5 + 7 * 19},
        {"x = " + Repeat("[", n - 1) + Repeat("]", n - 1) + "\n", 0, 0},
        {"x = " + Repeat("[", n) + Repeat("]", n) + "\n", 1, 4 + n},
        // Dots and brackets in strings, comments and values, and closed brackets, do not count.
        {"x = \"" + Dotted(200) + "[[[[\"\n", 0, 0},
        {"x = '" + Dotted(200) + "'\n", 0, 0},
        {"x = \"\"\"\n" + Dotted(200) + "\n\"\"\"\ny =  + Dotted(200) + \n", 0, 0},
        {"x = \"a\\\"" + Dotted(200) + "\"\n", 0, 0},
        {"# " + Dotted(200) + Repeat("{", 200) + "\n", 0, 0},
        {Dotted(n) + " = 1.5\n" + Dotted(n) + " = 1979-05-27T07:32:00.5\n", 0, 0},
        {Repeat("x = [[1.5, 2.5], {a.b = 1}]\n", 200), 0, 0},
        {"x = [\n" + Repeat("  [" + Dotted(n) + "],\n", 3) + "]\n", 0, 0},  // a value's dots, over lines
        // The line is counted past strings of every kind.
        {"x = \"a\nb\"\ny = \"\"\"\n\n\"\"\"\n" + Dotted(n + 1) + " = 1\n", 6, 2 * n + 1},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text.substr(0, 80));
        const TextPlace place = FirstTooDeep(t.text);
        EXPECT_EQ(place.Line, t.line);
        EXPECT_EQ(place.Column, t.column);
    }
}

// Forty thousand levels crash the library; the reader refuses them first.
TEST(TomlDepth, TheReaderRefusesWhatWouldOverflowTheLibrarysStack)
{
    const std::string texts[] = {
        "title = \"x\"\n" + Dotted(40000) + " = 1\n",
        "title = \"x\"\n[" + Dotted(40000) + "]\n",
        "title = \"x\"\nx = " + Repeat("{a.a.a.a.a.a.a.a.a.a = ", 4000) + "1" + Repeat("}", 4000) + "\n",
    };
    for (const auto& text : texts) {
        const ExerciseReading r = ReadExercise(text, "deep.toml");
        ASSERT_FALSE(r.Exercise);
        EXPECT_EQ(r.Error.Line, 2);
        EXPECT_EQ(r.Error.Text, "слишком глубокая вложенность ключей (больше 64 уровней)");
    }
}

TEST(TomlText, TextThatIsNotUtf8IsFoundWhereItStarts)
{
    const struct {
        std::string text;
        int line;
        int column;
    } texts[] = {
        {"title = \"Инкремент\"\n", 0, 0},
        {"title = \"\xC8\xED\xEA\"\n", 1, 10},  // Windows-1251
        {"a = 1\nb = \"ё\xFF\"\n", 2, 7},
        {"a = \"\xC0\x80\"\n", 1, 6},          // an overlong form
        {"a = \"\xED\xA0\x80\"\n", 1, 6},      // a surrogate
        {"a = \"\xE2\x82\"", 1, 6},             // cut short
        {"a = \"\xF0\x9F\x98\x80\"\n", 0, 0},  // four bytes
    };
    for (const auto& t : texts) {
        const TextPlace place = FirstNonUtf8(t.text);
        EXPECT_EQ(place.Line, t.line) << t.text;
        EXPECT_EQ(place.Column, t.column) << t.text;
    }
    const ExerciseReading r = ReadExercise("title = \"\xC8\xED\xEA\"\n", "ex.toml");
    ASSERT_FALSE(r.Exercise);
    EXPECT_EQ(r.Error.ToString(),
              "ex.toml:1:10: файл не в кодировке UTF-8 (возможно, в Windows-1251): сохраните его в кодировке UTF-8");
}

// Every syntax error the library finds in a teacher's typing is told in
// Russian, with no English sentence of the library's left in it.
TEST(TomlText, SyntaxErrorsAreToldInRussian)
{
    const struct {
        const char* text;
        const char* told;
    } texts[] = {
        {"title = \"a\x01\"\n", "неверная запись TOML в строке в кавычках: управляющие символы, кроме табуляции, в "
                                "строке не допускаются (перевод строки допустим только в строке в тройных кавычках)"},
        {"title = Инкремент\n", "неверная запись TOML в значении: непонятное значение (строки пишутся в кавычках)"},
        {"title = t\n", "неверная запись TOML в значении true или false: ожидалось true или false (строки пишутся в "
                        "кавычках), а встретилось «t\\n»"},
        {"title = \"x\"\n[[case]\n", "неверная запись TOML в заголовке раздела: ожидалась «]», а встретилось «\\n»"},
        {"title = \"x\"\ntitle = \"y\"\n",
         "неверная запись TOML в записи «ключ = значение»: ключ или раздел с таким именем уже задан"},
        {"title \"x\"\n", "неверная запись TOML в записи «ключ = значение»: ожидался знак «=», а встретилось «\"»"},
        {"title = \"x", "неверная запись TOML в строке в кавычках: файл кончился раньше, чем запись"},
        {"step_limit = 1_000_\n", "неверная запись TOML в целом числе: после «_» должна идти цифра"},
        {"step_limit = 0100\n", "неверная запись TOML в целом числе: число не может начинаться с нуля"},
        {"x = [1, 2,, 3]\n", "неверная запись TOML в списке [...]: лишняя запятая в списке"},
        {"x = {a = 1,}\n", "неверная запись TOML в таблице {...}: лишняя запятая перед «}»"},
        {"x = \"\\q\"\n", "неверная запись TOML в строке в кавычках: неизвестная последовательность после «\\»"},
        {"x = 1979-13-01\n", "неверная запись TOML в дате: месяц вне пределов от 1 до 12"},
        {"= 1\n", "неверная запись TOML: ожидались ключ, раздел или комментарий, а встретилось «=»"},
    };
    for (const auto& t : texts) {
        const ExerciseReading r = ReadExercise(t.text, "ex.toml");
        ASSERT_FALSE(r.Exercise) << t.text;
        EXPECT_EQ(r.Error.Text, t.told) << t.text;
    }
}

TEST(TomlText, AnUnknownSentenceStillReadsInRussian)
{
    EXPECT_EQ(TomlErrorText("Error while parsing array: something new"), "неверная запись TOML в списке [...]");
    EXPECT_EQ(TomlErrorText("something else"), "неверная запись TOML");
    EXPECT_EQ(TomlErrorText("Error while parsing key: expected something, saw 'x'"),
              "неверная запись TOML в имени ключа: неверная запись значения, а встретилось «x»");
}

TEST(ShownName, ControlCharactersAndTurningMarksAreEscaped)
{
    const struct {
        std::string name;
        std::string shown;
    } names[] = {
        {"работы/иванов.vx0", "работы/иванов.vx0"},
        {"a\nb.vx0", "a\\nb.vx0"},
        {"a\rb\tc", "a\\rb\\tc"},
        {"\x1B[1A\x1B[Kзачтено", "\\x1B[1A\\x1B[Kзачтено"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"a\x7F", "a\\x7F"},
        {"\xC2\x9B" "1A", "\\u009B1A"},                  // the one-character CSI
        {"abc\xE2\x80\xAE" "0xv.exe", "abc\\u202E0xv.exe"},  // right-to-left override
        {"a\xE2\x80\xA8" "b", "a\\u2028b"},                // line separator
        {"\xC8\xE2\xE0\xED\xEE\xE2.vx0", "\\xC8\\xE2\\xE0\\xED\\xEE\\xE2.vx0"},  // Windows-1251 bytes
        {"a\\nb", "a\\nb"},
    };
    for (const auto& n : names)
        EXPECT_EQ(ShownName(n.name), n.shown);
}

// The cases of an exercise are counted as it is read: at the limits it
// reads, one more is told at the rule or case that goes over.
TEST(CaseBudget, AnExerciseIsBoundedInCasesAndCells)
{
    auto rule = [](int random, int maxLength, int start = 10) {
        return "\n[[generate]]\nreference = \"r.vx0\"\nstart = " + std::to_string(start) +
               "\nmin_length = " + std::to_string(maxLength) + "\nmax_length = " + std::to_string(maxLength) +
               "\nrandom = " + std::to_string(random) + "\n";
    };
    const std::string head = "title = \"x\"\n[[case]]\ntape = \"1\"\n";
    const struct {
        std::string text;
        std::string field;  // empty: it reads
    } texts[] = {
        {head + rule(100000, 10) + rule(99999, 10), ""},
        {head + rule(100000, 10) + rule(100000, 10), "generate[2]"},
        // 1 + 100000 × 199 + 99 × 999 + 999 + 99 cells are the bound; one cell more is over.
        {head + rule(100000, 199, 1) + rule(99, 999, 1) + rule(1, 999, 1) + rule(1, 99, 1), ""},
        {head + rule(100000, 199, 1) + rule(99, 999, 1) + rule(1, 999, 1) + rule(1, 99, 1) + rule(1, 1, 1),
         "generate[5]"},
        // Every input of lengths 0..16 is the most one rule may make, and still reads.
        {head + "\n[[generate]]\nreference = \"r.vx0\"\nmax_length = 16\n", ""},
    };
    for (const auto& t : texts) {
        const ExerciseReading r = ReadExercise(t.text, "ex.toml");
        if (t.field.empty()) {
            EXPECT_TRUE(r.Exercise) << r.Error.ToString();
        } else {
            ASSERT_FALSE(r.Exercise);
            EXPECT_EQ(r.Error.Field, t.field);
        }
    }
    const ExerciseReading many = ReadExercise(head + rule(100000, 10) + rule(100000, 10), "ex.toml");
    EXPECT_EQ(many.Error.Text, "в задании больше 200\u00A0000 случаев вместе с предыдущими; уменьшите число входов");
}

}  // namespace
