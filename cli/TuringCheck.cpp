// turing-check: checks machine files against an exercise, or runs one machine.
#include "CaseRunner.h"
#include "ClassReport.h"
#include "Check.h"
#include "Exercise.h"
#include "ExerciseLint.h"
#include "ForeignFormat.h"
#include "MachineFormat.h"
#include "MachineFile.h"
#include "MachineFiles.h"
#include "ProgramValues.h"
#include "Report.h"
#include "ReportCsv.h"
#include "ReportFile.h"
#include "ReportGradescope.h"
#include "ReportHtml.h"
#include "RussianNumbers.h"
#include "Similar.h"
#include "Submission.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

namespace {

// The extensions of every format the registry reads a machine from, ours
// first, each after `before` ("*").
std::string MachinePatterns(std::string_view before)
{
    std::string out;
    for (const MachineFormat* f : MachineFormats())
        if (f->Reads())
            for (const std::string& ext : f->Extensions())
                out += (out.empty() ? "" : ", ") + std::string(before) + "." + ext;
    return out;
}

// "JFLAP .jff, turingmachine.io .yaml, ...": each format by its name and the
// extension it writes.
std::string NamedExtensions()
{
    std::string out;
    for (const ForeignFormat* f : ForeignFormats())
        out += (out.empty() ? "" : ", ") + f->Name() + " ." + f->Extension();
    return out;
}

constexpr int kAllPassed = 0;
constexpr int kSomeFailed = 1;
constexpr int kBadUsage = 2;

// The first failure to write the standard output, with its reason; a
// report that did not reach its file must not end as a success.
class OutputWatch {
public:
    // Call after each piece of output, while errno still tells the cause.
    void Check()
    {
        if (error_ == 0 && !std::cout)
            error_ = errno != 0 ? errno : EIO;
    }
    // Flushes the output; true when all of it was written, else says why.
    bool Finish()
    {
        errno = 0;
        std::cout.flush();
        Check();
        if (error_ == 0)
            return true;
        std::cerr << "turing-check: не удалось вывести отчёт: " << WriteErrorText(error_) << "\n";
        return false;
    }

private:
    int error_ = 0;
};

// CLI11's own checks of numbers say in English that 0 is not between 0 and
// a number of 300 digits; this one says the limits.
CLI::Validator Within(int64_t min, int64_t max)
{
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            int64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (error == std::errc() && stop == end && value >= min && value <= max)
                return {};
            return "нужно целое число от " + GroupDigits(min) + " до " + GroupDigits(max) + ", а задано «" +
                   ShownName(text) + "»";
        },
        "");
}

// A progress line on a terminal, at most five times a second, once the
// batch has run for half a second.
class Progress {
public:
    Progress() : shown_(isatty(STDERR_FILENO) != 0), start_(std::chrono::steady_clock::now()) {}
    void Tell(int done, int total)
    {
        if (!shown_)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - start_ < std::chrono::milliseconds(500) || (now - last_ < std::chrono::milliseconds(200) && done < total))
            return;
        last_ = now;
        std::fprintf(stderr, "\rпроверено машин: %d из %d", done, total);
        drawn_ = true;
    }
    ~Progress()
    {
        if (drawn_)
            std::fprintf(stderr, "\n");
    }

private:
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_{};
};

// What a check prints and writes besides its verdicts.
struct ReportChoice {
    bool Json = false;
    bool Verbose = false;  // every case of every machine, and the table
    bool Summary = false;  // the table alone
    int Failures = 3;      // failing cases shown in detail per machine
    std::string Junit;
    std::string Csv;
    std::string Gradescope;
    std::string GradescopeMachine;  // the file of a submission to grade
    bool Submission = false;        // the machines are one student's: one is graded
    std::string SubmissionMachine;  // the file of it to grade
    std::string Html;
    bool Recursive = true;  // folders are searched to every depth
};

// Writes a report file whole; false, with a message, when it could not be written.
bool WriteReport(const std::string& path, const std::string& text, const char* what)
{
    const std::string error = WriteReportFile(path, text);
    if (error.empty())
        return true;
    std::cerr << "turing-check: не удалось записать " << what << " в " << path << ": " << error << "\n";
    return false;
}

