#include "Exercise.h"

#include "AlphabetFit.h"
#include "CaseName.h"
#include "CheckTexts.h"
#include "ForeignFormat.h"
#include "InputFile.h"
#include "MachineDocument.h"
#include "MachineFile.h"
#include "MachineFormat.h"
#include "MachineMapping.h"
#include "MessageTexts.h"
#include "ProgramValues.h"
#include "RussianNumbers.h"
#include "TomlText.h"
#include "WindowTexts.h"

#include <toml++/toml.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <sstream>

std::string ExerciseError::ToString() const
{
    std::string out = Source;
    if (Line > 0)
        out += ":" + std::to_string(Line) + ":" + std::to_string(Column);
    out += ": ";
    if (!Field.empty())
        out += "поле «" + Field + "»: ";
    return out + Text;
}

std::string EmptyCellName(const TapeAlphabet& alphabet)
{
    if (alphabet.HasBlank())
        return alphabet.Text(alphabet.Blank());
    return alphabet.IndexOfText("_") < 0 ? std::string("_") : std::string();
}

const char* EndingKey(Ending ending)
{
    switch (ending) {
    case Ending::Halt: return "halt";
    case Ending::TapeEnd: return "tape_end";
    case Ending::Loop: return "loop";
    case Ending::StepLimit: return "step_limit";
    }
    return "halt";
}

