#include "ExerciseLint.h"

#include "Check.h"
#include "CheckTexts.h"
#include "ClassReport.h"
#include "ProgramValues.h"
#include "Report.h"
#include "RussianNumbers.h"
#include "ShownName.h"

#include <array>
#include <map>
#include <unordered_map>

namespace {

// A tape or an input as a list shows it: whole when short, else in
// run-length form cut in the middle.
std::string Cells(const std::string& symbols, const TapeAlphabet& alphabet)
{
    if (symbols.empty())
        return "(пусто)";
    if (symbols.size() <= kWholeTapeWidth)
        return ShownTape(symbols, alphabet);
    return CutMiddle(RunLengthText(symbols, alphabet), kWholeTapeWidth) + " (клеток: " + std::to_string(symbols.size()) + ")";
}

std::string Quoted(const ExerciseCase& c, size_t index) { return std::to_string(index + 1) + " «" + ShownName(c.Name) + "»"; }

std::string FieldOf(const ExerciseCase& c, size_t index)
{
    return c.Rule > 0 ? "generate[" + std::to_string(c.Rule) + "]" : "case[" + std::to_string(index + 1) + "]";
}

}  // namespace

std::string CaseListText(const Exercise& ex)
{
    std::string out = "Задание: " + ex.Title + " (случаев: " + std::to_string(ex.Cases.size()) + ")\n";
    for (size_t i = 0; i < ex.Cases.size(); ++i) {
        const ExerciseCase& c = ex.Cases[i];
        out += std::to_string(i + 1) + ". «" + ShownName(c.Name) + "»";
        if (c.Rule > 0)
            out += " (generate[" + std::to_string(c.Rule) + "])";
        if (c.Weight != 1) {
            char weight[32];
            std::snprintf(weight, sizeof weight, "%g", c.Weight);
            out += std::string(", вес ") + weight;
        }
        out += "\n   вход с клетки " + std::to_string(c.InputAt + 1) + ": " + Cells(c.Input, ex.Alphabet) + "; начало в клетке " +
               std::to_string(c.Start + 1) + "; предел шагов: " + GroupDigits(c.StepLimit) + "\n";
        out += std::string("   ожидается: ") + EndingName(c.ExpectEnding);
        if (c.ExpectPeriod)
            out += " с периодом " + GroupDigits(*c.ExpectPeriod);
        if (c.Rule > 0 && c.ExpectTape && c.ExpectTape->empty()) {
            out += "; лента пуста, как у эталона";
        } else if (c.Rule > 0 && c.ExpectTape && c.ExpectAt) {
            out += "; лента, как у эталона, с клетки " + std::to_string(*c.ExpectAt + 1) + ": " + Cells(*c.ExpectTape, ex.Alphabet);
        } else if (c.Rule > 0 && c.ExpectTape) {
            out += ReferenceWrittenPartText() + Cells(*c.ExpectTape, ex.Alphabet);
        } else if (c.ExpectTape && c.ExpectAt) {
            out += "; лента с клетки " + std::to_string(*c.ExpectAt + 1) + ": " + Cells(*c.ExpectTape, ex.Alphabet);
        } else if (c.ExpectTape) {
            out += "; записанная часть ленты: " + Cells(*c.ExpectTape, ex.Alphabet);
        }
        if (c.ExpectHead)
            out += "; головка в клетке " + std::to_string(*c.ExpectHead + 1);
        out += "\n";
    }
    return out;
}

