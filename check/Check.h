#pragma once

#include "CaseRunner.h"
#include "Exercise.h"
#include "MachineLoad.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The cells of one comparison as a report shows them: the expected and the
// actual tape over the same stretch of cells, with the cells that differ.
struct TapeComparison {
    bool Equal = true;
    int32_t From = 0;  // 0-based cell of the first character below
    std::string Expected;  // a blank for an empty cell
    std::string Actual;
    std::vector<int32_t> Differ;  // offsets into Expected and Actual
};

// Compares a tape after a run with what a case wants.
// Where an empty cell counts as the first symbol, that is zeroSymbol's code.
TapeComparison CompareTape(const ExerciseCase& c, const std::string& actual, bool emptyIsZero, char zeroSymbol = '0');

// The result of one case on one machine.
struct CaseResult {
    std::string Name;
    // The exercise's symbols, then the machine's own (AlphabetFit.h): the
    // tapes below hold its codes.
    TapeAlphabet Alphabet;
    size_t Index = 0;  // of the case in the exercise
    bool Passed = false;
    Ending End = Ending::Halt;
    int64_t Steps = 0;
    int32_t Head = 0;
    int32_t State = 0;
    int64_t LoopStart = 0;
    int64_t LoopPeriod = 0;
    // The rest is filled for a failed case only (unless asked), so a batch
    // holds no tapes for the cases that passed.
    std::string Input;  // the input over the compared stretch
    int32_t InputFrom = 0;
    TapeComparison Tape;
    bool TapeChecked = false;
    std::optional<int32_t> ExpectHead;
    Ending ExpectEnding = Ending::Halt;
    std::optional<int64_t> ExpectPeriod;
    std::vector<std::string> Reasons;  // Russian, one per check that failed; numbers grouped
};

struct MachineResult {
    std::string Name;  // as the user named the file
    bool Damaged = false;  // the file does not read; no case ran
    std::string Problem;   // why, in Russian: "Неверный формат файла", "нет доступа"...
    MachineProblem ProblemKind = MachineProblem::None;  // why, when it does not
    int64_t DamagedAt = -1;
    std::vector<CaseResult> Cases;
    int Passed = 0;
    int Failed = 0;
    int64_t Steps = 0;
    bool AllPassed() const { return !Damaged && Failed == 0; }
    // Not checked because the file does not read as a machine of its
    // format (rather than a machine this exercise or this program cannot take).
    bool BadFormat() const
    {
        return Damaged && ProblemKind != MachineProblem::Missing && ProblemKind != MachineProblem::Unreadable &&
               ProblemKind != MachineProblem::AlphabetDiffers && ProblemKind != MachineProblem::Unsupported;
    }
};

// Why a machine is not checked against the exercise, or empty: it lacks a
// symbol of the exercise's alphabet (AlphabetFit.h). RefuseAlphabet tells it
// in the machine's result, as a machine that does not read is told.
std::string AlphabetMismatch(const Exercise& exercise, const CheckProgram& program);
bool RefuseAlphabet(const Exercise& exercise, const CheckProgram& program, MachineResult& result);
// The runner of a machine RefuseAlphabet lets through: its program over the
// exercise's symbols and its own (AlphabetFit.h), so its tapes hold the
// exercise's codes.
std::unique_ptr<CaseRunner> MakeExerciseRunner(const Exercise& exercise, const CheckProgram& program);

// How many light units (cases, files) a thread takes at once: about 2 ms of
// work by what the units checked so far took, at most 64, one before any is
// timed. A light unit takes less time than handing it over and telling it.
int64_t GuidedRunLength(int64_t spentNs, int64_t checked);

// The whole tape of a case's input.
RunRequest RequestOf(const ExerciseCase& c);

// Runs one case and judges it; the runner's alphabet begins with the
// exercise's symbols (MakeExerciseRunner). keepTapes keeps the tapes of a passed case too,
// for a window that shows any case.
// A set cancel may cut the run short; the result then means nothing.
CaseResult CheckCase(const Exercise& exercise, const ExerciseCase& c, CaseRunner& runner, bool keepTapes = false,
                     const std::atomic<bool>* cancel = nullptr);

// Runs every case of the exercise on one machine, in order. progress is told
// after each case with the number done; cancel ends the check, within the
// case that runs too (the cases not run to their end are left out).
MachineResult CheckProgramCases(const Exercise& exercise, const CheckProgram& program, std::string name,
                                const std::atomic<bool>* cancel = nullptr,
                                const std::function<void(int)>& progress = {}, bool keepTapes = false);

// The same on `threads` threads, for a window that checks one machine on
// every core: the result is what CheckProgramCases gives, but a cancel keeps
// every case that ran to its end, each knowing its Index; progress is told
// the number of cases done, from the threads, one call at a time.
MachineResult CheckProgramCasesOnThreads(const Exercise& exercise, const CheckProgram& program, std::string name,
                                         int threads, const std::atomic<bool>* cancel = nullptr,
                                         const std::function<void(int)>& progress = {}, bool keepTapes = false);

// Checks machine files on `threads` threads (at least one). Each worker loads
// one file at a time, so memory does not grow with the number of files; with
// fewer files than threads, each file's cases are shared among several.
// Results reach `done` in the order of the files, on the calling thread;
// `progress` is told there too, with the number of files checked.
struct BatchSummary {
    int Machines = 0;
    int MachinesPassed = 0;
    int Damaged = 0;    // machines not checked, for any reason
    int BadFormat = 0;  // of those, files that do not read as a machine of their format
    int64_t Cases = 0;
    int64_t Steps = 0;
};
// Each file is read once (by `read`, ReadProgramFile when empty), however
// many threads share its cases.
using ProgramFileReader = std::function<ProgramFileReading(const std::string& file)>;
BatchSummary CheckMachineFiles(const Exercise& exercise, const std::vector<std::string>& files, int threads,
                               const std::function<void(const MachineResult&)>& done,
                               const std::function<void(int done, int total)>& progress = {},
                               const ProgramFileReader& read = {});

// "останов на шаге 12", "выход за пределы ленты ...", ... for people: the
// numbers are grouped as Russian groups them (PlainDigits joins them again).
std::string EndingText(const CaseResult& result);

// An ending by name alone: "останов", "выход за пределы ленты", "зацикливание", "предел шагов".
const char* EndingName(Ending ending);