namespace {

// Thrown inside the reader; becomes the ExerciseError of the reading.
struct FieldError {
    toml::source_region where;
    std::string field;
    std::string text;
};

[[noreturn]] void Fail(const toml::node& node, std::string field, std::string text)
{
    throw FieldError{node.source(), std::move(field), std::move(text)};
}

// The keys a table may hold; any other is a typing error worth telling.
void CheckKeys(const toml::table& table, const std::string& prefix, std::initializer_list<std::string_view> allowed)
{
    for (auto&& [key, value] : table) {
        bool known = false;
        for (auto name : allowed)
            known = known || key.str() == name;
        if (!known) {
            std::string all;
            for (auto name : allowed)
                all += (all.empty() ? "" : ", ") + std::string(name);
            throw FieldError{key.source(), prefix + std::string(key.str()),
                             "неизвестное поле; допустимы: " + all};
        }
    }
}

std::string FieldName(const std::string& prefix, std::string_view key) { return prefix + std::string(key); }

std::optional<std::string> String(const toml::table& table, const std::string& prefix, std::string_view key)
{
    const toml::node* node = table.get(key);
    if (!node)
        return std::nullopt;
    if (!node->is_string())
        Fail(*node, FieldName(prefix, key), "ожидается строка в кавычках");
    return node->as_string()->get();
}

std::optional<int64_t> Integer(const toml::table& table, const std::string& prefix, std::string_view key,
                               int64_t min, int64_t max)
{
    const toml::node* node = table.get(key);
    if (!node)
        return std::nullopt;
    if (!node->is_integer())
        Fail(*node, FieldName(prefix, key), "ожидается целое число");
    const int64_t value = node->as_integer()->get();
    if (value < min || value > max)
        Fail(*node, FieldName(prefix, key),
             "число " + std::to_string(value) + " вне пределов от " + std::to_string(min) + " до " + std::to_string(max));
    return value;
}

// A weight in an autograder's score: a number from 0 up, whole or not.
std::optional<double> Weight(const toml::table& table, const std::string& prefix)
{
    const toml::node* node = table.get("weight");
    if (!node)
        return std::nullopt;
    if (!node->is_number())
        Fail(*node, FieldName(prefix, "weight"), "ожидается число");
    const double value = node->value<double>().value_or(-1);
    if (!(value >= 0 && value <= 1e6))
        Fail(*node, FieldName(prefix, "weight"), "вес вне пределов от 0 до 1000000");
    return value;
}

std::optional<bool> Boolean(const toml::table& table, const std::string& prefix, std::string_view key)
{
    const toml::node* node = table.get(key);
    if (!node)
        return std::nullopt;
    if (!node->is_boolean())
        Fail(*node, FieldName(prefix, key), "ожидается true или false");
    return node->as_boolean()->get();
}

// A cell number as the tape header shows it (1..999), 0-based in the result.
std::optional<int32_t> Cell(const toml::table& table, const std::string& prefix, std::string_view key)
{
    if (auto n = Integer(table, prefix, key, 1, kTapeLength))
        return static_cast<int32_t>(*n - 1);
    return std::nullopt;
}

// A tape string in the exercise's alphabet, with its name of an empty cell;
// the codes of its symbols, ' ' for an empty cell.
std::optional<std::string> Symbols(const toml::table& table, const std::string& prefix, std::string_view key,
                                   const TapeAlphabet& alphabet)
{
    auto text = String(table, prefix, key);
    if (!text)
        return std::nullopt;
    const std::string empty = EmptyCellName(alphabet);
    const auto characters = SplitCharacters(*text);
    std::string codes;
    for (const std::string& ch : characters.value_or(std::vector<std::string>{})) {
        const char code = ch == empty ? ' ' : alphabet.CodeOfText(ch);
        if (code == '\0' || (code == alphabet.BlankCode() && alphabet.HasBlank())) {
            std::string allowed;
            for (int32_t i = 0; i < alphabet.Size(); ++i)
                if (i != alphabet.Blank())
                    allowed += (allowed.empty() ? "" : ", ") + alphabet.Text(i);
            Fail(*table.get(key), FieldName(prefix, key),
                 "на ленте допустимы только символы " + allowed +
                     (empty.empty() ? std::string() : " и " + empty + " (пустая клетка)"));
        }
        codes += code;
    }
    if (codes.size() > static_cast<size_t>(kTapeLength))
        Fail(*table.get(key), FieldName(prefix, key), "строка длиннее ленты (999 клеток)");
    return codes;
}

void CheckFits(const toml::table& table, const std::string& prefix, std::string_view key, int32_t at, size_t length)
{
    if (static_cast<int64_t>(at) + static_cast<int64_t>(length) > kTapeLength) {
        const toml::node* node = table.get(key);
        Fail(node ? *node : static_cast<const toml::node&>(table), FieldName(prefix, key),
             "строка с клетки " + std::to_string(at + 1) + " не помещается на ленту из 999 клеток");
    }
}

Ending EndingOf(const toml::table& table, const std::string& prefix)
{
    auto text = String(table, prefix, "ending");
    if (!text)
        return Ending::Halt;
    for (Ending e : {Ending::Halt, Ending::TapeEnd, Ending::Loop, Ending::StepLimit})
        if (*text == EndingKey(e))
            return e;
    Fail(*table.get("ending"), FieldName(prefix, "ending"), "допустимы \"halt\", \"tape_end\", \"loop\", \"step_limit\"");
}

ExerciseCase ReadCase(const toml::table& table, const std::string& prefix, const Exercise& exercise, size_t number)
{
    CheckKeys(table, prefix,
              {"name", "tape", "start", "at", "expect", "expect_at", "head", "ending", "period", "step_limit", "weight"});
    ExerciseCase c;
    c.Line = static_cast<int>(table.source().begin.line);
    c.Weight = Weight(table, prefix).value_or(1);
    c.Name = String(table, prefix, "name").value_or("случай " + std::to_string(number));
    auto input = Symbols(table, prefix, "tape", exercise.Alphabet);
    if (!input)
        Fail(table, FieldName(prefix, "tape"), "не задана входная лента (tape = \"...\")");
    c.Input = *input;
    c.Start = Cell(table, prefix, "start").value_or(kStartHeadCell);
    c.InputAt = Cell(table, prefix, "at").value_or(c.Start);
    CheckFits(table, prefix, "tape", c.InputAt, c.Input.size());
    c.StepLimit = Integer(table, prefix, "step_limit", 1, kMaxStepLimit).value_or(exercise.StepLimit);
    c.ExpectTape = Symbols(table, prefix, "expect", exercise.Alphabet);
    c.ExpectAt = Cell(table, prefix, "expect_at");
    if (c.ExpectAt && !c.ExpectTape)
        Fail(*table.get("expect_at"), FieldName(prefix, "expect_at"), "задано место без ленты (expect = \"...\")");
    if (c.ExpectAt)
        CheckFits(table, prefix, "expect", *c.ExpectAt, c.ExpectTape->size());
    c.ExpectHead = Cell(table, prefix, "head");
    c.ExpectEnding = EndingOf(table, prefix);
    c.ExpectPeriod = Integer(table, prefix, "period", 1, int64_t{1} << 50);
    if (c.ExpectPeriod) {
        // A period is a loop's: it says the ending, or stands beside "loop".
        if (table.get("ending") && c.ExpectEnding != Ending::Loop)
            Fail(*table.get("period"), FieldName(prefix, "period"), "период задан, а окончание не \"loop\"");
        c.ExpectEnding = Ending::Loop;
    }
    return c;
}

// How many different inputs a rule's lengths and symbols allow, or
// kMaxAllInputs + 1 when there are more than kMaxAllInputs.
int64_t DistinctInputs(const CaseGenerator& g)
{
    int64_t total = 0;
    int64_t power = 1;
    for (int len = 0; len <= g.MaxLength && total <= kMaxAllInputs; ++len) {
        if (len >= g.MinLength)
            total += power;
        power = std::min(power * static_cast<int64_t>(g.Symbols.size()), kMaxAllInputs + 1);
    }
    return std::min(total, kMaxAllInputs + 1);
}

CaseGenerator ReadGenerator(const toml::table& table, const std::string& prefix, const Exercise& exercise)
{
    CheckKeys(table, prefix,
              {"reference", "symbols", "min_length", "max_length", "random", "seed", "start", "at", "compare_head",
               "compare_cells", "compare_period", "step_limit", "weight"});
    CaseGenerator g;
    g.Weight = Weight(table, prefix).value_or(1);
    g.Line = static_cast<int>(table.source().begin.line);
    g.Column = static_cast<int>(table.source().begin.column);
    auto reference = String(table, prefix, "reference");
    if (!reference || reference->empty())
        Fail(table, FieldName(prefix, "reference"), "не задан файл эталонной машины (reference = \"....vx0\")");
    g.Reference = *reference;
    g.RandomCount = static_cast<int>(Integer(table, prefix, "random", 1, kMaxRandomInputs).value_or(0));
    g.MinLength = static_cast<int>(Integer(table, prefix, "min_length", 0, kTapeLength).value_or(0));
    auto max = Integer(table, prefix, "max_length", 0, kTapeLength);
    if (!max)
        Fail(table, FieldName(prefix, "max_length"), "не задана наибольшая длина входа");
    g.MaxLength = static_cast<int>(*max);
    if (g.MaxLength < g.MinLength)
        Fail(*table.get("max_length"), FieldName(prefix, "max_length"), "меньше, чем min_length");
    // Without symbols of its own a rule takes the alphabet's, but the blank.
    const TapeAlphabet& a = exercise.Alphabet;
    g.Symbols.clear();
    for (int32_t i = 0; i < a.Size(); ++i)
        if (i != a.Blank())
            g.Symbols += a.Code(i);
    if (auto symbols = Symbols(table, prefix, "symbols", a)) {
        std::string distinct;
        for (char ch : *symbols)
            if (distinct.find(ch) == std::string::npos)
                distinct += ch;
        if (distinct.empty())
            Fail(*table.get("symbols"), FieldName(prefix, "symbols"), "не задано ни одного символа");
        // In the alphabet's order, an empty cell first.
        std::sort(distinct.begin(), distinct.end(), [&](char x, char y) {
            return (x == ' ' ? -1 : a.IndexOfCode(x)) < (y == ' ' ? -1 : a.IndexOfCode(y));
        });
        g.Symbols = distinct;
    }
    if (g.RandomCount == 0) {
        const int64_t total = DistinctInputs(g);
        if (total > kMaxAllInputs)
            Fail(*table.get("max_length"), FieldName(prefix, "max_length"),
                 "слишком много входов (больше " + std::to_string(kMaxAllInputs) +
                     "); уменьшите длину или задайте random = число случайных входов");
    }
    g.Seed = static_cast<uint64_t>(Integer(table, prefix, "seed", 0, INT64_MAX).value_or(1));
    g.Start = Cell(table, prefix, "start").value_or(kStartHeadCell);
    g.InputAt = Cell(table, prefix, "at").value_or(g.Start);
    CheckFits(table, prefix, "max_length", g.InputAt, static_cast<size_t>(g.MaxLength));
    g.CompareHead = Boolean(table, prefix, "compare_head").value_or(false);
    g.CompareCells = Boolean(table, prefix, "compare_cells").value_or(false);
    g.ComparePeriod = Boolean(table, prefix, "compare_period").value_or(false);
    g.StepLimit = Integer(table, prefix, "step_limit", 1, kMaxStepLimit).value_or(exercise.StepLimit);
    return g;
}

const toml::array* ArrayOfTables(const toml::table& root, std::string_view key)
{
    const toml::node* node = root.get(key);
    if (!node)
        return nullptr;
    const toml::array* array = node->as_array();
    if (!array || !array->is_array_of_tables())
        Fail(*node, std::string(key), "ожидается список разделов [[" + std::string(key) + "]]");
    return array;
}

// How many cases a rule makes, and how many input cells they hold at most.
std::pair<int64_t, int64_t> SizeOf(const CaseGenerator& g)
{
    if (g.RandomCount > 0)
        return {g.RandomCount, int64_t{g.RandomCount} * g.MaxLength};
    int64_t cases = 0;
    int64_t cells = 0;
    int64_t power = 1;
    for (int len = 0; len <= g.MaxLength && cases <= kMaxAllInputs; ++len) {
        if (len >= g.MinLength) {
            cases += power;
            cells += power * len;
        }
        power = std::min(power * static_cast<int64_t>(g.Symbols.size()), kMaxAllInputs + 1);
    }
    return {cases, cells};
}

// Counts the cases of an exercise as they are read; the one that goes over
// a limit is told.
class CaseBudget {
public:
    void Add(const toml::node& where, const std::string& field, int64_t cases, int64_t cells)
    {
        cases_ += cases;
        cells_ += cells;
        if (cases_ > kMaxExerciseCases)
            Fail(where, field,
                 "в задании больше " + GroupDigits(kMaxExerciseCases) +
                     " случаев вместе с предыдущими; уменьшите число входов");
        if (cells_ > kMaxExerciseCells)
            Fail(where, field,
                 "входы задания вместе длиннее " + GroupDigits(kMaxExerciseCells) +
                     " клеток (у правила random — random × max_length); уменьшите число или длину входов");
    }

private:
    int64_t cases_ = 0;
    int64_t cells_ = 0;
};

Exercise Read(const toml::table& root)
{
    CheckKeys(root, "", {"title", "statement", "step_limit", "empty_is_zero", "alphabet", "blank", "case", "generate"});
    Exercise ex;
    auto title = String(root, "", "title");
    if (!title || title->empty())
        Fail(root, "title", "не задано название задания (title = \"...\")");
    ex.Title = *title;
    ex.Statement = String(root, "", "statement").value_or("");
    ex.StepLimit = Integer(root, "", "step_limit", 1, kMaxStepLimit).value_or(kExerciseStepLimit);
    ex.EmptyIsZero = Boolean(root, "", "empty_is_zero").value_or(false);
    const auto symbols = String(root, "", "alphabet");
    const auto blank = String(root, "", "blank");
    if (symbols || blank) {
        AlphabetProblem problem = AlphabetProblem::None;
        std::string culprit;
        const auto alphabet = TapeAlphabet::FromText(symbols.value_or("01"), blank.value_or(""), &problem, &culprit);
        if (!alphabet) {
            const char* key =
                (problem == AlphabetProblem::BlankNotSymbol || problem == AlphabetProblem::BlankIsSpace) && blank
                    ? "blank"
                    : "alphabet";
            const toml::node* node = root.get(key);
            Fail(node ? *node : static_cast<const toml::node&>(root), key, AlphabetProblemText(problem, culprit));
        }
        ex.Alphabet = *alphabet;
    }
    CaseBudget budget;
    if (const auto* cases = ArrayOfTables(root, "case"))
        for (size_t i = 0; i < cases->size(); ++i) {
            const std::string name = "case[" + std::to_string(i + 1) + "]";
            const toml::table& table = *cases->get(i)->as_table();
            ex.Cases.push_back(ReadCase(table, name + ".", ex, i + 1));
            budget.Add(table, name, 1, static_cast<int64_t>(ex.Cases.back().Input.size()));
        }
    if (const auto* rules = ArrayOfTables(root, "generate"))
        for (size_t i = 0; i < rules->size(); ++i) {
            const std::string name = "generate[" + std::to_string(i + 1) + "]";
            const toml::table& table = *rules->get(i)->as_table();
            ex.Generators.push_back(ReadGenerator(table, name + ".", ex));
            const auto [cases, cells] = SizeOf(ex.Generators.back());
            budget.Add(table, name, cases, cells);
        }
    if (ex.Cases.empty() && ex.Generators.empty())
        Fail(root, "case", "в задании нет ни одного случая ([[case]] или [[generate]])");
    return ex;
}

// The inputs of a rule, in a fixed order: by length, then counting in the
// rule's symbols;
// random ones from a generator whose sequence the C++ standard fixes.
std::vector<std::string> InputsOf(const CaseGenerator& g)
{
    std::vector<std::string> inputs;
    const size_t k = g.Symbols.size();
    // Random inputs are distinct: asked for as many as there are, or more,
    // the rule gives each input once.
    const bool every = g.RandomCount == 0 || g.RandomCount >= DistinctInputs(g);
    if (every) {
        for (int len = g.MinLength; len <= g.MaxLength; ++len) {
            // Count in base k, the first symbol as the digit 0.
            std::vector<size_t> digits(static_cast<size_t>(len), 0);
            for (;;) {
                std::string s;
                for (size_t d : digits)
                    s += g.Symbols[d];
                inputs.push_back(std::move(s));
                int i = len - 1;
                while (i >= 0 && ++digits[static_cast<size_t>(i)] == k)
                    digits[static_cast<size_t>(i--)] = 0;
                if (i < 0)
                    break;
            }
        }
        return inputs;
    }
    std::mt19937_64 random(g.Seed);
    const uint64_t span = static_cast<uint64_t>(g.MaxLength - g.MinLength) + 1;
    std::set<std::string> drawn;
    while (static_cast<int>(inputs.size()) < g.RandomCount) {
        const size_t len = static_cast<size_t>(g.MinLength) + static_cast<size_t>(random() % span);
        std::string s(len, ' ');
        for (char& ch : s)
            ch = g.Symbols[static_cast<size_t>((random() >> 32) % k)];
        if (drawn.insert(s).second)
            inputs.push_back(std::move(s));
    }
    return inputs;
}

}  // namespace