int Check(const std::string& exercisePath, const std::vector<std::string>& machineArgs, int jobs,
          const ReportChoice& choice, OutputWatch& output)
{
    const bool json = choice.Json;
    // A mistyped folder is the user's error, not a student's: nothing runs.
    const MachineFileList list = ListMachineFiles(machineArgs, choice.Recursive);
    for (const std::string& error : list.Errors)
        std::cerr << "turing-check: " << error << "\n";
    if (!list.Errors.empty())
        return kBadUsage;
    const auto& files = list.Files;
    ExerciseReading reading = LoadExercise(exercisePath);
    if (!reading.Exercise) {
        std::cerr << reading.Error.ToString() << "\n";
        return kBadUsage;
    }
    const Exercise& exercise = *reading.Exercise;
    if (files.empty()) {
        std::cerr << "turing-check: не найдено ни одного файла машины (" << MachinePatterns("*") << ")\n";
        return kBadUsage;
    }
    if (jobs <= 0)
        jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    if (!json)
        std::cout << "Задание: " << exercise.Title << " (случаев: " << exercise.Cases.size() << ")\n\n";
    SummaryTable table;
    JsonReport jsonReport(exercise);
    JunitReport junit(exercise);
    CsvReport csv;
    // One submission, one machine to grade, however the result is told.
    GradescopeReport gradescope(exercise,
                                choice.GradescopeMachine.empty() ? choice.SubmissionMachine : choice.GradescopeMachine);
    std::vector<SubmissionMachine> scored;
    std::vector<bool> passed;
    HtmlReport html(exercise, choice.Verbose ? std::numeric_limits<int>::max() : choice.Failures);
    // The default report: a line per machine as its result comes, then the
    // failing cases of each failing machine, a few per machine, so the
    // verdicts of a whole class stand together at the top.
    std::string details;
    BatchSummary summary;
    // The HTML report's copies come from the programs the check read: each
    // file is read once, and the copies are of the versions graded.
    std::map<std::string, std::optional<CheckProgram>> graded;
    std::mutex gradedMutex;
    ProgramFileReader read;
    if (!choice.Html.empty())
        read = [&](const std::string& file) {
            ProgramFileReading reading = ReadProgramFile(file);
            std::lock_guard lock(gradedMutex);
            graded[file] = reading.Program;
            return reading;
        };
    {
        Progress progress;
        summary = CheckMachineFiles(
            exercise, files, jobs,
            [&](const MachineResult& r) {
                if (json) {
                    jsonReport.Add(r);
                } else if (choice.Verbose) {
                    std::cout << MachineText(r);
                    table.Add(r);
                } else if (choice.Summary) {
                    table.Add(r);
                } else {
                    std::cout << MachineLine(r);
                    if (r.Failed > 0 && choice.Failures > 0)
                        details += "\n" + MachineBrief(r, choice.Failures);
                }
                output.Check();
                if (!choice.Junit.empty())
                    junit.Add(r);
                if (!choice.Csv.empty())
                    csv.Add(r);
                if (!choice.Gradescope.empty())
                    gradescope.Add(r);
                if (!choice.Html.empty())
                    html.Add(r);
                if (choice.Submission) {
                    scored.push_back(ScoredMachine(exercise, r));
                    passed.push_back(r.AllPassed());
                }
            },
            [&](int done, int total) { progress.Tell(done, total); }, read);
    }
    SubmissionChoice pick;
    if (choice.Submission) {
        pick = ChooseGraded(scored, choice.SubmissionMachine);
        if (pick.Graded >= 0)
            jsonReport.SetGraded(scored[static_cast<size_t>(pick.Graded)].Name, pick.Which);
        junit.KeepGraded(pick.Graded, pick.Which);
    }
    if (json)
        std::cout << jsonReport.Text(summary);
    else if (choice.Verbose || choice.Summary)
        std::cout << table.Text(summary);
    else
        std::cout << TotalsLine(summary) << (details.empty() ? "" : "\nНепройденные случаи:\n") << details;

    if (choice.Submission && !json)
        std::cout << "\n" << pick.Which << "\n";

    output.Check();
    if (!choice.Junit.empty() && !WriteReport(choice.Junit, junit.Text(), "отчёт JUnit"))
        return kBadUsage;
    if (!choice.Csv.empty() && !WriteReport(choice.Csv, csv.Text(), "ведомость CSV"))
        return kBadUsage;
    if (!choice.Gradescope.empty() && !WriteReport(choice.Gradescope, gradescope.Text(), "результаты Gradescope"))
        return kBadUsage;
    if (!choice.Html.empty()) {
        std::vector<std::optional<CheckProgram>> programs;
        for (const auto& f : files)
            programs.push_back(graded[f]);
        html.SetSimilar(FindSimilar(programs), files);
        if (!WriteReport(choice.Html, html.Text(summary), "отчёт HTML"))
            return kBadUsage;
    }
    if (choice.Submission)
        return pick.Graded >= 0 && passed[static_cast<size_t>(pick.Graded)] ? kAllPassed : kSomeFailed;
    return summary.MachinesPassed == summary.Machines ? kAllPassed : kSomeFailed;
}

