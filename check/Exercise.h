#pragma once

#include "CaseRunner.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The step limit of an exercise that names none. Every case of the shipped
// examples ends within a few thousand steps, and a machine that never stops
// either loops, which the engine proves, or leaves the tape; ten million
// leaves room for slow solutions and holds a case for about a tenth of a
// second on the compiled engine.
constexpr int64_t kExerciseStepLimit = 10000000;
// The highest step limit a case or a run may name.
constexpr int64_t kMaxStepLimit = int64_t{1} << 50;
// The most inputs an "every input" rule may make: every binary input of
// length 0 to 16.
constexpr int64_t kMaxAllInputs = (int64_t{1} << 17) - 1;
// The most inputs one random rule may ask for.
constexpr int kMaxRandomInputs = 100000;
// Every case stays in memory while the exercise is checked, and every
// machine's result keeps a line for each: the whole exercise, written cases
// and rules together, is bounded in cases and in input cells (a random rule
// counts max_length for each of its inputs). Both are far above what a
// class needs, and keep a check within a few hundred megabytes.
constexpr int64_t kMaxExerciseCases = 200000;
constexpr int64_t kMaxExerciseCells = 20000000;

// One case: an input, a run, what must come of it. Cells are 0-based here;
// the file numbers them from 1, as the tape header does.
struct ExerciseCase {
    std::string Name;
    std::string Input;  // the alphabet's codes of the symbols, ' ' for an empty cell
    int32_t InputAt = 9;
    int32_t Start = 9;
    int64_t StepLimit = kExerciseStepLimit;

    // The tape wanted after the run: a string of symbols that must make up
    // the written part of the tape, or stand from ExpectAt when given, every
    // other cell empty (a case from a reference machine keeps the written
    // part of the tape it left in this way).
    std::optional<std::string> ExpectTape;
    std::optional<int32_t> ExpectAt;
    std::optional<int32_t> ExpectHead;
    Ending ExpectEnding = Ending::Halt;
    // The period a loop must have, when the case asks for one.
    std::optional<int64_t> ExpectPeriod;
    // What the case counts for in an autograder's score.
    double Weight = 1;
    // Where the case comes from: 0 for a [[case]], k for the k-th [[generate]].
    int Rule = 0;
    int Line = 0;  // of its [[case]] or [[generate]]
};

// A rule that makes cases from a teacher's machine.
struct CaseGenerator {
    std::string Reference;  // the machine file, relative to the exercise file
    int MinLength = 0;
    int MaxLength = 0;
    int RandomCount = 0;  // 0: every input of each length, else this many random ones
    std::string Symbols = "01";  // what inputs are made of, as codes; ' ' for an empty cell
    uint64_t Seed = 1;
    int32_t InputAt = 9;
    int32_t Start = 9;
    bool CompareHead = false;
    // Where the reference loops, the machine must loop with its period.
    bool ComparePeriod = false;
    int64_t StepLimit = kExerciseStepLimit;
    double Weight = 1;  // of each case it makes
    int Line = 0;  // where the rule stands, for its errors
    int Column = 0;
};

struct Exercise {
    std::string Title;      // UTF-8
    std::string Statement;  // UTF-8; the task memo of a new machine
    int64_t StepLimit = kExerciseStepLimit;
    bool EmptyIsZero = false;
    // The machines' alphabet: "0", "1" without a blank unless the file names one.
    TapeAlphabet Alphabet;
    std::vector<ExerciseCase> Cases;
    std::vector<CaseGenerator> Generators;
};

// What is wrong with an exercise file, and where.
struct ExerciseError {
    std::string Source;  // the file's name as given
    int Line = 0;
    int Column = 0;
    std::string Field;  // "case[2].tape"; empty for a syntax error
    std::string Text;   // Russian, UTF-8

    // "file:line:column: поле «field»: text"
    std::string ToString() const;
};

struct ExerciseReading {
    std::optional<::Exercise> Exercise;
    ExerciseError Error;
};

// Reads the text of an exercise file (UTF-8 TOML). Nothing is run; the
// generated cases come from GenerateCases.
ExerciseReading ReadExercise(std::string_view text, const std::string& source);

// Loads a machine file named by an exercise; nothing when it cannot.
using ProgramLoader = std::function<std::optional<CheckProgram>(const std::filesystem::path&)>;

// The bytes of a machine file: a regular file of at most
// kMaxMachineFileBytes; nothing for anything else.
std::optional<std::string> ReadMachineFileBytes(const std::filesystem::path& path);

// Why a machine file gives no machine, as the JSON report names it.
enum class MachineProblem {
    None,
    Missing,         // nothing by that name, or a link to nothing
    Unreadable,      // no access, a link loop, not a regular file, too large to be one
    NotMachineFile,  // no machine file's signature
    Damaged,         // a machine file that breaks off or breaks its rules at a byte
    AlphabetDiffers, // a machine over another alphabet than the exercise's
};

// A machine file from disk as the checker sees it, or why it gives none.
struct ProgramFileReading {
    std::optional<CheckProgram> Program;
    std::string Problem;  // Russian: "не найден", "нет доступа", "Неверный формат файла"...
    MachineProblem Kind = MachineProblem::None;
    int64_t DamagedAt = -1;  // the byte (from 0) where a damaged file stops reading
    // The machine's own tape as the file holds it: kTapeLength codes, ' ' for
    // an empty cell (the blank too); empty when there is no machine.
    std::string Tape;
};
ProgramFileReading ReadProgramFile(const std::filesystem::path& path);

// Why the file at path gives no machine (it is read again to tell).
std::string MachineFileProblem(const std::filesystem::path& path);

// A machine file from disk; nothing when the file cannot be read or is damaged.
std::optional<CheckProgram> LoadProgramFile(const std::filesystem::path& path);

// The most bytes an exercise file may have. A hand-written exercise of a
// thousand cases is well under a megabyte.
constexpr int64_t kMaxExerciseFileBytes = 8 * 1024 * 1024;

// The text of an exercise file, or the error that says why it cannot be
// read; the file is read as machine files are (see ReadRegularFile).
std::optional<std::string> ReadExerciseFile(const std::filesystem::path& path, ExerciseError& error);

// Runs every rule's inputs on its reference machine and appends the cases.
// Reference paths are taken relative to baseDir. A set cancel stops the
// runs; the cases are then incomplete and mean nothing.
std::optional<ExerciseError> GenerateCases(::Exercise& exercise, const std::filesystem::path& baseDir,
                                           const std::string& source, const ProgramLoader& load = LoadProgramFile,
                                           const std::atomic<bool>* cancel = nullptr);

// Reads a whole exercise file from disk and generates its cases; a set
// cancel stops the generation and leaves no exercise.
ExerciseReading LoadExercise(const std::filesystem::path& path, const std::atomic<bool>* cancel = nullptr);

// How an exercise's tapes name an empty cell: by the blank, or "_" when
// the alphabet has no "_"; empty when there is no way to.
std::string EmptyCellName(const TapeAlphabet& alphabet);

// The name of an ending in the file ("halt", "tape_end", "loop", "step_limit").
const char* EndingKey(Ending ending);