ExerciseReading ReadExercise(std::string_view text, const std::string& source)
{
    ExerciseReading reading;
    reading.Error.Source = source;
    if (const TextPlace bad = FirstNonUtf8(text); bad.Line > 0) {
        reading.Error.Line = bad.Line;
        reading.Error.Column = bad.Column;
        reading.Error.Text = "файл не в кодировке UTF-8 (возможно, в Windows-1251): сохраните его в кодировке UTF-8";
        return reading;
    }
    if (const TextPlace deep = FirstTooDeep(text); deep.Line > 0) {
        reading.Error.Line = deep.Line;
        reading.Error.Column = deep.Column;
        reading.Error.Text = "слишком глубокая вложенность ключей (больше " + std::to_string(kMaxTomlDepth) + " уровней)";
        return reading;
    }
    try {
        const toml::table root = toml::parse(text, source);
        reading.Exercise = Read(root);
    } catch (const toml::parse_error& e) {
        reading.Error.Line = static_cast<int>(e.source().begin.line);
        reading.Error.Column = static_cast<int>(e.source().begin.column);
        reading.Error.Text = TomlErrorText(e.description());
    } catch (const FieldError& e) {
        reading.Error.Line = static_cast<int>(e.where.begin.line);
        reading.Error.Column = static_cast<int>(e.where.begin.column);
        reading.Error.Field = e.field;
        reading.Error.Text = e.text;
    }
    return reading;
}