// turing-check cases / lint: the exercise itself.
int ExerciseOnly(const std::string& path, bool lint)
{
    ExerciseReading reading = LoadExercise(path);
    if (!reading.Exercise) {
        std::cerr << reading.Error.ToString() << "\n";
        return kBadUsage;
    }
    if (!lint) {
        std::cout << CaseListText(*reading.Exercise);
        return kAllPassed;
    }
    const auto warnings = LintExercise(*reading.Exercise);
    std::cout << LintText(warnings, path);
    return warnings.empty() ? kAllPassed : kSomeFailed;
}

// --similar: copies among the machines, from their programs alone.
int Similar(const std::vector<std::string>& args, bool recursive)
{
    std::vector<std::string> machineArgs;
    for (const auto& arg : args)
        if (!(arg.size() > 5 && arg.compare(arg.size() - 5, 5, ".toml") == 0))  // an exercise given out of habit is not needed
            machineArgs.push_back(arg);
    const MachineFileList list = ListMachineFiles(machineArgs, recursive);
    for (const std::string& error : list.Errors)
        std::cerr << "turing-check: " << error << "\n";
    if (!list.Errors.empty())
        return kBadUsage;
    const auto& files = list.Files;
    if (files.empty()) {
        std::cerr << "turing-check: не найдено ни одного файла машины (" << MachinePatterns("*") << ")\n";
        return kBadUsage;
    }
    std::vector<std::optional<CheckProgram>> programs(files.size());
    std::vector<bool> unreadable(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        programs[i] = LoadProgramFile(files[i]);
        unreadable[i] = !programs[i];
    }
    std::cout << SimilarText(FindSimilar(programs), files, unreadable);
    return kAllPassed;
}

int Run(const std::string& path, const std::optional<std::string>& tape, std::optional<int> start, std::optional<int> at,
        int64_t maxSteps)
{
    // Read as the class check reads it, in every format it takes.
    ProgramFileReading reading = ReadProgramFile(path);
    if (!reading.Program) {
        std::cerr << path << ": " << reading.Problem << "\n";
        return kBadUsage;
    }
    const CheckProgram& program = *reading.Program;
    const TapeAlphabet& alphabet = program.Alphabet;
    RunRequest request{EmptyTape(), start ? *start - 1 : program.HeadCell, maxSteps};
    if (tape) {
        // In the machine's alphabet, an empty cell as an exercise names it or
        // as a space, which no symbol is (the only way where "_" is a symbol
        // and there is no blank).
        const std::string empty = EmptyCellName(alphabet);
        std::string symbols;
        for (const std::string& ch : SplitCharacters(*tape).value_or(std::vector<std::string>{"\x7f"})) {
            const char code = ch == empty || ch == " " ? ' ' : alphabet.CodeOfText(ch);
            if (code == '\0') {
                std::string allowed;
                for (int32_t i = 0; i < alphabet.Size(); ++i)
                    if (i != alphabet.Blank())
                        allowed += (allowed.empty() ? "" : ", ") + alphabet.Text(i);
                std::cerr << "turing-check: на ленте допустимы только символы " << allowed
                          << (empty.empty() ? "" : " и " + empty) << " (пустая клетка — "
                          << (empty.empty() ? "пробел" : empty + " или пробел") << ")\n";
                return kBadUsage;
            }
            symbols += alphabet.Stored(code) == '\0' ? ' ' : code;
        }
        const size_t from = static_cast<size_t>(at ? *at - 1 : request.Start);
        if (from + symbols.size() > static_cast<size_t>(kTapeLength)) {
            std::cerr << "turing-check: лента с клетки " << from + 1 << " не помещается на 999 клеток\n";
            return kBadUsage;
        }
        request.Tape.replace(from, symbols.size(), symbols);
    } else {
        request.Tape = std::move(reading.Tape);
    }
    const RunOutcome run = MakeCaseRunner(program)->Run(request);
    CaseResult shown;
    shown.End = run.End;
    shown.Steps = run.Steps;
    shown.LoopStart = run.LoopStart;
    shown.LoopPeriod = run.LoopPeriod;

    // The blank is an empty cell wherever the run left it, as the window shows it.
    std::string cells = run.Tape;
    for (char& c : cells)
        c = alphabet.Stored(c) == '\0' ? ' ' : c;
    const auto first = cells.find_first_not_of(' ');
    if (first == std::string::npos) {
        std::cout << "лента: пуста\n";
    } else {
        const auto last = cells.find_last_not_of(' ');
        std::cout << "лента (клетки " << first + 1 << "–" << last + 1 << "): "
                  << ShownTape(cells.substr(first, last - first + 1), alphabet) << "\n";
    }
    std::cout << "головка: клетка " << run.Head + 1 << "\n"
              << "состояние: Q" << run.State << "\n"
              << "шагов: " << GroupDigits(run.Steps) << "\n"
              << "окончание: " << EndingText(shown) << "\n";
    return 0;
}