std::vector<LintWarning> LintExercise(const Exercise& ex)
{
    std::vector<LintWarning> out;

    // A reference machine that does not halt: per rule and ending, how many
    // inputs and the first of them.
    struct Count {
        size_t first = 0;
        int n = 0;
    };
    std::map<std::pair<int, Ending>, Count> unhalting;
    for (size_t i = 0; i < ex.Cases.size(); ++i) {
        const ExerciseCase& c = ex.Cases[i];
        if (c.Rule > 0 && c.ExpectEnding != Ending::Halt) {
            Count& n = unhalting[{c.Rule, c.ExpectEnding}];
            if (n.n++ == 0)
                n.first = i;
        }
    }
    for (const auto& [key, n] : unhalting) {
        const ExerciseCase& c = ex.Cases[n.first];
        const char* what = key.second == Ending::TapeEnd ? "выходит за пределы ленты"
                           : key.second == Ending::Loop  ? "зацикливается"
                                                         : "не останавливается за предел шагов (" ;
        std::string text = std::string("эталонная машина ") + what;
        if (key.second == Ending::StepLimit)
            text += GroupDigits(c.StepLimit) + ")";
        text += "; таких входов: " + std::to_string(n.n) + ", первый — в случае " + Quoted(c, n.first);
        out.push_back({c.Line, FieldOf(c, n.first), text});
    }

    // Inputs that repeat: the same tape from the same cell under the same limit.
    std::unordered_map<size_t, std::vector<size_t>> seen;  // hash of the run -> cases
    std::map<std::string, Count> repeats;                  // per field: how many, the first repeat
    std::map<std::string, std::pair<size_t, size_t>> firstRepeat;
    for (size_t i = 0; i < ex.Cases.size(); ++i) {
        const ExerciseCase& c = ex.Cases[i];
        const std::string tape = RequestOf(c).Tape;
        const size_t hash = std::hash<std::string>()(tape) ^ (std::hash<int64_t>()(c.Start * 1000003LL + c.StepLimit) << 1);
        auto& same = seen[hash];
        for (size_t j : same) {
            const ExerciseCase& d = ex.Cases[j];
            if (d.Start == c.Start && d.StepLimit == c.StepLimit && RequestOf(d).Tape == tape) {
                const std::string field = FieldOf(c, i);
                if (repeats[field].n++ == 0)
                    firstRepeat[field] = {i, j};
                break;
            }
        }
        same.push_back(i);
    }
    for (const auto& [field, n] : repeats) {
        const auto [i, j] = firstRepeat[field];
        out.push_back({ex.Cases[i].Line, field,
                       "вход повторяется: случай " + Quoted(ex.Cases[i], i) + " повторяет случай " + Quoted(ex.Cases[j], j) +
                           (n.n > 1 ? "; повторов в этом правиле: " + std::to_string(n.n) : std::string())});
    }

    // Cases no machine can pass: a run that leaves the tape stops with the
    // head on its first or last cell.
    for (size_t i = 0; i < ex.Cases.size(); ++i) {
        const ExerciseCase& c = ex.Cases[i];
        if (c.ExpectEnding == Ending::TapeEnd && c.ExpectHead && *c.ExpectHead != 0 && *c.ExpectHead != kTapeLength - 1)
            out.push_back({c.Line, FieldOf(c, i),
                           "случай " + Quoted(c, i) + " не пройдёт ни одна машина: при выходе за пределы ленты "
                                                      "головка стоит в клетке 1 или 999, а ожидается клетка " +
                               std::to_string(*c.ExpectHead + 1)});
    }

    // A rule stricter than the written cases: a solution that meets every
    // [[case]] (its answer elsewhere on the tape, its head where it likes)
    // fails the rule's cases for what the written ones let pass. Each
    // written case that checks a thing lets it go when none of them asks.
    struct Loose {
        int checks = 0;  // written cases that check the tape, halt, loop
        int fix = 0;     // of those, the ones that ask for the cells, head, period
    };
    Loose tape, head, period;
    for (const ExerciseCase& c : ex.Cases) {
        if (c.Rule != 0)
            continue;
        if (c.ExpectTape) {
            ++tape.checks;
            tape.fix += c.ExpectAt.has_value();
        }
        if (c.ExpectEnding == Ending::Halt) {
            ++head.checks;
            head.fix += c.ExpectHead.has_value();
        }
        if (c.ExpectEnding == Ending::Loop) {
            ++period.checks;
            period.fix += c.ExpectPeriod.has_value();
        }
    }
    std::map<int, size_t> firstOfRule;
    std::map<int, std::array<int, 3>> strict;  // rule -> its cases with cells, head, period
    for (size_t i = 0; i < ex.Cases.size(); ++i) {
        const ExerciseCase& c = ex.Cases[i];
        if (c.Rule == 0)
            continue;
        firstOfRule.emplace(c.Rule, i);
        auto& n = strict[c.Rule];
        n[0] += c.ExpectAt.has_value();
        n[1] += c.ExpectHead.has_value();
        n[2] += c.ExpectPeriod.has_value();
    }
    for (const auto& [rule, n] : strict) {
        const ExerciseCase& c = ex.Cases[firstOfRule[rule]];
        const std::string field = FieldOf(c, firstOfRule[rule]);
        if (n[0] > 0 && tape.checks > 0 && tape.fix == 0)
            out.push_back({c.Line, field, StricterCellsText(n[0])});
        if (n[1] > 0 && head.checks > 0 && head.fix == 0)
            out.push_back({c.Line, field, StricterHeadText(n[1])});
        if (n[2] > 0 && period.checks > 0 && period.fix == 0)
            out.push_back({c.Line, field, StricterPeriodText(n[2])});
    }

    // Cases the empty program passes: they tell nothing about a solution.
    CheckProgram empty;
    empty.StateCount = 2;
    empty.Alphabet = ex.Alphabet;
    empty.Cells.assign(2 * static_cast<size_t>(ex.Alphabet.Size()), std::string());
    auto runner = MakeCaseRunner(empty);
    std::map<std::string, Count> trivial;
    for (size_t i = 0; i < ex.Cases.size(); ++i) {
        const ExerciseCase& c = ex.Cases[i];
        if (!CheckCase(ex, c, *runner).Passed)
            continue;
        if (c.Rule == 0) {
            out.push_back({c.Line, FieldOf(c, i), "случай " + Quoted(c, i) + " проходит и пустая программа (без команд)"});
            continue;
        }
        Count& n = trivial[FieldOf(c, i)];
        if (n.n++ == 0)
            n.first = i;
    }
    for (const auto& [field, n] : trivial) {
        const ExerciseCase& c = ex.Cases[n.first];
        out.push_back({c.Line, field,
                       "пустая программа (без команд) проходит случаев этого правила: " + std::to_string(n.n) +
                           ", первый — " + Quoted(c, n.first)});
    }
    std::stable_sort(out.begin(), out.end(), [](const LintWarning& a, const LintWarning& b) { return a.Line < b.Line; });
    return out;
}

std::string LintText(const std::vector<LintWarning>& warnings, const std::string& source)
{
    std::string out;
    for (const LintWarning& w : warnings) {
        out += source;
        if (w.Line > 0)
            out += ":" + std::to_string(w.Line);
        out += ": предупреждение: ";
        if (!w.Field.empty())
            out += w.Field + ": ";
        out += w.Text + "\n";
    }
    out += warnings.empty() ? "Замечаний нет\n" : "Предупреждений: " + std::to_string(warnings.size()) + "\n";
    return out;
}