std::optional<std::string> ReadMachineFileBytes(const std::filesystem::path& path)
{
    return ReadRegularFile(path, kMaxMachineFileBytes).Bytes;
}

namespace {

// A machine that does not read, in the words of the window's box.
std::string BadMachineFile() { return MessageEntryOf(MessageId::BadFileFormat).Text; }

std::string ProblemOfMachine(FileProblem problem)
{
    return FileProblemText(problem, "машины", kMaxMachineFileBytes);
}

}  // namespace

ProgramFileReading ReadProgramFile(const std::filesystem::path& path)
{
    ProgramFileReading out;
    const FileReading file = ReadRegularFile(path, kMaxMachineFileBytes);
    if (!file.Bytes) {
        out.Problem = ProblemOfMachine(file.Problem);
        out.Kind = file.Problem == FileProblem::Missing || file.Problem == FileProblem::DanglingLink
                       ? MachineProblem::Missing
                       : MachineProblem::Unreadable;
        return out;
    }
    // Opened as the window opens it, in every format of the registry: a class
    // may have used another tool.
    MachineDocument document;
    // Cells emptied as a machine loads are no concern of the checker: its
    // report says what the machine does.
    SilentSink silent;
    const std::string name = path.filename().string();
    const MachineOpening opening = OpenMachine(name, *file.Bytes, document, silent, OpenWay::AnyFile);
    if (!opening.Opened()) {
        // Another tool's file says whose reader refused it.
        out.Problem = opening.Format && opening.Format->Foreign() ? opening.Format->Name() + ": " + opening.Why
                                                                  : opening.Why;
        out.Kind = opening.Failure == OpenFailure::Unsupported ? MachineProblem::Unsupported
                   : opening.Failure == OpenFailure::Damaged   ? MachineProblem::Damaged
                                                               : MachineProblem::NotMachineFile;
        out.DamagedAt = opening.DamagedAt;
        return out;
    }
    out.Program = ProgramOfDocument(document);
    out.Tape = EmptyTape();
    const TapeAlphabet& alphabet = document.Alphabet();
    for (size_t i = 0; i < out.Tape.size() && i < document.Tape().size(); ++i)
        if (const char code = alphabet.Stored(document.Tape()[i]); code != '\0')
            out.Tape[i] = code;
    return out;
}