// CLI11's help with Russian labels, padded by characters rather than bytes,
// and positionals shown by their Russian placeholders (option_text).
class RussianFormatter : public CLI::Formatter {
public:
    RussianFormatter()
    {
        label("Usage", "Запуск");
        label("OPTIONS", "ПАРАМЕТРЫ");
        label("SUBCOMMAND", "КОМАНДА");
        label("SUBCOMMANDS", "КОМАНДЫ");
        label("REQUIRED", "(обязательно)");
        column_width(30);
    }
    std::string make_option(const CLI::Option* opt, bool positional) const override
    {
        return Row(make_option_name(opt, positional) + make_option_opts(opt), make_option_desc(opt));
    }
    std::string make_option_name(const CLI::Option* opt, bool positional) const override
    {
        return positional ? opt->get_option_text() : CLI::Formatter::make_option_name(opt, positional);
    }
    std::string make_option_opts(const CLI::Option* opt) const override
    {
        return opt->get_positional() ? std::string() : CLI::Formatter::make_option_opts(opt);
    }
    std::string make_option_usage(const CLI::Option* opt) const override
    {
        if (!opt->get_positional())
            return CLI::Formatter::make_option_usage(opt);
        return opt->get_required() ? opt->get_option_text() : "[" + opt->get_option_text() + "]";
    }
    std::string make_subcommand(const CLI::App* sub) const override
    {
        return Row(sub->get_name(), sub->get_description());
    }
    std::string make_positionals(const CLI::App* app) const override
    {
        auto opts = app->get_options([](const CLI::Option* o) { return !o->get_group().empty() && o->get_positional(); });
        return opts.empty() ? std::string() : make_group("Аргументы", true, opts);
    }

private:
    static size_t Width(const std::string& text)
    {
        size_t n = 0;
        for (unsigned char ch : text)
            n += (ch & 0xC0) != 0x80;
        return n;
    }
    std::string Row(std::string left, const std::string& desc) const
    {
        left = "  " + left;
        const size_t width = get_column_width();
        std::string out = left;
        if (Width(left) >= width)
            out += "\n" + std::string(width, ' ');
        else
            out += std::string(width - Width(left), ' ');
        for (char ch : desc) {
            out += ch;
            if (ch == '\n')
                out += std::string(width, ' ');
        }
        return out + "\n";
    }
};

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Проверяет машины Тьюринга (файлы " + MachinePatterns("") + ") по заданию: каждая машина\n"
                 "проходит каждый случай задания.\n"
                 "Код выхода: 0 — все случаи всех машин (с --submission — оценённой машины) пройдены, 1 — есть\n"
                 "непройденные случаи или файлы машин, которые не прочитаны, 2 — ошибка в командной строке, путь,\n"
                 "под которым ничего нет, папка без доступа, ошибка в файле задания, отчёт, который не удалось\n"
                 "записать, или (для run) файл машины.",
                 "turing-check"};
    app.formatter(std::make_shared<RussianFormatter>());
    app.option_defaults()->group("Параметры");
    app.set_help_flag("-h,--help", "Показать эту справку и выйти");
    app.footer("Примеры:\n"
               "  turing-check increment.toml работы/          проверить все машины из папки\n"
               "  turing-check --junit отчёт.xml задание.toml a.vx0 b.vx0\n"
               "  turing-check run машина.vx0 --tape 1011 --at 7 --start 10\n"
               "  turing-check --csv ведомость.csv --html отчёт.html задание.toml работы/\n"
               "  turing-check --similar работы/               найти списанные машины\n"
               "  turing-check lint задание.toml               проверить само задание\n"
               "  turing-check -- задание.toml -файл.vx0       после «--» только файлы, даже на «-»\n"
               "\n"
               "Автопроверка: готовые папки для Gradescope (gradescope/: setup.sh, run_autograder)\n"
               "и GitHub Classroom (github-classroom/.github/workflows/classroom.yml) лежат среди\n"
               "примеров (из пакета — в /usr/share/turing/examples); в каждой README.md — как ею\n"
               "пользоваться.\n"
               "Форматы файла задания и отчётов: man 5 turing-exercise");

    bool version = false;
    app.add_flag("--version", version, "Показать версию и выйти");

    std::string exercise;
    std::vector<std::string> machines;
    int jobs = 0;
    ReportChoice choice;
    app.add_option("exercise", exercise, "Файл задания (.toml)")->option_text("ЗАДАНИЕ");
    app.add_option("machines", machines, "Файлы машин (" + OwnMachineFormat().DottedExtensions(", ") + "; " + NamedExtensions() + ") или папки с ними")->option_text("МАШИНА...");
    app.add_option("-j,--jobs", jobs, "Число потоков (по умолчанию и при 0 — все ядра)")
        ->option_text("N")
        ->check(Within(0, 1024));
    app.add_flag("--json", choice.Json, "Выдать отчёт в формате JSON");
    app.add_option("--junit", choice.Junit, "Записать отчёт JUnit XML в файл")->option_text("ФАЙЛ");
    app.add_option("--csv", choice.Csv, "Записать ведомость CSV в файл: строка на машину")->option_text("ФАЙЛ");
    app.add_option("--gradescope", choice.Gradescope,
                   "Записать результаты для автопроверки Gradescope (results.json);\n"
                   "готовая папка автопроверки: examples/gradescope")
        ->option_text("ФАЙЛ");
    app.add_option("--gradescope-machine", choice.GradescopeMachine,
                   "Какой файл работы оценивать для Gradescope (имя или путь, оканчивающийся им);\n"
                   "без него — названный --submission-machine, иначе единственную машину работы,\n"
                   "а из нескольких — лучшую")
        ->option_text("ИМЯ");
    app.add_flag("--submission", choice.Submission,
                 "Машины — работа одного ученика: оценить одну (названную --submission-machine,\n"
                 "иначе единственную, иначе лучшую; в выводе и отчёте JUnit сказано, какую),\n"
                 "код выхода — по ней одной");
    app.add_option("--submission-machine", choice.SubmissionMachine,
                   "Какой файл работы оценивать (имя или путь, оканчивающийся им);\n"
                   "задаёт и --submission")
        ->option_text("ИМЯ");
    app.add_option("--html", choice.Html,
                   "Записать отчёт одной веб-страницей: таблица класса, копии, ленты\n"
                   "непройденных случаев клетками")
        ->option_text("ФАЙЛ");
    app.add_option("--failures", choice.Failures,
                   "Сколько непройденных случаев каждой машины показать подробно\n(по умолчанию 3)")
        ->option_text("N")
        ->check(Within(0, 1000000));
    app.add_flag("--verbose", choice.Verbose, "Полный отчёт: каждый случай каждой машины и итоговая таблица");
    app.add_flag("--summary", choice.Summary, "Только итоговая таблица");
    // Recursive by default: a class usually comes as a folder per student.
    app.add_flag("-r,--recursive", choice.Recursive,
                 "Искать машины и во вложенных папках, кроме скрытых (так по умолчанию:\n"
                 "у каждого ученика часто своя папка)");
    bool flat = false;
    app.add_flag("--no-recursive", flat, "Искать машины только в самих названных папках");
    bool similar = false;
    app.add_flag("--similar", similar,
                 "Не проверять, а найти копии: машины, одинаковые с точностью до номеров\n"
                 "состояний и порядка символов, и машины, отличающиеся немногими командами\n"
                 "(задание не нужно)");

    CLI::App* run = app.add_subcommand("run", "Выполнить одну машину и показать ленту, головку, состояние и шаги");
    run->group("Команды");
    run->set_help_flag("-h,--help", "Показать эту справку и выйти");
    std::string runMachine;
    std::string tape;
    int start = 0;
    int64_t maxSteps = kExerciseStepLimit;
    run->add_option("machine", runMachine, "Файл машины (" + MachinePatterns("") + ")")->required()->option_text("МАШИНА");
    CLI::Option* tapeOpt =
        run->add_option("--tape", tape, "Входная лента в алфавите машины, с начальной клетки; пустая клетка —\n"
                                        "пустой символ машины (без него — _, если _ не её символ) или пробел;\n"
                                        "без параметра — лента из файла машины")
            ->option_text("ЛЕНТА")
            ->group("Параметры");
    CLI::Option* startOpt = run->add_option("--start", start, "Начальная клетка, 1–999 (по умолчанию — из файла)")
                                ->option_text("N")
                                ->check(Within(1, kTapeLength))
                                ->group("Параметры");
    int at = 0;
    CLI::Option* atOpt = run->add_option("--at", at, "Клетка, с которой записана лента (по умолчанию — начальная)")
                             ->option_text("N")
                             ->check(Within(1, kTapeLength))
                             ->group("Параметры");
    run->add_option("--max-steps", maxSteps, "Предел шагов (по умолчанию " + std::to_string(kExerciseStepLimit) + ")")
        ->option_text("N")
        ->check(Within(1, kMaxStepLimit))
        ->group("Параметры");

    OutputWatch output;
    CLI::App* cases = app.add_subcommand("cases", "Перечислить все случаи задания (и построенные по эталону):\n"
                                                  "вход, начальная клетка, что ожидается");
    cases->group("Команды");
    cases->set_help_flag("-h,--help", "Показать эту справку и выйти");
    std::string casesExercise;
    cases->add_option("exercise", casesExercise, "Файл задания (.toml)")->required()->option_text("ЗАДАНИЕ");
    CLI::App* lint = app.add_subcommand("lint", "Проверить само задание: предупредить о вероятных ошибках учителя;\n"
                                                "код выхода 1, если есть предупреждения");
    lint->group("Команды");
    lint->set_help_flag("-h,--help", "Показать эту справку и выйти");
    std::string lintExercise;
    lint->add_option("exercise", lintExercise, "Файл задания (.toml)")->required()->option_text("ЗАДАНИЕ");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        const int code = app.exit(e);
        return output.Finish() ? code : kBadUsage;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            const int code = app.exit(e);
            return output.Finish() ? code : kBadUsage;
        }
        // CLI11 words its errors in English; say in Russian what kind it is.
        const char* kind = "ошибка в командной строке";
        if (dynamic_cast<const CLI::ExtrasError*>(&e))
            kind = "непонятные аргументы";
        else if (dynamic_cast<const CLI::RequiredError*>(&e))
            kind = "не задан обязательный аргумент";
        else if (dynamic_cast<const CLI::ValidationError*>(&e) || dynamic_cast<const CLI::ConversionError*>(&e))
            kind = "неверное значение";
        else if (dynamic_cast<const CLI::ArgumentMismatch*>(&e))
            kind = "не хватает значения параметра";
        std::cerr << "turing-check: " << kind << " (" << e.what() << ")\n"
                  << "Подробнее: turing-check --help\n";
        return kBadUsage;
    }
    int code = kBadUsage;
    if (version) {
        std::cout << "turing-check " << TM_VERSION << "\n";
        return output.Finish() ? 0 : kBadUsage;
    }
    if (flat)
        choice.Recursive = false;
    if (!choice.SubmissionMachine.empty())
        choice.Submission = true;
    if (choice.Verbose && choice.Summary) {
        std::cerr << "turing-check: --verbose и --summary вместе не задаются\nПодробнее: turing-check --help\n";
    } else if (cases->parsed()) {
        code = ExerciseOnly(casesExercise, false);
    } else if (lint->parsed()) {
        code = ExerciseOnly(lintExercise, true);
    } else if (similar) {
        if (!exercise.empty())
            machines.insert(machines.begin(), exercise);
        code = Similar(machines, choice.Recursive);
    } else if (run->parsed()) {
        code = Run(runMachine, tapeOpt->count() ? std::optional(tape) : std::nullopt,
                   startOpt->count() ? std::optional(start) : std::nullopt,
                   atOpt->count() ? std::optional(at) : std::nullopt, maxSteps);
    } else if (exercise.empty() || machines.empty()) {
        std::cerr << "turing-check: нужны файл задания и хотя бы одна машина\nПодробнее: turing-check --help\n";
    } else {
        code = Check(exercise, machines, jobs, choice, output);
    }
    return output.Finish() ? code : kBadUsage;
}
