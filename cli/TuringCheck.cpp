// turing-check: checks machine files against an exercise, or runs one machine.
#include "CaseRunner.h"
#include "Check.h"
#include "Exercise.h"
#include "MachineFile.h"
#include "MachineFiles.h"
#include "ProgramValues.h"
#include "Report.h"
#include "ReportFile.h"
#include "RussianNumbers.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

namespace {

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

int Check(const std::string& exercisePath, const std::vector<std::string>& machineArgs, int jobs, bool json,
          const std::string& junitPath, OutputWatch& output)
{
    // A mistyped folder is the user's error, not a student's: nothing runs.
    const MachineFileList list = ListMachineFiles(machineArgs);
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
        std::cerr << "turing-check: не найдено ни одного файла машины (*.vx0)\n";
        return kBadUsage;
    }
    if (jobs <= 0)
        jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    if (!json)
        std::cout << "Задание: " << exercise.Title << " (случаев: " << exercise.Cases.size() << ")\n\n";
    SummaryTable table;
    JsonReport jsonReport(exercise);
    JunitReport junit(exercise);
    BatchSummary summary;
    {
        Progress progress;
        summary = CheckMachineFiles(
            exercise, files, jobs,
            [&](const MachineResult& r) {
                if (json) {
                    jsonReport.Add(r);
                } else {
                    std::cout << MachineText(r);
                    output.Check();
                    table.Add(r);
                }
                if (!junitPath.empty())
                    junit.Add(r);
            },
            [&](int done, int total) { progress.Tell(done, total); });
    }
    if (json)
        std::cout << jsonReport.Text(summary);
    else
        std::cout << table.Text(summary);

    output.Check();
    if (!junitPath.empty()) {
        const std::string error = WriteReportFile(junitPath, junit.Text());
        if (!error.empty()) {
            std::cerr << "turing-check: не удалось записать отчёт JUnit в " << junitPath << ": " << error << "\n";
            return kBadUsage;
        }
    }
    return summary.MachinesPassed == summary.Machines ? kAllPassed : kSomeFailed;
}

int Run(const std::string& path, const std::optional<std::string>& tape, std::optional<int> start, std::optional<int> at,
        int64_t maxSteps)
{
    const auto bytes = ReadMachineFileBytes(path);
    const auto reading = ReadMachineFile(bytes ? std::string_view(*bytes) : std::string_view());
    if (!bytes || !reading.File) {
        std::cerr << path << ": " << MachineFileProblem(path) << "\n";
        return kBadUsage;
    }
    const CheckProgram program = ProgramOfFile(*reading.File);
    RunRequest request{EmptyTape(), start ? *start - 1 : program.HeadCell, maxSteps};
    if (tape) {
        std::string symbols = *tape;
        for (char& ch : symbols) {
            if (ch == '_')
                ch = ' ';
            else if (ch != '0' && ch != '1') {
                std::cerr << "turing-check: на ленте допустимы только символы 0, 1 и _\n";
                return kBadUsage;
            }
        }
        const size_t from = static_cast<size_t>(at ? *at - 1 : request.Start);
        if (from + symbols.size() > static_cast<size_t>(kTapeLength)) {
            std::cerr << "turing-check: лента с клетки " << from + 1 << " не помещается на 999 клеток\n";
            return kBadUsage;
        }
        request.Tape.replace(from, symbols.size(), symbols);
    } else {
        // The machine's own tape, as the file holds it.
        const TapeSnapshot& own = reading.File->MainTape;
        for (int32_t i = 0; i < own.Count; ++i)
            request.Tape[static_cast<size_t>(own.Positions[static_cast<size_t>(i)])] = own.Symbols[static_cast<size_t>(i)];
    }
    const RunOutcome run = MakeCaseRunner(program)->Run(request);
    CaseResult shown;
    shown.End = run.End;
    shown.Steps = run.Steps;
    shown.LoopStart = run.LoopStart;
    shown.LoopPeriod = run.LoopPeriod;

    const auto first = run.Tape.find_first_not_of(' ');
    if (first == std::string::npos) {
        std::cout << "лента: пуста\n";
    } else {
        const auto last = run.Tape.find_last_not_of(' ');
        std::cout << "лента (клетки " << first + 1 << "–" << last + 1 << "): "
                  << ShownTape(run.Tape.substr(first, last - first + 1)) << "\n";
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
    SetDefaultAlphabet();

    CLI::App app{"Проверяет машины Тьюринга (файлы .vx0) по заданию: каждая машина проходит каждый случай задания.\n"
                 "Код выхода: 0 — все случаи всех машин пройдены, 1 — есть непройденные случаи или файлы машин,\n"
                 "которые не прочитаны, 2 — ошибка в командной строке, путь, под которым ничего нет, папка без\n"
                 "доступа, ошибка в файле задания, отчёт, который не удалось записать, или (для run) файл машины.",
                 "turing-check"};
    app.formatter(std::make_shared<RussianFormatter>());
    app.option_defaults()->group("Параметры");
    app.set_help_flag("-h,--help", "Показать эту справку и выйти");
    app.footer("Примеры:\n"
               "  turing-check increment.toml работы/          проверить все *.vx0 из папки\n"
               "  turing-check --junit отчёт.xml задание.toml a.vx0 b.vx0\n"
               "  turing-check run машина.vx0 --tape 1011 --at 7 --start 10");

    bool version = false;
    app.add_flag("--version", version, "Показать версию и выйти");

    std::string exercise;
    std::vector<std::string> machines;
    int jobs = 0;
    bool json = false;
    std::string junit;
    app.add_option("exercise", exercise, "Файл задания (.toml)")->option_text("ЗАДАНИЕ");
    app.add_option("machines", machines, "Файлы машин (.vx0) или папки с ними")->option_text("МАШИНА...");
    app.add_option("-j,--jobs", jobs, "Число потоков (по умолчанию и при 0 — все ядра)")
        ->option_text("N")
        ->check(Within(0, 1024));
    app.add_flag("--json", json, "Выдать отчёт в формате JSON");
    app.add_option("--junit", junit, "Записать отчёт JUnit XML в файл")->option_text("ФАЙЛ");

    CLI::App* run = app.add_subcommand("run", "Выполнить одну машину и показать ленту, головку, состояние и шаги");
    run->group("Команды");
    run->set_help_flag("-h,--help", "Показать эту справку и выйти");
    std::string runMachine;
    std::string tape;
    int start = 0;
    int64_t maxSteps = kExerciseStepLimit;
    run->add_option("machine", runMachine, "Файл машины (.vx0)")->required()->option_text("МАШИНА");
    CLI::Option* tapeOpt =
        run->add_option("--tape", tape, "Входная лента: 0, 1 и _ (пустая клетка), с начальной клетки;\n"
                                        "без неё — лента из файла машины")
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
    if (run->parsed()) {
        code = Run(runMachine, tapeOpt->count() ? std::optional(tape) : std::nullopt,
                   startOpt->count() ? std::optional(start) : std::nullopt,
                   atOpt->count() ? std::optional(at) : std::nullopt, maxSteps);
    } else if (exercise.empty() || machines.empty()) {
        std::cerr << "turing-check: нужны файл задания и хотя бы одна машина\nПодробнее: turing-check --help\n";
    } else {
        code = Check(exercise, machines, jobs, json, junit, output);
    }
    return output.Finish() ? code : kBadUsage;
}