std::string MachineFileProblem(const std::filesystem::path& path)
{
    const FileReading file = ReadRegularFile(path, kMaxMachineFileBytes);
    if (!file.Bytes)
        return ProblemOfMachine(file.Problem);
    const std::string problem = ReadProgramFile(path).Problem;
    return problem.empty() ? BadMachineFile() : problem;
}

std::optional<CheckProgram> LoadProgramFile(const std::filesystem::path& path)
{
    return ReadProgramFile(path).Program;
}

std::optional<std::string> ReadExerciseFile(const std::filesystem::path& path, ExerciseError& error)
{
    FileReading file = ReadRegularFile(path, kMaxExerciseFileBytes);
    if (!file.Bytes) {
        error = ExerciseError{path.string(), 0, 0, "", FileProblemText(file.Problem, "задания", kMaxExerciseFileBytes)};
        return std::nullopt;
    }
    return std::move(file.Bytes);
}

std::optional<ExerciseError> GenerateCases(Exercise& exercise, const std::filesystem::path& baseDir,
                                           const std::string& source, const ProgramLoader& load,
                                           const std::atomic<bool>* cancel)
{
    for (size_t i = 0; i < exercise.Generators.size(); ++i) {
        const CaseGenerator& g = exercise.Generators[i];
        const auto path = baseDir / g.Reference;
        const auto program = load(path);
        if (!program)
            return ExerciseError{source, g.Line, g.Column, "generate[" + std::to_string(i + 1) + "].reference",
                                 "файл эталонной машины «" + g.Reference + "»: " + MachineFileProblem(path)};
        // The same rule as for the machines checked: the reference may use
        // markers of its own, but what it leaves is the exercise's to write.
        const std::string field = "generate[" + std::to_string(i + 1) + "].reference";
        const AlphabetFit fit = FitAlphabet(exercise.Alphabet, program->Alphabet);
        if (!fit.Fits())
            return ExerciseError{source, g.Line, g.Column, field, "эталонная машина «" + g.Reference + "»: " + fit.Problem};
        auto runner = MakeCaseRunner(FitProgram(*program, fit));
        for (const std::string& input : InputsOf(g)) {
            if (cancel && cancel->load())
                return std::nullopt;
            ExerciseCase c;
            c.Name = GeneratedCaseName(input, g.InputAt, exercise.Cases.size() + 1, exercise.Alphabet);
            c.Input = input;
            c.InputAt = g.InputAt;
            c.Start = g.Start;
            c.StepLimit = g.StepLimit;
            c.Weight = g.Weight;
            c.Rule = static_cast<int>(i + 1);
            c.Line = g.Line;
            RunRequest request{EmptyTape(), g.Start, g.StepLimit, cancel};
            request.Tape.replace(static_cast<size_t>(g.InputAt), input.size(), input);
            RunOutcome want = runner->Run(request);
            c.ExpectEnding = want.End;
            // A loop's tape and head are where its detection happened to
            // see them: the ending counts, and the period where asked.
            if (want.End == Ending::Loop) {
                if (g.ComparePeriod)
                    c.ExpectPeriod = want.LoopPeriod;
            } else {
                for (size_t cell = 0; cell < want.Tape.size(); ++cell)
                    if (const char ch = want.Tape[cell]; ch != ' ' && !exercise.Alphabet.IsSymbolCode(ch))
                        return ExerciseError{source, g.Line, g.Column, field,
                                             ReferenceLeavesOwnSymbolText(g.Reference, fit.Alphabet.CellText(ch),
                                                                          static_cast<int32_t>(cell + 1),
                                                                          RunLengthText(input, exercise.Alphabet))};
                // Only the written part is kept: a class of many cases would
                // otherwise hold a whole tape for each. It stands where the
                // reference left it only when the rule asks for the cells.
                const size_t first = want.Tape.find_first_not_of(' ');
                if (first == std::string::npos) {
                    c.ExpectTape = std::string();
                } else {
                    c.ExpectTape = want.Tape.substr(first, want.Tape.find_last_not_of(' ') + 1 - first);
                    if (g.CompareCells)
                        c.ExpectAt = static_cast<int32_t>(first);
                }
                if (g.CompareHead)
                    c.ExpectHead = want.Head;
            }
            exercise.Cases.push_back(std::move(c));
        }
    }
    exercise.Generators.clear();
    return std::nullopt;
}

ExerciseReading LoadExercise(const std::filesystem::path& path, const std::atomic<bool>* cancel)
{
    ExerciseReading reading;
    reading.Error.Source = path.string();
    const auto text = ReadExerciseFile(path, reading.Error);
    if (!text)
        return reading;
    reading = ReadExercise(*text, path.string());
    if (!reading.Exercise)
        return reading;
    if (auto error = GenerateCases(*reading.Exercise, path.parent_path(), path.string(), LoadProgramFile, cancel)) {
        reading.Exercise.reset();
        reading.Error = *error;
    }
    if (cancel && cancel->load())
        reading.Exercise.reset();
    return reading;
}
